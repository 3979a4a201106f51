// Every statement of the payment half failing (its tables gone from base.dat): each operation
// returns its failure value and logs its own message on "SqlLogger" at error level.
#include "memoryappender.h"
#include "paymentcase.h"
#include "paymentstatus.h"

#include <QtTest>

#include <functional>

using namespace StoreFixture;
using namespace PaymentCase;

// Runs each payment operation of the store against a database whose payment tables have been
// dropped, and checks both the value returned and the message logged. Qt Test calls initTestCase
// first, which opens the store, adds a provider and drops the tables. failuresAreReported then
// walks one table of cases, each holding a call and the beginning of the message expected from it,
// with a fresh log capture around every call. The slots share the store through m_case, which
// cleanupTestCase deletes at the end.
class TestPaymentFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failuresAreReported();

private:
    // Owned here: null until initTestCase allocates it, and released by a plain delete in
    // cleanupTestCase. The case table reads the store through it, so initTestCase has to come
    // first.
    StoreCase *m_case = nullptr;
};

void TestPaymentFailures::initTestCase()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(open(*m_case, error), qPrintable(error));
    // Payments built in the cases below, and the findIntermediatePayment lookup, name provider
    // 0001, so it is added while the database is still whole.
    addProvider(*m_case, QStringLiteral("0001"), 643);
    // An empty result from exec is what counts as success. The statements have no IF EXISTS, so a
    // table that is not there makes its DROP fail. A failure in initTestCase keeps Qt Test from
    // running the cases, which would otherwise meet tables that still answer.
    QVERIFY(exec(m_case->file(QStringLiteral("base")),
                 {QStringLiteral("DROP TABLE payTransaction"), QStringLiteral("DROP TABLE repay"),
                  QStringLiteral("DROP TABLE cashbox"), QStringLiteral("DROP TABLE encashment"),
                  QStringLiteral("DROP TABLE toBoxOperation"), QStringLiteral("DROP TABLE fiscalPayment"),
                  QStringLiteral("DROP TABLE reports")}).isEmpty());
}

void TestPaymentFailures::cleanupTestCase()
{
    delete m_case;
}

