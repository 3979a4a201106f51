// Reading payments back: by id through the integrity test, by state and period, by state alone,
// by search text, and the payments that later payments repeat.
#include "paymentcase.h"

#include <QtTest>

using namespace StoreFixture;
using namespace PaymentCase;

// Checks what the store's read calls return for payments of known state, operator and date. Each
// test gets a store of its own from init(), fills it through add() or addPayment(), and reduces
// the answers to id lists, so order and repetition are compared along with content. Where a row
// needs a certain date, it is changed in the database file behind the store, which also leaves its
// integrity hash stale. Ids are predictable because numbering starts at 1 in a fresh store and
// runs separately for each operator.
class TestPaymentSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void byIdAndOperator();
    void periodSearch();
    void periodLimitAndDays();
    void periodInSlices();
    void stateSearch();
    void textSearch_data();
    void textSearch();
    void intermediatePayments();
    void alteredRowsLeaveTheTestedPaths();

private:
    qlonglong add(const QString &account, PaymentStateCode::CodeId state, const QString &comment = QString(),
                  bool onlyCheck = false, qint32 userId = 1);
    // Owned by the test object: created in init(), deleted in cleanup(), null in between, so db()
    // and base() may be used only from a test body or after the assignment in init().
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
    QString base() const { return m_case->file(QStringLiteral("base")); }
};

void TestPaymentSearch::init()
{
    m_case = new StoreCase;
    QString error;
    // A failed check returns from init() at once, so no provider is added to a store that did not
    // open.
    QVERIFY2(open(*m_case, error), qPrintable(error));
    addProvider(*m_case, QStringLiteral("0001"), 643);
    addProvider(*m_case, QStringLiteral("A120"), 643);
}

// QtTest calls this after a failed test body too, so the store is released whichever check stopped
// the test.
void TestPaymentSearch::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// Stores a payment of 10 for provider 0001 and hands back its id. The userId given here does not
// switch the active operator; tests that store for operator 2 call setActiveUser() around it.
qlonglong TestPaymentSearch::add(const QString &account, PaymentStateCode::CodeId state,
                                 const QString &comment, bool onlyCheck, qint32 userId)
{
    return db()->addPayment(provider(QStringLiteral("0001"), 643, account), {}, 10, 0, userId, false,
                            state, PaymentResultCode::Success, onlyCheck, comment, 0, 0);
}

// Keeps the order and any repeated id, so comparing two such lists also checks sorting and
// duplicates.
static QList<qlonglong> ids(const FindedPaymentList &payments)
{
    QList<qlonglong> result;
    for (const FindedPayment &payment : payments)
        result << payment.ptId;
    return result;
}

void TestPaymentSearch::byIdAndOperator()
{
    const qlonglong id = add(QStringLiteral("1"), PaymentStateCode::PsOk);
    // The row belongs to operator 1. It is found with operator 0 and with -1, which stands for the
    // active operator, but not with operator 2.
    QCOMPARE(db()->findPaymentById(id, 0).ptId, id);
    QCOMPARE(db()->findPaymentById(id, -1).ptId, id);
    QCOMPARE(db()->findPaymentById(id, 2).ptId, 0LL);
    const FindedPayment missing = db()->findPaymentById(404, 0);
    // A miss is an ordinary value with ptId 0 and result UnknownError, so callers have to test
    // ptId before using the rest.
    QCOMPARE(missing.ptId, 0LL);
    QVERIFY(missing.providerId.isEmpty());
    QCOMPARE(missing.result, PaymentResultCode::UnknownError);
}

