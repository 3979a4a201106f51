// The handler's command side through the real plug-ins against the test gateway: the queue runs
// one command per main tick in both modes, each answer lands in the store with its command state,
// the answers a flow asked for travel on with getResponse, and ticks do nothing without a user or
// once the handler is disabled.
#include "handlerfixture.h"
#include "testgateway.h"

#include "memoryappender.h"
#include "response.h"
#include "utillity.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace HandlerFixture;

// Each test builds its own Environment, puts payments or commands into its store and then drives
// the handler, so nothing carries over from one test to the next. A single step is looked at by
// calling a tick or doCommand directly and flushing with sendNow; longer work goes through
// runUntil, which keeps the ticks coming until a condition holds. Outcomes are read from several
// sides: states in the store, the gateway's list of exchanges, the handler's signals and captured
// log lines. Tests that expect nothing to be sent wait a while first, because an empty list right
// after a tick would prove little.
class TestHandlerCommands : public QObject
{
    Q_OBJECT

private slots:
    void ticksBySlotName();
    void oneQueuedCommandPerTick();
    void temporaryModeSendsNoPayments();
    void fullModeFailsStaleCatalogueCommands();
    void paymentTypeNeverQueued();
    void answersIntoStore();
    void answersPassedOn_data();
    void answersPassedOn();
    void identificationFields();
    void nothingWithoutUserOrWhenDisabled();
    void exportInactiveOrFailing();

};


// The program wires its timers to the ticks by slot name, queued.
void TestHandlerCommands::ticksBySlotName()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const qlonglong id = env.addPayment(1, 10, 0);
    QTimer mainTimer;
    QTimer balanceTimer;
    // SIGNAL and SLOT names are matched as strings at run time, so renaming or hiding a slot still
    // compiles. The return value of connect is what reveals it, hence the check.
    QVERIFY(connect(&mainTimer, SIGNAL(timeout()), env.handler(), SLOT(timerMainFunc()), Qt::QueuedConnection));
    QVERIFY(connect(&balanceTimer, SIGNAL(timeout()), env.handler(), SLOT(timerBalanceFunc()),
                    Qt::QueuedConnection));
    mainTimer.start(50);
    // The balance timer fires once, so the count below can settle at exactly 1. A repeating timer
    // might pass 1 before the comparison sees it.
    balanceTimer.setSingleShot(true);
    balanceTimer.start(10);
    // This wait also runs the event loop, without which neither the timers nor the queued slot
    // calls would be delivered.
    QTRY_COMPARE_WITH_TIMEOUT(env.state(id, 1), PaymentStateCode::PsOk, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(env.gateway()->count(QStringLiteral("balance")), 1, 5000);
}

void TestHandlerCommands::oneQueuedCommandPerTick()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    Command first = Utillity::comUpdComission(QStringLiteral("test"));
    Command second = Utillity::comUpdRates(QStringLiteral("test"));
    // The checks below need the other command to be taken first, so this one gets an explicit
    // place in the run order.
    second.runOrder = 2;
    QVERIFY(env.store()->addCommand(first));
    QVERIFY(env.store()->addCommand(second));
    env.handler()->timerMainFunc();
    // The state is read straight after the call with no event loop in between: the tick marks its
    // command Taken before any reply can arrive, and leaves the second one New.
    QCOMPARE(env.store()->getCommandStateById(first.id), CommandState::Taken);
    QCOMPARE(env.store()->getCommandStateById(second.id), CommandState::New);
    // Requests of later ticks may overtake on parallel connections, so look at the first one alone.
    env.http()->sendNow();
    // Waiting with QTRY_COMPARE adds no tick of its own, unlike runUntil, so the second command
    // cannot slip in before the first exchange is examined.
    QTRY_COMPARE_WITH_TIMEOUT(env.gateway()->exchanges().size(), 1, 5000);
    QCOMPARE(env.gateway()->exchanges().first().request.command, QStringLiteral("commissions"));
    QVERIFY(env.runUntil([&] { return env.store()->getCommandStateById(second.id) == CommandState::Done; }));
    QCOMPARE(env.store()->getCommandStateById(first.id), CommandState::Done);
    // Exactly two exchanges also means that neither command was sent twice.
    QCOMPARE(env.gateway()->exchanges().size(), 2);
    QCOMPARE(env.gateway()->exchanges().last().request.command, QStringLiteral("rates"));
}

