// A stored payment's details and state changes: single and batch answers, the comment, a check
// turned into a payment with its cash, the reset of hanging payments and the import of payments.
#include "memoryappender.h"
#include "paymentcase.h"
#include "paymentstatus.h"
#include "utillity.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace StoreFixture;
using namespace PaymentCase;

// Checks how stored payments change: one at a time, by a batch of answers, inside a group of
// changes, on confirmation of a check, on a reset and on import. Each test starts from a fresh
// store, writes through it, and then reads back both through the store and directly from the
// database file with column(), which shows what was really committed. Failures are provoked by SQL
// triggers that refuse a chosen row or by a second connection holding a lock. A memory appender
// catches the SQL log where the wording of a message is part of the expected result. Grouped
// changes need beginPaymentChanges() first and commitPaymentChanges() last, and stand or fall
// together.
class TestPaymentStates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void detailsOfMissingAndUnknown();
    void shortChange();
    void fullChangeMergesAttributes_data();
    void fullChangeMergesAttributes();
    void batchAnswer();
    void batchIsAllOrNothing();
    void batchLeavesRefundedAndPaid_data();
    void batchLeavesRefundedAndPaid();
    void changeGroupIsOneTransaction();
    void changeGroupIsAllOrNothing_data();
    void changeGroupIsAllOrNothing();
    void changeGroupCommitFails();
    void changeGroupMisuse();
    void checkBecomesPayment_data();
    void checkBecomesPayment();
    void checkThatCannotBeBookedStaysCheck();
    void resetHangingPayments();
    void resetIsAllOrNothing();
    void importStoredAndNew();

private:
    qlonglong add(PaymentStateCode::CodeId state, bool onlyCheck = false, qint32 userId = 1,
                  const QString &providerId = QStringLiteral("0001"), double sum = 10);
    // Created in init() and deleted in cleanup(), so db() and base() are valid only while a test
    // runs.
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
    // Path of the database file, used to read or alter rows behind the store's back.
    QString base() const { return m_case->file(QStringLiteral("base")); }
};

void TestPaymentStates::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(open(*m_case, error), qPrintable(error));
    addProvider(*m_case, QStringLiteral("0001"), 643);
    // The payout provider: its payments take cash out of the box, which
    // checkThatCannotBeBookedStaysCheck() relies on.
    addProvider(*m_case, QStringLiteral("0003"), 643, QStringLiteral("GrantMoneyTransfer"));
}

void TestPaymentStates::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// Stores a payment with result Success and an empty comment. Unless told otherwise it is an
// ordinary payment of 10 by operator 1, and the sum enters the cash box at once; with onlyCheck
// nothing is booked until resetOnlyCheck().
qlonglong TestPaymentStates::add(PaymentStateCode::CodeId state, bool onlyCheck, qint32 userId,
                                 const QString &providerId, double sum)
{
    return db()->addPayment(provider(providerId), {}, sum, 0, userId, false, state,
                            PaymentResultCode::Success, onlyCheck, QString(), 0, 0);
}

void TestPaymentStates::detailsOfMissingAndUnknown()
{
    // Reading a payment that does not exist gives neutral values: state PsNone, an empty message,
    // an invalid date.
    QCOMPARE(db()->getPaymentState(404, 1), PaymentStateCode::PsNone);
    QVERIFY(db()->paymentErrorMessage(404, 1).isEmpty());
    QVERIFY(!db()->paymentPostDate(404, 1).isValid());
    // Changing a payment that does not exist counts as success, because an update that matches no
    // row is not an error. A true result therefore does not prove that anything was written.
    QVERIFY(db()->changePaymentState(404, PaymentStateCode::PsOk, PaymentResultCode::Success, QString(), 1));
    QVERIFY(db()->setPaymentComment(404, QStringLiteral("x"), 1));

    const qlonglong id = add(PaymentStateCode::PsPrepared);
    // Writes key names that no code has, to see how reading copes with them.
    QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET stateId = 'PsWhatever', "
                                             "payResultCode = 'Nope' WHERE ptId = ?"), {id}));
    // An unknown state key reads as PsNone, the same answer as for a missing payment, so the two
    // cannot be told apart by state.
    QCOMPARE(db()->getPaymentState(id, 1), PaymentStateCode::PsNone);
    QCOMPARE(db()->findPaymentById(id, 1).result, PaymentResultCode::UnknownError);
    // The date is read with -1, the active operator. Five seconds of slack cover the time between
    // storing and checking.
    QVERIFY(qAbs(db()->paymentPostDate(id, -1).secsTo(QDateTime::currentDateTime())) < 5);

    // A state without a key name is stored as an empty key and reads back as the last state.
    const qlonglong keyless = add(PaymentStateCode::CodeId(77));
    QVERIFY(keyless > 0);
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), keyless, 1).toString(), QString(""));
    QCOMPARE(db()->getPaymentState(keyless, 1), PaymentStateCode::PsNone);
    // A change to codes without key names succeeds as well, and the result column then holds an
    // empty key.
    QVERIFY(db()->changePaymentState(keyless, PaymentStateCode::CodeId(78), PaymentResultCode::CodeId(99),
                                     QString(), 1));
    QCOMPARE(column(*m_case, QStringLiteral("payResultCode"), keyless, 1).toString(), QString(""));
}

