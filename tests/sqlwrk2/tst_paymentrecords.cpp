// Storing payments: ids per operator, amounts at two decimals in both currencies, the repay link,
// the ledger row, the integrity hash, attributes; read-back as a Payment and the refund.
#include "memoryappender.h"
#include "paymentcase.h"

#include <QtTest>

using namespace StoreFixture;
using namespace PaymentCase;

// Drives the payment store through its interface and then checks the result twice over: by what
// the store reads back, and by queries run directly on the database files behind it. QtTest builds
// a new store around each test function and each data row, so ids start at 1 and the cash box
// starts empty in each. Most tests add a payment, move it to another state or refund it, then
// compare the rows, the cash balance and the captured SQL log. Refusals are checked as closely as
// successes, because a refused call must leave rows, balance and state as they were.
class TestPaymentRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void idsCountFromTheActiveOperator();
    void amountsAtTwoDecimals_data();
    void amountsAtTwoDecimals();
    void newRowDefaultsAndHash();
    void ledgerRowByKindOfPayment_data();
    void ledgerRowByKindOfPayment();
    void refusedLedgerRowRefusesThePayment_data();
    void refusedLedgerRowRefusesThePayment();
    void priorityIsRaised();
    void attributesOfTheCheckAreCopied();
    void attributesAndRepeats();
    void checkRepeatsOnlyOnceItPays();
    void rebuildsPayment();
    void refundOnceInOneTransaction();
    void refundRefusedWithoutCash();
    void moneyGoesBackOnce_data();
    void moneyGoesBackOnce();
    void refundOfUnknownPaymentTakesNoCash();

private:
    // Owned by the test object and alive just between init() and cleanup(); db() dereferences it
    // unchecked, so it must not be called outside that span.
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
};

// Runs before each data row too, not just once per function, which is why tests can expect literal
// ids and balances. The three providers differ in what the tests need: 0001 is the ordinary one,
// 0002 has a currency other than the operator's, and 0003 pays cash out.
void TestPaymentRecords::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(open(*m_case, error), qPrintable(error));
    addProvider(*m_case, QStringLiteral("0001"), 643);
    addProvider(*m_case, QStringLiteral("0002"), 840);
    addProvider(*m_case, QStringLiteral("0003"), 643, QStringLiteral("grantmoneytransfer"));
}

// Resetting the pointer after the delete keeps a stale store from being used between two tests.
void TestPaymentRecords::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// Ids are unique per operator, not across the store, yet the next id is taken from the active
// operator's largest one. The test shows both halves, with -1 standing for the active operator in
// getMaxId().
void TestPaymentRecords::idsCountFromTheActiveOperator()
{
    Payment mine = payment(QStringLiteral("0001"), 1, 10, 0);
    QCOMPARE(db()->addPayment(mine), 1LL);
    QCOMPARE(db()->addPayment(mine), 2LL);
    QCOMPARE(db()->getMaxId(-1), 2LL);
    // An operator without payments has 0 as the largest id, not an error value.
    QCOMPARE(db()->getMaxId(2), 0LL);

    // Another operator's payment is numbered on from the active operator's largest id ...
    Payment theirs = payment(QStringLiteral("0001"), 2, 10, 0);
    // The active operator holds 1 and 2, so operator 2 gets 2 + 1 = 3 although this is their first
    // payment. The active operator's own largest id stays 2.
    QCOMPARE(db()->addPayment(theirs), 3LL);
    QCOMPARE(db()->getMaxId(2), 3LL);
    QCOMPARE(db()->getMaxId(-1), 2LL);
    // ... so the next one of theirs takes 3 again, which that operator has: refused, nothing kept.
    Log::MemoryAppender capture(Log::SqlLogger);
    QCOMPARE(db()->addPayment(theirs), -1LL);
    QVERIFY(texts(capture.messages()).join('\n').contains(QStringLiteral("Error add payment: \"")));
    // Three payments of 10 were accepted, so three rows in each table and 30.0 in the box prove
    // that the refused fourth left neither a payment nor cash.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM payTransaction")), 3);
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 3);
    QCOMPARE(db()->getAmountInCashBox(), 30.0);
}

