// The send selection on real files: due windows measured by SQLite's clock (rows aged with it,
// never by sleeping, fixtures clear of each window's edge), the put-back of unanswered requests,
// order, limits, excluded operators, currencies, the id counter's service row, unregistered
// payments, and rows that fail their integrity check.
#include "memoryappender.h"
#include "paymentcase.h"
#include "paymentstatus.h"

#include <QtTest>

using namespace StoreFixture;
using namespace PaymentCase;

// Stores payments in given states and ages, then checks which of them the store hands out for
// sending. stored() writes a row through addPayment() and moves its times back, dueIds() runs
// getPayments() and reduces the result to ids, and the tests compare these with counts, states and
// raw SQL. As operator, 0 spans the operators and -1 stands for the active one. Each test
// function, and each data row of dueWindows(), gets a fresh store, so ids, exclusions and the
// active operator don't carry over.
class TestSendSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dueWindows_data();
    void dueWindows();
    void unansweredRequestsComeBack();
    void orderAndLimits();
    void failedIntegrityIsLoggedOnce();
    void excludedOperators();
    void amountsInTheCurrencySent();
    void rowWithoutOperatorAmounts();
    void commentTravelsAsField();
    void countWithoutActiveOperator();
    void serviceRowCarriesTheCounter();
    void notRegisteredPayments();
    void nextPaymentOfOneOperator();
    void roadOfOnePayment();
    void sendIndex();
    void sendWithoutIndex();

private:
    // The ages are seconds before now. postAge should not be smaller than updateAge, or the row
    // would have changed before it was stored.
    qlonglong stored(PaymentStateCode::CodeId state, qint32 userId, int postAge, int updateAge,
                     bool onlyCheck = false, const QString &providerId = QStringLiteral("0001"));
    QList<qlonglong> dueIds(qint32 userId = 0, int limit = 0);

    // Owned by the test: made in init() and deleted in cleanup(), so db() may be called just
    // between the two.
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
};

void TestSendSelection::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(open(*m_case, error), qPrintable(error));
    // The two providers differ in currency, 643 and 840, and stored() repeats the same pairing
    // when it builds the provider for a payment.
    addProvider(*m_case, QStringLiteral("0001"), 643);
    addProvider(*m_case, QStringLiteral("0002"), 840);
}

void TestSendSelection::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// The row goes in as a new payment of 10 with commission 1, and its times are moved back
// afterwards by age(). An id that is not positive is returned as it came, without ageing, and a
// failed ageing gives -1, so callers can test for id > 0.
qlonglong TestSendSelection::stored(PaymentStateCode::CodeId state, qint32 userId, int postAge,
                                    int updateAge, bool onlyCheck, const QString &providerId)
{
    // Each operator numbers from the active one's ids; keep them apart by making 1 active first.
    const qlonglong id = db()->addPayment(provider(providerId, providerId == QLatin1String("0002") ? 840 : 643),
                                          {}, 10, 1, userId, false, state,
                                          PaymentResultCode::Success, onlyCheck, QString(), 0, 0);
    if (id > 0 && !age(*m_case, id, userId, postAge, updateAge))
        return -1;
    return id;
}

// Besides collecting the ids, this checks that the returned count equals the length of the list.
// If they differ the result is a lone -1, which matches no expected list, so the comparison in the
// calling test fails.
QList<qlonglong> TestSendSelection::dueIds(qint32 userId, int limit)
{
    QList<Payment> payments;
    const int count = db()->getPayments(payments, limit, userId);
    QList<qlonglong> ids;
    for (const Payment &payment : payments)
        ids << payment.ptId;
    return count == payments.size() ? ids : QList<qlonglong>{-1};
}

