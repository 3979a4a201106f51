// Failures on the way to the gateway and back: a gateway that misbehaves on a share of requests
// loses no payment and gets none twice; refusals and transport failures are routed to the store,
// the excluded operators and the main program; nothing is signed without a signed-in operator;
// no secret reaches a log.
#include "handlerfixture.h"
#include "testgateway.h"

#include "memoryappender.h"
#include "response.h"
#include "utillity.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using namespace HandlerFixture;

namespace {

// secretsNeverLogged attaches an appender to each name here. A logger that is not listed is not
// searched, so a new one has to be added to keep that test complete.
const char *const Loggers[] = {Log::DefaultLogger, Log::GateLogger, Log::SqlLogger, Log::DeviceHub,
                               Log::DatabaseUpdater};

} // namespace

// Failures are set up in three ways: setFaultShare spreads them over many requests, injectFault
// breaks a single one at transport level, and setRequestResult lets the gateway answer with a
// chosen refusal. The tests then compare what the store believes with what the gateway's ledger
// recorded, since a payment is right only when both sides agree.
class TestHandlerFaults : public QObject
{
    Q_OBJECT

private slots:
    void misbehavingGatewayLosesNothing();
    void refusedWithoutSignedInOperator();
    void requestErrors_data();
    void requestErrors();
    void failedQueuedCommand();
    void secretsNeverLogged();

};

void TestHandlerFaults::misbehavingGatewayLosesNothing()
{
    Environment env;
    QVERIFY(openWith(env, {Anna, Boris, Vera}));
    TestGateway &gateway = *env.gateway();
    gateway.setDelay(300);
    gateway.setFaultShare({GatewayFault::Delay, GatewayFault::NeverAnswer, GatewayFault::DropMidReply,
                           GatewayFault::Http500, GatewayFault::MalformedXml, GatewayFault::TruncatedXml},
                          40, 7);
    QList<QPair<qlonglong, qint32>> ids;
    for (int i = 0; i < 12; ++i) {
        // Twelve rounds for three operators make 36 payments. The number is built from operator
        // and round, so operator 2 in round 5 gets 790025 and no two payments share one. The
        // operator is kept beside the id because the store is asked with both.
        for (qint32 user : {1, 2, 3})
            ids << qMakePair(env.addPayment(user, 10 + i, 0.5, false, QStringLiteral("7900%1%2").arg(user).arg(i)),
                             user);
    }
    // The gateway eventually drops connections it never answered, as a real peer times out.
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    // The condition doubles as a timer: as it is polled, held connections are let go whenever more
    // than 1500 ms have passed, and then the payments are tested.
    QVERIFY(env.runUntil([&] {
        if (sinceRelease.elapsed() > 1500) {
            gateway.releaseHeld();
            sinceRelease.restart();
        }
        return env.allFinal(ids);
    }, 100000, 50));

    int resent = 0;
    int faulty = 0;
    for (const GatewayExchange &e : gateway.exchanges()) {
        faulty += e.fault != GatewayFault::None ? 1 : 0;
        // Every request the gateway read was signed correctly by its own operator.
        if (e.fault != GatewayFault::Http500)
            QCOMPARE(e.result, RequestResultCode::Success);
    }
    // Guards against an empty success: without a single fault the checks below would show nothing
    // about recovery.
    QVERIFY(faulty > 0);
    // A resend must find its existing ledger entry; if it opened a new one, the ledger would
    // outgrow the list of payments.
    QCOMPARE(gateway.ledger().size(), ids.size());
    for (const auto &p : ids) {
        QCOMPARE(env.state(p.first, p.second), PaymentStateCode::PsOk);
        const LedgerEntry entry = gateway.ledger().entry(p.first);
        QCOMPARE(entry.timesPaid, 1);
        // One login for the whole life of the entry: resends too went out under the payment's own
        // operator, whoever was active.
        QCOMPARE(entry.logins, QStringList{env.user(p.second)->login});
        // Payments are counted here, not requests: an entry with three cashin requests adds 1,
        // while its timesPaid must still be 1.
        resent += entry.cashinRequests > 1 ? 1 : 0;
    }
    QVERIFY2(resent > 0, "no payment was sent twice; the faults did not reach a carried-out payment");
    QCOMPARE(gateway.ledger().paidTwice(), 0);
    QCOMPARE(gateway.ledger().conflicting(), 0);
    QCOMPARE(gateway.ledger().signedByOthers(), 0);
}

