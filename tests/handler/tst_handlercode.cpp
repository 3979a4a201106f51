// The one-time code hold through the real plug-ins against the test gateway, and the wire
// contract with the gateway: request result keys and the numbers the handler acts on, payment
// state type keys, the one-time code answer key, the code's place after the signature element,
// and carriage returns that are signed as they are and read back unchanged by the gateway.
#include "handlerfixture.h"
#include "testgateway.h"

#include "response.h"
#include "utillity.h"

#include <QtTest>

using namespace HandlerFixture;

namespace {

const QString Code = QStringLiteral("4711");

} // namespace

class TestHandlerCode : public QObject
{
    Q_OBJECT

private slots:
    void heldUntilCodeVerified();
    void failedCodeRequestAllowsNewOne();
    void codeRequestWithoutAnswer();
    void failedCarrierAsksNewCode();
    void wrongCodeAsksAgain();
    void requestResultKeys_data();
    void requestResultKeys();
    void stateTypeKeys();
    void codeAfterEmptySignature_data();
    void codeAfterEmptySignature();
    void carriageReturnSignedAsIs();

private:
    // Answers every code window with the code, as the operator would.
    void typeCodes(Environment &env, QList<int> &asked, const QString &code = Code);
};

void TestHandlerCode::typeCodes(Environment &env, QList<int> &asked, const QString &code)
{
    connect(env.handler(), &AbstractHandler::askDisposableCode, this,
            [&env, &asked, code](DisposableCodeResultCode::CodeId c) {
                asked << c;
                if (c == DisposableCodeResultCode::Success)
                    env.handler()->verifyDisposableCode(code);
            });
}

void TestHandlerCode::heldUntilCodeVerified()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    gateway.requireOneTimeCode(Anna.login, Code);
    QList<int> asked;
    connect(env.handler(), &AbstractHandler::askDisposableCode, this,
            [&](DisposableCodeResultCode::CodeId c) {
                asked << c;
                // Made while the code is awaited: held, then sent after the release.
                env.handler()->timerBalanceFunc();
                env.handler()->verifyDisposableCode(Code);
            });
    // The partner edition's argument-less form comes with every one of them.
    QSignalSpy partnerForm(env.handler(), SIGNAL(askDisposableCode()));
    QList<int> errors;
    connect(env.handler(), &AbstractHandler::requestResultError, this,
            [&](RequestResultCode::CodeId c, QString) { errors << c; });
    // The answer to the code's carrier comes late: what was held must wait for it all the same.
    gateway.setDelay(300);
    qlonglong id = 0;
    QList<int> stateWhenBalanceArrived;
    connect(&gateway, &TestGateway::exchanged, this, [&](int index) {
        if (index == 1)
            gateway.injectFault(GatewayFault::Delay);
        if (gateway.exchanges().at(index).request.command == QLatin1String("balance"))
            stateWhenBalanceArrived << env.state(id, 1);
    });
    id = env.addPayment(1, 30, 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk
                                      && gateway.count(QStringLiteral("balance")) == 1; }));
    QCOMPARE(stateWhenBalanceArrived, QList<int>{PaymentStateCode::PsOk});
    QCOMPARE(asked, QList<int>{DisposableCodeResultCode::Success});
    QCOMPARE(partnerForm.count(), 1);
    QVERIFY(errors.isEmpty());
    const QList<GatewayExchange> &all = gateway.exchanges();
    QStringList order;
    for (const GatewayExchange &e : all)
        order << e.request.command + (e.request.hasOneTimeCode ? QStringLiteral("+code") : QString());
    // The code is typed inside the handling of the code reply, as the modal code window does; the
    // balance still waits for the code's own answer, or the gateway would refuse it for want of it.
    QCOMPARE(order, (QStringList{"cashin", "disposablecode", "cashin+code", "balance"}));
    QCOMPARE(all.at(1).reply.contains("<disposablecode code=\"Success\"/>"), true);
    const GatewayExchange &carrier = all.at(order.indexOf(QStringLiteral("cashin+code")));
    QCOMPARE(carrier.request.oneTimeCode, Code);
    QCOMPARE(carrier.result, RequestResultCode::Success); // the signature still holds
    QCOMPARE(gateway.ledger().entry(id).timesPaid, 1);
}