void TestPaymentFailures::failuresAreReported()
{
    AbstractDb *db = m_case->store();
    // One default-built entry gives the batch call something to work on. The lambdas capture by
    // reference, so processPaymentStatuses and getNotRegisteredPayments get this same list, in
    // whatever state the earlier case leaves it.
    QList<PaymentStatus> statuses{PaymentStatus()};
    // The state's name is part of an expected text: findPaymentByStatus has to log "(PsOk)" for
    // this list, so changing the state here means changing that message too.
    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsOk};
    const QDateTime now = QDateTime::currentDateTime();
    // One operation with its expected outcome. The name serves only to tell which case broke when
    // a check fails.
    struct Case
    {
        const char *name;
        // True means the operation did return its failure value, so true is the passing answer.
        // The sentinel differs by operation: -1 for a new id, 0 for a count, false, an empty list,
        // an invalid date or PsNone.
        std::function<bool()> failed;
        // Only the beginning of the logged text. Most prefixes stop where the error detail starts,
        // so that detail is not compared. An empty message skips the log check, as in
        // updateCashIn, which looks at two return values alone.
        QString message;
    };
    // Some operations appear twice because one call is expected to log more than one message:
    // getPayments must report both the search and the reset of transitional statuses, and each
    // case looks for one of them. Output arguments start at 5 where the operation has to clear
    // them, so an untouched argument fails the case. The two updateLastSynced cases return true
    // whatever happens, which leaves the log as their only check.
    const QList<Case> cases{
        {"addPayment", [&] { Payment p = payment(QStringLiteral("0001"), 1, 10, 0); return db->addPayment(p) == -1; },
         QStringLiteral("Error add payment: \"")},
        {"getMaxId", [&] { return db->getMaxId(1) == 0; }, QStringLiteral("Error find max id: error in query '")},
        {"getAttributesById", [&] { return db->getAttributesById(1, 1).isEmpty(); },
         QStringLiteral("Error get attributes for paymentId '1' for user 1: error in query ")},
        {"isRepayed", [&] { return !db->isRepayed(1, 1); }, QStringLiteral("Error checking repay: error in query '")},
        {"paymentErrorMessage", [&] { return db->paymentErrorMessage(1, 1).isEmpty(); },
         QStringLiteral("Error get error message for payment 1: \"")},
        {"paymentPostDate", [&] { return !db->paymentPostDate(1, 1).isValid(); },
         QStringLiteral("Error get post date for payment 1: \"")},
        {"setPaymentComment", [&] { return !db->setPaymentComment(1, QStringLiteral("c"), 1); },
         QStringLiteral("Error set comment for payment 1: \"")},
        {"getPaymentState", [&] { return db->getPaymentState(1, 1) == PaymentStateCode::PsNone; },
         QStringLiteral("Error get state for payment 1: \"")},
        {"changePaymentState short",
         [&] { return !db->changePaymentState(1, PaymentStateCode::PsOk, PaymentResultCode::Success, QString(), 1); },
         QStringLiteral("Error change payment state: \"")},
        {"changePaymentState full", [&] {
             // The two overloads are told apart by their log text: the short one has a space after
             // the colon, this one has none. Neither prefix matches the other, so a message from
             // the wrong overload does not pass.
             AttributeList none;
             return !db->changePaymentState(1, 2, none, PaymentResultCode::Success, PaymentStateCode::PsOk,
                                            QString(), false, 1);
         }, QStringLiteral("Error change payment state:\"")},
        {"processPaymentStatuses", [&] { return !db->processPaymentStatuses(&statuses, 1); },
         QStringLiteral("Error batch change payment state:\"")},
        {"resetOnlyCheck", [&] { return !db->resetOnlyCheck(1, 1); },
         QStringLiteral("ERROR setting onlyCheck to 0 for payment with id = 1 and userid = 1")},
        {"resetPayments", [&] { return !db->resetPayments({}, 0); },
         QStringLiteral("Error reset status payments : \"")},
        {"addFindedPayments", [&] { QList<FindedPayment> list{FindedPayment()}; return !db->addFindedPayments(list); },
         QStringLiteral("Error find payment with id=0: \"")},
        {"getPayments", [&] { QList<Payment> list; return db->getPayments(list, 0, 0) == 0; },
         QStringLiteral("Error find payments (limit=0): \"")},
        {"getPayments reset", [&] { QList<Payment> list; return db->getPayments(list, 0, 0) == 0; },
         QStringLiteral("Error resetting transitional statuses: \"")},
        {"getPaymentsCount", [&] { return db->getPaymentsCount(0) == 0; },
         QStringLiteral("Error get count no processed transaction: \"")},
        {"updateMaxId", [&] { return !db->updateMaxId(5, 1); }, QStringLiteral("Error insert notes: \"")},
        {"getNotRegisteredPayments", [&] { return db->getNotRegisteredPayments(&statuses, 0).isEmpty(); },
         QStringLiteral("Error find not registered payments : \"")},
        {"findPaymentById", [&] { return db->findPaymentById(1, 1).ptId == 0; },
         QStringLiteral("Error find payment by Id=1: \"")},
        {"findPaymentByStatus period", [&] { return db->findPaymentByStatus(states, now, now, true, 0, 0).isEmpty(); },
         QStringLiteral("Error find payments by condition=")},
        {"findPaymentByStatus", [&] { return db->findPaymentByStatus(states, true, 0).isEmpty(); },
         QStringLiteral("Error find payments by statuses (PsOk) : \"")},
        {"findPayment", [&] { return db->findPayment(QStringLiteral("x"), AbstractDb::DataField, 0).isEmpty(); },
         QStringLiteral("Error find payments by filter and dates (x) : \"")},
        {"findIntermediatePayment", [&] { return db->findIntermediatePayment(QStringLiteral("0001"), QDate(2026, 1, 2)).isEmpty(); },
         QStringLiteral("Error in query. Provider id = 0001, date = 02.01.2026\n")},
        {"updateReport", [&] { return !db->updateReport({ReportProviderItem()}); }, QStringLiteral("Error update reports: \"")},
        {"getReportInfo", [&] { return db->getReportInfo(QDate(2026, 1, 2)).isEmpty(); },
         QStringLiteral("Error find report by date=\"2026-01-02\" : \"")},
        {"getAmountInCashBox", [&] { return db->getAmountInCashBox() == 0.0; },
         QStringLiteral("Error find getAmountInCashBox: error in query: ")},
        {"readAmountInCashBox", [&] { double amount = 5; return !db->readAmountInCashBox(amount) && amount == 0.0; },
         QStringLiteral("Error find getAmountInCashBox: error in query: ")},
        {"registerCashIn", [&] { return db->registerCashIn(5, QStringLiteral("i"), 0, 1) == -1; },
         QStringLiteral("Error insert record to toBoxOperation table: error in query '")},
        // The whole box is what it takes out: with no box read, nothing is written.
        {"registerEncashment", [&] { return db->registerEncashment(QStringLiteral("i"), 0, 1) == -1; },
         QStringLiteral("The cash in the box could not be read: no encashment is written")},
        {"registerEncashment of an amount", [&] { return db->registerEncashment(5, QStringLiteral("i"), 0, 1) == -1; },
         QStringLiteral("The cash in the box could not be read: no encashment is written")},
        {"getCashRefillInfo", [&] { return db->getCashRefillInfo(1).id == 0; },
         QStringLiteral("Error find cash refill: error in query: ")},
        {"getCashOperations", [&] { return db->getCashOperations(now, now).isEmpty(); },
         QStringLiteral("Error find cash operations: error in query '")},
        {"addFiscalPayment", [&] { return !db->addFiscalPayment(1, 1, 1, 1); }, QStringLiteral("Error add command: \"")},
        {"getFiscalPayment", [&] { qint32 s = 5, d = 5; return !db->getFiscalPayment(1, 1, s, d) && s == 0 && d == 0; },
         QStringLiteral("Error add command: \"")},
        {"deletePayment", [&] { double cash = 5; return !db->deletePayment(1, PaymentResultCode::Success, QString(), 1, cash) && cash == 0; },
         QStringLiteral("Error delete payment 1: \"")},
        {"getStatistic", [&] { return db->getStatistic(1).isEmpty(); }, QStringLiteral("Error find encashment: error in query '")},
        {"getCurrentStatistic payments", [&] { return db->getCurrentStatistic().isEmpty(); },
         QStringLiteral("Error find payment operations in cashbox: error in query '")},
        {"getCurrentStatistic cash-ins", [&] { return db->getCurrentStatistic().isEmpty(); },
         QStringLiteral("Error find sum in cashbox for sitMoneyAdded: error in query '")},
        {"getEncashmentInfo", [&] { return db->getEncashmentInfo(1, true).ecId == 0; },
         QStringLiteral("Error find encashment: error in query: ")},
        {"getEncashmentInfoForCurrentState", [&] { return db->getEncashmentInfoForCurrentState(true).amount == 0.0; },
         QStringLiteral("Error find max encashment Id: error in query '")},
        {"fillAmountsForEncashment", [&] { return db->getEncashmentInfoForCurrentState(false).commission == 0.0; },
         QStringLiteral("Error find commission: error in query '")},
        {"updateLastSyncedCashIn", [&] { db->updateLastSyncedCashIn(5, 1); return true; },
         QStringLiteral("Error insert record to toBoxOperation table: error in query '")},
        {"updateLastSyncedEncashment", [&] { db->updateLastSyncedEncashment(5, 1, 0, 0); return true; },
         QStringLiteral("Error insert record to encashment table: error in query '")},
        {"getCashInForSync", [&] { qint32 u; int i; double a; QString n; return !db->getCashInForSync(u, i, a, n); },
         QStringLiteral("Error find last unsynced cashin operation: error in query: ")},
        {"getEncashmentForSync", [&] { Encashment e; return !db->getEncashmentForSync(e); },
         QStringLiteral("Error find last unsynced encashment: error in query: ")},
        {"updateCashIn", [&] { return !db->updateCashIn(1, 1) && !db->updateEncashment(1, 1); }, QString()},
        {"refundPayment", [&] { Payment p = payment(QStringLiteral("0001"), 1, 10, 0); p.ptId = 1; return !db->refundPayment(p); },
         QStringLiteral("Error find payment by Id=1: \"")},
    };
    for (const Case &test : cases) {
        // Built before the call so that it is listening when the error is logged, and built anew
        // in each round so that a message from an earlier case cannot satisfy a later one.
        Log::MemoryAppender capture(Log::SqlLogger);
        // On failure QVERIFY2 returns from the whole function, so the first case to fail ends the
        // run and those after it are not tried.
        QVERIFY2(test.failed(), test.name);
        if (test.message.isEmpty())
            continue;
        const QStringList messages = texts(capture.messages());
        int at = -1;
        // The expected message may stand anywhere among those captured, since one operation can
        // log several. The search ends at the first match, and at stays -1 if there is none.
        for (int i = 0; i < messages.size() && at < 0; ++i) {
            if (messages.at(i).startsWith(test.message))
                at = i;
        }
        // Passing the three texts to one arg() call fills them in a single pass, so a percent sign
        // inside a logged query is not mistaken for a placeholder.
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1: no \"%2\" in %3")
                                         .arg(QLatin1String(test.name), test.message, messages.join(" | "))));
        // The index found in the texts is used for the levels as well, which relies on both lists
        // having one entry per message in the same order.
        QVERIFY2(capture.levels().value(at) == Log::Level::Error, test.name);
    }
}

// Makes a main() with a QCoreApplication and no GUI. The .moc include after it is needed because a
// class with Q_OBJECT is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestPaymentFailures)
#include "tst_paymentfailures.moc"