void TestPaymentStates::shortChange()
{
    const qlonglong id = add(PaymentStateCode::PsPrepared);
    // Moves the row ten minutes into the past, so that a refreshed stateUpdate can be told from a
    // postDate that was left alone.
    QVERIFY(age(*m_case, id, 1, 600, 600));
    Log::MemoryAppender capture(Log::SqlLogger);
    // The quotes in the message check that it is stored as text and does not break the statement;
    // -1 addresses the active operator's payment.
    QVERIFY(db()->changePaymentState(id, PaymentStateCode::PsPayError, PaymentResultCode::DealerBalanceLimit,
                                     QStringLiteral("no 'money'"), -1));
    QCOMPARE(db()->getPaymentState(id, 1), PaymentStateCode::PsPayError);
    QCOMPARE(column(*m_case, QStringLiteral("payResultCode"), id, 1).toString(), QStringLiteral("DealerBalanceLimit"));
    QCOMPARE(db()->paymentErrorMessage(id, 1), QStringLiteral("no 'money'"));
    // The log entry holds the summary followed by the statement itself. If nothing was logged,
    // value(0) is an empty string and the check fails cleanly.
    QVERIFY(texts(capture.messages()).value(0).startsWith(
        QStringLiteral("Set state 'PsPayError' for payment %1.\nUPDATE").arg(id)));
    // Both halves must hold: the state time is at most five seconds old, and the posting time
    // still lies before it.
    QVERIFY(value(base(), QStringLiteral("SELECT stateUpdate >= datetime('now','localtime','-5 seconds') "
                                         "AND postDate < stateUpdate FROM payTransaction WHERE ptId = ?"),
                  {id}).toBool());
    // The state change leaves the hash intact.
    QCOMPARE(db()->findPaymentById(id, 1).ptId, id);
}

// Each given pair replaces the first stored attribute of that name in its place; names not stored
// before are appended in the order given, even when one occurs twice. Stored attributes that are
// not mentioned stay.
void TestPaymentStates::fullChangeMergesAttributes_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("nothing given") << QStringList() << QStringList{"a=1", "a=2", "b=3"};
    // Only the first "a" changes, from 1 to 9; the second keeps its value 2.
    QTest::newRow("first of a twice-stored name") << QStringList{"a=9"} << QStringList{"a=9", "a=2", "b=3"};
    // "b" is given last but keeps its stored position ahead of both new "c" entries.
    QTest::newRow("new names appended, both") << QStringList{"c=4", "c=5", "b=6"}
                                              << QStringList{"a=1", "a=2", "b=6", "c=4", "c=5"};
}

void TestPaymentStates::fullChangeMergesAttributes()
{
    QFETCH(QStringList, given);
    // Splits at the first equals sign; anything after it, further equals signs included, belongs
    // to the value.
    const auto toList = [](const QStringList &pairs) {
        AttributeList list;
        for (const QString &pair : pairs)
            list << Attribute(pair.section('=', 0, 0), pair.section('=', 1));
        return list;
    };
    const qlonglong id = add(PaymentStateCode::PsChecking);
    AttributeList first = toList({"a=1", "a=2", "b=3"});
    // Puts the starting attributes in place and sets the fatal flag, so that the second change can
    // be seen to clear it.
    QVERIFY(db()->changePaymentState(id, 0, first, PaymentResultCode::Success, PaymentStateCode::PsChecked,
                                     QString(), true, 1));
    AttributeList next = toList(given);
    QVERIFY(db()->changePaymentState(id, 777, next, PaymentResultCode::InternalError,
                                     PaymentStateCode::PsPayError, QStringLiteral("bad"), false, 1));
    QStringList stored;
    for (const Attribute &attribute : db()->getAttributesById(id, -1))
        stored << attribute.name + '=' + attribute.value;
    // Compares in order, so a merge that moved an attribute would fail as well.
    QTEST(stored, "stored");
    const FindedPayment found = db()->findPaymentById(id, 1);
    QCOMPARE(found.serverPtId, 777LL);
    QCOMPARE(found.fatalError, false);
    QCOMPARE(found.state, PaymentStateCode::PsPayError);
    QCOMPARE(found.result, PaymentResultCode::InternalError);
    QCOMPARE(found.errorMsg, QStringLiteral("bad"));
}

// Builds one answer of a batch. The server id and the receipt follow from the payment id, so
// payment 3 gets server id 5003 and receipt "3", which lets a test see that an answer landed on
// its own row. The fatal flag is always set.
static PaymentStatus status(qlonglong ptId, PaymentStateCode::CodeId state, const QString &stateText,
                            PaymentResultCode::CodeId result, const QString &resultText)
{
    PaymentStatus answer;
    answer.ptId = ptId;
    answer.serverPtId = 5000 + ptId;
    answer.state.code = state;
    answer.state.description = stateText;
    answer.paymentResult.code = result;
    answer.paymentResult.description = resultText;
    answer.paymentResult.fatal = true;
    answer.parameters << Attribute(QStringLiteral("receipt"), QString::number(ptId));
    return answer;
}

