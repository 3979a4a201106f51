// The cash handler with the real store and transport plug-ins against the loopback cash service:
// numbering taken over from the service, cash-in and encashment recorded only once the service
// has them, failures of the service and of the store, each with its signal and log line.
#include "cashhandler.h"
#include "cashcommands.h"

#include "handlerfixture.h"
#include "storefixture.h"
#include "testcashservice.h"

#include "memoryappender.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace HandlerFixture;

namespace {

// Upper bound in milliseconds for each wait on a signal or a count. A wait ends as soon as its
// condition holds, so the full time is spent only when the expected event does not come.
const int kWait = 20000;

// Messages and levels are parallel lists, so level and text must match on the same entry: the
// wanted text logged at a lower level does not count, nor does an error with another text.
bool hasError(const Log::MemoryAppender &log, const QString &text)
{
    const QStringList messages = log.messages();
    const QList<Log::Level> levels = log.levels();
    for (int i = 0; i < messages.size(); ++i) {
        // value() returns a default level instead of asserting if the levels list were shorter
        // than the messages.
        if (levels.value(i) == Log::Level::Error && messages.at(i).contains(text))
            return true;
    }
    return false;
}

} // namespace

// Each test gets a fresh environment, while the cash service lives for the whole run. Tests
// therefore look at the service's last record, or compare with counts taken just before the step
// they check, and not with absolute totals.
class TestCashHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void numberingFollowsTheService();
    void nothingKnownSendsNothing();
    void firstOperationsOfANewPoint();
    void abandonedRequestEndsItsOperation();
    void failedLastCashinStillInitialises();
    void failedLastEncashmentEndsInitFalse();
    void failedReportsStoreNothing_data();
    void failedReportsStoreNothing();
    void storeRefusesAcceptedOperation_data();
    void storeRefusesAcceptedOperation();
    void secondOperationWaitsForTheFirst();
    void lateEncashmentTakesOutWhatWasSent_data();
    void lateEncashmentTakesOutWhatWasSent();
    void unreadBoxSendsNothing();

private:
    // Synchronises with the service, as the initialisation after sign-in does.
    bool synchronise(bool expected = true);
    // True only if exactly one completion signal arrived in time and its flag equals expected. An
    // operation refused outright emits operationRefused and no completion, so these helpers would
    // wait the full kWait and return false for it, even with expected set to false.
    bool runCashin(double amount, bool expected);
    bool runEncashment(bool expected);

    // Replaced in init() and destroyed in cleanup(), so store contents, triggers and transport
    // settings of one test do not reach the next.
    std::unique_ptr<Environment> m_env;
    TestCashService m_service;
};

// The service has to listen before the first init(), which writes its address into the settings of
// every new environment.
void TestCashHandler::initTestCase()
{
    QVERIFY(m_service.listen());
    m_service.setAccount(100 + Anna.userId, Anna.login, Anna.password);
}

// Puts the service back to "no operations known", number 0 for both kinds. Tests that need other
// numbers set them before they call synchronise().
void TestCashHandler::init()
{
    m_env = std::make_unique<Environment>();
    QVERIFY(openWith(*m_env, {Anna}, false));
    m_env->settings()->setValue(SettingKey::uri__cashServer, m_service.server());
    m_service.setLastCashin(0, 0);
    m_service.setLastEncashment(0, 0, 0, 0);
}

// Qt Test runs this after a failed test too, so the environment goes away even when a check
// returned early.
void TestCashHandler::cleanup()
{
    m_env.reset();
}

// The spy must exist before getLastIds() is called. QSignalSpy::wait() counts only signals that
// arrive while it waits, so this also requires the result to come later through the event loop and
// not from within the call.
bool TestCashHandler::synchronise(bool expected)
{
    CashHandler *handler = CashHandler::instance();
    QSignalSpy done(handler, &CashHandler::initComplete);
    handler->getLastIds();
    if (!done.wait(kWait) || done.size() != 1)
        return false;
    // The first argument of the only emission is the success flag of the initialisation.
    return done.first().first().toBool() == expected;
}

