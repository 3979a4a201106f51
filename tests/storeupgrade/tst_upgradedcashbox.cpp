// The cash box of an upgraded store, read by the real store: the last encashment, however old,
// and the payments of the period after it survive the upgrade, so the next encashment covers that
// period only and its number follows the last one.
#include "upgradefixture.h"

#include "databaseupdater.h"
#include "storefixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Rows 1 to 3 are the last encashment's period, five months old (3 its own row); rows 4 and 5 came
// four months ago, row 6 yesterday: the period the next encashment takes, 100.00 in the box.
QStringList cashRows(const QString& version)
{
    // These are SQL expressions, not values: the database works them out at insert time, so the
    // rows keep their age relative to the day the test runs.
    const QString old = QStringLiteral("date('now', 'localtime', '-5 months') || ' 10:00:00'");
    const QString later = QStringLiteral("datetime('now', 'localtime', '-4 months')");
    const QString recent = QStringLiteral("datetime('now', 'localtime', '-1 day')");
    // Markers %3 and %4 each appear twice, so the dealer's sums equal the payer's. Sum and
    // commission add up to the note in the cash box: 9 + 1 = 10, 18 + 2 = 20 and 27 + 3 = 30.
    const QString payment = QStringLiteral(
        "INSERT INTO [payTransaction] ([ptId], [stateId], [providerId], [data], [postDate], [toPay], [commission], "
        "[dealerToPay], [dealerCommission], [userId]) VALUES (%1, 'PsOk', '100', '<f/>', %2, %3, %4, %3, %4, 1)");
    QStringList statements = {payment.arg(1).arg(old).arg(9).arg(1), payment.arg(2).arg(later).arg(18).arg(2),
                              payment.arg(3).arg(recent).arg(27).arg(3)};
    if (version == QLatin1String("1.0.0.4")) {
        const QString box = QStringLiteral(
            "INSERT INTO [cashbox] ([id], [amount], [toBox], [ptId], [operationId], [userId], [postDate], "
            "[paymentBalance], [transferBalance]) VALUES (%1, %2, %3, %4, %5, 1, %6, %7, 0)");
        // The inserts without a column list depend on the column order and count of this version's
        // table. The last arguments of the cashbox rows are the running balance: 100, 110, 0 after
        // the encashment, then 50, 70, 100.
        statements << QStringLiteral("INSERT INTO [encashment] VALUES (1, 110, 0, 1, 'collector', 1, 3, %1)").arg(old)
                   << box.arg(1).arg(100).arg(1).arg(0).arg(1).arg(old).arg(100)
                   << box.arg(2).arg(10).arg(1).arg(1).arg(0).arg(old).arg(110)
                   << box.arg(3).arg(110).arg(0).arg(0).arg(0).arg(old).arg(0)
                   << box.arg(4).arg(50).arg(1).arg(0).arg(2).arg(later).arg(50)
                   << box.arg(5).arg(20).arg(1).arg(2).arg(0).arg(later).arg(70)
                   << box.arg(6).arg(30).arg(1).arg(3).arg(0).arg(recent).arg(100)
                   << QStringLiteral("INSERT INTO [toBoxOperation] VALUES (1, 100, 1, 'i', 1, %1)").arg(old)
                   << QStringLiteral("INSERT INTO [toBoxOperation] VALUES (2, 50, 1, 'i', 1, %1)").arg(later);
    } else {
        const QString box = QStringLiteral(
            "INSERT INTO [cashbox] ([id], [amount], [toBox], [ptId], [operationId], [encId], [userId], [postDate], "
            "[balance]) VALUES (%1, %2, %3, %4, %5, %6, 1, %7, %8)");
        // Here the encashment's own row, number 3, carries encId 1; the other rows carry 0.
        statements << QStringLiteral("INSERT INTO [encashment] VALUES (1, 110, 1, 'collector', 1, 3, %1, 71)").arg(old)
                   << box.arg(1).arg(100).arg(1).arg(0).arg(1).arg(0).arg(old).arg(100)
                   << box.arg(2).arg(10).arg(1).arg(1).arg(0).arg(0).arg(old).arg(110)
                   << box.arg(3).arg(110).arg(0).arg(0).arg(0).arg(1).arg(old).arg(0)
                   << box.arg(4).arg(50).arg(1).arg(0).arg(2).arg(0).arg(later).arg(50)
                   << box.arg(5).arg(20).arg(1).arg(2).arg(0).arg(0).arg(later).arg(70)
                   << box.arg(6).arg(30).arg(1).arg(3).arg(0).arg(0).arg(recent).arg(100)
                   << QStringLiteral("INSERT INTO [toBoxOperation] VALUES (1, 100, 1, 'i', %1, 5)").arg(old)
                   << QStringLiteral("INSERT INTO [toBoxOperation] VALUES (2, 50, 1, 'i', %1, 6)").arg(later);
    }
    return statements;
}