// The sum is what the customer hands over and toPay is what remains after the commission. Expected
// values are the stored ones, in the operator's currency first and the dealer's after it.
void TestPaymentRecords::amountsAtTwoDecimals_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("commission");
    QTest::addColumn<double>("toPay");
    QTest::addColumn<double>("storedCommission");
    QTest::addColumn<double>("dealerToPay");
    QTest::addColumn<double>("dealerCommission");

    QTest::newRow("rounded before the difference") << "0001" << 100.004 << 1.004 << 99.0 << 1.0 << 99.0 << 1.0;
    QTest::newRow("halves up") << "0001" << 10.005 << 0.0 << 10.01 << 0.0 << 10.01 << 0.0;
    // Provider in 840, operator in 643: dealer amounts = amount * 3 / 1, from the unrounded values.
    QTest::newRow("dealer currency") << "0002" << 10.333 << 0.111 << 10.22 << 0.11 << 30.67 << 0.33;
}

void TestPaymentRecords::amountsAtTwoDecimals()
{
    QFETCH(QString, providerId);
    QFETCH(double, sum);
    QFETCH(double, commission);
    // The rate is added for each data row, but it is set up for provider 0002, so the rows for
    // 0001 must come out with equal amounts in both currencies.
    addRate(*m_case, QStringLiteral("0002"), 1, 3.0, 1.0, 643, 840, 643);

    Provider owner = provider(providerId, providerId == QLatin1String("0002") ? 840 : 643);
    const qlonglong id = db()->addPayment(owner, {}, sum, commission, 1, false,
                                          PaymentStateCode::PsPrepared, PaymentResultCode::Success,
                                          false, QString(), 0, 0);
    QVERIFY(id > 0);
    // QTEST compares doubles with a relative tolerance, which shrinks to nothing at zero: an
    // expected commission of 0.0 has to be stored as exactly zero.
    QTEST(column(*m_case, QStringLiteral("toPay"), id, 1).toDouble(), "toPay");
    QTEST(column(*m_case, QStringLiteral("commission"), id, 1).toDouble(), "storedCommission");
    QTEST(column(*m_case, QStringLiteral("dealerToPay"), id, 1).toDouble(), "dealerToPay");
    QTEST(column(*m_case, QStringLiteral("dealerCommission"), id, 1).toDouble(), "dealerCommission");
    // Whatever the currency, the row passes its integrity check when read back.
    QCOMPARE(db()->findPaymentById(id, 1).ptId, id);
}

