// Which states the gateway's answers and the handler's put-backs may give a payment, through the
// real plug-ins against the test gateway: a batch answer changes only the payments it carried, a
// payment refunded or paid keeps that state whatever comes back late, a payment whose request is
// held for a one-time code goes out once however long the code takes, and a successful answer
// that names one of the desk's own states (or none) leaves the outcome to a status request.
#include "handlerfixture.h"
#include "testgateway.h"

#include "memoryappender.h"

#include <QtTest>

using namespace HandlerFixture;

namespace {

const QString Code = QStringLiteral("4711");
// The gateway's final refusal of a cash-in.
const PaymentOutcome Refused{PaymentResultCode::FieldsError, true, QStringLiteral("refused"),
                             PaymentStateCode::PsCheckError, PaymentStateType::Final};

QString status(qlonglong ptId, qlonglong serverId, const QString &result, bool fatal, const QString &state,
               const QString &type = QStringLiteral("Final"))
{
    return QStringLiteral("<payment id=\"%1\"><result code=\"%2\" fatal=\"%3\">answer</result><pt_id>%4</pt_id>"
                          "<post_date>2026-03-05T14:07:09</post_date><state code=\"%5\" type=\"%6\" "
                          "date=\"2026-03-05T14:07:09\">%5 text</state></payment>")
        .arg(ptId)
        .arg(result, fatal ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(serverId)
        .arg(state, type);
}

QString paid(qlonglong ptId)
{
    return status(ptId, 7000 + ptId % 1000, QStringLiteral("Success"), false, QStringLiteral("PsOk"));
}

// A batch answer element with the lists in the order the gateway writes them.
QString batch(const QMap<QString, QString> &lists)
{
    QString xml = QStringLiteral("<batch>");
    for (const QString &name : {QStringLiteral("check"), QStringLiteral("cashin"), QStringLiteral("pay"),
                                QStringLiteral("status")}) {
        if (lists.contains(name))
            xml += QStringLiteral("<%1>%2</%1>").arg(name, lists.value(name));
    }
    return xml + QStringLiteral("</batch>");
}

QString column(Environment &env, const QString &name, qlonglong ptId)
{
    return env.value(QStringLiteral("base"), QStringLiteral("SELECT %1 FROM payTransaction WHERE userId = 1 AND ptId = ?")
                                                 .arg(name),
                     {ptId})
        .toString();
}

// Moves the payment's last change back, as that much time passing would.
bool changedAgo(Environment &env, qlonglong ptId, const QString &interval)
{
    return env.exec(QStringLiteral("base"),
                    QStringLiteral("UPDATE payTransaction SET stateUpdate = datetime('now','localtime',?) "
                                   "WHERE userId = 1 AND ptId = ?"),
                    {interval, ptId});
}

// Counts the transport's replies while the scope lives (the transport outlives each test); it is
// connected after the handler, so a reply counted has been handled.
void countReplies(Environment &env, QObject &scope, int &replies)
{
    QObject::connect(env.http(), &AbstractHttpManager::queryReplyRecived, &scope,
                     [&replies](Command &, QString, qlonglong, bool) { ++replies; });
}

} // namespace

class TestHandlerStates : public QObject
{
    Q_OBJECT

private slots:
    void foreignStatusInBatch_data();
    void foreignStatusInBatch();
    void lateReplyKeepsDeskState_data();
    void lateReplyKeepsDeskState();
    void heldPaymentGoesOutOnce_data();
    void heldPaymentGoesOutOnce();
    void successWithDeskState_data();
    void successWithDeskState();
};

void TestHandlerStates::foreignStatusInBatch_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("refunded");

