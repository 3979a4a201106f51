// A crash loses nothing: the headless driver (the real plug-ins and main ticks in a process of
// its own) is killed with SIGKILL in the middle of its work against the test gateway, started
// again, and ends with every payment final and none carried out twice.
#include "handlerfixture.h"
#include "testgateway.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

using namespace HandlerFixture;

class TestHandlerCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedAndRestarted_data();
    void killedAndRestarted();

private:
    void startDriver(QProcess &driver, Environment &env);
    bool waitFor(const std::function<bool()> &done, int timeoutMs);
};

void TestHandlerCrash::startDriver(QProcess &driver, Environment &env)
{
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(VELTO_DRIVER),
                 {QStringLiteral(VELTO_PLUGIN_DIR), env.databases(), env.gateway()->url(),
                  QString::number(Anna.userId), QCoreApplication::applicationName(),
                  QStringLiteral("50"), QStringLiteral("90")});
}

// The gateway lives in this process: it needs the event loop while the driver works.
bool TestHandlerCrash::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(2);
    }
    return true;
}

void TestHandlerCrash::killedAndRestarted_data()
{
    QTest::addColumn<int>("killAtExchange"); // kill when the gateway has carried out this request
    QTest::addColumn<int>("killAfterMs");    // or this long after the start, if not negative
    QTest::newRow("after the gateway carried out the batch") << 0 << -1;
    QTest::newRow("after a resend was carried out") << 1 << -1;
    QTest::newRow("at once") << -1 << 400;
}

void TestHandlerCrash::killedAndRestarted()
{
    QFETCH(int, killAtExchange);
    QFETCH(int, killAfterMs);
    Environment env;
    QString error;
    QVERIFY2(env.open(error), qPrintable(error));
    QVERIFY2(env.addOperator(Anna, error), qPrintable(error));
    QVERIFY(env.signIn(1));
    TestGateway &gateway = *env.gateway();
    QList<QPair<qlonglong, qint32>> ids;
    for (int i = 0; i < 40; ++i)
        ids << qMakePair(env.addPayment(1, 10 + i, 0.25, false, QStringLiteral("7911%1").arg(i, 6, 10, QLatin1Char('0'))), 1);
    env.close();
    // The replies that would have told the driver are late; the driver never sees them.
    gateway.setDelay(2000);
    if (killAtExchange == 1) // the first answer is lost: the batch goes out again
        gateway.injectFault(GatewayFault::DropMidReply, 1);
    gateway.injectFault(GatewayFault::Delay, 1);

    QProcess driver;
    bool carriedOut = false;
    connect(&gateway, &TestGateway::exchanged, this, [&](int index) {
        if (index == killAtExchange) {
            carriedOut = true;
            driver.kill(); // SIGKILL
        }
    });
    startDriver(driver, env);
    QVERIFY(driver.waitForStarted());
    if (killAfterMs >= 0)
        QTimer::singleShot(killAfterMs, &driver, [&] { driver.kill(); });
    QVERIFY(waitFor([&] { return driver.state() == QProcess::NotRunning; }, 60000));
    QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
    if (killAtExchange >= 0)
        QVERIFY(carriedOut);
    gateway.disconnect(this);

    // Payments left under way are put back after ten minutes without an answer; the restart comes
    // that much later.
    QVERIFY(env.exec("base", "UPDATE payTransaction SET stateUpdate = datetime('now','localtime','-11 minutes') "
                             "WHERE stateId IN ('PsChecking', 'PsPaying', 'PsStatusChecking')"));
    QProcess again;
    startDriver(again, env);
    QVERIFY(again.waitForStarted());
    QVERIFY(waitFor([&] { return again.state() == QProcess::NotRunning; }, 100000));
    QCOMPARE(again.exitStatus(), QProcess::NormalExit);
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(again.readAllStandardOutput().contains("done"));

    QCOMPARE(env.value("base", "SELECT COUNT(*) FROM payTransaction WHERE providerId <> '____' "
                               "AND stateId <> 'PsOk'").toInt(), 0);
    QCOMPARE(gateway.ledger().size(), ids.size());
    for (const auto &p : ids) {
        const LedgerEntry entry = gateway.ledger().entry(p.first);
        QCOMPARE(entry.timesPaid, 1);
        QCOMPARE(env.value("base", "SELECT serverPtId FROM payTransaction WHERE ptId = ? AND userId = 1",
                           {p.first}).toLongLong(),
                 entry.serverPtId);
    }
    QCOMPARE(gateway.ledger().paidTwice(), 0);
    QCOMPARE(gateway.ledger().conflicting(), 0);
    QCOMPARE(gateway.ledger().signedByOthers(), 0);
}

QTEST_GUILESS_MAIN(TestHandlerCrash)
#include "tst_handlercrash.moc"