void TestHandlerFaults::refusedWithoutSignedInOperator()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    env.handler()->setActiveUser(nullptr, false);
    Log::MemoryAppender gateLog(Log::GateLogger);

    Command queued = Utillity::comUpdProviderList(QStringLiteral("test"), QString());
    QVERIFY(env.store()->addCommand(queued));
    // This command has a row in the store, so its refusal can be read from state and report. The
    // person search below is not stored, which leaves the log as its trace.
    env.handler()->doCommand(queued);
    Command direct = Utillity::comFindPerson(QStringLiteral("test"), QStringLiteral("79001234567"));
    env.handler()->doCommand(direct);
    // The remaining ways to start a request are tried too: the balance check and both ticks must
    // stay silent without an operator.
    env.handler()->checkBalance();
    env.handler()->timerMainFunc();
    env.handler()->timerBalanceFunc();
    env.http()->sendNow();
    QTest::qWait(300);
    // A second flush after a pause catches a request that was queued only while the first wait ran
    // the event loop.
    env.http()->sendNow();
    QTest::qWait(300);

    QVERIFY(env.gateway()->exchanges().isEmpty());
    QCOMPARE(env.store()->getCommandStateById(queued.id), CommandState::Error);
    QCOMPARE(env.store()->getCommandReport(queued.id), QStringLiteral("Unknown command or is not Full Mode"));
    QVERIFY(gateLog.contains(QStringLiteral("Command with ID = %1 and TYPE = ProviderList refused: no operator "
                                            "is signed in").arg(queued.id)));
    QVERIFY(gateLog.contains(QStringLiteral("TYPE = FindPerson refused: no operator is signed in")));

    // Signed in again, the same command goes out under that operator's name.
    QVERIFY(env.signIn(1, false));
    // The very same Command object is used again, so an earlier refusal does not spoil it. Signing
    // in without full mode is enough for a command given directly.
    env.handler()->doCommand(direct);
    QVERIFY(env.runUntil([&] { return env.gateway()->count(QStringLiteral("findperson")) == 1; }, 5000));
    QCOMPARE(env.gateway()->exchanges().first().request.login, QStringLiteral("anna"));
    QCOMPARE(env.gateway()->exchanges().first().result, RequestResultCode::Success);
}

void TestHandlerFaults::requestErrors_data()
{
    QTest::addColumn<QString>("whose");     // "own" or "other" operator's payment
    QTest::addColumn<int>("code");          // the gateway's request result; 8: HTTP 500
    QTest::addColumn<bool>("excludesOwner");
    QTest::addColumn<bool>("excludesActive");
    QTest::addColumn<bool>("signalled");

    // Operator 1 is active, so "own" is a payment of operator 1 and "other" one of operator 2. A
    // transport failure excludes nobody, and the main program is told about own payments alone.
    // For example "other, internal" excludes operator 2, leaves operator 1 usable and raises no
    // signal.
    QTest::newRow("own, transport") << "own" << 8 << false << false << true;
    QTest::newRow("own, internal") << "own" << 9 << false << false << true;
    QTest::newRow("own, refused") << "own" << 11 << true << true << true;
    QTest::newRow("other, transport") << "other" << 8 << false << false << false;
    QTest::newRow("other, internal") << "other" << 9 << true << false << false;
    QTest::newRow("other, refused") << "other" << 11 << true << false << false;
    QTest::newRow("other, code required") << "other" << 7 << true << false << false;
}