void TestPaymentStates::batchAnswer()
{
    // Four stored payments, one for each case: a deleted one that must stay deleted, then answers
    // with the state text only, with both texts and with neither.
    const qlonglong deleted = add(PaymentStateCode::PsDeleted);
    const qlonglong paying = add(PaymentStateCode::PsPaying);
    const qlonglong both = add(PaymentStateCode::PsPaying);
    const qlonglong neither = add(PaymentStateCode::PsPaying);
    // Gives the payment an attribute that the answer does not carry, to show that the batch drops
    // it.
    AttributeList old{Attribute(QStringLiteral("old"), QStringLiteral("1"))};
    QVERIFY(db()->changePaymentState(paying, 0, old, PaymentResultCode::Success, PaymentStateCode::PsPaying,
                                     QString(), false, 1));
    QList<PaymentStatus> answers{
        status(deleted, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString()),
        status(paying, PaymentStateCode::PsOk, QStringLiteral("State"), PaymentResultCode::Success, QString()),
        status(both, PaymentStateCode::PsPayError, QStringLiteral("State"), PaymentResultCode::InternalError,
               QStringLiteral("Result")),
        status(neither, PaymentStateCode::PsPayError, QString(), PaymentResultCode::PaymentNotFound, QString()),
        status(999, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
    // The batch succeeds although two answers write nothing: one payment is deleted and number 999
    // does not exist.
    QVERIFY(db()->processPaymentStatuses(&answers, -1));

    QCOMPARE(db()->getPaymentState(deleted, 1), PaymentStateCode::PsDeleted);
    QCOMPARE(db()->getPaymentState(paying, 1), PaymentStateCode::PsOk);
    // The message is the state text, a space and the result text. The answer had no result text,
    // so the standard description of the result code takes its place.
    QCOMPARE(db()->paymentErrorMessage(paying, 1),
             QStringLiteral("State ") + PaymentResultCode::getCodeDescription(PaymentResultCode::Success));
    QCOMPARE(db()->paymentErrorMessage(both, 1), QStringLiteral("State Result"));
    // With neither text given, only the standard description remains, without a leading space.
    QCOMPARE(db()->paymentErrorMessage(neither, 1),
             PaymentResultCode::getCodeDescription(PaymentResultCode::PaymentNotFound));
    // Attributes are replaced by the answer's, not merged.
    QCOMPARE(db()->getAttributesById(paying, 1),
             AttributeList{Attribute(QStringLiteral("receipt"), QString::number(paying))});
    QCOMPARE(db()->findPaymentById(both, 1).serverPtId, 5000 + both);
    QCOMPARE(column(*m_case, QStringLiteral("fatalError"), both, 1).toInt(), 1);

    // A null list is a failure, while an empty one is a success with nothing to do.
    QVERIFY(!db()->processPaymentStatuses(nullptr, 1));
    QList<PaymentStatus> none;
    QVERIFY(db()->processPaymentStatuses(&none, 1));
}

// "stored" is the state before the batch, "answered" the state in the answer, and "written"
// whether the answer may replace it. The codes are kept as int and cast back in the test.
void TestPaymentStates::batchLeavesRefundedAndPaid_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("written");

    using S = PaymentStateCode;
    QTest::newRow("refunded, answered paid") << int(S::PsRefunded) << int(S::PsOk) << false;
    QTest::newRow("refunded, answered pay error") << int(S::PsRefunded) << int(S::PsPayError) << false;
    QTest::newRow("paid, answered pay error") << int(S::PsOk) << int(S::PsPayError) << false;
    QTest::newRow("paid, answered status") << int(S::PsOk) << int(S::PsStatus) << false;
    // Paid over paid is written, so a repeated answer can still bring the server id and the
    // message.
    QTest::newRow("paid, answered paid") << int(S::PsOk) << int(S::PsOk) << true;
    QTest::newRow("paying, answered pay error") << int(S::PsPaying) << int(S::PsPayError) << true;
}

// A payment refunded at the desk keeps that state, and a paid one stays paid, whatever a batch
// answer says of it; the batch's other rows are written all the same.
void TestPaymentStates::batchLeavesRefundedAndPaid()
{
    QFETCH(int, stored);
    QFETCH(int, answered);
    QFETCH(bool, written);
    const qlonglong id = add(PaymentStateCode::PsPaying);
    const qlonglong next = add(PaymentStateCode::PsPaying);
    // The message marks the row as untouched: it survives only if the batch answer is not written.
    QVERIFY(db()->changePaymentState(id, PaymentStateCode::CodeId(stored), PaymentResultCode::Success,
                                     QStringLiteral("as it was"), 1));
    QList<PaymentStatus> answers{
        status(id, PaymentStateCode::CodeId(answered), QStringLiteral("State"), PaymentResultCode::Success, QString()),
        status(next, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
    Log::MemoryAppender capture(Log::SqlLogger);
    // True even when the first answer is held back; a skipped row is logged but does not fail the
    // batch.
    QVERIFY(db()->processPaymentStatuses(&answers, 1));

    QCOMPARE(int(db()->getPaymentState(id, 1)), written ? answered : stored);
    // A fresh payment has server id 0, and it stays 0 when the answer is skipped. A written answer
    // for payment 1 makes it 5001.
    QCOMPARE(db()->findPaymentById(id, 1).serverPtId, written ? 5000 + id : 0);
    QCOMPARE(db()->paymentErrorMessage(id, 1) == QStringLiteral("as it was"), !written);
    // The log names the skipped payment exactly when nothing was written, so both the presence and
    // the absence of the entry are checked.
    QCOMPARE(texts(capture.messages()).contains(
                 QStringLiteral("Batch answer for payment %1 of user 1 not written: no such payment, or it is "
                                "deleted, refunded or paid").arg(id)),
             !written);
    // The second answer is stored in every case, which shows that the skipped row did not stop the
    // batch.
    QCOMPARE(db()->getPaymentState(next, 1), PaymentStateCode::PsOk);
}

void TestPaymentStates::batchIsAllOrNothing()
{
    const qlonglong first = add(PaymentStateCode::PsPaying);
    const qlonglong second = add(PaymentStateCode::PsPaying);
    // The trigger aborts any update of the second payment only, so the first answer is accepted
    // before the batch fails. exec() hands back an empty result on success.
    QVERIFY(exec(base(), {QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON payTransaction "
                                         "WHEN NEW.ptId = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(second)}).isEmpty());
    QList<PaymentStatus> answers{
        status(first, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString()),
        status(second, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->processPaymentStatuses(&answers, 1));
    // The first answer had gone through, so finding the old state here proves that the whole batch
    // was rolled back.
    QCOMPARE(db()->getPaymentState(first, 1), PaymentStateCode::PsPaying);
    QVERIFY(texts(capture.messages()).join('\n').contains(QStringLiteral("Error batch change payment state:\"")));
}

// What the changes of a group write is seen by other connections only at the commit; the store's
// own reads see it at once.
void TestPaymentStates::changeGroupIsOneTransaction()
{
    // The first payment is changed singly and the second through a batch, to cover both kinds of
    // write in one group.
    const qlonglong first = add(PaymentStateCode::PsPrepared);
    const qlonglong second = add(PaymentStateCode::PsPaying);
    QVERIFY(db()->beginPaymentChanges());
    QVERIFY(db()->changePaymentState(first, PaymentStateCode::PsChecking, PaymentResultCode::Success, QString(), 1));
    QList<PaymentStatus> answers{
        status(second, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
    // The batch joins the open group: it must not commit on its own, or the first payment's change
    // would become visible with it.
    QVERIFY(db()->processPaymentStatuses(&answers, 1));
    QCOMPARE(db()->getPaymentState(first, 1), PaymentStateCode::PsChecking);
    // column() does not see the uncommitted change, while the store's own read just above does.
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), first, 1).toString(), QStringLiteral("PsPrepared"));
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), second, 1).toString(), QStringLiteral("PsPaying"));
    QVERIFY(db()->commitPaymentChanges());
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), first, 1).toString(), QStringLiteral("PsChecking"));
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), second, 1).toString(), QStringLiteral("PsOk"));
    // Outside a group every change stands on its own again.
    QVERIFY(db()->changePaymentState(first, PaymentStateCode::PsChecked, PaymentResultCode::Success, QString(), 1));
    // No commit follows the last change, yet the file already shows it.
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), first, 1).toString(), QStringLiteral("PsChecked"));
}