// Checks a fresh row first as raw columns, then through findPaymentById(), so that a default
// written wrongly cannot be hidden by the way the store reads it.
void TestPaymentRecords::newRowDefaultsAndHash()
{
    Payment made = payment(QStringLiteral("0001"), 1, 50, 1);
    // Both kinds of quote must survive storage unchanged; a comment pasted into the SQL text would
    // break the statement or alter the value.
    made.comment = QStringLiteral("it's \"quoted\"");
    // This field is recognised by its name: on reading it fills providerTitle and must not turn up
    // again among serviceFields, which is checked below.
    made.fields << FieldShortInfo(QStringLiteral("providerTitle"), QStringLiteral("Title"));
    const qlonglong id = db()->addPayment(made);
    QCOMPARE(made.ptId, 0LL); // the caller takes the id from the result

    const QList<QVariantList> row = rows(m_case->file(QStringLiteral("base")),
        QStringLiteral("SELECT fatalError, serverPtId, attributes, errorMsg, postDate, stateUpdate, "
                       "stateId, payResultCode, onlyCheck, comment FROM payTransaction WHERE ptId = ?"),
        {id});
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toInt(), 1);
    QCOMPARE(row[0][1].toInt(), 0);
    QVERIFY(row[0][2].isNull());
    QVERIFY(row[0][3].isNull());
    // A new row has not changed state yet, so both times must be the same instant, written as
    // local text in the format checked on the next line.
    QCOMPARE(row[0][4].toString(), row[0][5].toString());
    QVERIFY(QDateTime::fromString(row[0][4].toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    QCOMPARE(row[0][6].toString(), QStringLiteral("PsPrepared"));
    QCOMPARE(row[0][7].toString(), QStringLiteral("Success"));
    QCOMPARE(row[0][8].toInt(), 0);
    QCOMPARE(row[0][9].toString(), made.comment);

    const FindedPayment found = db()->findPaymentById(id, -1);
    QCOMPARE(found.ptId, id);
    QCOMPARE(found.providerTitle, QStringLiteral("Title"));
    QVERIFY(found.serviceFields.isEmpty());
    QCOMPARE(found.fields.value(0).value, QStringLiteral("12345"));
    QCOMPARE(found.parentPtId, 0LL);
    // The commission is part of the 50 taken, not added to it: 49 to pay plus 1 commission.
    QCOMPARE(found.toPay + found.commission, 50.0);
}

// Cash is booked for a payment that really takes money. A check takes none, and a repeat uses the
// money its parent already took, so it gets a link row in place of a ledger row.
void TestPaymentRecords::ledgerRowByKindOfPayment_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<qlonglong>("parentId");
    QTest::addColumn<int>("parentUser");
    QTest::addColumn<int>("ledgerRows");
    QTest::addColumn<int>("repayRows");

    QTest::newRow("payment") << "0001" << false << 0LL << 0 << 1 << 0;
    QTest::newRow("check only") << "0001" << true << 0LL << 0 << 0 << 0;
    QTest::newRow("repeat") << "0001" << false << 1LL << 1 << 0 << 1;
    // A parent id without its operator does not identify a payment, since ids repeat between
    // operators. No link is written, and no cash is booked either.
    QTest::newRow("parent without its operator") << "0001" << false << 1LL << 0 << 0 << 0;
    // "zero" is no provider id but a marker: the test body turns it into a payment of provider
    // 0001 with a sum of 0.
    QTest::newRow("zero sum") << "zero" << false << 0LL << 0 << 0 << 0;
}

void TestPaymentRecords::ledgerRowByKindOfPayment()
{
    QFETCH(QString, providerId);
    QFETCH(bool, onlyCheck);
    QFETCH(qlonglong, parentId);
    QFETCH(int, parentUser);
    const bool zero = providerId == QLatin1String("zero");
    Payment made = payment(QStringLiteral("0001"), 1, zero ? 0 : 25, 0, onlyCheck);
    made.parentPtId = parentId;
    made.parentUserId = parentUser;
    const qlonglong id = db()->addPayment(made);
    QVERIFY(id > 0);
    QTEST(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), "ledgerRows");
    QTEST(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM repay")), "repayRows");
    QCOMPARE(column(*m_case, QStringLiteral("onlyCheck"), id, 1).toInt(), onlyCheck ? 1 : 0);
    // The balance is checked just for the plain payment, the one case here that books cash; for
    // the others the row count of 0 already says that nothing was booked.
    if (!zero && !onlyCheck && parentId == 0)
        QCOMPARE(db()->getAmountInCashBox(), 25.0);
}

// Two ways for the ledger row to fail: the store itself refuses it for lack of cash, or the
// database rejects the insert. Both must undo the whole payment.
void TestPaymentRecords::refusedLedgerRowRefusesThePayment_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("payoutAmount");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("logged");

    // 10.00 in the box: a pay-out of 10.01 would take out more than is there.
    QTest::newRow("pay-out larger than the box") << "0003" << 0.0 << "10.01" << QString()
                                                 << "not enough money for cash operation!";
    QTest::newRow("ledger row not written")
        << "0001" << 25.0 << QString()
        << "CREATE TRIGGER refuse BEFORE INSERT ON cashbox WHEN NEW.ptId > 0 BEGIN SELECT RAISE(ABORT, 'refused'); END"
        << "Error insert record to cashbox table: error in query '";
}

