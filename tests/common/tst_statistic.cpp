// Per-operator totals: entries are created on first use and added up afterwards.
#include "statistic.h"

#include <QtTest>

// Tests the totals kept per operator and, within each operator, per kind of operation. An item
// brings a kind, a count and an amount; adding it creates the entry or increases the existing one.
// The readers then give the operators, their items by position, a summary over all operators, and
// totals split into money in and money out. The same split is checked kind by kind in the last
// test.
class TestStatistic : public QObject
{
    Q_OBJECT

private slots:
    void addsPerUserAndKind()
    {
        Statistic statistic;
        QVERIFY(statistic.isEmpty());
        // The last argument is the operator. For operator 1 the two accepted items merge into
        // count 2 + 1 = 3 and amount 150.5 + 49.5 = 200, while the cash-in stays apart.
        statistic.add(StatisticItem(sitPaymentAccepted, 2, 150.5), 1);
        statistic.add(StatisticItem(sitPaymentAccepted, 1, 49.5), 1);
        statistic.add(StatisticItem(sitMoneyAdded, 1, 1000.0), 1);
        statistic.add(StatisticItem(sitPaymentAccepted, 4, 10.0), 2);
        // size() counts operators, not items: four additions went to two of them.
        QCOMPARE(statistic.size(), 2);
        QCOMPARE(statistic.value(1).value(sitPaymentAccepted).count, 3);
        QCOMPARE(statistic.value(1).value(sitPaymentAccepted).amount, 200.0);
        QCOMPARE(statistic.value(1).value(sitMoneyAdded).amount, 1000.0);
        QCOMPARE(statistic.value(2).size(), 1);
        QCOMPARE(statistic.value(2).value(sitPaymentAccepted).type, sitPaymentAccepted);
    }

    // What the cash-box report reads: per operator in kind order, the summary, income and expense.
    void readers()
    {
        Statistic statistic;
        QVERIFY(statistic.users().isEmpty());
        QCOMPARE(statistic.totalCount(true) + statistic.totalCount(false), 0);
        // Operator 7 and the cash-in are added first on purpose: the readers below give operators
        // by number and items by kind, whatever the order of adding.
        statistic.add(StatisticItem(sitMoneyAdded, 1, 1000.0), 7);
        statistic.add(StatisticItem(sitPaymentAccepted, 3, 300.0), 7);
        statistic.add(StatisticItem(sitPaymentRefunded, 1, 50.0), 7);
        statistic.add(StatisticItem(sitPaymentAccepted, 2, 20.5), 2);
        statistic.add(StatisticItem(sitTransferPaid, 1, 400.0), 2);

        QCOMPARE(statistic.users(), (QList<int>{2, 7}));
        QCOMPARE(statistic.count(7), 3);
        QCOMPARE(statistic.count(2), 2);
        // An unknown operator has no items, and asking about it must not create it, as the size
        // check at the end confirms.
        QCOMPARE(statistic.count(5), 0);
        QCOMPARE(statistic.at(0, 7).type, sitPaymentAccepted);
        QCOMPARE(statistic.at(1, 7).type, sitPaymentRefunded);
        QCOMPARE(statistic.at(2, 7).amount, 1000.0);
        // A position outside the list, past the end or negative, gives an item with count 0
        // instead of failing.
        QCOMPARE(statistic.at(3, 7).count, 0);
        QCOMPARE(statistic.at(-1, 2).count, 0);

        const QList<StatisticItem> summary = statistic.getSummaryItems();
        QCOMPARE(summary.size(), 4);
        QCOMPARE(summary.at(0).type, sitPaymentAccepted);
        // The summary adds a kind over the operators: 3 + 2 = 5 payments, 300 + 20.5 = 320.5. Four
        // different kinds were added, so it has four items.
        QCOMPARE(summary.at(0).count, 5);
        QCOMPARE(summary.at(0).amount, 320.5);
        QCOMPARE(summary.at(3).type, sitMoneyAdded);

        // True asks for money coming in: 3 + 2 payments and 1 cash-in make 6, with 300 + 20.5 +
        // 1000 = 1320.5. False covers the refund and the paid transfer: 2 operations and 50 + 400
        // = 450.
        QCOMPARE(statistic.totalCount(true), 6);
        QCOMPARE(statistic.totalCount(false), 2);
        QCOMPARE(statistic.totalSumm(true), 1320.5);
        QCOMPARE(statistic.totalSumm(false), 450.0);
        QCOMPARE(statistic.size(), 2); // reading changes nothing
    }

    void kinds_data()
    {
        // The kind travels as an int and is cast back in the test, so the enumeration needs no
        // registration as a QTest column type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reduces");
        QTest::newRow("accepted") << int(sitPaymentAccepted) << false;
        QTest::newRow("refunded") << int(sitPaymentRefunded) << true;
        QTest::newRow("sent") << int(sitTransferSent) << false;
        QTest::newRow("paid out") << int(sitTransferPaid) << true;
        QTest::newRow("cash-in") << int(sitMoneyAdded) << false;
        QTest::newRow("encashment") << int(sitEncashment) << true;
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, reduces);
        const StatisticItemType type = static_cast<StatisticItemType>(kind);
        QCOMPARE(Statistic::operationIsReducesAmountInCashbox(type), reduces);
        QVERIFY(!Statistic::getStatisticTypeName(type).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStatistic)
#include "tst_statistic.moc"
