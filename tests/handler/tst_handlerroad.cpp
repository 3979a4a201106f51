// The road of payments through the real plug-ins against the loopback test gateway: a payment
// written by the store is sent, answered and stored in its final state by main ticks; the state
// table over the gateway's answers; batches per operator, each signed by its own operator; the
// export files of newly registered payments, also from the shipped template; the plug-in's identity.
#include "handlerfixture.h"
#include "storefixture.h"
#include "testgateway.h"

#include "iplugin.h"
#include "memoryappender.h"
#include "paymentresultcode.h"
#include "pluginsmanager.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

using namespace HandlerFixture;

namespace {

// These are the states a payment holds while its request is out. The gateway counts a request
// before the desk has handled the reply, so a test that looks at the count alone would read one of
// these states instead of the outcome.
bool inProcess(PaymentStateCode::CodeId s)
{
    return s == PaymentStateCode::PsChecking || s == PaymentStateCode::PsPaying
           || s == PaymentStateCode::PsStatusChecking;
}

} // namespace

// Apart from the identity check, the tests open an Environment of their own and drive the handler
// from there: payments are written to the store, ticks send them, and the results are read back
// from the gateway's ledger, the database or the export folder.
class TestHandlerRoad : public QObject
{
    Q_OBJECT

private slots:
    void pluginIdentity();
    void onePaymentReachesOk();
    void onlineCheckThenPay();
    void batchOfOneOperator();
    void operatorsSignTheirOwnRequests();
    // Qt Test pairs this with answerStates by the _data suffix and runs the test once for each row
    // added here.
    void answerStates_data();
    void answerStates();
    void deletedPaymentIsNotSent();
    void deletedWhileUnderWay_data();
    void deletedWhileUnderWay();
    void exportFiles();
    void shippedExportTemplate();
};

// Checks what the rest of the program relies on to find the plug-ins: their names, type number,
// class name and interface casts. It opens no Environment and sends nothing.
void TestHandlerRoad::pluginIdentity()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    QVERIFY(StoreFixture::loadedPlugin(QStringLiteral("handler")));
    QVERIFY(manager->findWithType(QStringLiteral("core")).contains(QStringLiteral("handler")));
    QVERIFY(manager->findWithType(QStringLiteral("core")).contains(QStringLiteral("httpmanager")));
    QObject *handler = StoreFixture::loadedPlugin(QStringLiteral("handler")).data();
    auto *iplugin = qobject_cast<PluginsSystem::IPlugin *>(handler);
    QVERIFY(iplugin);
    QCOMPARE(iplugin->pluginName(), QStringLiteral("handler"));
    QCOMPARE(iplugin->pluginType(), 20);
    // Asked by name through the meta-object, so the test needs no header of the concrete class.
    QVERIFY(handler->inherits("VeltoHandlerPlugin"));
    // The class name and the interface identifier must both lead to the same IPlugin part of the
    // object. The expected pointer is cast from iplugin and not from handler, because with several
    // base classes the two addresses may differ.
    QCOMPARE(handler->qt_metacast("PluginsSystem::IPlugin"), static_cast<void *>(iplugin));
    QCOMPARE(handler->qt_metacast("Velto.IPlugin"), static_cast<void *>(iplugin));
    QVERIFY(qobject_cast<AbstractHandler *>(handler));
    QCOMPARE(handler->objectName(), QStringLiteral("vevuvoridi"));
    auto *http = qobject_cast<PluginsSystem::IPlugin *>(StoreFixture::loadedPlugin(QStringLiteral("httpmanager")).data());
    QVERIFY(http);
    // The plug-in is found under httpmanager but gives its name as httpManager with a capital M,
    // and this comparison minds the case.
    QCOMPARE(http->pluginName(), QStringLiteral("httpManager"));
}

