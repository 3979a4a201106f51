// The online check of a payment against the real store: the check-only row it writes, one real
// one-second poll, the outcomes by stored state, the time-out after 120 polls (driven through the
// poll slot), and turning the checked payment into a payment to pay or giving it up.
#include "flowenvironment.h"
#include "memoryappender.h"
#include "paymenthashkey.h"
#include "testprocess.h"

#include <QElapsedTimer>
#include <QtTest>

using FlowEnvironment::Services;
using FlowEnvironment::texts;

namespace {

// The operator added in init() and used for the payments here. column() and setState() pass it
// along with the payment id, so a row stored under another user would not be found.
const qint32 Operator = 5;

} // namespace

class TestOnlineCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkIsWrittenAndPolledEverySecond();
    void finalStates_data();
    void finalStates();
    void otherStatesKeepPolling_data();
    void otherStatesKeepPolling();
    void timeoutAfter120Polls();
    void finalStateAtTheLastPollWins();
    void unstoredCheckStopsSilently_data();
    void unstoredCheckStopsSilently();
    void stoppingTheTimer();
    void stoppedSchemeMarksItsCheckDeleted();

    void sendCheckedPayment();
    void sendCheckedPaymentRefused_data();
    void sendCheckedPaymentRefused();
    void sendAfterAFailedCheck();
    void cancelCheckedPayment_data();
    void cancelCheckedPayment();

private:
    // A process with operator, provider and amounts set, its check started.
    void startCheck(TestProcess &process);
    QVariant column(const QString &name, qlonglong id) const;
    bool setState(qlonglong id, PaymentStateCode::CodeId state, const QString &text = QString());

    // Created in init() and deleted in cleanup(). QtTest runs that pair around each test function
    // and each data row, so a dropped table or an unregistered store does not reach the next one.
    Services *m_services = nullptr;
};

void TestOnlineCheck::initTestCase()
{
    // The payment key is made on the first stored payment; make it now, outside the captured logs.
    FlowEnvironment::useTemporaryWritableFolder();
    QVERIFY(!PaymentHashKey::key().isEmpty());
}

void TestOnlineCheck::init()
{
    m_services = new Services;
    QString error;
    QVERIFY2(m_services->open(error), qPrintable(error));
    QVERIFY(m_services->addActiveOperator(Operator, 1000, 0));
}

void TestOnlineCheck::cleanup()
{
    delete m_services;
    m_services = nullptr;
}

// Everything the stored row needs is set before processChecking(), which both writes the row and
// starts the polling. Afterwards the id is in currentPayment().ptId, or -1 when the payment could
// not be stored.
void TestOnlineCheck::startCheck(TestProcess &process)
{
    Provider provider;
    provider.providerId = QStringLiteral("1234");
    provider.name = QStringLiteral("Mobile");
    Field phone;
    phone.name = QStringLiteral("phone");
    phone.caption = QStringLiteral("Phone");
    phone.type = QStringLiteral("number");
    phone.value = QStringLiteral("9001234567");
    provider.appendField(phone);
    process.setUserId(Operator);
    process.setProvider(provider);
    process.currentPayment().sum = 101;
    process.currentPayment().commission = 1;
    process.processChecking();
}

// SQL cannot bind a column name, so it is spliced into the text, and callers pass literals. The id
// and the operator are bound as values.
QVariant TestOnlineCheck::column(const QString &name, qlonglong id) const
{
    return m_services->value(QStringLiteral("base"),
                             QStringLiteral("SELECT %1 FROM payTransaction WHERE ptId = ? AND userId = ?").arg(name),
                             {id, Operator});
}

// Plays the gateway's part by writing the answer straight into the store. The result code is
// Success even for error states, so a RequestError read later was written by the process itself.
bool TestOnlineCheck::setState(qlonglong id, PaymentStateCode::CodeId state, const QString &text)
{
    return m_services->store()->changePaymentState(id, state, PaymentResultCode::Success, text, Operator);
}