void TestSendSelection::dueWindows_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<int>("postAge");
    QTest::addColumn<int>("updateAge");
    QTest::addColumn<bool>("due");

    // Kept as int because the "state" column is declared as int and QtTest wants the streamed
    // value to have exactly the column's type. dueWindows() casts it back.
    const int prepared = PaymentStateCode::PsPrepared;
    const int checked = PaymentStateCode::PsChecked;
    const int status = PaymentStateCode::PsStatus;
    // Equal ages mean the state has not changed since storing, and such a row is due without a
    // wait.
    QTest::newRow("prepared, never changed") << prepared << false << 600 << 600 << true;
    QTest::newRow("prepared a minute ago, changed now") << prepared << false << 60 << 0 << false;
    // This row changed 60 - 5 = 55 s after storing, and 5 s of rest are enough. The next two
    // changed 270 s and 210 s after storing and need a longer rest: 30 s is too short, 90 s will
    // do.
    QTest::newRow("prepared a minute ago, changed 5 s ago") << prepared << false << 60 << 5 << true;
    QTest::newRow("prepared 5 min ago, changed 30 s ago") << prepared << false << 300 << 30 << false;
    QTest::newRow("prepared 5 min ago, changed 90 s ago") << prepared << false << 300 << 90 << true;
    // For a checked row the time from storing to the check decides. Here it is 100 - 95 = 5 s and
    // the row is due; in the next two it is 20 s, so the row has to rest first: 30 s is too short,
    // 80 s is enough.
    QTest::newRow("checked 5 s after storing") << checked << false << 100 << 95 << true;
    QTest::newRow("checked 20 s after storing, 30 s ago") << checked << false << 50 << 30 << false;
    QTest::newRow("checked 20 s after storing, 80 s ago") << checked << false << 100 << 80 << true;
    // A check-only payment has reached its end once it is checked, so no amount of waiting makes
    // it due.
    QTest::newRow("checked, check only") << checked << true << 900 << 600 << false;
    QTest::newRow("status 30 s ago") << status << false << 300 << 30 << false;
    QTest::newRow("status 90 s ago") << status << false << 300 << 90 << true;
    QTest::newRow("paid") << int(PaymentStateCode::PsOk) << false << 900 << 900 << false;
    // An open request is not due itself, and after 300 s it is not put back either;
    // unansweredRequestsComeBack() uses 660 s for that.
    QTest::newRow("paying, 5 minutes") << int(PaymentStateCode::PsPaying) << false << 900 << 300 << false;
}

void TestSendSelection::dueWindows()
{
    QFETCH(int, state);
    QFETCH(bool, onlyCheck);
    QFETCH(int, postAge);
    QFETCH(int, updateAge);
    QFETCH(bool, due);
    const qlonglong id = stored(PaymentStateCode::CodeId(state), 1, postAge, updateAge, onlyCheck);
    QVERIFY(id > 0);
    // The count and the selection are separate calls and have to agree on the same window, so both
    // are checked against the one expected value.
    QCOMPARE(db()->getPaymentsCount(1), due ? 1 : 0);
    QCOMPARE(dueIds(0), due ? QList<qlonglong>{id} : QList<qlonglong>());
    // The service row of the id counter is never due.
    QVERIFY(db()->updateMaxId(500, 1));
    QCOMPARE(db()->getPaymentsCount(0), due ? 1 : 0);
}