// A payment and its ledger row stand or fall together. The refusal also has to undo the provider's
// priority, which lives in a different database file from the payment, and must not use up the id.
void TestPaymentRecords::refusedLedgerRowRefusesThePayment()
{
    QFETCH(QString, providerId);
    QFETCH(double, sum);
    QFETCH(QString, payoutAmount);
    QFETCH(QString, trigger);
    QFETCH(QString, logged);
    // The cash-in comes before the trigger is created and gives the box the 10.00 against which
    // the pay-out of 10.01 is measured.
    QCOMPARE(db()->registerCashIn(10.0, QStringLiteral("inspector"), 0, 1), 1);
    if (!trigger.isEmpty())
        QVERIFY(exec(m_case->file(QStringLiteral("base")), {trigger}).isEmpty());
    const QString priority = QStringLiteral("SELECT priority FROM prvUser WHERE userId = 1 AND providerId = '%1'")
                                 .arg(providerId);
    // Read before the attempt, so that the later comparison shows the priority unchanged without
    // relying on its starting value.
    const int priorityBefore = value(m_case->file(QStringLiteral("static")), priority).toInt();
    Payment made = payment(providerId, 1, sum, 0);
    // A pay-out takes its amount from this field and not from the sum, which is 0 in that row.
    if (!payoutAmount.isEmpty())
        made.fields << FieldShortInfo(QStringLiteral("amount"), payoutAmount);

    Log::MemoryAppender capture(Log::SqlLogger);
    QCOMPARE(db()->addPayment(made), -1LL);
    const QString messages = texts(capture.messages()).join('\n');
    QVERIFY2(messages.contains(logged), qPrintable(messages));
    QVERIFY(messages.contains(QStringLiteral("Error add payment: payment 1 of user 1 is not saved without its "
                                             "cash-box row")));
    // Nothing of the payment stays: no row, no ledger row, no priority, the box as it was.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM payTransaction")), 0);
    // The filter leaves out the cash-in row, which belongs to no payment and must still be there.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox WHERE ptId > 0")), 0);
    QCOMPARE(value(m_case->file(QStringLiteral("static")), priority).toInt(), priorityBefore);
    QCOMPARE(db()->getAmountInCashBox(), 10.0);
    QCOMPARE(db()->getMaxId(1), 0LL);

    // Once the box can take the row, the same payment is saved with it under the id refused before.
    if (!trigger.isEmpty())
        QVERIFY(exec(m_case->file(QStringLiteral("base")), {QStringLiteral("DROP TRIGGER refuse")}).isEmpty());
    // The list is replaced, not extended, so the refused 10.01 is gone. 9.999 is rounded to 10.00,
    // which is exactly what the box holds: a pay-out may empty it.
    if (!payoutAmount.isEmpty())
        made.fields = {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("9.999"))};
    QCOMPARE(db()->addPayment(made), 1LL);
    // 10 + 25 = 35 for the payment, 10 - 10 = 0 for the pay-out. Without rounding, 0.001 would be
    // left in the box.
    QCOMPARE(db()->getAmountInCashBox(), payoutAmount.isEmpty() ? 35.0 : 0.0);
}

// Storing a Payment raises the provider's priority for that operator by one each time, while the
// overload that takes a Provider leaves it alone: two of the first kind and one of the second end
// at 2.
void TestPaymentRecords::priorityIsRaised()
{
    const QString priority = QStringLiteral("SELECT priority FROM prvUser WHERE userId = 1 AND providerId = '0001'");
    Payment made = payment(QStringLiteral("0001"), 1, 10, 0);
    QVERIFY(db()->addPayment(made) > 0);
    QVERIFY(db()->addPayment(made) > 0);
    QCOMPARE(value(m_case->file(QStringLiteral("static")), priority).toInt(), 2);
    QVERIFY(db()->addPayment(provider(QStringLiteral("0001")), {}, 1, 0, 1, false,
                             PaymentStateCode::PsPrepared, PaymentResultCode::Success, false,
                             QString(), 0, 0) > 0);
    QCOMPARE(value(m_case->file(QStringLiteral("static")), priority).toInt(), 2);
}