void TestOnlineCheck::checkIsWrittenAndPolledEverySecond()
{
    TestProcess process;
    Log::MemoryAppender capture(Log::DefaultLogger);
    // The clock starts before the check does, so the elapsed time covers at least the whole wait
    // for the first poll.
    QElapsedTimer clock;
    clock.start();
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(id > 0);
    QVERIFY(process.isChecking());
    // 120 ticks at 1000 ms each give the gateway two minutes to answer.
    QCOMPARE(process.ticksLeft(), 120);
    QCOMPARE(process.timer()->interval(), 1000);
    QCOMPARE(column("onlyCheck", id).toInt(), 1);
    QCOMPARE(column("stateId", id).toString(), QStringLiteral("PsPrepared"));
    QCOMPARE(column("providerId", id).toString(), QStringLiteral("1234"));
    QCOMPARE(process.currentPayment().provider.providerId, QStringLiteral("1234"));
    QCOMPARE(process.currentPayment().userId, Operator);
    QVERIFY(process.currentPayment().onlyCheck);
    QCOMPARE(texts(capture.messages()),
             QStringList({QStringLiteral("[void AbstractPaymentProcess::processChecking()]"),
                          QStringLiteral("Start online checking for provider 1234 with id = %1").arg(id)}));

    // The gateway's answer lands in the store; the next poll, a second after the start, sees it.
    QVERIFY(setState(id, PaymentStateCode::PsChecked));
    // The macro keeps the event loop running while it waits, which lets the real timer fire. The
    // slot is not called by hand in this test.
    QTRY_COMPARE(process.outcomes, QStringList(QStringLiteral("complete")));
    // The bound is 900 and not 1000 because a coarse Qt timer may fire up to five per cent early.
    QVERIFY(clock.elapsed() >= 900);
    // The timer has to be gone at the moment the outcome is delivered, not merely some time later.
    // Otherwise a handler that takes long or opens a dialog could be entered again by the next
    // poll.
    QVERIFY(process.timerGoneAtOutcome);
    QVERIFY(!process.isChecking());
    QCOMPARE(process.currentPayment().state, PaymentStateCode::PsChecked);
    QCOMPARE(texts(capture.messages()).last(), QStringLiteral("Checking payment (id = %1) complete").arg(id));
    // Longer than one interval: a timer still alive would fire in this time and add a second
    // outcome.
    QTest::qWait(1200);
    QCOMPARE(process.outcomes.count(), 1);
}

// The text stored with the state comes back in two forms: the outcome has a colon after "error",
// the log line does not.
void TestOnlineCheck::finalStates_data()
{
    QTest::addColumn<PaymentStateCode::CodeId>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("logged");
    QTest::newRow("checked") << PaymentStateCode::PsChecked << QString() << "complete" << "complete";
    QTest::newRow("check error") << PaymentStateCode::PsCheckError << "Account not found"
                                 << "error: Account not found" << "error Account not found";
    QTest::newRow("canceled is a failure") << PaymentStateCode::PsCanceled << "Cancelled by the gateway"
                                           << "error: Cancelled by the gateway" << "error Cancelled by the gateway";
    // Without a stored text the failure is still reported, and the separator stays at the end of
    // both strings. The trailing spaces here are part of the expected values.
    QTest::newRow("failure without a text") << PaymentStateCode::PsCheckError << QString() << "error: " << "error ";
}

void TestOnlineCheck::finalStates()
{
    QFETCH(PaymentStateCode::CodeId, state);
    QFETCH(QString, text);
    QFETCH(QString, outcome);
    QFETCH(QString, logged);
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(setState(id, state, text));
    // Capturing starts after the check has begun, so the start messages are not in the list and it
    // can be compared as a whole.
    Log::MemoryAppender capture(Log::DefaultLogger);
    // The slot is called directly, which spares a second of waiting per row. The event loop does
    // not run in between, so the real timer cannot add a poll of its own.
    process.onCheckingCheck();
    QCOMPARE(process.outcomes, QStringList(outcome));
    QVERIFY(process.timerGoneAtOutcome);
    QCOMPARE(process.currentPayment().state, state);
    QCOMPARE(texts(capture.messages()), QStringList(QStringLiteral("Checking payment (id = %1) ").arg(id) + logged));
    // The poll only reads: the state that ended the check is still the one in the store.
    QCOMPARE(column("stateId", id).toString(), PaymentStateCode::getCodeName(state));
}