// Expects the outcome of a report that was really sent. The handler must already know its last
// number and have no operation out, otherwise the call is refused and the wait runs into its
// timeout.
bool TestCashHandler::runCashin(double amount, bool expected)
{
    CashHandler *handler = CashHandler::instance();
    QSignalSpy done(handler, &CashHandler::cashinComplete);
    handler->doCashin(amount, QStringLiteral("Inspector Petrova"));
    return done.wait(kWait) && done.size() == 1 && done.first().first().toBool() == expected;
}

// Takes no amount, because the handler sends what the cash box holds at that moment. The
// preconditions are those of runCashin().
bool TestCashHandler::runEncashment(bool expected)
{
    CashHandler *handler = CashHandler::instance();
    QSignalSpy done(handler, &CashHandler::encashmentComplete);
    handler->doEncashment(QStringLiteral("Inspector Petrova"));
    return done.wait(kWait) && done.size() == 1 && done.first().first().toBool() == expected;
}

void TestCashHandler::numberingFollowsTheService()
{
    // The store knows cash-ins up to 80, the service up to 120: the next one is sent as 121.
    QVERIFY(m_env->exec("base", "INSERT INTO toBoxOperation (id, amount, userId, inspector, serverId, postDate) "
                                "VALUES (80, 10, 1, 'x', 80, '2020-01-01 10:00:00')"));
    // The second argument is the number the handler takes over, here 120; 9120 must not turn up as
    // the last cash-in number. The same goes for 5 and 700 in the encashment.
    m_service.setLastCashin(9120, 120);
    m_service.setLastEncashment(700, 5, 0, 0);
    // Before synchronising, the handler answers from the store alone, hence 80.
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 80);
    QVERIFY(synchronise());
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 120);
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 5);
    // The service's numbers are also in the store afterwards, and not merely held by the handler.
    QCOMPARE(m_env->store()->getMaxCashInOperationId(), 120);
    QCOMPARE(m_env->store()->getMaxEncashmentId(), 5);

    QVERIFY(runCashin(500, true));
    // The operation is followed through three places: the service's record, the attributes of the
    // request, and the store's row, which must carry the id the service assigned.
    const CashServiceRecord cashin = m_service.cashins().last();
    QCOMPARE(cashin.clientId, 121);
    QCOMPARE(cashin.amount, QStringLiteral("500.00"));
    QCOMPARE(m_service.exchanges().last().attributes.value("Id"), QStringLiteral("121"));
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 121);
    QCOMPARE(m_env->value("base", "SELECT serverId FROM toBoxOperation WHERE id = 121").toInt(), cashin.serverId);
    QCOMPARE(m_env->value("base", "SELECT inspector FROM toBoxOperation WHERE id = 121").toString(),
             QStringLiteral("Inspector Petrova"));

    // The encashment takes the whole cash box, 10 + 500.
    const double inBox = m_env->store()->getAmountInCashBox();
    // Read before the encashment, since the box is 0 afterwards. The check against 0 keeps the
    // later comparisons from passing on an empty box.
    QVERIFY(inBox > 0);
    QVERIFY(runEncashment(true));
    const CashServiceRecord encashment = m_service.encashments().last();
    // The service reported 5 as the last encashment, so this one is 5 + 1.
    QCOMPARE(encashment.clientId, 6);
    QCOMPARE(encashment.amount, QString::number(inBox, 'f', 2));
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 6);
    QCOMPARE(m_env->value("base", "SELECT serverEcId FROM encashment WHERE ecId = 6").toInt(), encashment.serverId);
    QCOMPARE(m_env->store()->getAmountInCashBox(), 0.0);
}

// The service could not be asked at sign-in and the store knows no operation: nothing is sent, and
// each operation is refused at once with its reason.
void TestCashHandler::nothingKnownSendsNothing()
{
    // Two faults, one for each request of a synchronisation: LastCashin and LastEncashment.
    m_service.injectFault(CashServiceFault::Http500, 2);
    QVERIFY(synchronise(false));
    QSignalSpy cashin(CashHandler::instance(), &CashHandler::cashinComplete);
    QSignalSpy encashment(CashHandler::instance(), &CashHandler::encashmentComplete);
    QSignalSpy refused(CashHandler::instance(), &CashHandler::operationRefused);
    const int before = m_service.exchanges().size();
    CashHandler::instance()->doCashin(100, QStringLiteral("x"));
    CashHandler::instance()->doEncashment(QStringLiteral("x"));
    // No event loop runs between the calls and this check, so both refusals have to be emitted
    // from inside doCashin() and doEncashment().
    QCOMPARE(refused.size(), 2);
    QVERIFY(refused.at(0).first().toString().startsWith(QStringLiteral("The number of the last cash-in is not known")));
    QVERIFY(refused.at(1).first().toString().startsWith(QStringLiteral("The number of the last encashment is not known")));
    // Nothing was queued: the next request is the first to reach the service.
    QVERIFY(synchronise());
    // The index is the count taken before the refused calls. A report sent by either of them would
    // sit at this position in place of LastCashin, and the total would exceed the two requests of
    // the synchronisation.
    QCOMPARE(m_service.exchanges().at(before).request, QStringLiteral("LastCashin"));
    QCOMPARE(m_service.exchanges().size(), before + 2);
    QVERIFY(cashin.isEmpty());
    QVERIFY(encashment.isEmpty());
}