// The plain road: one payment, one cashin request, one paying in the ledger, and the gateway's
// number and result written back to the payment's row.
void TestHandlerRoad::onePaymentReachesOk()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    QList<PaymentResultCode::CodeId> errors;
    // Connected before the payment is written, so an error at any step of the road lands in the
    // list, which must be empty at the end.
    connect(env.handler(), &AbstractHandler::paymentResultError, this,
            [&](PaymentResultCode::CodeId code, QString) { errors << code; });
    const qlonglong id = env.addPayment(1, 100.00, 1.50);
    QVERIFY(id > 0);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));

    // A payment that is alone in its tick goes out as a plain cashin, not as a batch of one.
    QCOMPARE(env.gateway()->count(QStringLiteral("cashin")), 1);
    const GatewayRequest &sent = env.gateway()->exchanges().first().request;
    QCOMPARE(sent.login, QStringLiteral("anna"));
    QCOMPARE(sent.cashins.size(), 1);
    QCOMPARE(sent.cashins.first().ptId, id);
    // The commission is taken off what the customer gave: 100.00 less 1.50 makes 98.50 to pay,
    // while userAmount keeps the full 100.00.
    QCOMPARE(sent.cashins.first().amount, QStringLiteral("98.50"));
    QCOMPARE(sent.cashins.first().userAmount, QStringLiteral("100.00"));
    QCOMPARE(env.gateway()->exchanges().first().result, RequestResultCode::Success);
    const LedgerEntry entry = env.gateway()->ledger().entry(id);
    QCOMPARE(entry.timesPaid, 1);
    // ptId is the desk's number and serverPtId the gateway's. The row is looked up by the first
    // together with the user, and must hold the second as the ledger has it.
    QCOMPARE(env.value("base", "SELECT serverPtId FROM payTransaction WHERE ptId = ? AND userId = 1", {id})
                 .toLongLong(),
             entry.serverPtId);
    QCOMPARE(env.value("base", "SELECT payResultCode FROM payTransaction WHERE ptId = ? AND userId = 1", {id})
                 .toString(),
             QStringLiteral("Success"));
    QVERIFY(errors.isEmpty());
}

// Takes a check-only payment through two requests, a check and later a pay, with a pause between
// them in which no pay may go out.
void TestHandlerRoad::onlineCheckThenPay()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    // The last argument makes the payment check-only, so it stops at PsChecked until
    // resetOnlyCheck releases it.
    const qlonglong id = env.addPayment(1, 50.00, 0.00, true);
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsChecked; }));
    QCOMPARE(env.gateway()->count(QStringLiteral("check")), 1);
    const GatewayRequest &check = env.gateway()->exchanges().first().request;
    QCOMPARE(check.async, false);
    QCOMPARE(check.timeout, 15000);
    // A checked payment that is still check-only is never paid.
    QVERIFY(!env.runUntil([&] { return env.gateway()->count(QStringLiteral("pay")) > 0; }, 600));

    // The scheme takes the payment: it is paid right away, the check came back in time.
    QVERIFY(env.store()->resetOnlyCheck(id, 1));
    // With the flag cleared the payment goes from PsChecked through a pay to PsOk, without a
    // second check or a cashin.
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    QCOMPARE(env.gateway()->count(QStringLiteral("pay")), 1);
    // The check was the first exchange, so the pay has to be read from the end of the list.
    const GatewayRequest &pay = env.gateway()->exchanges().last().request;
    QCOMPARE(pay.pays.first().ptId, id);
    // The pay names the payment by both numbers, so the number the gateway gave in its check
    // answer must have been kept by the desk.
    QCOMPARE(pay.pays.first().serverPtId, env.gateway()->ledger().entry(id).serverPtId);
    QCOMPARE(pay.timeout, 15000);
    QCOMPARE(env.gateway()->ledger().entry(id).timesPaid, 1);
}