// None of these states answers the question the check asked. Even a paid, failed or deleted row is
// treated as "no answer yet", and the polling goes on until the ticks run out.
void TestOnlineCheck::otherStatesKeepPolling_data()
{
    QTest::addColumn<PaymentStateCode::CodeId>("state");
    QTest::newRow("prepared") << PaymentStateCode::PsPrepared;
    QTest::newRow("checking") << PaymentStateCode::PsChecking;
    QTest::newRow("paid") << PaymentStateCode::PsOk;
    QTest::newRow("pay error") << PaymentStateCode::PsPayError;
    QTest::newRow("deleted") << PaymentStateCode::PsDeleted;
}

void TestOnlineCheck::otherStatesKeepPolling()
{
    QFETCH(PaymentStateCode::CodeId, state);
    TestProcess process;
    startCheck(process);
    QVERIFY(setState(process.currentPayment().ptId, state));
    process.onCheckingCheck();
    process.onCheckingCheck();
    QVERIFY(process.outcomes.isEmpty());
    QVERIFY(process.isChecking());
    // Each poll without an answer uses up one tick: 120 - 2 = 118.
    QCOMPARE(process.ticksLeft(), 118);
    // The payment in memory takes over the stored state only when that state ends the check. Here
    // the store already holds another one for most rows, and the copy still says prepared.
    QCOMPARE(process.currentPayment().state, PaymentStateCode::PsPrepared);
}

void TestOnlineCheck::timeoutAfter120Polls()
{
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(setState(id, PaymentStateCode::PsChecking));
    // Counting from 1 to below 120 makes 119 polls, which leaves exactly one tick for the step
    // under test.
    for (int poll = 1; poll < 120; ++poll)
        process.onCheckingCheck();
    QVERIFY(process.outcomes.isEmpty());
    QCOMPARE(process.ticksLeft(), 1);
    QVERIFY(process.isChecking());

    Log::MemoryAppender capture(Log::DefaultLogger);
    // The 120th poll finds no answer and no ticks left. It marks the row deleted, then reports the
    // time-out in place of an error.
    process.onCheckingCheck();
    QCOMPARE(process.outcomes, QStringList(QStringLiteral("timeout")));
    QVERIFY(process.timerGoneAtOutcome);
    QCOMPARE(texts(capture.messages()), QStringList(QStringLiteral("Checking payment (id = %1) timeout").arg(id)));
    QCOMPARE(column("stateId", id).toString(), QStringLiteral("PsDeleted"));
    QCOMPARE(column("errorMsg", id).toString(), QStringLiteral("operation timeout"));
    const FindedPayment stored = m_services->store()->findPaymentById(id, Operator);
    // setState() wrote Success before, so this code shows that the time-out replaced the result
    // along with the state and the text.
    QCOMPARE(stored.result, PaymentResultCode::RequestError);
    QCOMPARE(stored.state, PaymentStateCode::PsDeleted);
    // The payment in memory keeps the state it had.
    QCOMPARE(process.currentPayment().state, PaymentStateCode::PsPrepared);
}

// On the last tick the stored state has to be looked at before the time-out is declared. In the
// other order a check answered just in time would be marked deleted and its answer lost.
void TestOnlineCheck::finalStateAtTheLastPollWins()
{
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    for (int poll = 1; poll < 120; ++poll)
        process.onCheckingCheck();
    QVERIFY(setState(id, PaymentStateCode::PsChecked));
    process.onCheckingCheck();
    QCOMPARE(process.outcomes, QStringList(QStringLiteral("complete")));
    QCOMPARE(column("stateId", id).toString(), QStringLiteral("PsChecked"));
}

void TestOnlineCheck::unstoredCheckStopsSilently_data()
{
    QTest::addColumn<bool>("storeRegistered");
    QTest::newRow("no store") << false;
    QTest::newRow("the store cannot write") << true;
}