    QTest::newRow("cash-in list, paid") << "cashin" << "Success" << "PsOk" << true;
    QTest::newRow("cash-in list, check error") << "cashin" << "FieldsError" << "PsCheckError" << true;
    QTest::newRow("check list, checked") << "check" << "Success" << "PsChecked" << true;
    QTest::newRow("pay list, paid") << "pay" << "Success" << "PsOk" << true;
    QTest::newRow("pay list, pay error") << "pay" << "FieldsError" << "PsPayError" << true;
    QTest::newRow("status list, paid") << "status" << "Success" << "PsOk" << true;
    QTest::newRow("status list, not found") << "status" << "PaymentNotFound" << "PsNone" << true;
    QTest::newRow("not refunded, cash-in list, paid") << "cashin" << "Success" << "PsOk" << false;
}

// A payment failed and was refunded at the desk; a later batch of two others comes back with a
// status for it as well. It keeps its state and its money is not given back a second time.
void TestHandlerStates::foreignStatusInBatch()
{
    QFETCH(QString, list);
    QFETCH(QString, result);
    QFETCH(QString, state);
    QFETCH(bool, refunded);

    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    AbstractDb &store = *env.store();
    QVERIFY(store.registerCashIn(500, QStringLiteral("inspector"), 0, 1) > 0);
    const qlonglong failed = env.addPayment(1, 100, 0);
    gateway.setPaymentOutcome(QStringLiteral("cashin"), failed, Refused);
    QVERIFY(env.runUntil([&] { return env.state(failed, 1) == PaymentStateCode::PsCheckError; }));
    if (refunded) {
        Payment back = store.getPayment(failed, 1);
        QVERIFY(store.refundPayment(back));
    }
    const PaymentStateCode::CodeId kept = env.state(failed, 1);
    const QString keptText = column(env, QStringLiteral("errorMsg"), failed);
    const QString keptResult = column(env, QStringLiteral("payResultCode"), failed);

    const qlonglong first = env.addPayment(1, 10, 0);
    const qlonglong second = env.addPayment(1, 20, 0);
    const double box = store.getAmountInCashBox();
    QMap<QString, QString> lists{{QStringLiteral("cashin"), paid(first) + paid(second)}};
    lists[list] += status(failed, 7100, result, result != QLatin1String("Success"), state);
    gateway.setOperationScript(QStringLiteral("batch"), {batch(lists)});
    Log::MemoryAppender gateLog(Log::GateLogger);
    QVERIFY(env.runUntil([&] { return env.state(first, 1) == PaymentStateCode::PsOk
                                      && env.state(second, 1) == PaymentStateCode::PsOk; }));

    QCOMPARE(gateway.count(QStringLiteral("batch")), 1);
    QCOMPARE(env.state(failed, 1), kept);
    QCOMPARE(column(env, QStringLiteral("errorMsg"), failed), keptText);
    QCOMPARE(column(env, QStringLiteral("payResultCode"), failed), keptResult);
    QVERIFY(gateLog.contains(QStringLiteral("The batch answer of user 1 names payment %1, which the batch did not "
                                            "carry: ignored")
                                 .arg(failed)));
    if (refunded) {
        Payment again = store.getPayment(failed, 1);
        QVERIFY(!store.refundPayment(again));
        QCOMPARE(store.getAmountInCashBox(), box);
    }
}

void TestHandlerStates::lateReplyKeepsDeskState_data()
{
    QTest::addColumn<QString>("desk");  // what the desk did while the request was out
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("inBatch");

    for (const bool inBatch : {false, true}) {
        const QString how = inBatch ? QStringLiteral(", in a batch") : QString();
        for (const QString reply : {"paid", "refused", "transfer failed", "without its status"}) {
            QTest::newRow(qPrintable(QStringLiteral("refunded, ") + reply + how)) << "refunded" << reply << inBatch;
            if (reply != QLatin1String("paid"))
                QTest::newRow(qPrintable(QStringLiteral("paid, ") + reply + how)) << "paid" << reply << inBatch;
        }
    }
}