void TestPaymentSearch::periodSearch()
{
    const qlonglong ok = add(QStringLiteral("1"), PaymentStateCode::PsOk);
    const qlonglong error = add(QStringLiteral("2"), PaymentStateCode::PsPayError);
    const qlonglong check = add(QStringLiteral("3"), PaymentStateCode::PsOk, QString(), true);
    QVERIFY(db()->setActiveUser(2));
    const qlonglong other = add(QStringLiteral("4"), PaymentStateCode::PsOk, QString(), false, 2);
    QVERIFY(db()->setActiveUser(1));
    QVERIFY(db()->updateMaxId(100, 1));
    // Naming the first payment as parent takes that payment out of the period lists below; the
    // repeat stands in its place.
    Payment repeat = payment(QStringLiteral("0001"), 1, 10, 0);
    repeat.parentPtId = ok;
    repeat.parentUserId = 1;
    repeat.state = PaymentStateCode::PsOk;
    const qlonglong child = db()->addPayment(repeat);

    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsOk, PaymentStateCode::PsPayError};
    // The same moment serves as both ends. The payments were stored before it, so they are found
    // only because the period is widened to whole days.
    const QDateTime now = QDateTime::currentDateTime();
    // Operator 0 lists both operators. The first payment is absent because it was repeated, the
    // check because check-only rows were not asked for.
    QCOMPARE(ids(db()->findPaymentByStatus(states, now, now, false, 0, 0)), (QList<qlonglong>{child, error, other}));
    // With -1 only the active operator's rows remain, and the flag now lets the check in.
    QCOMPARE(ids(db()->findPaymentByStatus(states, now, now, true, -1, 0)), (QList<qlonglong>{child, check, error}));
    QCOMPARE(ids(db()->findPaymentByStatus(states, now, now, false, 2, 0)), QList<qlonglong>{other});
    // Limit 1 leaves the newest row. On an empty list value(0) gives a default payment, so the
    // next comparison fails instead of reading out of range.
    const FindedPayment repeated = db()->findPaymentByStatus(states, now, now, false, 1, 1).value(0);
    QCOMPARE(repeated.parentPtId, ok);
    QList<PaymentStateCode::CodeId> none;
    // An empty state list matches nothing; it does not mean every state.
    QVERIFY(db()->findPaymentByStatus(none, now, now, true, 0, 0).isEmpty());

    // A second store on the same folder with nobody signed in: -1 has no operator to stand for, so
    // nothing is listed although the rows exist.
    QScopedPointer<AbstractDb> anonymous(newStore());
    QVERIFY(anonymous->connectDB(m_case->folder()));
    QVERIFY(anonymous->findPaymentByStatus(states, now, now, true, -1, 0).isEmpty());
}

void TestPaymentSearch::periodLimitAndDays()
{
    QList<qlonglong> made;
    // Prepending gives the newest-first order of the search: the list runs from 35 down to 1, and
    // made.first() is the payment stored last.
    for (int i = 0; i < 35; ++i)
        made.prepend(add(QString::number(i), PaymentStateCode::PsOk));
    // The last second of a day belongs to it; the day after does not.
    QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET postDate = '2026-02-10 23:59:59' "
                                             "WHERE ptId = ?"), {made.first()}));
    QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET postDate = '2026-02-11 00:00:00' "
                                             "WHERE ptId = ?"), {made.at(1)}));
    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsOk};
    const QDateTime now = QDateTime::currentDateTime();
    // Payments 35 and 34 were moved to other days, so 33 remain for today. The limit of 30 returns
    // 33 down to 4 and cuts off the three oldest.
    QCOMPARE(ids(db()->findPaymentByStatus(states, now, now, false, -1, 30)), made.mid(2, 30));
    // Noon at both ends still covers the whole day, so the row at 23:59:59 is found and the one at
    // midnight after it is not.
    const QDateTime day(QDate(2026, 2, 10), QTime(12, 0));
    QCOMPARE(ids(db()->findPaymentByStatus(states, day, day, false, 0, 0)), QList<qlonglong>{made.first()});
    // A period that ends before it begins gives an empty list; the ends are not swapped.
    QVERIFY(db()->findPaymentByStatus(states, now, now.addDays(-1), false, 0, 0).isEmpty());
}