void TestSendSelection::unansweredRequestsComeBack()
{
    // The three open states lie 660 s back, past the put-back time, while the fourth row, at 300
    // s, is still waiting for its answer.
    const qlonglong paying = stored(PaymentStateCode::PsPaying, 1, 900, 660);
    const qlonglong checking = stored(PaymentStateCode::PsChecking, 1, 900, 660);
    const qlonglong statusChecking = stored(PaymentStateCode::PsStatusChecking, 1, 900, 660);
    const qlonglong recent = stored(PaymentStateCode::PsPaying, 1, 900, 300);
    // Operator 2 is active just while its payment is stored. Operator 1 has to be active again
    // before the selection, because the put-back touches the active operator's rows and leaves
    // those of others alone, even when the selection is asked for operator 0.
    QVERIFY(db()->setActiveUser(2));
    const qlonglong others = stored(PaymentStateCode::PsPaying, 2, 900, 660);
    QVERIFY(db()->setActiveUser(1));

    // Put back now, so due only after their windows: not in this call's result.
    QCOMPARE(dueIds(0), QList<qlonglong>());
    // Each open state falls back to the one before its request: paying to checked, checking to
    // prepared, status checking to status. The payment then repeats that step and not the whole
    // road.
    QCOMPARE(db()->getPaymentState(paying, 1), PaymentStateCode::PsChecked);
    QCOMPARE(db()->getPaymentState(checking, 1), PaymentStateCode::PsPrepared);
    QCOMPARE(db()->getPaymentState(statusChecking, 1), PaymentStateCode::PsStatus);
    QCOMPARE(db()->getPaymentState(recent, 1), PaymentStateCode::PsPaying);
    QCOMPARE(db()->getPaymentState(others, 2), PaymentStateCode::PsPaying);
    // Stamped now by SQLite's clock: due again only after the waiting state's window.
    QVERIFY(value(m_case->file(QStringLiteral("base")),
                  QStringLiteral("SELECT (julianday(datetime('now','localtime')) - julianday(stateUpdate)) "
                                 "* 86400 FROM payTransaction WHERE ptId = ? AND userId = 1"),
                  {paying}).toDouble() < 5);
}

void TestSendSelection::orderAndLimits()
{
    // Stored in an order that differs from the expected one: the check-only payment is the second
    // by id and the youngest, yet it comes out first.
    const qlonglong older = stored(PaymentStateCode::PsPrepared, 1, 900, 900);
    const qlonglong check = stored(PaymentStateCode::PsPrepared, 1, 30, 30, true);
    const qlonglong status = stored(PaymentStateCode::PsStatus, 1, 900, 600);
    QCOMPARE(dueIds(0), (QList<qlonglong>{check, older, status}));
    // A limit of 0 means no limit, 2 cuts the list after two rows, and a negative limit gives
    // nothing.
    QCOMPARE(dueIds(-1, 2), (QList<qlonglong>{check, older}));
    QCOMPARE(dueIds(0, -1), QList<qlonglong>());

    // Every row read counts towards the limit, also one dropped for its hash.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE payTransaction SET hash = 'x' WHERE ptId = ?"), {check}));
    // With limit 2 the rows read are check and older. check is dropped for its hash, and status
    // does not move up into the free place, so one id is left.
    QCOMPARE(dueIds(0, 2), QList<qlonglong>{older});
}

void TestSendSelection::failedIntegrityIsLoggedOnce()
{
    // The row is due by its age, so the integrity check alone can keep it out of the result.
    const qlonglong id = stored(PaymentStateCode::PsPrepared, 1, 60, 60);
    // The operator is changed without renewing the hash. The two no longer fit together, which
    // shows that the hash covers the operator.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE payTransaction SET userId = 3 WHERE ptId = ?"), {id}));
    // Captures from here on, so it has to exist before the first selection. The row is met by two
    // selections but may be reported by just one of them.
    Log::MemoryAppender capture(Log::SqlLogger);
    QCOMPARE(dueIds(0), QList<qlonglong>());
    QCOMPARE(dueIds(0), QList<qlonglong>());
    const QString message = QStringLiteral("Payment %1 of user 3 fails its integrity check; it is left out").arg(id);
    QCOMPARE(texts(capture.messages()).count(message), 1);
    // levels() runs parallel to messages(), so the index of the text finds its level.
    QVERIFY(capture.levels().value(texts(capture.messages()).indexOf(message)) == Log::Level::Error);
    QCOMPARE(db()->getPaymentState(id, 3), PaymentStateCode::PsPrepared); // left as it was
}