// While a payment's request is out the desk refunds it, or an earlier answer for it made it paid.
// Whatever its own reply then says or fails to say, it keeps the state the desk has.
void TestHandlerStates::lateReplyKeepsDeskState()
{
    QFETCH(QString, desk);
    QFETCH(QString, reply);
    QFETCH(bool, inBatch);

    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    AbstractDb &store = *env.store();
    QVERIFY(store.registerCashIn(500, QStringLiteral("inspector"), 0, 1) > 0);
    const qlonglong late = env.addPayment(1, 100, 0);
    const qlonglong other = inBatch ? env.addPayment(1, 20, 0) : 0;
    const QString command = inBatch ? QStringLiteral("batch") : QStringLiteral("cashin");
    if (reply == QLatin1String("refused"))
        gateway.setPaymentOutcome(QStringLiteral("cashin"), late, Refused);
    if (reply == QLatin1String("without its status"))
        gateway.setOperationScript(command, {inBatch ? batch({{QStringLiteral("cashin"), paid(other)}}) : QString()});
    gateway.setDelay(10);
    gateway.injectFault(reply == QLatin1String("transfer failed") ? GatewayFault::Http500 : GatewayFault::Delay);
    bool done = false;
    connect(&gateway, &TestGateway::exchanged, this, [&](int) {
        if (desk == QLatin1String("refunded")) {
            Payment back = store.getPayment(late, 1);
            done = store.refundPayment(back);
        } else {
            done = store.changePaymentState(late, PaymentStateCode::PsOk, PaymentResultCode::Success, QString(), 1);
        }
    });
    int replies = 0;
    QObject scope;
    countReplies(env, scope, replies);

    env.handler()->timerMainFunc();
    env.http()->sendNow();
    QTRY_COMPARE_WITH_TIMEOUT(replies, 1, 10000);
    QVERIFY(done);
    QCOMPARE(gateway.exchanges().size(), 1);
    QCOMPARE(env.state(late, 1),
             desk == QLatin1String("refunded") ? PaymentStateCode::PsRefunded : PaymentStateCode::PsOk);
    if (inBatch)
        QCOMPARE(env.state(other, 1), reply == QLatin1String("transfer failed") ? PaymentStateCode::PsPrepared
                                                                                : PaymentStateCode::PsOk);
}

void TestHandlerStates::heldPaymentGoesOutOnce_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("underWay");

    QTest::newRow("cash-in") << "cashin" << int(PaymentStateCode::PsChecking);
    QTest::newRow("pay") << "pay" << int(PaymentStateCode::PsPaying);
    QTest::newRow("status") << "status" << int(PaymentStateCode::PsStatusChecking);
}

// The gateway asks for a one-time code and the operator leaves the code window open for more than
// ten minutes while the main timer goes on. The held request is the payment's only one: the
// payment stays in process meanwhile and one command reaches the gateway, with the code.
void TestHandlerStates::heldPaymentGoesOutOnce()
{
    QFETCH(QString, operation);
    QFETCH(int, underWay);

    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    AbstractDb &store = *env.store();
    qlonglong id = 0;
    if (operation == QLatin1String("pay")) {
        id = env.addPayment(1, 30, 0, true);
        QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsChecked; }));
        QVERIFY(store.resetOnlyCheck(id, 1));
    } else {
        id = env.addPayment(1, 30, 0);
    }
    if (operation == QLatin1String("status")) {
        // Taken without a final word: its status is asked for a minute later.
        gateway.setPaymentOutcome(QStringLiteral("cashin"), id,
                                  {PaymentResultCode::Success, false, QString(), PaymentStateCode::PsOk,
                                   PaymentStateType::Unknown});
        QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsStatus; }));
        QVERIFY(changedAgo(env, id, QStringLiteral("-2 minutes")));
    }
    gateway.requireOneTimeCode(Anna.login, Code);
    QList<int> whileOpen;
    connect(env.handler(), &AbstractHandler::askDisposableCode, this, [&](DisposableCodeResultCode::CodeId c) {
        if (c != DisposableCodeResultCode::Success)
            return;
        QVERIFY(changedAgo(env, id, QStringLiteral("-11 minutes")));
        env.handler()->timerMainFunc();
        whileOpen << env.state(id, 1);
        QVERIFY(changedAgo(env, id, QStringLiteral("-2 minutes")));
        env.handler()->timerMainFunc();
        whileOpen << env.state(id, 1);
        env.handler()->verifyDisposableCode(Code);
    });
    int replies = 0;
    QObject scope;
    countReplies(env, scope, replies);
    Log::MemoryAppender gateLog(Log::GateLogger);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    // A request queued after all of them: once every request sent is answered, none is left.
    env.handler()->timerBalanceFunc();
    QVERIFY(env.runUntil([&] {
        int sent = 0;
        for (const QString &message : gateLog.messages())
            sent += message.contains(QStringLiteral("SEND QUERY")) ? 1 : 0;
        return gateway.count(QStringLiteral("balance")) == 1 && replies == sent;
    }));

    QCOMPARE(whileOpen, (QList<int>{underWay, underWay}));
    // Refused for want of the code, then sent once more with it.
    QCOMPARE(gateway.count(operation), 2);
    const LedgerEntry entry = gateway.ledger().entry(id);
    QCOMPARE(operation == QLatin1String("cashin") ? entry.cashinRequests
             : operation == QLatin1String("pay")  ? entry.payRequests
                                                  : entry.statusRequests,
             1);
    QCOMPARE(entry.timesPaid, 1);
    QCOMPARE(env.state(id, 1), PaymentStateCode::PsOk);
}

