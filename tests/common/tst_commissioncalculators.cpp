// Both directions of the commission rule agree: the to-pay found in an amount plus its commission
// never exceeds the amount, and a cent more would.
#include "lowercommissioncalculator.h"
#include "uppercommissioncalculator.h"
#include "utillity.h"

#include <QtTest>

// Checks two commission calculators against tables of expected results, then against each other.
// The upper one starts from the sum to pay and adds the commission; the lower one starts from the
// whole amount and finds what is left to pay. Both are given percent, minimum and fixed part
// through setCommission before they are asked for a result. The expected commission is the larger
// of the percentage and the minimum, plus the fixed part, in whole cents. QTest runs a test once
// per row filled in by the slot of the same name ending in _data.
class TestCommissionCalculators : public QObject
{
    Q_OBJECT

private slots:
    void upper_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("fixed");
        QTest::addColumn<double>("toPay");
        QTest::addColumn<double>("commission");
        QTest::newRow("none") << 0.0 << 0.0 << 0.0 << 100.0 << 0.0;
        QTest::newRow("percent") << 2.0 << 0.0 << 0.0 << 100.0 << 2.0;
        // 1% of 100 is 1, below the minimum of 10, so 10 is charged; at 2000 in the next row the
        // percentage gives 20 and takes over.
        QTest::newRow("minimum wins") << 1.0 << 10.0 << 0.0 << 100.0 << 10.0;
        QTest::newRow("percent wins") << 1.0 << 10.0 << 0.0 << 2000.0 << 20.0;
        // The fixed part is added after the minimum is applied: max(1, 10) + 5 = 15.
        QTest::newRow("fixed on top") << 1.0 << 10.0 << 5.0 << 100.0 << 15.0;
        QTest::newRow("cents rounded") << 1.5 << 0.0 << 0.0 << 10.33 << 0.15;
        // With nothing to pay, neither the minimum nor the fixed part is charged.
        QTest::newRow("nothing to pay") << 1.0 << 10.0 << 5.0 << 0.0 << 0.0;
    }

    void upper()
    {
        QFETCH(double, percent);
        QFETCH(double, minimum);
        QFETCH(double, fixed);
        QFETCH(double, toPay);
        QFETCH(double, commission);
        UpperCommissionCalculator calculator;
        calculator.setCommission(percent, minimum, fixed);
        QCOMPARE(calculator.commission(toPay), commission);
        QCOMPARE(calculator.amount(toPay), toPay > 0 ? Utillity::roundOur(toPay + commission, 2) : 0.0);
    }

    void lower_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("fixed");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("toPay");
        QTest::newRow("none") << 0.0 << 0.0 << 0.0 << 100.0 << 100.0;
        QTest::newRow("percent") << 2.0 << 0.0 << 0.0 << 102.0 << 100.0;
        QTest::newRow("minimum") << 1.0 << 10.0 << 0.0 << 110.0 << 100.0;
        QTest::newRow("fixed") << 1.0 << 10.0 << 5.0 << 115.0 << 100.0;
        // The commission alone would be 10 + 5 = 15, more than the 12 given, so the to-pay stops
        // at zero instead of going negative.
        QTest::newRow("amount below commission") << 1.0 << 10.0 << 5.0 << 12.0 << 0.0;
        QTest::newRow("zero") << 3.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative") << 3.0 << 0.0 << 0.0 << -5.0 << 0.0;
    }

    void lower()
    {
        QFETCH(double, percent);
        QFETCH(double, minimum);
        QFETCH(double, fixed);
        QFETCH(double, amount);
        QFETCH(double, toPay);
        LowerCommissionCalculator calculator;
        calculator.setCommission(percent, minimum, fixed);
        QCOMPARE(calculator.toPay(amount), toPay);
        // The commission is whatever the to-pay leaves of the amount, so for 12 against a
        // commission of 15 the whole 12 is expected. A zero or negative amount has none.
        QCOMPARE(calculator.commission(amount), amount > 0 ? Utillity::roundOur(amount - toPay, 2) : 0.0);
    }

    void directionsAgree_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("fixed");
        QTest::newRow("percent") << 1.7 << 0.0 << 0.0;
        // 2.5% reaches the minimum of 15 at 600 to pay, so the sweep in directionsAgree, which
        // ends at 2991.01, passes through both branches of the rule.
        QTest::newRow("minimum and fixed") << 2.5 << 15.0 << 3.0;
        QTest::newRow("fixed only") << 0.0 << 0.0 << 7.77;
    }

    void directionsAgree()
    {
        QFETCH(double, percent);
        QFETCH(double, minimum);
        QFETCH(double, fixed);
        LowerCommissionCalculator lower;
        UpperCommissionCalculator upper;
        lower.setCommission(percent, minimum, fixed);
        upper.setCommission(percent, minimum, fixed);
        // A step of 997 moves the cent part back by 3 each time (0.01, 9.98, 19.95), so the sweep
        // meets every cent ending without trying every amount.
        for (int cents = 1; cents <= 300000; cents += 997) {
            const double amount = cents / 100.0;
            const double toPay = lower.toPay(amount);
            // An amount too small to cover the commission has no to-pay to compare, such as 0.01
            // against a minimum of 15 plus 3.
            if (toPay <= 0.0)
                continue;
            // The 1e-9 absorbs the error of adding doubles and is far below a cent. With 1.7% and
            // 9.98, a to-pay of 9.81 carries 0.17 and fits exactly.
            QVERIFY2(toPay + upper.commission(toPay) <= amount + 1e-9, qPrintable(QString::number(amount)));
            // One cent more must no longer fit: 9.82 also carries 0.17 and makes 9.99, over 9.98.
            // Rounding keeps the sum a whole number of cents.
            const double more = Utillity::roundOur(toPay + 0.01, 2);
            QVERIFY2(more + upper.commission(more) > amount + 1e-9, qPrintable(QString::number(amount)));
        }
    }

    void fromProviderCommission()
    {
        Commission commission;
        commission.percent = 3.0;
        commission.min = 1.0;
        commission.fix = 0.5;
        UpperCommissionCalculator calculator;
        calculator.setCommission(commission);
        QCOMPARE(calculator.percent(), 3.0);
        QCOMPARE(calculator.minimum(), 1.0);
        QCOMPARE(calculator.fixed(), 0.5);
        // 3% of 100 is 3, above the minimum of 1, and the fixed 0.5 makes 3.5.
        QCOMPARE(calculator.commission(100.0), 3.5);
    }
};

QTEST_GUILESS_MAIN(TestCommissionCalculators)
#include "tst_commissioncalculators.moc"