// All five payments are written before the first tick, so that one tick finds them together and
// can put them in one request.
void TestHandlerRoad::batchOfOneOperator()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    QList<QPair<qlonglong, qint32>> ids;
    // Kept out of ids because it is to end in PsChecked, while the payments in ids are to end in
    // PsOk. The wait below therefore asks for it separately.
    const qlonglong checkOnly = env.addPayment(1, 10, 0, true);
    for (int i = 0; i < 4; ++i)
        ids << qMakePair(env.addPayment(1, 20 + i, 1), 1);
    QVERIFY(env.runUntil([&] {
        return env.allFinal(ids) && env.state(checkOnly, 1) == PaymentStateCode::PsChecked;
    }));
    // One request carried them all: the check and the four cash-ins.
    QCOMPARE(env.gateway()->exchanges().size(), 1);
    const GatewayRequest &batch = env.gateway()->exchanges().first().request;
    QCOMPARE(batch.command, QStringLiteral("batch"));
    // The operations keep their own lists inside the batch: the check-only payment is among the
    // checks and not among the cash-ins.
    QCOMPARE(batch.checks.size(), 1);
    QCOMPARE(batch.cashins.size(), 4);
    for (const auto &p : ids)
        QCOMPARE(env.state(p.first, 1), PaymentStateCode::PsOk);
}

// Two operators have payments waiting at the same time. The requests must be split by operator,
// since a request carries one login and one signature.
void TestHandlerRoad::operatorsSignTheirOwnRequests()
{
    Environment env;
    QVERIFY(openWith(env, {Anna, Boris}));
    QList<QPair<qlonglong, qint32>> ids;
    // The payments of the two operators alternate, so a handler that merely cut the queue into
    // pieces would mix them. Anna gets the amounts 10 to 12 and Boris 30 to 32.
    for (int i = 0; i < 3; ++i) {
        ids << qMakePair(env.addPayment(1, 10 + i, 0), 1);
        ids << qMakePair(env.addPayment(2, 30 + i, 0), 2);
    }
    QVERIFY(env.runUntil([&] { return env.allFinal(ids); }));
    // Six payments make two batches, one for each operator, and not six requests or one shared
    // batch.
    QCOMPARE(env.gateway()->count(QStringLiteral("batch")), 2);
    for (const GatewayExchange &e : env.gateway()->exchanges())
        QCOMPARE(e.result, RequestResultCode::Success); // signatures verified per operator
    for (const auto &p : ids) {
        QCOMPARE(env.state(p.first, p.second), PaymentStateCode::PsOk);
        const LedgerEntry entry = env.gateway()->ledger().entry(p.first);
        // Compared with a list of exactly one login, so a payment that was also sent under the
        // other operator's name fails here too.
        QCOMPARE(entry.logins, QStringList{p.second == 1 ? QStringLiteral("anna") : QStringLiteral("boris")});
    }
    QCOMPARE(env.gateway()->ledger().signedByOthers(), 0);
}

// Columns: phase is the command whose answer is scripted; result, fatal, answered and type are
// what that answer says; expected is the state the desk must then store. The enums are passed as
// int, a type Qt Test can hold without a declaration.
void TestHandlerRoad::answerStates_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("fatal");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");

    using R = PaymentResultCode;
    using S = PaymentStateCode;
    using T = PaymentStateType;
    // On success the type of the state decides. Final and Intermediate let the answered state
    // through as it is; with Unknown, two rows below, even PsOk is not believed and the payment
    // goes to PsStatus to be asked about.
    QTest::newRow("cashin ok, final") << "cashin" << int(R::Success) << false << int(S::PsOk) << int(T::Final) << int(S::PsOk);
    QTest::newRow("cashin ok, intermediate") << "cashin" << int(R::Success) << false << int(S::PsChecked) << int(T::Intermediate) << int(S::PsChecked);
    QTest::newRow("cashin ok, other type") << "cashin" << int(R::Success) << false << int(S::PsOk) << int(T::Unknown) << int(S::PsStatus);
    // Not found does not count as a refusal: the payment waits for a status request instead of
    // ending in an error.
    QTest::newRow("cashin not found") << "cashin" << int(R::PaymentNotFound) << false << int(S::PsNone) << int(T::Unknown) << int(S::PsStatus);
    // An internal error that is not fatal puts the payment back to PsPrepared, where it stood
    // before the request. The next row differs in the fatal flag alone and ends in PsCheckError.
    QTest::newRow("cashin internal") << "cashin" << int(R::InternalError) << false << int(S::PsNone) << int(T::Unknown) << int(S::PsPrepared);
    QTest::newRow("cashin internal fatal") << "cashin" << int(R::InternalError) << true << int(S::PsNone) << int(T::Unknown) << int(S::PsCheckError);
    // The fatal flag is false here and the payment still ends in an error, so the flag is not the
    // sole thing that closes a payment.
    QTest::newRow("cashin fields") << "cashin" << int(R::FieldsError) << false << int(S::PsNone) << int(T::Final) << int(S::PsCheckError);
    QTest::newRow("check internal") << "check" << int(R::InternalError) << false << int(S::PsNone) << int(T::Unknown) << int(S::PsPrepared);
    QTest::newRow("check not checked") << "check" << int(R::PaymentNotCheck) << false << int(S::PsNone) << int(T::Unknown) << int(S::PsStatus);
    QTest::newRow("pay fields") << "pay" << int(R::FieldsError) << false << int(S::PsNone) << int(T::Final) << int(S::PsPayError);
    // Put back one step, to PsChecked and not to PsPrepared: the check has already succeeded and
    // need not be repeated.
    QTest::newRow("pay internal") << "pay" << int(R::InternalError) << false << int(S::PsNone) << int(T::Unknown) << int(S::PsChecked);
    QTest::newRow("pay balance fatal") << "pay" << int(R::DealerBalanceLimit) << true << int(S::PsNone) << int(T::Final) << int(S::PsPayError);
    // A status request that fails says nothing about the payment, so it stays in PsStatus and can
    // be asked about again.
    QTest::newRow("status internal") << "status" << int(R::InternalError) << false << int(S::PsNone) << int(T::Unknown) << int(S::PsStatus);
    QTest::newRow("status ok, final") << "status" << int(R::Success) << false << int(S::PsOk) << int(T::Final) << int(S::PsOk);
}