QString item(const Statistic& statistic, StatisticItemType type)
{
    // Count and amount go into one string so that a single comparison checks both and a failure
    // shows both; one entry of 50 reads 1x50.
    const StatisticItem entry = statistic.value(1).value(type);
    return QStringLiteral("%1x%2").arg(entry.count).arg(entry.amount);
}

} // namespace

class TestUpgradedCashBox : public QObject
{
    Q_OBJECT

private slots:
    void nextEncashmentAfterUpgrade_data();
    void nextEncashmentAfterUpgrade();
};

void TestUpgradedCashBox::nextEncashmentAfterUpgrade_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("1.0.0.4") << "1.0.0.4";
    QTest::newRow("1.0.0.5") << "1.0.0.5";
}

void TestUpgradedCashBox::nextEncashmentAfterUpgrade()
{
    QFETCH(QString, version);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dbDir = dir.filePath(QStringLiteral("databases"));
    QVERIFY(UpgradeFixture::createDatabases(dbDir, version, dir.path()));
    // The rows go in while the databases are still at the old version, so the upgrade below has
    // real data to carry over. exec() gives back an error text, empty on success.
    const QString error = UpgradeFixture::exec(dbDir + QStringLiteral("/base.dat"), cashRows(version));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The cash rows name user 1, and the store is later opened for that same user.
    QVERIFY(UpgradeFixture::exec(dbDir + QStringLiteral("/users.dat"),
                                 {QStringLiteral("INSERT INTO [users] ([userId], [userName], [hash]) VALUES (1, 'op1', 'h1')")})
                .isEmpty());
    const QString updates = dir.filePath(QStringLiteral("updates"));
    QVERIFY(UpgradeFixture::copyUpdateFiles(updates, QStringLiteral("1.0.0.6")));
    DatabaseTools::DatabaseUpdater updater;
    QVERIFY2(updater.initialize(dbDir, updates, dir.filePath(QStringLiteral("backup"))),
             qPrintable(updater.lastTextError()));

    // Let go of the files however the case ends: the next case upgrades a folder of its own.
    const auto release = [](AbstractDb *db) {
        db->disconnectDB();
        delete db;
    };
    // A failed QVERIFY or QCOMPARE returns from the function at once, and the deleter still
    // disconnects then. The store is declared after dir, so it is destroyed first and the
    // temporary folder is removed with its files closed.
    const std::unique_ptr<AbstractDb, decltype(release)> store(StoreFixture::newStore(), release);
    QVERIFY(store && store->connectDB(dbDir));
    QVERIFY(store->setActiveUser(1));
    QCOMPARE(store->getMaxEncashmentId(), 1LL);
    const Encashment next = store->getEncashmentInfoForCurrentState(true);
    // Row 3 closed the last encashment, so the open period starts at row 4 and ends at row 6, the
    // newest one.
    QCOMPARE(next.startCBop, 4LL);
    QCOMPARE(next.endCBop, 6LL);
    QCOMPARE(next.amount, 100.0);
    // Row 4 is the one deposit of 50; rows 5 and 6 are payments of 20 and 30, which make 2x50.
    // Together they give the 100 in the box.
    QCOMPARE(item(next.statistic, sitMoneyAdded), QStringLiteral("1x50"));
    QCOMPARE(item(next.statistic, sitPaymentAccepted), QStringLiteral("2x50"));
    QCOMPARE(next.statistic.totalSumm(true) - next.statistic.totalSumm(false), next.amount);
    // Payments 2 and 3 bring 2 + 3; the commission of 1 from payment 1 belongs to the encashment
    // already made.
    QCOMPARE(next.commission, 5.0);
    QCOMPARE(next.minPtId, 2LL);
    QCOMPARE(next.maxPtId, 3LL);
    QCOMPARE(next.minOperationId, 2);

    // The next encashment takes the number after the last one and the period after its row.
    QCOMPARE(store->registerEncashment(QStringLiteral("collector"), 0, 1), 2);
    // Reading the encashment back by its number shows that the stored record agrees with the
    // preview taken before it was registered.
    const Encashment made = store->getEncashmentInfo(2, true);
    QCOMPARE(made.startCBop, 4LL);
    QCOMPARE(made.amount, 100.0);
    QCOMPARE(made.commission, 5.0);
}

QTEST_GUILESS_MAIN(TestUpgradedCashBox)
#include "tst_upgradedcashbox.moc"