void TestHandlerCode::failedCodeRequestAllowsNewOne()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    gateway.requireOneTimeCode(Anna.login, Code);
    QList<int> asked;
    connect(env.handler(), &AbstractHandler::askDisposableCode, this,
            [&](DisposableCodeResultCode::CodeId c) {
                asked << c;
                if (c == DisposableCodeResultCode::Success)
                    env.handler()->verifyDisposableCode(Code);
                else // the operator asks for a new code
                    QTimer::singleShot(0, env.handler(), [&] { env.handler()->requestDisposableCode(); });
            });
    connect(&gateway, &TestGateway::exchanged, this, [&](int index) {
        if (index == 0)
            gateway.injectFault(GatewayFault::Http500); // the code request fails
    });
    const qlonglong id = env.addPayment(1, 31, 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    QCOMPARE(asked, (QList<int>{DisposableCodeResultCode::NoAnswer, DisposableCodeResultCode::Success}));
    QCOMPARE(gateway.exchanges().at(1).fault, GatewayFault::Http500); // the first code request
    QCOMPARE(gateway.count(QStringLiteral("disposablecode")), 1);       // the second, answered
}

void TestHandlerCode::codeRequestWithoutAnswer()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    gateway.requireOneTimeCode(Anna.login, Code);
    // A successful reply without the one-time code element.
    gateway.setRequestResult(QStringLiteral("disposablecode"), RequestResultCode::Success, false, QString(), 1);
    QList<int> asked;
    connect(env.handler(), &AbstractHandler::askDisposableCode, this,
            [&](DisposableCodeResultCode::CodeId c) {
                asked << c;
                if (c == DisposableCodeResultCode::Success)
                    env.handler()->verifyDisposableCode(Code);
                else
                    QTimer::singleShot(0, env.handler(), [&] { env.handler()->requestDisposableCode(); });
            });
    const qlonglong id = env.addPayment(1, 32, 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    QCOMPARE(asked, (QList<int>{DisposableCodeResultCode::NoAnswer, DisposableCodeResultCode::Success}));
}

void TestHandlerCode::failedCarrierAsksNewCode()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    gateway.requireOneTimeCode(Anna.login, Code);
    QList<int> asked;
    typeCodes(env, asked);
    connect(&gateway, &TestGateway::exchanged, this, [&](int index) {
        if (index == 1)
            gateway.injectFault(GatewayFault::Http500); // the request that carries the code fails
    });
    const qlonglong id = env.addPayment(1, 33, 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    // A fresh code is asked for at once; the payment, put back, goes out again with one.
    QVERIFY(asked.size() >= 2);
    QVERIFY(!asked.contains(DisposableCodeResultCode::NoAnswer));
    QCOMPARE(gateway.ledger().entry(id).timesPaid, 1);
}

void TestHandlerCode::wrongCodeAsksAgain()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    gateway.requireOneTimeCode(Anna.login, Code);
    QList<int> asked;
    connect(env.handler(), &AbstractHandler::askDisposableCode, this,
            [&](DisposableCodeResultCode::CodeId c) {
                asked << c;
                env.handler()->verifyDisposableCode(asked.size() == 1 ? QStringLiteral("0000") : Code);
            });
    const qlonglong id = env.addPayment(1, 34, 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(gateway.ledger().entry(id).timesPaid, 1);
}

void TestHandlerCode::requestResultKeys_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("excludes");
    for (RequestResultCode::CodeId code : RequestResultCode::codes()) {
        // 0 is success, 7 starts the code hold, 8 is the client's own and never sent, the last
        // key stands for names the enumeration does not know.
        if (code == RequestResultCode::Success || code == RequestResultCode::DisposableCodeRequired
            || code == RequestResultCode::NoResponse || code == RequestResultCode::lastCode())
            continue;
        QTest::newRow(qPrintable(RequestResultCode::getCodeName(code)))
            << int(code) << (code != RequestResultCode::InternalError);
    }
}