void TestHandlerFaults::requestErrors()
{
    QFETCH(QString, whose);
    QFETCH(int, code);
    QFETCH(bool, excludesOwner);
    QFETCH(bool, excludesActive);
    QFETCH(bool, signalled);

    Environment env;
    QVERIFY(openWith(env, {Anna, Boris}));
    const qint32 owner = whose == QLatin1String("own") ? 1 : 2;
    const qlonglong id = env.addPayment(owner, 25, 1);
    // A transport failure is no answer of the gateway and cannot be set as a request result, so it
    // is injected as an HTTP 500.
    if (code == RequestResultCode::NoResponse)
        env.gateway()->injectFault(GatewayFault::Http500);
    else
        env.gateway()->setRequestResult(QStringLiteral("cashin"), RequestResultCode::CodeId(code), false,
                                        QStringLiteral("refused by test"), 1);
    QList<QPair<int, QString>> errors;
    connect(env.handler(), &AbstractHandler::requestResultError, this,
            [&](RequestResultCode::CodeId c, QString m) { errors.append({c, m}); });
    // Both halves are needed: the payment is PsPrepared before it is sent as well, and the
    // exchange is recorded before the handler has dealt with the reply.
    QVERIFY(env.runUntil([&] {
        return env.gateway()->exchanges().size() == 1 && env.state(id, owner) == PaymentStateCode::PsPrepared;
    }, 10000));

    // A refusal carries the gateway's own text through to the store and the signal; an HTTP 500
    // has none, so a fixed message is expected.
    const QString message = code == RequestResultCode::NoResponse ? QStringLiteral("IP address error.")
                                                                    : QStringLiteral("refused by test");
    QCOMPARE(env.value("base", "SELECT payResultCode FROM payTransaction WHERE ptId = ? AND userId = ?",
                       {id, owner}).toString(),
             QStringLiteral("RequestError"));
    QCOMPARE(env.store()->paymentErrorMessage(id, owner), message);
    QCOMPARE(env.store()->isUserExcluded(owner), excludesOwner);
    // In the "own" rows owner and active operator are the same person, so either flag implies
    // exclusion. For "other, refused" the owner is 2, the second half is false and operator 1 must
    // not be excluded.
    QCOMPARE(env.store()->isUserExcluded(1), excludesActive || (owner == 1 && excludesOwner));
    QCOMPARE(errors.size(), signalled ? 1 : 0);
    if (signalled) {
        QCOMPARE(errors.first().first, code);
        QCOMPARE(errors.first().second, message);
    }
    // The payment goes out again with the same id, unless its operator is excluded now.
    if (!env.store()->isUserExcluded(owner)) {
        // The failure was set up for one request, so the resend gets through. timesPaid of 1
        // confirms that the first attempt had not been carried out as well.
        QVERIFY(env.runUntil([&] { return env.state(id, owner) == PaymentStateCode::PsOk; }, 10000));
        QCOMPARE(env.gateway()->ledger().entry(id).timesPaid, 1);
    }
}