// When a new payment is stored, the ptId it carries is not its own id but that of the check it
// follows. The store gives it a new id and copies the attributes saved under the old one.
void TestPaymentRecords::attributesOfTheCheckAreCopied()
{
    Payment check = payment(QStringLiteral("0001"), 1, 10, 0, true);
    const qlonglong checkId = db()->addPayment(check);
    AttributeList attributes{Attribute(QStringLiteral("receipt"), QStringLiteral("77"))};
    QVERIFY(db()->changePaymentState(checkId, 900, attributes, PaymentResultCode::Success,
                                     PaymentStateCode::PsChecked, QString(), false, 1));
    Payment pay = check;
    pay.onlyCheck = false;
    pay.ptId = checkId;
    const qlonglong payId = db()->addPayment(pay);
    QVERIFY(payId > checkId);
    QCOMPARE(db()->getAttributesById(payId, 1).value(0), attributes.first());
    // With 0 there is no check to copy from, so the otherwise identical payment starts without
    // attributes.
    pay.ptId = 0;
    QVERIFY(db()->getAttributesById(db()->addPayment(pay), 1).isEmpty());
}

// A repeat is tied to its parent by id and operator together, and the link can be followed from
// both ends: isRepayed() on the parent, parentPtId and parentUserId on the child.
void TestPaymentRecords::attributesAndRepeats()
{
    Payment original = payment(QStringLiteral("0001"), 1, 10, 0);
    const qlonglong first = db()->addPayment(original);
    Payment repeat = payment(QStringLiteral("0001"), 1, 10, 0);
    repeat.parentPtId = first;
    repeat.parentUserId = 1;
    const qlonglong second = db()->addPayment(repeat);
    QVERIFY(db()->isRepayed(first, 1));
    QVERIFY(!db()->isRepayed(second, 1));
    // Here -1 is not translated to the active operator as getMaxId() and findPaymentById() do; it
    // is simply an operator that has no such payment.
    QVERIFY(!db()->isRepayed(first, -1)); // compared unchanged
    const FindedPayment child = db()->findPaymentById(second, 1);
    QCOMPARE(child.parentPtId, first);
    QCOMPARE(child.parentUserId, 1);
    QVERIFY(db()->getAttributesById(first, 1).isEmpty());
    // An unknown id gives an empty list, the same answer as a payment without attributes, so the
    // two cannot be told apart by this call.
    QVERIFY(db()->getAttributesById(999, 1).isEmpty());
}