// Each row drives one payment to the phase through the gateway, then scripts that phase's answer.
void TestHandlerRoad::answerStates()
{
    QFETCH(QString, phase);
    QFETCH(int, result);
    QFETCH(bool, fatal);
    QFETCH(int, answered);
    QFETCH(int, type);
    QFETCH(int, expected);

    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    // The check and pay rows need a check-only payment; the cashin and status rows begin with a
    // plain cash-in.
    const bool viaCheck = phase == QLatin1String("check") || phase == QLatin1String("pay");
    const qlonglong id = env.addPayment(1, 70, 2, viaCheck);
    // The check is answered in the ordinary way first. Clearing the flag then makes the pay the
    // next request, which is the one the script is for.
    if (phase == QLatin1String("pay")) {
        QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsChecked; }));
        QVERIFY(env.store()->resetOnlyCheck(id, 1));
    } else if (phase == QLatin1String("status")) {
        // The payment is really paid first, so the gateway's ledger knows it. Its row is then set
        // back to PsStatus by hand to make a status request due.
        QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
        // A status query is due a minute after the last change.
        QVERIFY(env.exec("base", "UPDATE payTransaction SET stateId = 'PsStatus', "
                                 "stateUpdate = datetime('now','localtime','-61 seconds') WHERE ptId = ?",
                         {id}));
    }
    // The result number is part of the text, for example "scripted" followed by that number, so
    // the message checked below can be traced to this row's answer.
    const QString text = QStringLiteral("scripted %1").arg(result);
    gateway.setPaymentOutcome(phase, id,
                              {PaymentResultCode::CodeId(result), fatal, text,
                               PaymentStateCode::CodeId(answered), PaymentStateType::TypeId(type)});
    // Connected only after the payment has been brought to its phase, so signals from the earlier
    // requests are not counted.
    QList<QPair<int, QString>> signalled;
    connect(env.handler(), &AbstractHandler::paymentResultError, this,
            [&](PaymentResultCode::CodeId code, QString message) { signalled.append({code, message}); });
    const int before = gateway.count(phase);
    // Both halves are needed: the count shows that the scripted phase was reached, and leaving the
    // in-process states shows that its answer has been handled.
    QVERIFY(env.runUntil([&] { return gateway.count(phase) > before && !inProcess(env.state(id, 1)); }));
    QCOMPARE(int(env.state(id, 1)), expected);
    // A success is never signalled as an error, not even in the row where it leaves the payment in
    // PsStatus.
    if (result == PaymentResultCode::Success) {
        QVERIFY(signalled.isEmpty());
    } else {
        // Any other result is signalled once, whether it ends the payment or puts it back for
        // another try.
        QCOMPARE(signalled.size(), 1);
        QCOMPARE(signalled.first().first, result);
        // The handler puts words of its own before the gateway's text, so only the end of the
        // message is compared, with the space that parts the two.
        QVERIFY2(signalled.first().second.endsWith(QLatin1Char(' ') + text), qPrintable(signalled.first().second));
        // The database keeps the name of the result code, not its number.
        QCOMPARE(env.value("base", "SELECT payResultCode FROM payTransaction WHERE ptId = ?", {id}).toString(),
                 PaymentResultCode::getCodeName(PaymentResultCode::CodeId(result)));
    }
}