// A point the service has no operation of: its first cash-in and its first encashment are number 1.
void TestCashHandler::firstOperationsOfANewPoint()
{
    // A service that answers 0 differs from one that could not be asked: 0 is a known number, so
    // the next operation is 1, whereas an unknown number gets the operation refused.
    QVERIFY(synchronise());
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 0);
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 0);
    QVERIFY(runCashin(300, true));
    QCOMPARE(m_service.exchanges().last().attributes.value("Id"), QStringLiteral("1"));
    QCOMPARE(m_service.cashins().last().clientId, 1);
    QCOMPARE(m_env->value("base", "SELECT serverId FROM toBoxOperation WHERE id = 1").toInt(),
             m_service.cashins().last().serverId);
    QVERIFY(runEncashment(true));
    QCOMPARE(m_service.exchanges().last().attributes.value("Id"), QStringLiteral("1"));
    // The first cash-in of 300 is all the box holds, so the encashment sends exactly that and
    // leaves 0.
    QCOMPARE(m_service.encashments().last().amount, QStringLiteral("300.00"));
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 1);
    QCOMPARE(m_env->store()->getAmountInCashBox(), 0.0);
}

// The transport forgot the requests (a change of operator): the cash-in out there ends as failed at
// once, so the next operation and the next synchronisation go out.
void TestCashHandler::abandonedRequestEndsItsOperation()
{
    QVERIFY(synchronise());
    CashHandler *handler = CashHandler::instance();
    QSignalSpy cashin(handler, &CashHandler::cashinComplete);
    const int reports = m_service.count(QStringLiteral("CashInReport"));
    // Keeps the report unanswered, so that only the abandoning below can end the operation.
    m_service.injectFault(CashServiceFault::NeverAnswer);
    handler->doCashin(100, QStringLiteral("x"));
    QVERIFY(handler->operationInFlight());
    // Waits until the report has reached the service. Otherwise the test might abandon a request
    // that was still queued and never went out.
    QTRY_COMPARE_WITH_TIMEOUT(m_service.count(QStringLiteral("CashInReport")), reports + 1, kWait);
    m_env->http()->clearQueueReply();
    CashCommands::instance()->abandonQueue();
    // Checked without another wait: the failure has to be signalled during the abandoning itself.
    // The store's highest number stays 0, so nothing was recorded for the lost report.
    QCOMPARE(cashin.size(), 1);
    QVERIFY(!cashin.first().first().toBool());
    QVERIFY(!handler->operationInFlight());
    QCOMPARE(m_env->store()->getMaxCashInOperationId(), 0);
    // The held connection closes; whatever the network layer still does with it ends here.
    m_service.releaseHeld();
    QTest::qWait(500);
    QVERIFY(synchronise());
    QVERIFY(runCashin(100, true));
}

// The single fault hits LastCashin, the first request. The handler still goes on to
// LastEncashment, and the success of that one decides the flag of initComplete.
void TestCashHandler::failedLastCashinStillInitialises()
{
    Log::MemoryAppender gate(Log::GateLogger);
    m_service.setLastCashin(10, 3);
    m_service.setLastEncashment(11, 4, 0, 0);
    m_service.injectFault(CashServiceFault::Http500);
    QVERIFY(synchronise(true));
    QVERIFY(hasError(gate, QStringLiteral("LastCashin command error")));
    // The service's 3 never arrived, so the number stays at the store's 0, while the encashment
    // number 4 was taken over.
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 0);
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 4);
}