// A check may name a parent, but it does not count as a repetition until it turns into a payment.
// Otherwise a failed check would hide the original from the list of failed payments and it could
// no longer be repeated.
void TestPaymentRecords::checkRepeatsOnlyOnceItPays()
{
    Payment made = payment(QStringLiteral("0001"), 1, 10, 0);
    const qlonglong original = db()->addPayment(made);
    QVERIFY(db()->changePaymentState(original, PaymentStateCode::PsPayError, PaymentResultCode::UnknownError,
                                     QStringLiteral("failed"), 1));
    QList<PaymentStateCode::CodeId> failed{PaymentStateCode::PsPayError};
    // Queries the store again on each call, so it sees the changes made between the calls.
    const auto listed = [&] {
        for (const FindedPayment &found : db()->findPaymentByStatus(failed, false, 1)) {
            if (found.ptId == original)
                return true;
        }
        return false;
    };
    // A refused and an abandoned check of a repetition: the original stays as it was.
    for (PaymentStateCode::CodeId end : {PaymentStateCode::PsCheckError, PaymentStateCode::PsDeleted}) {
        Payment check = payment(QStringLiteral("0001"), 1, 10, 0, true);
        check.parentPtId = original;
        check.parentUserId = 1;
        const qlonglong id = db()->addPayment(check);
        QVERIFY(db()->changePaymentState(id, end, PaymentResultCode::Success, QString(), 1));
        QVERIFY(!db()->isRepayed(original, 1));
        QVERIFY(listed());
        // The ended check is no longer under way, and the failed original is not either, so
        // nothing is found for the provider.
        QVERIFY(db()->findIntermediatePayment(QStringLiteral("0001"), QDate()).isEmpty());
    }
    // A check of a repetition that becomes a payment to pay repeats it.
    Payment check = payment(QStringLiteral("0001"), 1, 10, 0, true);
    check.parentPtId = original;
    check.parentUserId = 1;
    const qlonglong id = db()->addPayment(check);
    QVERIFY(!db()->isRepayed(original, 1));
    // This is the moment the repetition takes effect: the same row, under the same id, stops being
    // a check, the original counts as repeated and leaves the failed list, and the new payment is
    // found as under way.
    db()->resetOnlyCheck(id, 1);
    QVERIFY(db()->isRepayed(original, 1));
    QVERIFY(!listed());
    QCOMPARE(db()->findIntermediatePayment(QStringLiteral("0001"), QDate()).size(), 1);
}

// The provider is rebuilt from the catalogue and the stored values are filled into its fields, so
// a field the catalogue does not know is lost on the way back.
void TestPaymentRecords::rebuildsPayment()
{
    Provider owner = provider(QStringLiteral("0001"));
    Field extra;
    extra.name = QStringLiteral("gone");
    extra.value = QStringLiteral("x");
    owner.appendField(extra);
    const qlonglong id = db()->addPayment(owner, {}, 100, 1, 1, false, PaymentStateCode::PsOk,
                                          PaymentResultCode::Success, false,
                                          QStringLiteral("note"), 0, 0);
    const Payment rebuilt = db()->getPayment(id, 1);
    QCOMPARE(rebuilt.ptId, id);
    // The sum comes back as the full amount with the commission in it, 100, not the 99 to pay.
    QCOMPARE(rebuilt.sum, 100.0);
    QCOMPARE(rebuilt.commission, 1.0);
    QCOMPARE(rebuilt.state, PaymentStateCode::PsOk);
    QCOMPARE(rebuilt.comment, QStringLiteral("note"));
    QCOMPARE(rebuilt.provider.providerId, QStringLiteral("0001"));
    QCOMPARE(rebuilt.provider.fields.size(), 1); // the catalogue's fields; "gone" is dropped
    QCOMPARE(rebuilt.provider.fields.first().value, QStringLiteral("12345"));
    // An unknown id gives a Payment whose ptId is 0, which callers have to test before using it.
    QCOMPARE(db()->getPayment(12345LL, 1).ptId, 0LL);
}