void TestPaymentSearch::periodInSlices()
{
    // Two operators number their payments apart, so their ids meet; a repeat and a check-only row
    // stay out of every slice as they stay out of the whole list.
    QList<qlonglong> first;
    // These take ids 1 to 5 of operator 1. The check-only row below takes 6 and the repeat 7,
    // while operator 2 has its own 1 to 4.
    for (int i = 0; i < 5; ++i)
        first << add(QString::number(i), PaymentStateCode::PsOk);
    QVERIFY(db()->setActiveUser(2));
    for (int i = 0; i < 4; ++i)
        add(QString::number(10 + i), PaymentStateCode::PsPayError, QString(), false, 2);
    QVERIFY(db()->setActiveUser(1));
    add(QStringLiteral("check"), PaymentStateCode::PsOk, QString(), true);
    Payment repeat = payment(QStringLiteral("0001"), 1, 10, 0);
    repeat.parentPtId = first.at(2);
    repeat.parentUserId = 1;
    repeat.state = PaymentStateCode::PsOk;
    QVERIFY(db()->addPayment(repeat) > 0);

    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsOk, PaymentStateCode::PsPayError};
    const QDateTime now = QDateTime::currentDateTime();
    // The id alone is ambiguous here, so rows are compared by id and operator together.
    const auto keys = [](const FindedPaymentList &payments) {
        QList<QPair<qlonglong, qint32>> result;
        for (const FindedPayment &payment : payments)
            result << qMakePair(payment.ptId, payment.userId);
        return result;
    };
    const FindedPaymentList whole = db()->findPaymentByStatus(states, now, now, false, 0, 0);
    // Five and four payments plus the repeat make ten, less the repeated one, which is hidden.
    QCOMPARE(whole.size(), 9);
    // Sizes 1 and 9 divide the nine rows evenly, so the walk ends with an empty slice; 2 and 4
    // leave a short last one, and 20 holds everything at once.
    for (int size : {1, 2, 4, 9, 20}) {
        FindedPaymentList sliced;
        FindedPaymentList slice;
        do {
            // The last row read is the cursor, with 0 and 0 for the start. It needs the operator
            // too: at size 1 the slice after 4 of operator 2 must be 4 of operator 1, which an id
            // alone would skip or repeat.
            slice = db()->findPaymentSlice(states, now, now, false, 0, size, sliced.isEmpty() ? 0 : sliced.last().ptId,
                                           sliced.isEmpty() ? 0 : sliced.last().userId);
            // The loop goes on only while a slice is exactly full, so an oversized one would also
            // end it early.
            QVERIFY(slice.size() <= size);
            sliced << slice;
        } while (slice.size() == size);
        QCOMPARE(keys(sliced), keys(whole));
    }
    // Newest first; between equal ids the higher operator first. The repeat (7) is listed, the
    // payment it repeats (3 of the first operator) is not.
    const QList<QPair<qlonglong, qint32>> expected{{7, 1}, {5, 1}, {4, 2}, {4, 1}, {3, 2},
                                                   {2, 2}, {2, 1}, {1, 2}, {1, 1}};
    QCOMPARE(keys(whole), expected);
}

void TestPaymentSearch::stateSearch()
{
    const qlonglong checking = add(QStringLiteral("1"), PaymentStateCode::PsChecking);
    const qlonglong check = add(QStringLiteral("2"), PaymentStateCode::PsChecking, QString(), true);
    add(QStringLiteral("3"), PaymentStateCode::PsOk);
    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsChecking};
    QCOMPARE(ids(db()->findPaymentByStatus(states, false, 0)), QList<qlonglong>{checking});
    // The search by state alone lists the oldest first, the reverse of the period search.
    QCOMPARE(ids(db()->findPaymentByStatus(states, true, -1)), (QList<qlonglong>{checking, check}));
    QList<PaymentStateCode::CodeId> none;
    QVERIFY(db()->findPaymentByStatus(none, true, 0).isEmpty());
}

void TestPaymentSearch::textSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fields");
    // Holds the ids expected in order. The field numbers are bit flags that add up: 1 searches the
    // data, 2 the payment id, 4 the comment, 8 the provider id, so 7 is the first three together.
    QTest::addColumn<QList<int>>("found");

    QTest::newRow("account in data") << "98765" << 1 << QList<int>{1};
    QTest::newRow("comment in capitals") << "CALL ME" << 4 << QList<int>{2};
    QTest::newRow("comment not asked for") << "call me" << 1 << QList<int>{};
    QTest::newRow("payment id") << "3" << 2 << QList<int>{3};
    QTest::newRow("provider id only") << "0001" << 8 << QList<int>{1, 2, 3};
    QTest::newRow("no fields: every payment, filtered in memory") << "account" << 0 << QList<int>{1, 2, 3};
    // The apostrophe has to reach the query as plain text, and the match ignores case, since the
    // stored comment reads O'Brien.
    QTest::newRow("quote in text") << "o'brien" << 4 << QList<int>{3};
    QTest::newRow("nothing") << "zzz" << 7 << QList<int>{};
}