void TestHandlerFaults::failedQueuedCommand()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    QStringList responses;
    connect(env.handler(), &AbstractHandler::getResponse, this,
            [&](QString id, Response *r) { responses << id + (r ? QStringLiteral(" reply") : QString()); });
    QList<int> errors;
    connect(env.handler(), &AbstractHandler::requestResultError, this,
            [&](RequestResultCode::CodeId c, QString) { errors << c; });

    env.gateway()->setRequestResult(QStringLiteral("provlist"), RequestResultCode::UserLock, true, QString(), 1);
    Command command = Utillity::comUpdProviderList(QStringLiteral("test"), QString());
    QVERIFY(env.store()->addCommand(command));
    QVERIFY(env.runUntil([&] { return !responses.isEmpty(); }, 10000));
    QCOMPARE(responses, QStringList{command.id});
    QCOMPARE(env.store()->getCommandStateById(command.id), CommandState::Error);
    // Starting from Success means that a call which fills nothing in fails the comparison.
    RequestResultCode::CodeId code = RequestResultCode::Success;
    QString text;
    env.store()->getCommandResultCodeById(command.id, code, text);
    QCOMPARE(code, RequestResultCode::UserLock);
    // The report holds the standard English text of the result code.
    QCOMPARE(env.store()->getCommandReport(command.id),
             RequestResultCode::getCodeText(RequestResultCode::UserLock, QStringLiteral("en")));
    QCOMPARE(errors, QList<int>{RequestResultCode::UserLock});
    QVERIFY(env.store()->isUserExcluded(1));

    // A successful one ends done, with the catalogue in the store.
    responses.clear();
    Command again = Utillity::comUpdProviderList(QStringLiteral("test"), QString());
    QVERIFY(env.store()->addCommand(again));
    QVERIFY(env.runUntil([&] { return !responses.isEmpty(); }, 10000));
    QCOMPARE(env.store()->getCommandStateById(again.id), CommandState::Done);
    QCOMPARE(env.store()->getProvider(QStringLiteral("101"), -1).providerId, QStringLiteral("101"));
}

void TestHandlerFaults::secretsNeverLogged()
{
    // The appenders are created before the environment, so lines logged while it opens and signs
    // in are searched too, and they outlive it because locals are destroyed in reverse order.
    QList<std::shared_ptr<Log::MemoryAppender>> logs;
    for (const char *logger : Loggers)
        logs << std::make_shared<Log::MemoryAppender>(QString::fromLatin1(logger));
    Environment env;
    QVERIFY(openWith(env, {Anna, Boris}));
    QVERIFY(env.signIn(2)); // the capi operator works, anna's payments go out beside
    const QString code = QStringLiteral("583920");
    env.gateway()->requireOneTimeCode(QStringLiteral("boris"), code);
    // Plays the person at the keyboard: once asking for the code has succeeded, it is handed back,
    // and the held-up payment can go on.
    connect(env.handler(), &AbstractHandler::askDisposableCode, this,
            [&](DisposableCodeResultCode::CodeId c) {
                if (c == DisposableCodeResultCode::Success)
                    env.handler()->verifyDisposableCode(code);
            });
    QList<QPair<qlonglong, qint32>> ids{{env.addPayment(2, 40, 1), 2}, {env.addPayment(1, 41, 1), 1}};
    Command balance = Utillity::comUpdBallance(QStringLiteral("test"));
    env.handler()->doCommand(balance);
    QVERIFY(env.runUntil([&] { return env.allFinal(ids); }, 20000));
    // Proves that the code was really used; otherwise its absence from the logs would mean
    // nothing.
    QVERIFY(!env.gateway()->needsOneTimeCode(QStringLiteral("boris")));

    QFile key(env.keyFile(2));
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray blob = key.readAll();
    // The key file is searched for in several spellings. The slice needs its own because base64
    // encodes groups of three bytes: offset 20 is six groups and two bytes, so its text differs
    // from the matching stretch of the whole file's encoding.
    const QStringList secrets{Anna.password, Anna.passPhrase, Boris.password, code,
                              QString::fromLatin1(blob.toBase64()), QString::fromLatin1(blob.toHex()),
                              QString::fromLatin1(blob.mid(20, 24).toBase64())};
    int lines = 0;
    for (const auto &log : logs) {
        for (const QString &line : log->messages()) {
            ++lines;
            for (const QString &secret : secrets)
                QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("secret in log: ") + line));
        }
    }
    // Appenders that captured nothing would let the search pass, so a minimum of lines is
    // required.
    QVERIFY(lines > 20);
}

QTEST_GUILESS_MAIN(TestHandlerFaults)
#include "tst_handlerfaults.moc"