// The kept payment serves as the measure: when it has reached PsOk the ticks have done their work,
// so the absence of the deleted one means it was passed over and not merely late.
void TestHandlerRoad::deletedPaymentIsNotSent()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const qlonglong kept = env.addPayment(1, 10, 0);
    const qlonglong deleted = env.addPayment(1, 11, 0);
    // Deleted before any tick has run, so no request for it can be out yet.
    QVERIFY(env.store()->changePaymentState(deleted, PaymentStateCode::PsDeleted,
                                            PaymentResultCode::Success, QString(), 1));
    QVERIFY(env.runUntil([&] { return env.state(kept, 1) == PaymentStateCode::PsOk; }));
    QCOMPARE(env.state(deleted, 1), PaymentStateCode::PsDeleted);
    QVERIFY(!env.gateway()->ledger().contains(deleted));
}

void TestHandlerRoad::deletedWhileUnderWay_data()
{
    // The count also chooses the kind of request: one payment goes out as a cashin, three go out
    // as a batch.
    QTest::addColumn<int>("payments");
    QTest::addColumn<bool>("fails"); // the gateway refuses the payment, or the transfer fails
    QTest::newRow("single, answered") << 1 << false;
    QTest::newRow("batch, answered") << 3 << false;
    QTest::newRow("single, refused") << 1 << true;
    QTest::newRow("batch, transfer failed") << 3 << true;
}

// The operator deletes a payment while its request is out: whatever comes back, it stays deleted.
void TestHandlerRoad::deletedWhileUnderWay()
{
    QFETCH(int, payments);
    QFETCH(bool, fails);
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    QList<qlonglong> ids;
    for (int i = 0; i < payments; ++i)
        ids << env.addPayment(1, 60 + i, 0);
    // Holds the reply back long enough for the deletion below to fall between the request and its
    // answer.
    gateway.setDelay(400);
    // The reply is cut off only in the failing batch row. The failing single row gets a whole
    // reply, delayed like the others, and fails through the refusal scripted next.
    gateway.injectFault(fails && payments > 1 ? GatewayFault::DropMidReply : GatewayFault::Delay);
    if (fails && payments == 1)
        gateway.setPaymentOutcome(QStringLiteral("cashin"), ids.first(),
                                  {PaymentResultCode::FieldsError, false, QStringLiteral("no"),
                                   PaymentStateCode::PsNone, PaymentStateType::Final});
    QList<int> signalled;
    connect(env.handler(), &AbstractHandler::paymentResultError, this,
            [&](PaymentResultCode::CodeId c, QString) { signalled << c; });
    // Driven by hand, since runUntil would wait for an outcome and leave no moment for the
    // deletion. A further tick could also pick up again the payments that the last check expects
    // in PsPrepared.
    env.handler()->timerMainFunc();
    env.http()->sendNow();
    // The gateway has recorded the request, so the payment is under way from here on.
    QTRY_VERIFY_WITH_TIMEOUT(gateway.exchanges().size() == 1, 5000);
    QVERIFY(env.store()->changePaymentState(ids.first(), PaymentStateCode::PsDeleted,
                                            PaymentResultCode::Success, QString(), 1));
    // A fixed wait, because the expected outcome is that nothing changes and there is no event to
    // wait for. It is more than twice the delay of 400, which leaves time for the reply to be
    // handled.
    QTest::qWait(900);
    QCOMPARE(env.state(ids.first(), 1), PaymentStateCode::PsDeleted);
    // Silent in the refused and failed rows as well: an error about a payment the operator has
    // deleted is not reported.
    QVERIFY(signalled.isEmpty());
    // The deletion concerns the first payment alone. The others in the batch still take their
    // result: PsOk when answered, PsPrepared when the transfer failed.
    if (payments > 1 && !fails)
        QCOMPARE(env.state(ids.last(), 1), PaymentStateCode::PsOk);
    if (payments > 1 && fails)
        QCOMPARE(env.state(ids.last(), 1), PaymentStateCode::PsPrepared);
}