// Traces the box through one refund: 100 cashed in, 130 after the payment, 100 after the refund.
// The full 30 goes back, commission included.
void TestPaymentRecords::refundOnceInOneTransaction()
{
    QCOMPARE(db()->registerCashIn(100.0, QStringLiteral("inspector"), 0, 1), 1);
    Payment paid = payment(QStringLiteral("0001"), 1, 30, 1);
    // addPayment() does not write the id into its argument, and refundPayment() finds the row by
    // ptId, so it has to be assigned here.
    paid.ptId = db()->addPayment(paid);
    QVERIFY(db()->changePaymentState(paid.ptId, PaymentStateCode::PsPayError,
                                     PaymentResultCode::InternalError, QStringLiteral("failed"), 1));
    paid.comment = QString();
    // The stored comment now differs from the empty one in paid. The refund writes the caller's
    // comment over it, while the result code and the error message of the failure are kept.
    QVERIFY(db()->setPaymentComment(paid.ptId, QStringLiteral("before"), 1));

    QVERIFY(db()->refundPayment(paid));
    QCOMPARE(db()->getAmountInCashBox(), 100.0);
    QCOMPARE(db()->getPaymentState(paid.ptId, 1), PaymentStateCode::PsRefunded);
    QCOMPARE(column(*m_case, QStringLiteral("stateId"), paid.ptId, 1).toString(), QStringLiteral("PsRefunded"));
    QCOMPARE(column(*m_case, QStringLiteral("comment"), paid.ptId, 1).toString(), QString());
    QCOMPARE(column(*m_case, QStringLiteral("payResultCode"), paid.ptId, 1).toString(), QStringLiteral("InternalError"));
    QCOMPARE(db()->paymentErrorMessage(paid.ptId, 1), QStringLiteral("failed"));

    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->refundPayment(paid));
    QCOMPARE(db()->getAmountInCashBox(), 100.0);
    // One row each for the cash-in, the payment and the refund; the refused second refund adds
    // none.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 3);
    QVERIFY(texts(capture.messages()).contains(
        QStringLiteral("Error refund payment %1 of user 1: already refunded").arg(paid.ptId)));
}

void TestPaymentRecords::moneyGoesBackOnce_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<QString>("first");  // how its money went back first
    QTest::addColumn<int>("rewritten");  // the state a later write left it in

    using S = PaymentStateCode;
    QTest::newRow("refunded, then pay error") << "0001" << "refund" << int(S::PsPayError);
    QTest::newRow("refunded, then check error") << "0001" << "refund" << int(S::PsCheckError);
    QTest::newRow("refunded, then paid") << "0001" << "refund" << int(S::PsOk);
    QTest::newRow("deleted, then pay error") << "0001" << "delete" << int(S::PsPayError);
    QTest::newRow("payout refunded, then pay error") << "0003" << "refund" << int(S::PsPayError);
}

// The ledger knows that a payment's money went back: a second refund is refused whatever state
// was written over the first one. A payout's own row, cash out when it was stored, is no refund.
void TestPaymentRecords::moneyGoesBackOnce()
{
    QFETCH(QString, providerId);
    QFETCH(QString, first);
    QFETCH(int, rewritten);
    QCOMPARE(db()->registerCashIn(200.0, QStringLiteral("inspector"), 0, 1), 1);
    const bool payout = providerId == QLatin1String("0003");
    Payment paid = payment(providerId, 1, 30, 1);
    // Just the pay-out provider reads this amount; for 0001 the field has no effect on the cash.
    paid.fields = {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("50"))};
    paid.ptId = db()->addPayment(paid);
    QVERIFY(paid.ptId > 0);
    QVERIFY(db()->changePaymentState(paid.ptId, PaymentStateCode::PsPayError, PaymentResultCode::InternalError,
                                     QStringLiteral("failed"), 1));
    if (first == QLatin1String("refund")) {
        QVERIFY(db()->refundPayment(paid));
    } else {
        double returned = 0;
        QVERIFY(db()->deletePayment(paid.ptId, PaymentResultCode::Success, QString(), 1, returned));
        // Deleting a paid payment hands the amount to give back to the caller through the last
        // argument: the full 30.
        QCOMPARE(returned, 30.0);
    }
    const double box = db()->getAmountInCashBox();
    // The ordinary payment goes 200 + 30 - 30 = 200. The pay-out goes 200 - 50 when it is stored,
    // then - 30 when it is refunded, which leaves 120.
    QCOMPARE(box, payout ? 120.0 : 200.0);
    QVERIFY(db()->changePaymentState(paid.ptId, PaymentStateCode::CodeId(rewritten), PaymentResultCode::Success,
                                     QString(), 1));

    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->refundPayment(paid));
    QCOMPARE(db()->getAmountInCashBox(), box);
    // The refusal must not put the refunded state back either; the row keeps what the later write
    // gave it.
    QCOMPARE(int(db()->getPaymentState(paid.ptId, 1)), rewritten);
    QVERIFY(texts(capture.messages()).contains(
        QStringLiteral("Error refund payment %1 of user 1: its money went back already").arg(paid.ptId)));
}