// The gateway writes key names; the handler stores and signals the numbers they stand for.
void TestHandlerCode::requestResultKeys()
{
    QFETCH(int, code);
    QFETCH(bool, excludes);
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const QString key = RequestResultCode::getCodeName(RequestResultCode::CodeId(code));
    env.gateway()->setRequestResult(QStringLiteral("getMaxId"), RequestResultCode::CodeId(code), false);
    QList<int> errors;
    connect(env.handler(), &AbstractHandler::requestResultError, this,
            [&](RequestResultCode::CodeId c, QString) { errors << c; });
    Command command = Utillity::comUpdMaxId(QStringLiteral("test"));
    QVERIFY(env.store()->addCommand(command));
    QVERIFY(env.runUntil([&] { return !errors.isEmpty(); }, 10000));
    QVERIFY(env.gateway()->exchanges().first().reply.contains(
        QStringLiteral("code=\"%1\"").arg(key).toUtf8()));
    QCOMPARE(errors, QList<int>{code});
    QCOMPARE(env.store()->getCommandStateById(command.id), CommandState::Error);
    QCOMPARE(env.value("command", "SELECT resultCode FROM commandQueue WHERE id = ?", {command.id}).toString(), key);
    QCOMPARE(env.store()->isUserExcluded(1), excludes);
}

void TestHandlerCode::stateTypeKeys()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const qlonglong checked = env.addPayment(1, 20, 0, true);
    const qlonglong paid = env.addPayment(1, 21, 0);
    QVERIFY(env.runUntil([&] { return env.state(checked, 1) == PaymentStateCode::PsChecked
                                      && env.state(paid, 1) == PaymentStateCode::PsOk; }));
    const QByteArray reply = env.gateway()->exchanges().first().reply;
    QVERIFY(reply.contains("<state code=\"PsChecked\" type=\"Intermediate\""));
    QVERIFY(reply.contains("<state code=\"PsOk\" type=\"Final\""));
    QCOMPARE(PaymentStateType::getTypeId(QStringLiteral("Final")), PaymentStateType::Final);
    QCOMPARE(int(PaymentStateType::Final), 1);
    QCOMPARE(int(PaymentStateType::Intermediate), 2);
    QCOMPARE(int(DisposableCodeResultCode::getCodeId(QStringLiteral("Success"))), 0);
    QCOMPARE(int(RequestResultCode::getCodeId(QStringLiteral("DisposableCodeRequired"))), 7);
}

void TestHandlerCode::codeAfterEmptySignature_data()
{
    QTest::addColumn<QString>("signType");
    QTest::newRow("pwd") << "pwd";
    QTest::newRow("PWD") << "PWD";
}

// An operator without a signature still gets a closed signature element, after which the code goes.
void TestHandlerCode::codeAfterEmptySignature()
{
    QFETCH(QString, signType);
    Environment env;
    const OperatorSpec plain{4, QStringLiteral("petr"), QStringLiteral("pw-petr"), signType, QString()};
    QVERIFY(openWith(env, {plain}));
    TestGateway &gateway = *env.gateway();
    gateway.requireOneTimeCode(plain.login, Code);
    QList<int> asked;
    typeCodes(env, asked);
    const qlonglong id = env.addPayment(4, 35, 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 4) == PaymentStateCode::PsOk; }));
    const GatewayExchange &carrier = gateway.exchanges().at(2);
    QVERIFY(carrier.request.hasOneTimeCode);
    QCOMPARE(carrier.request.oneTimeCode, Code);
    const QString body = QString::fromUtf8(carrier.http.body);
    QVERIFY2(body.contains(QStringLiteral("<signature type=\"%1\"></signature>\n\n<disposablecode>%2</disposablecode>")
                               .arg(signType, Code)),
             qPrintable(body));
    QVERIFY(body.indexOf(QStringLiteral("<?xml")) == 0);
}

void TestHandlerCode::carriageReturnSignedAsIs()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const QString account = QStringLiteral("line one\rline two\r\nend");
    const qlonglong id = env.addPayment(1, 36, 0, false, account);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    const GatewayExchange &e = env.gateway()->exchanges().first();
    QCOMPARE(e.result, RequestResultCode::Success); // the gateway's digest matched
    QVERIFY(!e.http.body.contains('\r'));
    bool found = false;
    for (const auto &field : env.gateway()->ledger().entry(id).fields)
        found = found || field.second == account;
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(TestHandlerCode)
#include "tst_handlercode.moc"
