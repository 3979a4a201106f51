// The amount and to-pay coupling of a payment form through its view: every figure in whole cents,
// the amount clamped into the scheme's range, the to-pay the one that follows from it, a typed to-pay
// carrying its amount, and the refusal of figures that cannot be paid.
#include "commissioncoupling.h"

#include "commissioncalculatorview.h"

#include <QLineEdit>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Rounds to the nearest cent, so figures are compared as integers and not as doubles: 101.5 gives
// 10150. A plain cast would cut off instead, and could lose a cent where a sum sits just under a
// whole one in binary.
qint64 cents(double value)
{
    return qRound64(value * 100);
}

// The view must have a QLineEdit child with the object name given in edit, because the pointer
// found is used at once. Real key clicks are sent so that the edit reacts as it does to a user.
// Selecting the old text first makes the new text replace it.
void type(CommissionCalculatorView *view, const char *edit, const QString &text)
{
    QLineEdit *line = view->findChild<QLineEdit *>(QLatin1String(edit));
    line->selectAll();
    QTest::keyClicks(line, text);
}

} // namespace

class TestCommissionCoupling : public QObject
{
    Q_OBJECT

private slots:
    void figuresInWholeCents_data();
    void figuresInWholeCents();
    void typedFigures_data();
    void typedFigures();
    void rangeMovesWithTheScheme();
};

void TestCommissionCoupling::figuresInWholeCents_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("toPay");
    // 1.5 % on top, range 101.50 to 15000.00.
    QTest::newRow("the minimum") << 101.5 << qint64(10150) << qint64(10000);
    QTest::newRow("below it") << 50.0 << qint64(10150) << qint64(10000);
    // The to-pay follows from the clamped amount, not from the value passed in: 15000.00 / 1.015 =
    // 14778.325, which rounds to 14778.33.
    QTest::newRow("above the maximum") << 20000.0 << qint64(1500000) << qint64(1477833);
    QTest::newRow("a fraction of a cent") << 507.504 << qint64(50750) << qint64(50000);
    QTest::newRow("binary floating point") << 100.1 + 1.4 << qint64(10150) << qint64(10000);
    // Comparisons with NaN are false, so a clamp built on "below" and "above" tests alone would
    // let it through. It has to end at the minimum.
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << qint64(10150) << qint64(10000);
}

void TestCommissionCoupling::figuresInWholeCents()
{
    QFETCH(double, value);
    CommissionCoupling coupling([](double &minimum, double &maximum) {
        minimum = 101.5;
        maximum = 15000;
    });
    coupling.setCommission(1.5, 0, 0);
    std::unique_ptr<CommissionCalculatorView> view(coupling.newView());
    coupling.update(value, true, true);
    QTEST(cents(view->amount()), "amount");
    QTEST(cents(view->toPay()), "toPay");
    // An empty refusal means the figures can be paid. It is expected for all rows here, since
    // update() has already brought the value into the range.
    QCOMPARE(coupling.refusal(643), QString());
}

void TestCommissionCoupling::typedFigures_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("toPay");
    QTest::addColumn<QString>("refusal");
    // The gap before the currency sign is a no-break space. An ordinary space here would make the
    // comparison fail.
    const QString range = QString::fromUtf8("The amount must be from 11.00\u00A0₽ to 1000.00\u00A0₽.");
    const QString mismatch =
        QStringLiteral("The credited amount does not match the amount: correct the amount or the credited amount.");
    // Fixed 1.00 on top, range 11.00 to 1000.00.
    QTest::newRow("amount") << "amountEdit" << "500.5" << qint64(50050) << qint64(49950) << QString();
    // A typed to-pay drives the amount: 250.00 plus the fixed 1.00 gives 251.00.
    QTest::newRow("to-pay") << "toPayEdit" << "250" << qint64(25100) << qint64(25000) << QString();
    // A typed amount stays as typed, even below the range. The to-pay shown is the one of the
    // minimum, 11.00 - 1.00 = 10.00, and the range refusal blocks the payment.
    QTest::newRow("amount below the range") << "amountEdit" << "5" << qint64(500) << qint64(1000) << range;
    // 2000.00 to pay would need an amount of 2001.00. The amount stops at the maximum of 1000.00
    // while the typed to-pay stays, so the two no longer match.
    QTest::newRow("to-pay above the range") << "toPayEdit" << "2000" << qint64(100000) << qint64(200000) << mismatch;
}

void TestCommissionCoupling::typedFigures()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    CommissionCoupling coupling([](double &minimum, double &maximum) {
        minimum = 11;
        maximum = 1000;
    });
    coupling.setCommission(0, 0, 1);
    std::unique_ptr<CommissionCalculatorView> view(coupling.newView());
    // Starts from the minimum, a valid pair of 11.00 and 10.00, so that what is checked below
    // comes from the typing.
    coupling.update(11, true, true);
    type(view.get(), qPrintable(edit), text);
    QTEST(cents(view->amount()), "amount");
    QTEST(cents(view->toPay()), "toPay");
    QTEST(coupling.amountCents(), "amount");
    QTEST(coupling.refusal(643), "refusal");
}

void TestCommissionCoupling::rangeMovesWithTheScheme()
{
    double face = 100;
    // The range is read through a reference to face, so changing that variable moves both limits
    // without building a new coupling.
    CommissionCoupling coupling([&face](double &minimum, double &maximum) {
        minimum = face;
        maximum = face;
    });
    coupling.setCommission(0, 0, 1.4);
    std::unique_ptr<CommissionCalculatorView> view(coupling.newView());
    QCOMPARE(coupling.amountFor(face), 101.4);
    QCOMPARE(coupling.commissionOn(face), 1.4);
    // 200 plus the fixed 1.40 gives 201.40, and the range now holds that single amount. This has
    // to come before update(), which then lifts 0 to 201.40 and shows 200.00 to pay.
    face = coupling.amountFor(200);
    coupling.update(0, true, true);
    QCOMPARE(cents(view->amount()), qint64(20140));
    QCOMPARE(cents(view->toPay()), qint64(20000));
}

QTEST_MAIN(TestCommissionCoupling)
#include "tst_commissioncoupling.moc"