void TestPaymentSearch::textSearch()
{
    QFETCH(QString, text);
    QFETCH(int, fields);
    QFETCH(QList<int>, found);
    // init() runs before each data row, so these three payments get ids 1, 2 and 3 every time, as
    // the found column assumes.
    add(QStringLiteral("98765"), PaymentStateCode::PsOk);
    add(QStringLiteral("11111"), PaymentStateCode::PsOk, QStringLiteral("call me"));
    add(QStringLiteral("22222"), PaymentStateCode::PsOk, QStringLiteral("O'Brien"));
    QList<qlonglong> expected;
    for (int id : found)
        expected << id;
    QCOMPARE(ids(db()->findPayment(text, AbstractDb::SearchFields(fields), 0)), expected);
}

void TestPaymentSearch::intermediatePayments()
{
    // The parent is listed once for each payment that repeats it, hence twice here. The payment
    // without a repeat, added further down, must not appear.
    const qlonglong parent = add(QStringLiteral("1"), PaymentStateCode::PsPayError);
    for (int i = 0; i < 2; ++i) {
        Payment repeat = payment(QStringLiteral("0001"), 1, 10, 0);
        repeat.parentPtId = parent;
        repeat.parentUserId = 1;
        QVERIFY(db()->addPayment(repeat) > 0);
    }
    add(QStringLiteral("2"), PaymentStateCode::PsOk);
    QCOMPARE(ids(db()->findIntermediatePayment(QString(), QDate())), (QList<qlonglong>{parent, parent}));
    QCOMPARE(db()->findIntermediatePayment(QStringLiteral("0001"), QDate::currentDate()).size(), 2);
    // This provider is registered but has no payments, so the provider filter alone empties the
    // list.
    QVERIFY(db()->findIntermediatePayment(QStringLiteral("A120"), QDate()).isEmpty());
    QVERIFY(db()->findIntermediatePayment(QString(), QDate(2020, 1, 1)).isEmpty());
    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsPayError};
    // The parent's own state still matches, but a repeated payment is left out of the search by
    // state.
    QVERIFY(db()->findPaymentByStatus(states, true, 0).isEmpty());
}

void TestPaymentSearch::alteredRowsLeaveTheTestedPaths()
{
    const qlonglong parent = add(QStringLiteral("1"), PaymentStateCode::PsOk);
    Payment repeat = payment(QStringLiteral("0001"), 1, 10, 0);
    repeat.parentPtId = parent;
    repeat.parentUserId = 1;
    db()->addPayment(repeat);
    // The date is changed without renewing the hash, so the integrity test no longer accepts the
    // row and the lookup answers as if it were missing.
    QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET postDate = '2020-01-01 00:00:00' "
                                             "WHERE ptId = ?"), {parent}));
    QCOMPARE(db()->findPaymentById(parent, 1).ptId, 0LL);
    QVERIFY(db()->findIntermediatePayment(QString(), QDate()).isEmpty());
    QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsOk};
    // A valid date with a null time means midnight in QDateTime, and the search covers the whole
    // day anyway.
    const QDateTime old(QDate(2020, 1, 1), QTime());
    // The period search reads its rows directly: an altered payment is still listed there.
    const qlonglong lone = add(QStringLiteral("55555"), PaymentStateCode::PsOk);
    QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET postDate = '2020-01-01 00:00:01' "
                                             "WHERE ptId = ?"), {lone}));
    // The altered parent has the same date but stays out because it was repeated; the lone payment
    // has no repeat to hide it.
    QCOMPARE(ids(db()->findPaymentByStatus(states, old, old, false, 0, 0)), QList<qlonglong>{lone});
    // The searches by state and by text do test integrity, so the same lone payment is missing
    // from both.
    QVERIFY(db()->findPaymentByStatus(states, false, 0).isEmpty());
    QVERIFY(db()->findPayment(QStringLiteral("55555"), AbstractDb::DataField, 0).isEmpty());
}

// Runs without a GUI application. The moc output is included after it because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestPaymentSearch)
#include "tst_paymentsearch.moc"