// Uses a small template written here, so that each marker and the encoding of the output can be
// checked against known text.
void TestHandlerRoad::exportFiles()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const QString exportDir = env.root() + QStringLiteral("/export");
    QVERIFY(QDir().mkpath(exportDir));
    QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/templates/ru")));
    QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/bin")));
    QFile tmpl(env.root() + QStringLiteral("/templates/ru/predprocessing.tmp"));
    QVERIFY(tmpl.open(QIODevice::WriteOnly));
    // The transaction number stands twice to show that a marker is replaced wherever it occurs.
    // The last marker begins with a capital P, matches no field and must come out unchanged.
    tmpl.write("date=%%paymentReceiptDate%%\nnumber=%%paymentTransactionNumber%% again %%paymentTransactionNumber%%\n"
               "provider=%%providerShortName%%\naccount=%%paymentAccount%%\nfrom=%%paymentFromAmount%%\n"
               "commission=%%paymentCommission%%\nto=%%paymentToAmount%%\nkept=%%PaymentToAmount%%\n");
    // Closing writes the buffered text to disk before the exporter reads it.
    tmpl.close();
    // The working directory belongs to the whole process, so it is moved to bin, beside templates,
    // just for setObjects and then put back.
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(env.root() + QStringLiteral("/bin")));
    // Must be set before setObjects, or the exporter would be made without this folder.
    env.settings()->setValue(SettingKey::main__exportDir, exportDir);
    env.handler()->setObjects(); // the exporter reads folder and template when it is made
    QDir::setCurrent(cwd);

    // The service field providerTitle is the source of the providerShortName marker.
    const FieldShortInfoList service{FieldShortInfo(QStringLiteral("providerTitle"),
                                                    QStringLiteral("Связь"))};
    const qlonglong id = env.addPayment(1, 1512.50, 12.50, false, QStringLiteral("79001112233"),
                                        QStringLiteral("101"), service);
    // A payment that is merely checked must leave no file. It is written along with the other one
    // so that the file list below proves this.
    const qlonglong checkOnly = env.addPayment(1, 5, 0, true);
    QVERIFY(env.runUntil([&] {
        return env.state(id, 1) == PaymentStateCode::PsOk
               && env.state(checkOnly, 1) == PaymentStateCode::PsChecked;
    }));
    const LedgerEntry entry = env.gateway()->ledger().entry(id);
    const QStringList files = QDir(exportDir).entryList(QDir::Files);
    // The file is named by the gateway's number, not by the desk's. Comparing the whole list also
    // rules out a file for the check-only payment.
    QCOMPARE(files, QStringList{QStringLiteral("%1.txt").arg(entry.serverPtId)});
    QFile file(exportDir + QLatin1Char('/') + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text = QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
    // Compared as raw bytes, one for each letter of the title, so this tests the Windows-1251
    // encoding itself and not just the decoded text.
    QVERIFY(bytes.contains(QByteArray("provider=\xD1\xE2\xFF\xE7\xFC\n")));
    QVERIFY2(text.contains(QStringLiteral("number=%1 again %1\n").arg(entry.serverPtId)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("account=79001112233\n")));
    // 1512.50 less the commission of 12.50 gives 1500.00, and amounts keep two decimals even when
    // they are whole.
    QVERIFY(text.contains(QStringLiteral("from=1512.50\ncommission=12.50\nto=1500.00\n")));
    QVERIFY(text.contains(QStringLiteral("kept=%%PaymentToAmount%%")));
    // The time is not known beforehand, so only its form is checked, as in 2026-03-05T14:07:09.
    QVERIFY(QRegularExpression(QStringLiteral("date=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")).match(text).hasMatch());
}