void TestSendSelection::excludedOperators()
{
    const qlonglong one = stored(PaymentStateCode::PsPrepared, 1, 60, 60);
    // Each operator is made active before its payment is stored, which keeps the ids apart.
    // Operator 3 stays active at the end, and that is what -1 refers to below.
    QVERIFY(db()->setActiveUser(2));
    const qlonglong two = stored(PaymentStateCode::PsPrepared, 2, 60, 60);
    QVERIFY(db()->setActiveUser(3));
    const qlonglong three = stored(PaymentStateCode::PsPrepared, 3, 60, 60);
    db()->excludeUser(2);
    db()->excludeUser(3);
    // Exclusion works on the selection over all operators. Asking for operator 2 by number, or for
    // the active operator 3 through -1, still returns the payments of an excluded operator, and
    // getPaymentsCount(0) counts all three.
    QCOMPARE(dueIds(0), QList<qlonglong>{one});
    QCOMPARE(dueIds(2), QList<qlonglong>{two});
    QCOMPARE(dueIds(-1), QList<qlonglong>{three});
    QCOMPARE(db()->getPaymentsCount(0), 3);
}

void TestSendSelection::amountsInTheCurrencySent()
{
    // The three providers stand for three cases: 0002 has a rate with 840 on both sides, 0003 has
    // one between 643 and 840, and 0001 has none.
    addRate(*m_case, QStringLiteral("0002"), 1, 2.0, 1.0, 840, 840, 643);
    addProvider(*m_case, QStringLiteral("0003"), 840);
    addRate(*m_case, QStringLiteral("0003"), 1, 2.0, 1.0, 643, 840, 643);
    stored(PaymentStateCode::PsPrepared, 1, 60, 60, false, QStringLiteral("0002"));
    const qlonglong dealer = db()->addPayment(provider(QStringLiteral("0003"), 840), {}, 10, 1, 1, false,
                                              PaymentStateCode::PsPrepared, PaymentResultCode::Success,
                                              false, QString(), 0, 0);
    const qlonglong norate = stored(PaymentStateCode::PsPrepared, 1, 60, 60, false, QStringLiteral("0001"));
    // With no rate for 0001, the amounts in the row itself are what is sent. They are set to
    // values that could not come from the stored 10 and 1, so the source of the result is plain.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE payTransaction SET dealerToPay = 111, dealerCommission = 1 "
                                     "WHERE ptId = ?"), {norate}));
    QList<Payment> payments;
    QCOMPARE(db()->getPayments(payments, 0, 1), 3);
    QMap<QString, QPair<double, double>> amounts;
    for (const Payment &payment : payments)
        amounts.insert(payment.provider.providerId, {payment.sum, payment.commission});
    // 0002 goes out as entered, 10 and 1. 0003 is converted, which doubles both to 20 and 2. 0001
    // takes the operator's amounts from the row: 111 to pay plus commission 1 gives the sum 112.
    QCOMPARE(amounts.value(QStringLiteral("0002")), qMakePair(10.0, 1.0));
    QCOMPARE(amounts.value(QStringLiteral("0003")), qMakePair(20.0, 2.0));
    QCOMPARE(amounts.value(QStringLiteral("0001")), qMakePair(112.0, 1.0));
    Q_UNUSED(dealer)
}