// Covers both sides of the ledger row: a refund stopped before it for lack of cash, and one that
// fails after it, at the state change. Neither may leave a trace.
void TestPaymentRecords::refundRefusedWithoutCash()
{
    Payment paid = payment(QStringLiteral("0001"), 1, 30, 0);
    paid.ptId = db()->addPayment(paid);
    // The box holds one row here, so the update without a condition changes just the current
    // balance. 29.99 is one hundredth short of the 30 to be returned.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE cashbox SET balance = 29.99"), {}));
    paid.comment = QStringLiteral("new");
    QVERIFY(!db()->refundPayment(paid));
    QCOMPARE(db()->getPaymentState(paid.ptId, 1), PaymentStateCode::PsPrepared);
    QVERIFY(column(*m_case, QStringLiteral("comment"), paid.ptId, 1).toString().isEmpty());
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 1);

    // A refund that fails after its ledger row (the state change) leaves no ledger row behind.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")), QStringLiteral("UPDATE cashbox SET balance = 30"), {}));
    QVERIFY(exec(m_case->file(QStringLiteral("base")),
                 {QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF stateId ON payTransaction "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")}).isEmpty());
    QVERIFY(!db()->refundPayment(paid));
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 1);
    QCOMPARE(db()->getAmountInCashBox(), 30.0);
}

// Three kinds of payment that must not be refunded: one never stored, one whose row fails its
// integrity check, and a check. The box is well filled throughout, so lack of cash cannot be the
// reason for the refusals.
void TestPaymentRecords::refundOfUnknownPaymentTakesNoCash()
{
    QCOMPARE(db()->registerCashIn(100.0, QStringLiteral("inspector"), 0, 1), 1);
    Payment ghost = payment(QStringLiteral("0001"), 1, 30, 0);
    ghost.ptId = 77;
    QVERIFY(!db()->refundPayment(ghost));
    QCOMPARE(db()->getAmountInCashBox(), 100.0);

    // A row altered outside the store fails its hash and is no refund either.
    Payment paid = payment(QStringLiteral("0001"), 1, 30, 0);
    paid.ptId = db()->addPayment(paid);
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE payTransaction SET providerId = '0002' WHERE ptId = ?"), {paid.ptId}));
    QVERIFY(!db()->refundPayment(paid));
    // 100 cashed in plus the 30 of the altered payment, whose ledger row stays valid.
    QCOMPARE(db()->getAmountInCashBox(), 130.0);

    // A check took no cash: neither an answer that failed it nor its deletion makes it one to refund.
    Payment check = payment(QStringLiteral("0001"), 1, 40, 0, true);
    check.ptId = db()->addPayment(check);
    QVERIFY(db()->changePaymentState(check.ptId, PaymentStateCode::PsPayError, PaymentResultCode::InternalError,
                                     QStringLiteral("failed"), 1));
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->refundPayment(check));
    // Starts at -1 so that the 0.0 expected below proves that deletePayment() wrote the value.
    double returned = -1;
    QVERIFY(db()->deletePayment(check.ptId, PaymentResultCode::Success, QString(), 1, returned));
    QCOMPARE(returned, 0.0);
    QVERIFY(!db()->refundPayment(check));
    QCOMPARE(db()->getAmountInCashBox(), 130.0);
    QCOMPARE(count(*m_case, QStringLiteral("base"),
                   QStringLiteral("SELECT COUNT(*) FROM cashbox WHERE ptId = %1").arg(check.ptId)), 0);
    QVERIFY(texts(capture.messages()).contains(
        QStringLiteral("Error refund payment %1 of user 1: it is a check, no money was taken").arg(check.ptId)));
}

// Runs the tests under QCoreApplication, without a display. The moc file has to be included after
// the class because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPaymentRecords)
#include "tst_paymentrecords.moc"