void TestOnlineCheck::unstoredCheckStopsSilently()
{
    QFETCH(bool, storeRegistered);
    // Two ways to fail: with the table dropped the store is still found but its write fails,
    // without the registration there is no store to ask. Both are set up before the process is
    // created.
    if (storeRegistered)
        QVERIFY(m_services->exec(QStringLiteral("base"), QStringLiteral("DROP TABLE payTransaction")));
    else
        FlowEnvironment::unregister(QStringLiteral("database"));
    TestProcess process;
    Log::MemoryAppender capture(Log::DefaultLogger);
    startCheck(process);
    QCOMPARE(process.currentPayment().ptId, -1);
    // The failed write logs messages of its own, so the list is searched for this one and not
    // compared as a whole.
    QVERIFY(texts(capture.messages()).contains(QStringLiteral("Start online checking for provider 1234 with id = -1")));
    QVERIFY(capture.levels().contains(Log::Level::Error));
    // The timer starts even though nothing was stored. It is the first poll that sees there is no
    // payment to ask about, stops the timer and reports no outcome.
    QVERIFY(process.isChecking());
    process.onCheckingCheck();
    QVERIFY(!process.isChecking());
    QVERIFY(process.outcomes.isEmpty());
}

void TestOnlineCheck::stoppingTheTimer()
{
    TestProcess process;
    process.startTimer(5);
    QVERIFY(process.isChecking());
    // QPointer turns null by itself when the timer is destroyed, so the old object can be watched
    // without touching freed memory.
    QPointer<QTimer> first = process.timer();
    // A second start replaces the running timer.
    process.startTimer(7);
    QCOMPARE(process.ticksLeft(), 7);
    QVERIFY(process.timer() != first.data());
    // The old timer may be deleted through the event loop and not at once, so the test waits for
    // it to go.
    QTRY_VERIFY(first.isNull());

    // No stored payment: stopping only stops the timer.
    process.stopChecking();
    QVERIFY(!process.isChecking());
    // Stopping with no timer running must do nothing, however often it is called.
    process.stopTimer();
    process.stopTimer();
    QVERIFY(!process.isChecking());
    // Counts rows of all operators: stopping without a stored payment must not write one.
    QCOMPARE(m_services->value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM payTransaction")).toInt(), 0);
}

// Stopping from outside leaves the same marks in the store as a time-out does, including its text
// and result code. The difference is that no outcome is reported, since the caller asked for the
// stop.
void TestOnlineCheck::stoppedSchemeMarksItsCheckDeleted()
{
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(process.stop());
    QVERIFY(!process.isChecking());
    QVERIFY(process.outcomes.isEmpty());
    QCOMPARE(column("stateId", id).toString(), QStringLiteral("PsDeleted"));
    QCOMPARE(column("errorMsg", id).toString(), QStringLiteral("operation timeout"));
    QCOMPARE(m_services->store()->findPaymentById(id, Operator).result, PaymentResultCode::RequestError);
}

void TestOnlineCheck::sendCheckedPayment()
{
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(setState(id, PaymentStateCode::PsChecked));
    process.onCheckingCheck();
    QCOMPARE(process.outcomes, QStringList(QStringLiteral("complete")));
    // A check alone, even a successful one, books no cash. The count is taken here so that the 1
    // found after the confirmation can come only from it.
    QCOMPARE(m_services->value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox WHERE ptId = ?"),
                               {id}).toInt(), 0);

    QVERIFY(process.sendCheckedPayment());
    QCOMPARE(column("onlyCheck", id).toInt(), 0);
    // The cash taken for it is booked with the payment.
    QCOMPARE(m_services->value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox WHERE ptId = ?"),
                               {id}).toInt(), 1);
    // Only the stored row changes; the flag in memory stays set. A second call therefore still
    // looks like a valid check to the process, and it is the store that has to refuse it.
    QVERIFY(process.currentPayment().onlyCheck);
}

void TestOnlineCheck::sendCheckedPaymentRefused_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("never stored") << "unstored";
    QTest::newRow("no operator") << "operator";
    QTest::newRow("not a check") << "notcheck";
    QTest::newRow("the store has no such row") << "row";
    QTest::newRow("no store") << "store";
    // The cash of a check is booked once: a second confirmation and one after the check was
    // cancelled are refused by the store.
    QTest::newRow("confirmed twice") << "twice";
    QTest::newRow("cancelled before") << "cancelled";
}