// The reverse case: the number from LastCashin is kept, but an error document in reply to
// LastEncashment makes the initialisation end with false.
void TestCashHandler::failedLastEncashmentEndsInitFalse()
{
    Log::MemoryAppender gate(Log::GateLogger);
    m_service.setLastCashin(10, 3);
    m_service.setReply(QStringLiteral("LastEncashment"), "<Xml><Error>busy</Error></Xml>", 1);
    QVERIFY(synchronise(false));
    QVERIFY(hasError(gate, QStringLiteral("LastEncashment command error")));
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 3);
    QCOMPARE(m_env->store()->getMaxEncashmentId(), 0);
}

// The fault travels as an int and is cast back in the test, which spares registering the enum as a
// metatype for QFETCH.
void TestCashHandler::failedReportsStoreNothing_data()
{
    QTest::addColumn<bool>("isCashin");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("cash-in, HTTP 500") << true << int(CashServiceFault::Http500) << "CashinReport command error";
    QTest::newRow("cash-in, wrong result") << true << int(CashServiceFault::WrongResult) << "CashinReport command error";
    // hasError() looks for these texts as substrings of the log, so they have to stay character
    // for character as the handler writes them.
    QTest::newRow("encashment, HTTP 500") << false << int(CashServiceFault::Http500) << "EncashmentRepor command error";
    QTest::newRow("encashment, malformed") << false << int(CashServiceFault::MalformedXml)
                                           << "EncashmentRepor command error";
}

void TestCashHandler::failedReportsStoreNothing()
{
    QFETCH(bool, isCashin);
    QFETCH(int, fault);
    QFETCH(QString, message);
    m_service.setLastCashin(20, 2);
    m_service.setLastEncashment(30, 3, 0, 0);
    QVERIFY(synchronise());
    // Writes straight to the store, past the service, so that the box holds 1000 and an encashment
    // has something to send.
    QVERIFY(m_env->store()->registerCashIn(1000, QStringLiteral("x"), 55, -1) > 0);
    // Taken after the direct registration, so it includes that row and any growth can only come
    // from the failed report.
    const qlonglong cashins = m_env->store()->getMaxCashInOperationId();
    // Attached only now, so that the error found below comes from the report and not from the
    // preparation.
    Log::MemoryAppender gate(Log::GateLogger);
    m_service.injectFault(CashServiceFault(fault));
    QVERIFY(isCashin ? runCashin(250, false) : runEncashment(false));
    QVERIFY(hasError(gate, message));
    QCOMPARE(m_env->store()->getMaxCashInOperationId(), cashins);
    QCOMPARE(m_env->store()->getMaxEncashmentId(), 3);
    // A cash-in of 250 recorded in spite of the failure would give 1250, a recorded encashment 0.
    QCOMPARE(m_env->store()->getAmountInCashBox(), 1000.0);
}

void TestCashHandler::storeRefusesAcceptedOperation_data()
{
    QTest::addColumn<bool>("isCashin");
    QTest::addColumn<QString>("table");
    QTest::newRow("cash-in") << true << "toBoxOperation";
    QTest::newRow("encashment") << false << "encashment";
}

// The failure comes one step later than in failedReportsStoreNothing(): the service accepts the
// report, and then the store's insert fails.
void TestCashHandler::storeRefusesAcceptedOperation()
{
    QFETCH(bool, isCashin);
    QFETCH(QString, table);
    m_service.setLastCashin(20, 2);
    m_service.setLastEncashment(30, 3, 0, 0);
    QVERIFY(synchronise());
    QVERIFY(m_env->store()->registerCashIn(1000, QStringLiteral("x"), 55, -1) > 0);
    const qlonglong cashins = m_env->store()->getMaxCashInOperationId();
    // Has to follow registerCashIn(), whose insert into toBoxOperation the trigger would refuse as
    // well. RAISE(ABORT) fails the statement and undoes its changes. The trigger needs no removal,
    // as the next test opens a new environment.
    QVERIFY(m_env->exec("base", QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(table)));
    Log::MemoryAppender gate(Log::GateLogger);
    // A known id lets the test find in the log the very operation that the service has and the
    // store lacks.
    m_service.setNextServerId(77001);
    QVERIFY(isCashin ? runCashin(250, false) : runEncashment(false));
    // The service has the operation as 77001; the store has not, and numbering stays the store's.
    QCOMPARE(isCashin ? m_service.cashins().last().serverId : m_service.encashments().last().serverId, 77001);
    QVERIFY(hasError(gate, QStringLiteral("77001")));
    // The cast is needed because QCOMPARE wants both sides of the same type, and the store returns
    // qlonglong.
    QCOMPARE(CashHandler::instance()->getLastCashinId(), int(cashins));
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 3);
    QCOMPARE(m_env->store()->getAmountInCashBox(), 1000.0);
}