// The template the build copies beside the program: one XML document per payment, every field of
// the export in it, read back as an accountant's program reads it.
void TestHandlerRoad::shippedExportTemplate()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const QString exportDir = env.root() + QStringLiteral("/export");
    QVERIFY(QDir().mkpath(exportDir));
    QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/bin")));
    // Linked, so the test reads the very files the build uses. The templates folder is not created
    // first, because the link cannot be made where that name already exists.
    QVERIFY(QFile::link(QStringLiteral(VELTO_TEMPLATES_DIR), env.root() + QStringLiteral("/templates")));
    // Must exist before setObjects, which is when the template is read and a complaint about it
    // would be logged.
    Log::MemoryAppender general(Log::DefaultLogger);
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(env.root() + QStringLiteral("/bin")));
    env.settings()->setValue(SettingKey::main__exportDir, exportDir);
    env.handler()->setObjects();
    QDir::setCurrent(cwd);
    QVERIFY2(!general.contains(QStringLiteral("predprocessing")), qPrintable(general.messages().join('\n')));

    // A name with the characters markup gives a meaning to stays a name.
    const QString title = QStringLiteral("Связь & Ко <Север>");
    const qlonglong id = env.addPayment(1, 1512.50, 12.50, false, QStringLiteral("79001112233"),
                                        QStringLiteral("101"),
                                        {FieldShortInfo(QStringLiteral("providerTitle"), title)});
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    const qlonglong serverId = env.gateway()->ledger().entry(id).serverPtId;
    const QStringList files = QDir(exportDir).entryList(QDir::Files);
    QCOMPARE(files, QStringList{QStringLiteral("%1.txt").arg(serverId)});
    QFile file(exportDir + QLatin1Char('/') + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The ampersand and the angle brackets stand in the file as themselves and not as entities,
    // yet the reader below must still take the document as well-formed and give the title back
    // whole.
    QVERIFY(bytes.contains(QByteArray("\xD1\xE2\xFF\xE7\xFC & \xCA\xEE <\xD1\xE5\xE2\xE5\xF0>")));

    // The reader gets undecoded bytes, so the document itself has to declare its encoding for the
    // Cyrillic title to be read correctly.
    QXmlStreamReader xml(bytes);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("payment"));
    QMap<QString, QString> fields;
    // Reading an element's text also moves past its end tag, so the next call finds the following
    // sibling and the loop stops at the end of payment.
    while (xml.readNextStartElement())
        fields.insert(xml.name().toString(), xml.readElementText());
    // The loop stops on a parse error just as it does at the end of the element, so the two have
    // to be told apart here.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The date as XML dates are written: the post date the gateway's answer gave, which may be a
    // second past the one the desk stored.
    const QDateTime posted = env.gateway()->ledger().entry(id).postDate;
    // Without this, two invalid dates could compare as equal below.
    QVERIFY(posted.isValid());
    // The date is taken out of the map as it is read, which leaves the fields with fixed values
    // for the comparison of whole maps. That comparison fails on a missing field and on an extra
    // one.
    QCOMPARE(QDateTime::fromString(fields.take(QStringLiteral("paymentReceiptDate")), Qt::ISODate).toSecsSinceEpoch(),
             posted.toSecsSinceEpoch());
    const QMap<QString, QString> expected{
        {QStringLiteral("paymentTransactionNumber"), QString::number(serverId)},
        {QStringLiteral("providerShortName"), title},
        {QStringLiteral("paymentAccount"), QStringLiteral("79001112233")},
        {QStringLiteral("paymentFromAmount"), QStringLiteral("1512.50")},
        {QStringLiteral("paymentCommission"), QStringLiteral("12.50")},
        {QStringLiteral("paymentToAmount"), QStringLiteral("1500.00")},
    };
    QCOMPARE(fields, expected);
}

// Runs the tests with an event loop but without a GUI. The moc include after it is needed because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestHandlerRoad)
#include "tst_handlerroad.moc"