// Each row starts from a good check and breaks one condition. All must be refused, and neither the
// stored flag nor the cashbox may change because of the refused call.
void TestOnlineCheck::sendCheckedPaymentRefused()
{
    QFETCH(QString, why);
    TestProcess process;
    startCheck(process);
    // The id is kept here because the "unstored" row sets the one in the payment to 0, while the
    // stored row is still looked up below.
    const qlonglong id = process.currentPayment().ptId;
    process.stopTimer();
    if (why == "unstored")
        process.currentPayment().ptId = 0;
    else if (why == "operator")
        process.currentPayment().userId = 0;
    else if (why == "notcheck")
        process.currentPayment().onlyCheck = false;
    else if (why == "row")
        QVERIFY(m_services->exec(QStringLiteral("base"), QStringLiteral("DELETE FROM payTransaction")));
    else if (why == "twice")
        QVERIFY(process.sendCheckedPayment());
    else if (why == "cancelled")
        process.cancelCheckedPayment();
    else
        FlowEnvironment::unregister(QStringLiteral("database"));
    Log::MemoryAppender capture(Log::DefaultLogger);
    QVERIFY(!process.sendCheckedPayment());
    // These four reach the store, or fail to find it, and leave one message. For the other three
    // rows the log is not compared.
    if (why == "row" || why == "store" || why == "twice" || why == "cancelled")
        QCOMPARE(texts(capture.messages()),
                 QStringList(QStringLiteral("Checked payment (id = %1) is not turned into a payment to pay").arg(id)));
    // The deleted row has no column to read. After "twice" the flag is 0 and one cash entry
    // exists, both from the first, accepted confirmation.
    if (why != "row")
        QCOMPARE(column("onlyCheck", id).toInt(), why == "twice" ? 0 : 1);
    QCOMPARE(m_services->value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")).toInt(),
             why == "twice" ? 1 : 0);
}

// A failed check does not block the payment: the operator may still confirm it, and the row is
// turned into a payment to pay just as after a good check.
void TestOnlineCheck::sendAfterAFailedCheck()
{
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(setState(id, PaymentStateCode::PsCheckError, QStringLiteral("refused")));
    process.onCheckingCheck();
    QCOMPARE(process.outcomes, QStringList(QStringLiteral("error: refused")));
    QVERIFY(process.sendCheckedPayment());
    QCOMPARE(column("onlyCheck", id).toInt(), 0);
}

void TestOnlineCheck::cancelCheckedPayment_data()
{
    QTest::addColumn<bool>("storedCheck");
    QTest::newRow("a stored check") << true;
    QTest::newRow("not a check") << false;
}

void TestOnlineCheck::cancelCheckedPayment()
{
    QFETCH(bool, storedCheck);
    TestProcess process;
    startCheck(process);
    const qlonglong id = process.currentPayment().ptId;
    QVERIFY(setState(id, PaymentStateCode::PsChecked));
    process.onCheckingCheck();
    // The flag is changed only now, after the poll, so both rows go through the same check and
    // differ just in what the cancelling sees.
    process.currentPayment().onlyCheck = storedCheck;
    process.cancelCheckedPayment();
    // For a payment that is not a check the call has to leave the row alone, so it keeps the state
    // the gateway gave it.
    if (!storedCheck) {
        QCOMPARE(column("stateId", id).toString(), QStringLiteral("PsChecked"));
        return;
    }
    QCOMPARE(column("stateId", id).toString(), QStringLiteral("PsDeleted"));
    QCOMPARE(column("errorMsg", id).toString(), QStringLiteral("Payment rejected by operator after check"));
    // Giving up by choice is not a request failure. The result is Success, where a time-out leaves
    // RequestError.
    QCOMPARE(m_services->store()->findPaymentById(id, Operator).result, PaymentResultCode::Success);
    // The row stays a check, so the given-up payment is not left behind as one to pay.
    QCOMPARE(column("onlyCheck", id).toInt(), 1);
}

QTEST_MAIN(TestOnlineCheck)
#include "tst_onlinecheck.moc"