// While a report is still out (its answer may yet come), another is refused and never sent; once
// the transport gives up on the first, the next goes out.
void TestCashHandler::secondOperationWaitsForTheFirst()
{
    m_service.setLastCashin(20, 2);
    m_service.setLastEncashment(30, 3, 0, 0);
    QVERIFY(synchronise());
    CashHandler *handler = CashHandler::instance();
    const int reports = m_service.count(QStringLiteral("CashInReport"));
    const int encashments = m_service.count(QStringLiteral("EncashmentReport"));
    QSignalSpy cashin(handler, &CashHandler::cashinComplete);
    QSignalSpy encashment(handler, &CashHandler::encashmentComplete);
    QSignalSpy refused(handler, &CashHandler::operationRefused);
    Log::MemoryAppender gate(Log::GateLogger);
    // Shortened before the report goes out, so that the transport gives up after 1.5 seconds, well
    // within kWait.
    m_env->http()->setProperty("transferTimeout", 1500);
    m_service.injectFault(CashServiceFault::NeverAnswer);
    handler->doCashin(100, QStringLiteral("x"));
    QVERIFY(handler->operationInFlight());
    // Both kinds are tried, since one outstanding report blocks cash-ins and encashments alike.
    handler->doCashin(100, QStringLiteral("x"));
    handler->doEncashment(QStringLiteral("x"));
    QVERIFY(hasError(gate, QStringLiteral("still waiting for the cash service's answer")));
    QCOMPARE(refused.size(), 2);
    QVERIFY(cashin.wait(kWait));
    // Only the first cash-in completes, as failed. The refused one shows up in operationRefused
    // alone.
    QCOMPARE(cashin.size(), 1);
    QVERIFY(!cashin.first().first().toBool());
    QVERIFY(!handler->operationInFlight());
    QVERIFY(encashment.isEmpty());
    QCOMPARE(m_service.count(QStringLiteral("CashInReport")), reports + 1);
    QCOMPARE(m_service.count(QStringLiteral("EncashmentReport")), encashments);
    m_service.releaseHeld();
    // Raised again so that the next report is not cut off by the short limit.
    m_env->http()->setProperty("transferTimeout", 60000);
    QVERIFY(runCashin(100, true));
    // Two reports in all: the unanswered one and this one. The refused cash-in was not kept and
    // sent later.
    QCOMPARE(m_service.count(QStringLiteral("CashInReport")), reports + 2);
}

void TestCashHandler::lateEncashmentTakesOutWhatWasSent_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<double>("sent");
    QTest::addColumn<double>("box");
    QTest::newRow("nothing meanwhile") << QString() << 100.0 << 0.0;
    QTest::newRow("a payment of 50.00 meanwhile") << "payment" << 100.0 << 50.0;
    // The payment of 30 is in the box before the report goes out, so 100 + 30 = 130 is sent. The
    // refund then takes 30 from the box and taking out 130 leaves 130 - 30 - 130 = -30. In the row
    // above, 100 is sent, 50 comes in, and 150 - 100 = 50 stays.
    QTest::newRow("a refund of 30.00 meanwhile") << "refund" << 130.0 << -30.0;
}