void TestHandlerCommands::temporaryModeSendsNoPayments()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}, false));
    const qlonglong id = env.addPayment(1, 10, 0);
    Command init = Utillity::comUpdInit(QStringLiteral("test"));
    QVERIFY(env.store()->addCommand(init));
    QVERIFY(env.runUntil([&] { return env.store()->getCommandStateById(init.id) == CommandState::Done; }));
    // The init command is done by now; the extra time lets a wrongly sent payment show up before
    // the exchanges are counted.
    QTest::qWait(200);
    QCOMPARE(env.gateway()->exchanges().size(), 1);
    QCOMPARE(env.state(id, 1), PaymentStateCode::PsPrepared);
    // Signing in again in full mode is enough to release the payment that was waiting as
    // PsPrepared; it is not added a second time.
    QVERIFY(env.signIn(1, true));
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
}

void TestHandlerCommands::fullModeFailsStaleCatalogueCommands()
{
    Environment env;
    QString error;
    // The environment is opened step by step, without openWith, because the commands have to be in
    // the store before an operator signs in.
    QVERIFY(env.open(error) && env.addOperator(Anna, error));
    Command catalogue = Utillity::comUpdProviderList(QStringLiteral("test"), QString());
    Command init = Utillity::comUpdInit(QStringLiteral("test"));
    QVERIFY(env.store()->addCommand(catalogue));
    QVERIFY(env.store()->addCommand(init));
    QVERIFY(env.signIn(1, false));
    QCOMPARE(env.store()->getCommandStateById(catalogue.id), CommandState::New);
    // No tick runs in this test, so the change from New to Error comes from the full sign-in
    // itself. The init command staying New shows that the clearing depends on the command type.
    QVERIFY(env.signIn(1, true));
    QCOMPARE(env.store()->getCommandStateById(catalogue.id), CommandState::Error);
    QCOMPARE(env.store()->getCommandStateById(init.id), CommandState::New);
}

void TestHandlerCommands::paymentTypeNeverQueued()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    Command pay;
    pay.type = CommandType::Pay;
    pay.who = QStringLiteral("test");
    pay.whom = Utillity::HandlerName;
    QVERIFY(env.store()->addCommand(pay));
    env.handler()->timerMainFunc();
    env.http()->sendNow();
    QTest::qWait(200);
    QVERIFY(env.gateway()->exchanges().isEmpty());
    // An empty exchange list alone could mean that the tick overlooked the command. Error together
    // with the report text shows that it was picked up and turned down.
    QCOMPARE(env.store()->getCommandStateById(pay.id), CommandState::Error);
    QCOMPARE(env.store()->getCommandReport(pay.id), QStringLiteral("Unknown command or is not Full Mode"));
}

