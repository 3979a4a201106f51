// Per-operator totals: entries are created on first use and added up afterwards.
#include "statistic.h"

#include <QtTest>

class TestStatistic : public QObject
{
    Q_OBJECT

private slots:
    void addsPerUserAndKind()
    {
        Statistic statistic;
        QVERIFY(statistic.isEmpty());
        statistic.add(StatisticItem(sitPaymentAccepted, 2, 150.5), 1);
        statistic.add(StatisticItem(sitPaymentAccepted, 1, 49.5), 1);
        statistic.add(StatisticItem(sitMoneyAdded, 1, 1000.0), 1);
        statistic.add(StatisticItem(sitPaymentAccepted, 4, 10.0), 2);
        QCOMPARE(statistic.size(), 2);
        QCOMPARE(statistic.value(1).value(sitPaymentAccepted).count, 3);
        QCOMPARE(statistic.value(1).value(sitPaymentAccepted).amount, 200.0);
        QCOMPARE(statistic.value(1).value(sitMoneyAdded).amount, 1000.0);
        QCOMPARE(statistic.value(2).size(), 1);
        QCOMPARE(statistic.value(2).value(sitPaymentAccepted).type, sitPaymentAccepted);
    }

    void kinds_data()
    {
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