// A row an earlier client wrote without the operator's amounts: its cash went in at the stored
// ones, which it is read and sent with, never at 0.00.
void TestSendSelection::rowWithoutOperatorAmounts()
{
    addProvider(*m_case, QStringLiteral("0003"), 840);
    // The same provider and rate as in amountsInTheCurrencySent(), where both amounts are doubled,
    // so a conversion would show here too.
    addRate(*m_case, QStringLiteral("0003"), 1, 2.0, 1.0, 643, 840, 643);
    const qlonglong id = db()->addPayment(provider(QStringLiteral("0003"), 840), {}, 11, 1, 1, false,
                                          PaymentStateCode::PsPrepared, PaymentResultCode::Success, false,
                                          QString(), 0, 0);
    QVERIFY(id > 0);
    // NULL has to be told apart from a stored 0: read as a plain number it would become 0, and the
    // payment would be sent with no money in it.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE payTransaction SET dealerToPay = NULL, dealerCommission = NULL "
                                     "WHERE ptId = ?"), {id}));
    const FindedPayment found = db()->findPaymentById(id, 1);
    // The total of 11 holds the commission of 1, so 11 - 1 = 10 is left to pay. The selection
    // below adds the two up again and sends 11, not converted.
    QCOMPARE(found.dealerToPay, 10.0);
    QCOMPARE(found.dealerCommission, 1.0);
    QList<Payment> payments;
    QCOMPARE(db()->getPayments(payments, 0, 1), 1);
    QCOMPARE(payments.first().sum, 11.0);
    QCOMPARE(payments.first().commission, 1.0);
}

void TestSendSelection::commentTravelsAsField()
{
    // The same payment is stored twice, with the comment and then without, so any difference in
    // what is read back comes from the comment.
    Payment made = payment(QStringLiteral("0001"), 1, 10, 0);
    made.comment = QStringLiteral("call back");
    made.fields << FieldShortInfo(QStringLiteral("amount"), QStringLiteral("10.00"), QStringLiteral("text"),
                                  QStringLiteral("Amount"));
    const qlonglong commented = db()->addPayment(made);
    made.comment.clear();
    const qlonglong plain = db()->addPayment(made);
    QList<Payment> payments;
    QCOMPARE(db()->getPayments(payments, 0, -1), 2);
    for (const Payment &payment : payments) {
        // The comment is added to the provider's fields, which are what is sent, after the account
        // field. The payment's own field list stays as stored and must not pick it up.
        QCOMPARE(payment.fields, made.fields);
        QCOMPARE(payment.provider.fields.first().name, QStringLiteral("account"));
        QCOMPARE(payment.provider.fields.first().value, QStringLiteral("12345"));
        QCOMPARE(payment.sum, 10.0);
        QVERIFY(!payment.hash.isEmpty());
        if (payment.ptId == commented) {
            QCOMPARE(payment.provider.fields.size(), 2);
            QCOMPARE(payment.provider.fields.last().name, QStringLiteral("comment"));
            QCOMPARE(payment.provider.fields.last().value, QStringLiteral("call back"));
        } else {
            QCOMPARE(payment.ptId, plain);
            QCOMPARE(payment.provider.fields.size(), 1);
        }
    }
}

void TestSendSelection::countWithoutActiveOperator()
{
    stored(PaymentStateCode::PsPrepared, 1, 60, 60);
    // A second store on the same files that nobody has signed in to.
    QScopedPointer<AbstractDb> other(newStore());
    QVERIFY(other->connectDB(m_case->folder()));
    // Without a signed-in operator -1 matches nobody, so both calls give 0 although a payment is
    // due. Asking for 0 needs no active operator and finds it.
    QCOMPARE(other->getPaymentsCount(-1), 0);
    QList<Payment> payments;
    QCOMPARE(other->getPayments(payments, 0, -1), 0);
    QCOMPARE(other->getPaymentsCount(0), 1);
}

void TestSendSelection::serviceRowCarriesTheCounter()
{
    stored(PaymentStateCode::PsOk, 1, 60, 60);
    // The counter already stands at 1 through the stored payment, so nothing has to be written and
    // the table keeps its single row.
    QVERIFY(db()->updateMaxId(1, -1));
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM payTransaction")), 1);
    // 40 is above the highest id in the table, so a service row is added to hold it. The next
    // payment then continues from there with 41.
    QVERIFY(db()->updateMaxId(40, -1));
    QCOMPARE(count(*m_case, QStringLiteral("base"),
                   QStringLiteral("SELECT COUNT(*) FROM payTransaction WHERE providerId = '____' AND ptId = 40 "
                                  "AND stateId = 'PsOk' AND comment = 'this is service transaction'")), 1);
    QCOMPARE(db()->addPayment(provider(QStringLiteral("0001")), {}, 1, 0, 1, false, PaymentStateCode::PsPrepared,
                              PaymentResultCode::Success, false, QString(), 0, 0), 41LL);
    // The service row has the state PsOk as well. A result of one shows that the search leaves it
    // out and finds just the real payment.
    QList<PaymentStateCode::CodeId> ok{PaymentStateCode::PsOk};
    QCOMPARE(db()->findPaymentByStatus(ok, false, 0).size(), 1);
}