void TestHandlerCommands::answersIntoStore()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway &gateway = *env.gateway();
    // These values are set before any command runs and are recognisable later: 555000 comes back
    // through getMaxId, 1234.5 and 100 through getBalance.
    gateway.setMaxId(555000);
    gateway.setBalance(1234.5, 100, 643);
    QStringList responses;
    // The receiver owns the Response and has to delete it; deleting a null one is harmless.
    connect(env.handler(), &AbstractHandler::getResponse, this, [&](QString id, Response *r) {
        responses << id;
        delete r;
    });
    // The appender has to exist before the commands run, as the log lines checked below are
    // written while the answers are handled.
    Log::MemoryAppender gateLog(Log::GateLogger);
    QList<Command> commands{Utillity::comUpdInit(QStringLiteral("test")),
                            Utillity::comUpdProviderList(QStringLiteral("test"), QStringLiteral("big")),
                            Utillity::comUpdComission(QStringLiteral("test")),
                            Utillity::comUpdRates(QStringLiteral("test"))};
    // The loop goes by reference so that addCommand works on the list's own elements, whose ids
    // are used for the state checks afterwards.
    for (Command &c : commands)
        QVERIFY(env.store()->addCommand(c));
    QVERIFY(env.runUntil([&] { return responses.size() == commands.size(); }));
    for (const Command &c : commands)
        QCOMPARE(env.store()->getCommandStateById(c.id), CommandState::Done);
    QVERIFY(gateLog.contains(QStringLiteral("Init comming")));
    QVERIFY(gateLog.contains(QStringLiteral("Provider List coming. Start parse.")));
    QCOMPARE(env.value("users", "SELECT pointName FROM users WHERE userId = 1").toString(), QStringLiteral("Point"));
    QVERIFY(env.store()->getMaxId(1) >= 555000);
    QCOMPARE(env.store()->getProvider(QStringLiteral("101"), -1).providerId, QStringLiteral("101"));
    QCOMPARE(env.store()->getCommission(-1).size(), 1);

    // The balance goes outside the queue and writes no queue row.
    env.handler()->timerBalanceFunc();
    // With no queue row there is no command state to wait for, so the log line marks the arrival.
    // It may be written before the store is updated, which is why a short wait follows before the
    // balance is read.
    QVERIFY(env.runUntil([&] { return gateLog.contains(QStringLiteral("Balance coming")); }));
    qreal balance = 0;
    qreal overdraft = 0;
    QTest::qWait(50);
    env.store()->getBalance(balance, overdraft);
    QCOMPARE(balance, 1234.5);
    QCOMPARE(overdraft, 100.0);
    // The count is still four: the balance answer is not announced through getResponse.
    QCOMPARE(responses.size(), commands.size());
}

void TestHandlerCommands::answersPassedOn_data()
{
    // Enum values travel as int columns and are cast back in the test. The state column is what
    // the command shows after its reply was passed on: for "vouchers" it is still Taken, for "code
    // reminder" it is Done.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    QTest::newRow("person search") << int(CommandType::FindPerson) << int(CommandState::Taken);
    QTest::newRow("vouchers") << int(CommandType::GetVouchers) << int(CommandState::Taken);
    QTest::newRow("code reminder") << int(CommandType::MoneyTransferCodeRemind) << int(CommandState::Done);
    QTest::newRow("transfer search") << int(CommandType::FindMoneyTransfer) << int(CommandState::Done);
}

// The asking flow gets the reply itself and releases it.
void TestHandlerCommands::answersPassedOn()
{
    QFETCH(int, type);
    QFETCH(int, state);
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    Command command;
    command.type = CommandType::TypeId(type);
    command.params = QStringLiteral("42");
    command.who = QStringLiteral("test");
    command.whom = Utillity::HandlerName;
    // doCommand below bypasses the queue, but the command is stored first so that its state can be
    // read at the end.
    QVERIFY(env.store()->addCommand(command));
    QList<QPair<QString, bool>> responses;
    connect(env.handler(), &AbstractHandler::getResponse, this, [&](QString id, Response *r) {
        // The pointer is deleted at once, so the list keeps just the id and whether a response was
        // there.
        responses.append({id, r != nullptr});
        delete r;
    });
    env.handler()->doCommand(command);
    QVERIFY(responses.isEmpty()); // never during the call
    QVERIFY(env.runUntil([&] { return !responses.isEmpty(); }));
    // Comparing the whole list catches a second signal for the same command as well as a null
    // response.
    QCOMPARE(responses, (QList<QPair<QString, bool>>{{command.id, true}}));
    QCOMPARE(int(env.store()->getCommandStateById(command.id)), state);
}