void TestHandlerStates::successWithDeskState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("inBatch");

    for (const QString state : {"PsAccepted", "PsNone", "PsRefunded", "PsDeleted", "PsChecking", "PsPaying",
                                "PsStatusChecking", "PsInputData"})
        QTest::newRow(qPrintable(state)) << state << false;
    QTest::newRow("PsAccepted, in a batch") << "PsAccepted" << true;
    QTest::newRow("PsRefunded, in a batch") << "PsRefunded" << true;
}

// A cash-in answered with success and a state the desk does not know, or one only the desk sets:
// the outcome is still open, so the payment waits for its status request, which then goes out.
void TestHandlerStates::successWithDeskState()
{
    QFETCH(QString, state);
    QFETCH(bool, inBatch);

    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    const qlonglong id = env.addPayment(1, 40, 0);
    const qlonglong other = inBatch ? env.addPayment(1, 41, 0) : 0;
    const QString answer = status(id, 7001, QStringLiteral("Success"), false, state);
    if (inBatch)
        gateway.setOperationScript(QStringLiteral("batch"), {batch({{QStringLiteral("cashin"), answer + paid(other)}})});
    else
        gateway.setOperationScript(QStringLiteral("cashin"), {answer});
    int replies = 0;
    QObject scope;
    countReplies(env, scope, replies);
    Log::MemoryAppender gateLog(Log::GateLogger);

    env.handler()->timerMainFunc();
    env.http()->sendNow();
    QTRY_COMPARE_WITH_TIMEOUT(replies, 1, 10000);
    QCOMPARE(env.state(id, 1), PaymentStateCode::PsStatus);
    QCOMPARE(column(env, QStringLiteral("payResultCode"), id), QStringLiteral("Success"));
    QCOMPARE(column(env, QStringLiteral("serverPtId"), id), QStringLiteral("7001"));
    QVERIFY(gateLog.contains(QStringLiteral("Payment %1: the answer gives it the state ").arg(id)));
    if (inBatch)
        QCOMPARE(env.state(other, 1), PaymentStateCode::PsOk);

    QVERIFY(changedAgo(env, id, QStringLiteral("-2 minutes")));
    QVERIFY(env.runUntil([&] { return gateway.count(QStringLiteral("status")) == 1; }));
    QCOMPARE(gateway.exchanges().last().request.statuses.size(), 1);
    QCOMPARE(gateway.exchanges().last().request.statuses.first().ptId, id);
}

QTEST_GUILESS_MAIN(TestHandlerStates)
#include "tst_handlerstates.moc"