void TestSendSelection::notRegisteredPayments()
{
    // All rows are old enough to be compared by state alone: each one stands for a separate reason
    // to be reported or passed over.
    const qlonglong fresh = stored(PaymentStateCode::PsChecked, 1, 60, 60);
    const qlonglong paying = stored(PaymentStateCode::PsPaying, 1, 60, 60);
    const qlonglong registered = stored(PaymentStateCode::PsOk, 1, 60, 60);
    const qlonglong deleted = stored(PaymentStateCode::PsDeleted, 1, 60, 60);
    const qlonglong check = stored(PaymentStateCode::PsChecked, 1, 60, 60, true);
    // A server number alone does not make a payment registered: the paying row has one and is
    // still reported, the paid row with the same number is not.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE payTransaction SET serverPtId = 5 WHERE ptId IN (?, ?)"),
                      {paying, registered}));
    QList<PaymentStatus> statuses;
    // fresh is listed twice on purpose, and 999 belongs to no stored payment. The server number is
    // taken before the append, so the two records of fresh carry 1000 and 1001.
    for (qlonglong id : {fresh, fresh, paying, registered, deleted, check, 999LL}) {
        PaymentStatus status;
        status.ptId = id;
        status.serverPtId = 1000 + statuses.size();
        status.postDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        status.state.code = PaymentStateCode::PsOk;
        statuses << status;
    }
    const FindedPaymentList found = db()->getNotRegisteredPayments(&statuses, 0);
    // Two remain: fresh and paying. The paid, the deleted and the check-only payment drop out, and
    // so does the unknown id.
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).ptId, fresh);
    QCOMPARE(found.at(0).serverPtId, 1001LL); // the later record of the same payment
    // The row itself is in PsChecked, so state, server number and date come from the status record
    // and not from the store.
    QCOMPARE(found.at(0).state, PaymentStateCode::PsOk);
    QCOMPARE(found.at(0).postDate, statuses.first().postDate);
    QCOMPARE(found.at(1).ptId, paying);
    // A null list and an empty list both give an empty result, and so does an operator who owns
    // none of the payments.
    QVERIFY(db()->getNotRegisteredPayments(nullptr, 0).isEmpty());
    QList<PaymentStatus> empty;
    QVERIFY(db()->getNotRegisteredPayments(&empty, 0).isEmpty());
    QVERIFY(db()->getNotRegisteredPayments(&statuses, 2).isEmpty());
}

void TestSendSelection::nextPaymentOfOneOperator()
{
    // Filled in beforehand, so that the comparison below can tell an untouched argument from one
    // that was reset when nothing is due.
    Payment unchanged;
    unchanged.comment = QStringLiteral("as it was");
    QCOMPARE(db()->getPayment(unchanged, -1), 0);
    QCOMPARE(unchanged.comment, QStringLiteral("as it was"));
    const qlonglong first = stored(PaymentStateCode::PsPrepared, 1, 90, 90);
    stored(PaymentStateCode::PsPrepared, 1, 60, 60);
    // Two payments are due and one is returned: the one stored earlier, with the lower id.
    QCOMPARE(db()->getPayment(unchanged, 1), 1);
    QCOMPARE(unchanged.ptId, first);
}