void TestHandlerCommands::identificationFields()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    Field field;
    field.name = QStringLiteral("surname");
    field.value = QStringLiteral("Ivanov");
    FieldList fields;
    fields.append(field);
    Command withFields = Utillity::comIdentification(QStringLiteral("test"), fields);
    Command without = Utillity::comIdentification(QStringLiteral("test"), FieldList());
    env.handler()->doCommand(withFields);
    env.handler()->doCommand(without);
    QVERIFY(env.runUntil([&] { return env.gateway()->count(QStringLiteral("identification")) == 2; }));
    const GatewayRequest &first = env.gateway()->exchanges().at(0).request;
    const GatewayRequest &second = env.gateway()->exchanges().at(1).request;
    // The two requests may reach the gateway in either order, so the sizes are added: 1 + 0 and 0
    // + 1 both pass. Fields leaking from one command into the other would give 2, lost ones 0.
    QCOMPARE(first.fields.size() + second.fields.size(), 1);
}

void TestHandlerCommands::nothingWithoutUserOrWhenDisabled()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const qlonglong id = env.addPayment(1, 10, 0);
    // Full mode stays on, so the missing user is the one thing that can hold the payment back.
    env.handler()->setActiveUser(nullptr, true);
    env.handler()->timerMainFunc();
    env.handler()->timerBalanceFunc();
    env.http()->sendNow();
    QTest::qWait(200);
    QVERIFY(env.gateway()->exchanges().isEmpty());
    QCOMPARE(env.state(id, 1), PaymentStateCode::PsPrepared);

    // Disabled while a request is under way: its reply is ignored.
    QVERIFY(env.signIn(1));
    env.gateway()->setDelay(300);
    env.gateway()->injectFault(GatewayFault::Delay);
    env.handler()->timerMainFunc();
    env.http()->sendNow();
    // The exchange is recorded before the delayed reply leaves, so disabling the handler here
    // falls between request and reply.
    QTRY_VERIFY_WITH_TIMEOUT(env.gateway()->exchanges().size() == 1, 5000);
    env.handler()->setDisable(true);
    // 700 ms is well beyond the 300 ms delay, so the reply has had time to arrive. The payment
    // remaining PsChecking then means that it was ignored, not that it was still on its way.
    QTest::qWait(700);
    QCOMPARE(env.state(id, 1), PaymentStateCode::PsChecking);
    env.handler()->timerMainFunc();
    env.http()->sendNow();
    QTest::qWait(200);
    QCOMPARE(env.gateway()->exchanges().size(), 1);
}

void TestHandlerCommands::exportInactiveOrFailing()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    Log::MemoryAppender general(Log::DefaultLogger);
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/bin")));
    // The template is looked up relative to the current directory: from root/bin, ../templates/ru
    // leads to root/templates/ru. The directory belongs to the whole process, so the old one is
    // put back further down.
    QVERIFY(QDir::setCurrent(env.root() + QStringLiteral("/bin")));
    env.settings()->setValue(SettingKey::main__exportDir, env.root() + QStringLiteral("/missing/export"));
    env.handler()->setObjects();
    QVERIFY(general.contains(QStringLiteral("not found predprocessing template ../templates/ru/predprocessing.tmp")));

    QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/templates/ru")));
    QFile tmpl(env.root() + QStringLiteral("/templates/ru/predprocessing.tmp"));
    QVERIFY(tmpl.open(QIODevice::WriteOnly));
    tmpl.write("%%paymentTransactionNumber%%\n");
    // Closing flushes the template to disk; setObjects has to run after that to find it.
    tmpl.close();
    env.handler()->setObjects();
    QDir::setCurrent(cwd);
    const qlonglong id = env.addPayment(1, 10, 0);
    // The payment becomes final although its export file cannot be created: a failed export does
    // not hold a payment up.
    QVERIFY(env.runUntil([&] { return env.state(id, 1) == PaymentStateCode::PsOk; }));
    const qlonglong serverId = env.gateway()->ledger().entry(id).serverPtId;
    // The file is named after the gateway's id, not the local one: a serverPtId of 77 would give
    // /missing/export/77.txt under the root.
    QVERIFY(general.contains(QStringLiteral("could not create file %1/missing/export/%2.txt")
                                 .arg(env.root()).arg(serverId)));
}

// Provides a QCoreApplication, so timers and sockets work without a display.
QTEST_GUILESS_MAIN(TestHandlerCommands)
#include "tst_handlercommands.moc"