// Names the kind of write that the trigger refuses. Each kind must spoil the group in the same
// way.
void TestPaymentStates::changeGroupIsAllOrNothing_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("short form") << "short";
    QTest::newRow("full form") << "full";
    QTest::newRow("batch") << "batch";
}

// One refused write undoes the changes made before it in the group, the batch answer's included,
// and the group takes no write after it.
void TestPaymentStates::changeGroupIsAllOrNothing()
{
    QFETCH(QString, failing);
    // Four roles: "first" is changed by a batch and "second" singly before the failure, "refused"
    // is blocked by the trigger, and "after" is tried once the group has already failed.
    const qlonglong first = add(PaymentStateCode::PsPaying);
    const qlonglong second = add(PaymentStateCode::PsChecking);
    const qlonglong refused = add(PaymentStateCode::PsChecking);
    const qlonglong after = add(PaymentStateCode::PsPrepared);
    // Refuses every update of the one payment, whichever form of change makes it.
    QVERIFY(exec(base(), {QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON payTransaction "
                                         "WHEN NEW.ptId = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(refused)}).isEmpty());
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(db()->beginPaymentChanges());
    QList<PaymentStatus> answers{status(first, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
    QVERIFY(db()->processPaymentStatuses(&answers, 1));
    // Accepted at this point; its return value says nothing about the group, which can still be
    // undone by a later failure.
    QVERIFY(db()->changePaymentState(second, PaymentStateCode::PsPrepared, PaymentResultCode::InternalError,
                                     QStringLiteral("again"), 1));
    AttributeList none;
    QList<PaymentStatus> refusedAnswer{
        status(refused, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
    // Only one branch runs per data row, so the group contains exactly one refused write.
    if (failing == QLatin1String("short"))
        QVERIFY(!db()->changePaymentState(refused, PaymentStateCode::PsPrepared, PaymentResultCode::InternalError,
                                          QString(), 1));
    else if (failing == QLatin1String("full"))
        QVERIFY(!db()->changePaymentState(refused, 7, none, PaymentResultCode::Success, PaymentStateCode::PsOk,
                                          QString(), false, 1));
    else
        QVERIFY(!db()->processPaymentStatuses(&refusedAnswer, 1));
    // Nothing blocks this payment itself. The change is refused because a write of the group has
    // already failed; if it were let through, it could be stored without the changes that came
    // before it.
    QVERIFY(!db()->changePaymentState(after, PaymentStateCode::PsChecking, PaymentResultCode::Success, QString(), 1));
    // Callers learn of the failure here too, so checking the commit alone is enough to know
    // whether the group was stored.
    QVERIFY(!db()->commitPaymentChanges());

    // All four payments are back in the states they were created with, both accepted changes
    // included.
    QCOMPARE(db()->getPaymentState(first, 1), PaymentStateCode::PsPaying);
    QCOMPARE(db()->getPaymentState(second, 1), PaymentStateCode::PsChecking);
    QCOMPARE(db()->getPaymentState(refused, 1), PaymentStateCode::PsChecking);
    QCOMPARE(db()->getPaymentState(after, 1), PaymentStateCode::PsPrepared);
    QVERIFY(texts(capture.messages()).contains(QStringLiteral("Payment state changes rolled back: one of them failed")));
    // The next group starts afresh.
    QVERIFY(db()->beginPaymentChanges());
    // The same change that was refused above now succeeds, so the failure did not outlive its
    // group.
    QVERIFY(db()->changePaymentState(after, PaymentStateCode::PsChecking, PaymentResultCode::Success, QString(), 1));
    QVERIFY(db()->commitPaymentChanges());
    QCOMPARE(db()->getPaymentState(after, 1), PaymentStateCode::PsChecking);
}

// A commit that the database refuses (another connection holds a read lock on the file) leaves
// every payment of the group as it was, and says so.
void TestPaymentStates::changeGroupCommitFails()
{
    const qlonglong first = add(PaymentStateCode::PsPaying);
    const qlonglong second = add(PaymentStateCode::PsPrepared);
    const QString reader = QStringLiteral("reader");
    {
        // The connection and its query live in this block so that both are gone before
        // removeDatabase(), which Qt expects to be called only when nothing uses the connection
        // any more.
        QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader);
        lock.setDatabaseName(base());
        // Without a busy timeout this connection never waits for a lock.
        lock.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(lock.open());
        QSqlQuery read(lock);
        // BEGIN alone takes no lock in SQLite. The SELECT that follows takes the shared one, and
        // the open transaction keeps it after the row has been read.
        QVERIFY(read.exec(QStringLiteral("BEGIN")));
        QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM payTransaction")) && read.next());

        Log::MemoryAppender capture(Log::SqlLogger);
        QVERIFY(db()->beginPaymentChanges());
        QList<PaymentStatus> answers{
            status(first, PaymentStateCode::PsOk, QString(), PaymentResultCode::Success, QString())};
        // The writes themselves succeed beside the reader; only the commit needs the file
        // exclusively, so the failure appears there and not earlier.
        QVERIFY(db()->processPaymentStatuses(&answers, 1));
        QVERIFY(db()->changePaymentState(second, PaymentStateCode::PsChecking, PaymentResultCode::Success, QString(), 1));
        QVERIFY(!db()->commitPaymentChanges());
        QVERIFY(texts(capture.messages()).join('\n').contains(QStringLiteral("Error commit payment state changes: \"")));
        // Ends the SELECT before the transaction is closed, so that the read lock is given up.
        read.finish();
        QVERIFY(read.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(reader);
    // Read through the store first: after the failed commit its own connection must not go on
    // showing the changes either.
    QCOMPARE(db()->getPaymentState(first, 1), PaymentStateCode::PsPaying);
    QCOMPARE(db()->getPaymentState(second, 1), PaymentStateCode::PsPrepared);
    // The file agrees with the store, so nothing of the group was written.
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), first, 1).toString(), QStringLiteral("PsPaying"));
}

void TestPaymentStates::changeGroupMisuse()
{
    Log::MemoryAppender capture(Log::SqlLogger);
    // A commit without a group is refused and logged.
    QVERIFY(!db()->commitPaymentChanges());
    QVERIFY(db()->beginPaymentChanges());
    // Groups do not nest. The second begin is refused, but the first group stays open and the
    // commit after it still succeeds.
    QVERIFY(!db()->beginPaymentChanges());
    QVERIFY(db()->commitPaymentChanges());
    // The full list is compared, so it also shows that opening and committing an empty group logs
    // nothing.
    QCOMPARE(texts(capture.messages()),
             QStringList({QStringLiteral("Error commit payment state changes: no group is under way"),
                          QStringLiteral("Error begin payment state changes: a group is already under way")}));
}

// "userArgument" goes to resetOnlyCheck(), "result" is its answer, "onlyCheck" and "cash" are the
// row's mark and the cash box afterwards, and "refused" says whether the log reports the payment
// as not reset.
void TestPaymentStates::checkBecomesPayment_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("userArgument");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("onlyCheck");
    QTest::addColumn<double>("cash");
    QTest::addColumn<bool>("refused");

    QTest::newRow("check") << "check" << 1 << true << 0 << 10.0 << false;
    // Here -1 is taken literally and not as the active operator, unlike in the other calls of this
    // test. No row matches, so the check stays a check and no cash is booked.
    QTest::newRow("active user not mapped") << "check" << -1 << false << 1 << 0.0 << true;
    // A repeat brings no new cash: the box stays empty and the answer is false, yet the log has no
    // refusal, which sets it apart from the other rows answered with false.
    QTest::newRow("repeat") << "repeat" << 1 << false << 0 << 0.0 << false;
    // The booked amount does not depend on the data column, so a check whose data is empty still
    // brings in 10.
    QTest::newRow("empty data") << "empty" << 1 << true << 0 << 10.0 << false;
    // Cash is booked once: a second confirmation, a check deleted or cancelled meanwhile and an
    // ordinary payment (booked when it was stored) change nothing.
    QTest::newRow("confirmed twice") << "twice" << 1 << false << 0 << 10.0 << true;
    QTest::newRow("deleted check") << "deleted" << 1 << false << 1 << 0.0 << true;
    QTest::newRow("cancelled check") << "cancelled" << 1 << false << 1 << 0.0 << true;
    QTest::newRow("ordinary payment") << "ordinary" << 1 << false << 0 << 10.0 << true;
}

// Brings one payment into the state named by "kind", calls resetOnlyCheck() once under capture,
// and compares the answer, the stored mark, the cash box and the log.
void TestPaymentStates::checkBecomesPayment()
{
    QFETCH(QString, kind);
    QFETCH(int, userArgument);
    QFETCH(bool, refused);
    qlonglong id = 0;
    if (kind == QLatin1String("repeat")) {
        Payment repeat = payment(QStringLiteral("0001"), 1, 10, 0, true);
        // No payment 50 exists in this store; the parent id alone makes the payment a repeat.
        repeat.parentPtId = 50;
        repeat.parentUserId = 1;
        id = db()->addPayment(repeat);
    } else if (kind == QLatin1String("deleted")) {
        id = add(PaymentStateCode::PsDeleted, true);
    } else if (kind == QLatin1String("cancelled")) {
        id = add(PaymentStateCode::PsCanceled, true);
    } else if (kind == QLatin1String("ordinary")) {
        // Its cash of 10 is booked by addPayment() already, so a second booking would show as 20.
        id = add(PaymentStateCode::PsChecked, false);
    } else {
        id = add(PaymentStateCode::PsChecked, true);
    }
    if (kind == QLatin1String("empty"))
        QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET data = '' WHERE ptId = ?"), {id}));
    // The first confirmation happens before the capture starts, so the log holds only what the
    // second one says, and the box must still read 10 instead of 20.
    if (kind == QLatin1String("twice"))
        QVERIFY(db()->resetOnlyCheck(id, userArgument));
    Log::MemoryAppender capture(Log::SqlLogger);
    QTEST(db()->resetOnlyCheck(id, userArgument), "result");
    QTEST(column(*m_case, QStringLiteral("onlyCheck"), id, 1).toInt(), "onlyCheck");
    QTEST(db()->getAmountInCashBox(), "cash");
    // The message quotes the operator argument as it was passed, so the unmapped case reads userId
    // = -1.
    const QString notReset = QStringLiteral("Payment with id = %1 and userId = %2 is not reset").arg(id).arg(userArgument);
    QCOMPARE(texts(capture.messages()).join('\n').contains(notReset), refused);
}

void TestPaymentStates::checkThatCannotBeBookedStaysCheck()
{
    // A payout whose cash the box does not hold: the check is not turned into a payment.
    Payment payout = payment(QStringLiteral("0003"), 1, 0, 0, true);
    // The amount to pay out travels in this field; the payment's own sum stays 0.
    payout.fields << FieldShortInfo(QStringLiteral("amount"), QStringLiteral("20.00"));
    const qlonglong id = db()->addPayment(payout);
    Log::MemoryAppender capture(Log::SqlLogger);
    // The box is empty, so a payout of 20 cannot be covered and the confirmation fails as a whole.
    QVERIFY(!db()->resetOnlyCheck(id, 1));
    // The mark must survive the failure; otherwise the payout would count as made with no cash
    // booked, and it could not be confirmed again.
    QCOMPARE(column(*m_case, QStringLiteral("onlyCheck"), id, 1).toInt(), 1);
    QVERIFY(texts(capture.messages()).contains(QStringLiteral("not enough money for cash operation!")));
    // Puts in exactly the amount that is missing.
    QCOMPARE(db()->registerCashIn(20, QStringLiteral("inspector"), 0, 1), 1);
    QVERIFY(db()->resetOnlyCheck(id, 1));
    // 20 in and 20 out leave 0, so the second attempt booked the payout once.
    QCOMPARE(db()->getAmountInCashBox(), 0.0);
    QCOMPARE(column(*m_case, QStringLiteral("onlyCheck"), id, 1).toInt(), 0);
}

void TestPaymentStates::resetHangingPayments()
{
    QMap<qlonglong, QString> expected;
    // Each pair is a state and whether the row is only a check; the list below it holds the
    // expected state at the same index.
    const QList<QPair<PaymentStateCode::CodeId, bool>> cases{
        {PaymentStateCode::PsChecking, false}, {PaymentStateCode::PsPrepared, false},
        {PaymentStateCode::PsPaying, false}, {PaymentStateCode::PsPaying, true},
        {PaymentStateCode::PsChecked, true}, {PaymentStateCode::PsChecking, true},
        {PaymentStateCode::PsStatusChecking, false}, {PaymentStateCode::PsOk, false}};
    // A checking payment goes back to prepared, whether check or not. A paying one goes back to
    // checked, but a paying check is left alone. Status checking becomes status, and paid stays
    // paid.
    const QStringList after{"PsPrepared", "PsPrepared", "PsChecked", "PsPaying", "PsChecked",
                            "PsPrepared", "PsStatus", "PsOk"};
    QList<qlonglong> ids;
    for (int i = 0; i < cases.size(); ++i) {
        ids << add(cases[i].first, cases[i].second);
        // Thirty seconds of age keep the untouched rows clearly apart from those the reset dates
        // back by two minutes.
        QVERIFY(age(*m_case, ids.last(), 1, 30, 30));
    }
    // A payment of the other operator in a state the reset would change, to show that it is left
    // out.
    QVERIFY(db()->setActiveUser(2));
    const qlonglong other = add(PaymentStateCode::PsChecking, false, 2);
    QVERIFY(db()->setActiveUser(1));

    // An empty id list means all payments of the operator, and -1 means the active one, here
    // operator 1.
    QVERIFY(db()->resetPayments({}, -1));
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(column(*m_case, QStringLiteral("stateId"), ids[i], 1).toString(), after[i]);
    QCOMPARE(db()->getPaymentState(other, 2), PaymentStateCode::PsChecking);
    // Back-dated two minutes, so due at once; the untouched ones keep their time.
    QCOMPARE(count(*m_case, QStringLiteral("base"),
                   QStringLiteral("SELECT COUNT(*) FROM payTransaction WHERE userId = 1 AND "
                                  "stateUpdate <= datetime('now','localtime','-110 seconds')")), 5);
    QCOMPARE(db()->getPaymentsCount(1), 5);

    // With operator 0 the given id is reset although it belongs to operator 2 and operator 1 is
    // active.
    QVERIFY(db()->resetPayments({other}, 0));
    QCOMPARE(db()->getPaymentState(other, 2), PaymentStateCode::PsPrepared);

    // Nobody signed in: -1 matches no row and is no failure.
    QScopedPointer<AbstractDb> anonymous(newStore());
    QVERIFY(anonymous->connectDB(m_case->folder()));
    QVERIFY(anonymous->resetPayments({}, -1));
}

void TestPaymentStates::resetIsAllOrNothing()
{
    const qlonglong checking = add(PaymentStateCode::PsChecking);
    const qlonglong status = add(PaymentStateCode::PsStatusChecking);
    // Refuses only the step into PsStatus. The checking payment has a different target and is not
    // blocked itself, so its unchanged state below shows that the steps of one reset share a
    // transaction.
    QVERIFY(exec(base(), {QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON payTransaction "
                                         "WHEN NEW.stateId = 'PsStatus' BEGIN SELECT RAISE(ABORT, 'refused'); END")})
                .isEmpty());
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->resetPayments({checking, status}, 1));
    // Had the steps been stored one by one, this payment could have ended up as PsPrepared.
    QCOMPARE(db()->getPaymentState(checking, 1), PaymentStateCode::PsChecking);
    QVERIFY(texts(capture.messages()).join('\n').contains(QStringLiteral("Error reset status payments : \"")));
}

// Imports a record that is already stored together with new ones. For a stored payment only the
// outcome is taken over (state, server id, result, message, state time); a new one is inserted
// whole and given a hash of its own.
void TestPaymentStates::importStoredAndNew()
{
    const qlonglong storedId = add(PaymentStateCode::PsPaying);
    QVERIFY(db()->setPaymentComment(storedId, QStringLiteral("keep"), 1));
    // Kept for comparison after the import: an update must leave the hash as it is.
    const QString hashBefore = column(*m_case, QStringLiteral("hash"), storedId, 1).toString();

    // Starts from the stored row, so the record matches it by id and operator and is treated as an
    // update.
    FindedPayment update = db()->findPaymentById(storedId, 1);
    update.state = PaymentStateCode::PsOk;
    update.serverPtId = 42;
    update.fatalError = false;
    update.result = PaymentResultCode::Success;
    update.errorMsg = QStringLiteral("done");
    update.stateUpdate = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
    // The sum and the comment differ from the stored row on purpose; the import must ignore both.
    update.toPay = 1;
    update.comment = QStringLiteral("changed");

    FindedPayment fresh;
    // Id and operator together match no stored row, so this record is inserted.
    fresh.ptId = 900;
    fresh.userId = 2;
    fresh.providerId = QStringLiteral("0001");
    fresh.providerTitle = QStringLiteral("Found at the gateway");
    fresh.fields << FieldShortInfo(QStringLiteral("account"), QStringLiteral("555"));
    fresh.attributes << Attribute(QStringLiteral("receipt"), QStringLiteral("9"));
    // These amounts have a third decimal to show the rounding: 12.345 is stored as 12.35 and 0.555
    // as 0.56.
    fresh.toPay = 12.345;
    fresh.commission = 0.555;
    fresh.dealerToPay = 12.345;
    fresh.dealerCommission = 0.555;
    fresh.postDate = QDateTime::currentDateTime().addSecs(-30);
    fresh.stateUpdate = fresh.postDate;
    fresh.state = PaymentStateCode::PsPrepared;
    fresh.result = PaymentResultCode::Success;

    // Dates given in UTC are stored, and checked, in local time like every other row.
    FindedPayment utc = fresh;
    utc.ptId = 903;
    // Fifteen seconds older than the other new record, which decides the order in which the two
    // come due.
    utc.postDate = QDateTime::currentDateTimeUtc().addSecs(-45);
    utc.stateUpdate = utc.postDate;

    QList<FindedPayment> records{update, fresh, utc};
    QVERIFY(db()->addFindedPayments(records));
    // The caller's list keeps its three records after the import.
    QCOMPARE(records.size(), 3);
    // Found through the integrity test, so the hash was computed from the same local time that was
    // stored.
    QCOMPARE(db()->findPaymentById(903, 2).ptId, 903LL);

    QCOMPARE(db()->getPaymentState(storedId, 1), PaymentStateCode::PsOk);
    // The state time comes from the record, milliseconds included, and is not the time of the
    // import.
    QCOMPARE(column(*m_case, QStringLiteral("stateUpdate"), storedId, 1).toString(),
             QStringLiteral("2026-03-04 05:06:07.890"));
    QCOMPARE(column(*m_case, QStringLiteral("comment"), storedId, 1).toString(), QStringLiteral("keep"));
    QCOMPARE(column(*m_case, QStringLiteral("toPay"), storedId, 1).toDouble(), 10.0);
    // The unchanged hash fits the unchanged sum, which is why the lookup on the next line still
    // accepts the payment.
    QCOMPARE(column(*m_case, QStringLiteral("hash"), storedId, 1).toString(), hashBefore);
    QCOMPARE(db()->findPaymentById(storedId, 1).serverPtId, 42LL);

    // The imported row passes its integrity check on the read paths, with its title back.
    const FindedPayment imported = db()->findPaymentById(900, 2);
    QCOMPARE(imported.ptId, 900LL);
    QCOMPARE(imported.providerTitle, fresh.providerTitle);
    QCOMPARE(imported.fields, fresh.fields);
    QCOMPARE(imported.attributes, fresh.attributes);
    QCOMPARE(column(*m_case, QStringLiteral("toPay"), 900, 2).toDouble(), 12.35);
    QCOMPARE(column(*m_case, QStringLiteral("commission"), 900, 2).toDouble(), 0.56);
    QList<Payment> due;
    // Both imported payments are due for operator 2, the older one first: 903 is 45 seconds old
    // and 900 is 30. A UTC time stored unconverted could upset this order wherever local time
    // differs from UTC.
    QCOMPARE(db()->getPayments(due, 0, 2), 2);
    QCOMPARE(due.first().ptId, 903LL);

    QList<FindedPayment> empty;
    // An empty list is a success.
    QVERIFY(db()->addFindedPayments(empty));
    // A record the table refuses fails the import but not the others.
    FindedPayment bad = fresh;
    // The trigger below refuses the insert by this id.
    bad.ptId = 901;
    bad.providerId = QString();
    FindedPayment good = fresh;
    good.ptId = 902;
    // The refused record comes first, so finding the second one afterwards shows that the import
    // went on past the failure.
    QList<FindedPayment> mixed{bad, good};
    QVERIFY(execBound(base(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                             "WHEN NEW.ptId = 901 BEGIN SELECT RAISE(ABORT, 'refused'); END"), {}));
    // False here means that at least one record failed, not that nothing was stored; unlike a
    // batch of answers, the import is not undone as a whole.
    QVERIFY(!db()->addFindedPayments(mixed));
    QCOMPARE(db()->findPaymentById(902, 2).ptId, 902LL);
}

// Supplies main() without a GUI application; the moc output follows because the test class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestPaymentStates)
#include "tst_paymentstates.moc"