// Stored, checked, paid: the states the handler writes and the roles the selection gives them.
void TestSendSelection::roadOfOnePayment()
{
    // The third decimals are there to be rounded away: 100.004 and 1.004 are read back as 100.00
    // and 1.00.
    Payment made = payment(QStringLiteral("0001"), 1, 100.004, 1.004);
    const qlonglong id = db()->addPayment(made);
    QList<Payment> due;
    QCOMPARE(db()->getPayments(due, 0, 0), 1);
    QCOMPARE(due.first().state, PaymentStateCode::PsPrepared);
    QCOMPARE(due.first().sum, 100.0);
    QCOMPARE(due.first().commission, 1.0);

    // An open request takes the payment out of the selection at once, so it can't be sent twice
    // while its answer is awaited.
    QVERIFY(db()->changePaymentState(id, PaymentStateCode::PsChecking, PaymentResultCode::Success, QString(), 1));
    QCOMPARE(db()->getPaymentsCount(1), 0);
    PaymentStatus checked;
    checked.ptId = id;
    checked.serverPtId = 7001;
    checked.state.code = PaymentStateCode::PsChecked;
    checked.paymentResult.code = PaymentResultCode::Success;
    QList<PaymentStatus> answer{checked};
    QVERIFY(db()->processPaymentStatuses(&answer, 1));
    // Checked within 10 seconds of storing: paid at once.
    QCOMPARE(db()->getPayments(due, 0, 0), 1);
    QCOMPARE(due.first().state, PaymentStateCode::PsChecked);
    QCOMPARE(due.first().serverPtId, 7001LL);

    QVERIFY(db()->changePaymentState(id, PaymentStateCode::PsPaying, PaymentResultCode::Success, QString(), 1));
    QCOMPARE(db()->getNotRegisteredPayments(&answer, 1).size(), 1); // paying counts as not registered
    // The same answer record is reused with a new state. This time the operator is given as -1,
    // the active one, who owns the payment.
    answer.first().state.code = PaymentStateCode::PsOk;
    QVERIFY(db()->processPaymentStatuses(&answer, -1));
    QCOMPARE(db()->getPayments(due, 0, 0), 0);
    QCOMPARE(db()->getPaymentState(id, 1), PaymentStateCode::PsOk);
    QVERIFY(db()->getNotRegisteredPayments(&answer, 1).isEmpty());
    // The cash box holds the rounded sum, with the commission already inside it: 100, not 101.
    QCOMPARE(db()->getAmountInCashBox(), 100.0);
}

void TestSendSelection::sendIndex()
{
    // group_concat over no rows gives NULL, which is how the first check sees that no index
    // exists. In LIKE the underscore stands for any one character, and the inner ORDER BY makes
    // the joined names comparable.
    const QString indexes = QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                           "WHERE type = 'index' AND name LIKE 'payTransaction_%' ORDER BY name)");
    QVERIFY(value(m_case->file(QStringLiteral("base")), indexes).isNull());
    // Opening the store creates neither index; they appear with the first stored payment.
    stored(PaymentStateCode::PsPrepared, 1, 60, 60);
    QCOMPARE(value(m_case->file(QStringLiteral("base")), indexes).toString(),
             QStringLiteral("payTransaction_due,payTransaction_user"));
}

void TestSendSelection::sendWithoutIndex()
{
    // A file where the index cannot be made still sends, only slower; the reason is logged.
    QVERIFY(exec(m_case->file(QStringLiteral("base")),
                 {QStringLiteral("CREATE TABLE payTransaction_due (x)")}).isEmpty());
    Log::MemoryAppender capture(Log::SqlLogger);
    const qlonglong id = stored(PaymentStateCode::PsPrepared, 1, 60, 60);
    QCOMPARE(dueIds(0), QList<qlonglong>{id});
    QVERIFY(capture.contains(QStringLiteral("Error create index: ")));
}

// Supplies main() with an application object that needs no display. The .moc file is included at
// the end because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestSendSelection)
#include "tst_sendselection.moc"