// The service registers the amount it was sent; the store takes out that amount when the answer
// comes, and what came in or went out while it was on its way stays in the box.
void TestCashHandler::lateEncashmentTakesOutWhatWasSent()
{
    QFETCH(QString, meanwhile);
    QFETCH(double, sent);
    QFETCH(double, box);
    m_service.setLastCashin(20, 2);
    m_service.setLastEncashment(30, 3, 0, 0);
    QVERIFY(synchronise());
    QVERIFY(m_env->store()->registerCashIn(100, QStringLiteral("x"), 55, -1) > 0);
    // The payment to be refunded must exist before the encashment starts, so that its 30 is part
    // of the amount sent.
    const qlonglong refunded = meanwhile == QLatin1String("refund") ? m_env->addPayment(Anna.userId, 30, 0) : 0;
    CashHandler *handler = CashHandler::instance();
    QSignalSpy done(handler, &CashHandler::encashmentComplete);
    const int before = m_service.encashments().size();
    // Opens a window of 1.5 seconds in which the service already has the report and the handler
    // still waits for the answer.
    m_service.setDelay(1500);
    m_service.injectFault(CashServiceFault::Delay);
    handler->doEncashment(QStringLiteral("Inspector Petrova"));
    // The service holds the report; its answer is on its way.
    QTRY_COMPARE_WITH_TIMEOUT(m_service.encashments().size(), before + 1, kWait);
    // Makes sure the window is still open. If the answer had come already, the change below would
    // no longer fall between sending and recording.
    QVERIFY(done.isEmpty());
    if (meanwhile == QLatin1String("payment")) {
        QVERIFY(m_env->addPayment(Anna.userId, 50, 0) > 0);
    } else if (meanwhile == QLatin1String("refund")) {
        Payment payment;
        payment.ptId = refunded;
        payment.userId = Anna.userId;
        payment.sum = 30;
        QVERIFY(m_env->store()->refundPayment(payment));
    }
    QVERIFY(done.wait(kWait));
    QVERIFY(done.first().first().toBool());
    QCOMPARE(m_service.encashments().last().amount, QString::number(sent, 'f', 2));
    // The encashment is number 4, one after the 3 the service reported. Its row, the matching cash
    // box entry and the handler's last amount must all show the amount sent, not the balance at
    // the time of the answer.
    QCOMPARE(m_env->value("base", "SELECT amount FROM encashment WHERE ecId = 4").toDouble(), sent);
    QCOMPARE(m_env->value("base", "SELECT amount FROM cashbox WHERE encId = 4").toDouble(), sent);
    QCOMPARE(handler->getLastOperationAmount(), sent);
    QCOMPARE(m_env->store()->getAmountInCashBox(), box);
}

// A box the store cannot read: neither operation is sent, each is refused at once with the reason,
// so the service never holds one the store could not record.
void TestCashHandler::unreadBoxSendsNothing()
{
    m_service.setLastCashin(20, 2);
    m_service.setLastEncashment(30, 3, 0, 0);
    QVERIFY(synchronise());
    QVERIFY(m_env->store()->registerCashIn(540, QStringLiteral("x"), 55, -1) > 0);
    // Done after the synchronisation and the cash-in, which need a working store. An empty return
    // value means success here, as it does for restoreLedger().
    QVERIFY(StoreFixture::spoilLedgerBalance(m_env->file("base")).isEmpty());
    CashHandler *handler = CashHandler::instance();
    QSignalSpy cashin(handler, &CashHandler::cashinComplete);
    QSignalSpy encashment(handler, &CashHandler::encashmentComplete);
    QSignalSpy refused(handler, &CashHandler::operationRefused);
    const int before = m_service.exchanges().size();
    handler->doCashin(100, QStringLiteral("x"));
    handler->doEncashment(QStringLiteral("x"));
    // As with unknown numbers, the refusals come from inside the calls, before any event is
    // processed.
    QCOMPARE(refused.size(), 2);
    for (const QList<QVariant> &reason : qAsConst(refused))
        QVERIFY(reason.first().toString().startsWith(QStringLiteral("The amount in the cash box could not be read")));
    QVERIFY(!handler->operationInFlight());
    // The ledger has to be readable again for the final check of the balance, which must still be
    // the 540 registered above.
    QVERIFY(StoreFixture::restoreLedger(m_env->file("base")).isEmpty());
    // Nothing was queued: the next request is the first to reach the service.
    QVERIFY(synchronise());
    QCOMPARE(m_service.exchanges().at(before).request, QStringLiteral("LastCashin"));
    QVERIFY(cashin.isEmpty());
    QVERIFY(encashment.isEmpty());
    QCOMPARE(m_env->store()->getAmountInCashBox(), 540.0);
}

// The class with Q_OBJECT is declared in this source file, so its moc output must be included
// below the class for the test to link.
QTEST_MAIN(TestCashHandler)
#include "tst_cashhandler.moc"
