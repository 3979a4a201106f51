// The cash-box ledger: running balance, refusals, cash-ins and encashments in one transaction each,
// the ledger list with its kinds, fiscal numbers, and the marks aligned with the cash service.
#include "memoryappender.h"
#include "paymentcase.h"

#include <QtTest>

using namespace StoreFixture;
using namespace PaymentCase;

// Each test starts with an empty ledger, operator 1 active and three providers. Expected ledger
// ids such as 1 or 4 depend on that: they count the rows the test itself has caused, so an extra
// payment or cash-in early in a test shifts the numbers after it.
class TestCashBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyLedger();
    void cashInAndRefusals_data();
    void cashInAndRefusals();
    void exactCentsLeaveEmptyBox();
    void encashmentPeriods();
    void encashmentRolledBackWhenLedgerFails();
    void encashmentOfTheAmountAccepted();
    void unreadBoxWritesNothing();
    void ledgerListWithKinds();
    void fiscalNumbers();
    void fiscalRecordAlongRepeats();
    void deletionTakesCashBack_data();
    void deletionTakesCashBack();
    void syncedCashIn();
    void syncedEncashment_data();
    void syncedEncashment();
    void unsyncedRows();

private:
    qlonglong pay(const QString &providerId, double sum, const FieldShortInfoList &fields = {});
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
    QString base() const { return m_case->file(QStringLiteral("base")); }
};

void TestCashBox::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(open(*m_case, error), qPrintable(error));
    // The scheme decides what a payment does to the box: "0001" brings cash in, "SEND" brings it
    // in as a transfer sent, and "PAID" hands cash out.
    addProvider(*m_case, QStringLiteral("0001"), 643);
    addProvider(*m_case, QStringLiteral("SEND"), 643, QStringLiteral("CreateMoneyTransfer"));
    addProvider(*m_case, QStringLiteral("PAID"), 643, QStringLiteral("GRANTMONEYTRANSFER"));
}

void TestCashBox::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// Stores a prepared payment of operator 1 without commission and returns its ptId. The store
// writes the matching ledger row itself. For "PAID" the cash comes from the "amount" field if
// there is one, so such calls often pass a sum of 0.
qlonglong TestCashBox::pay(const QString &providerId, double sum, const FieldShortInfoList &fields)
{
    return db()->addPayment(provider(providerId), fields, sum, 0, 1, false, PaymentStateCode::PsPrepared,
                            PaymentResultCode::Success, false, QString(), 0, 0);
}

void TestCashBox::emptyLedger()
{
    QCOMPARE(db()->getAmountInCashBox(), 0.0);
    QCOMPARE(db()->getMaxCashInOperationId(), 0LL);
    QCOMPARE(db()->getMaxEncashmentId(), 0LL);
    // An operation that does not exist comes back as a record with id 0 and an invalid date, so
    // callers have to test the id.
    const CashRefillInfo none = db()->getCashRefillInfo(1);
    QCOMPARE(none.id, 0);
    QVERIFY(!none.postDate.isValid());
    QVERIFY(db()->getCashOperations(QDateTime::currentDateTime(), QDateTime::currentDateTime()).isEmpty());
}

void TestCashBox::cashInAndRefusals_data()
{
    // "result" is the id of the new operation, or 0 for a refused amount. "rows" is the count
    // expected in both the ledger and the table of cash-ins, since the two are written together or
    // not at all.
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("rows");

    QTest::newRow("cash-in") << 150.25 << 1 << 1;
    QTest::newRow("zero") << 0.0 << 0 << 0;
    QTest::newRow("negative") << -5.0 << 0 << 0;
}

void TestCashBox::cashInAndRefusals()
{
    QFETCH(double, amount);
    // The -1 stands for the active operator, which is why the record read back names user 1. The
    // quotes in the inspector's name must survive storing.
    QTEST(db()->registerCashIn(amount, QStringLiteral("Ivanov 'I.'"), 700, -1), "result");
    QTEST(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), "rows");
    QTEST(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM toBoxOperation")), "rows");
    if (amount > 0) {
        const CashRefillInfo info = db()->getCashRefillInfo(1);
        QCOMPARE(info.amount, amount);
        QCOMPARE(info.userId, 1);
        QCOMPARE(info.inspector, QStringLiteral("Ivanov 'I.'"));
        QCOMPARE(info.serverId, 700LL);
        QVERIFY(qAbs(info.postDate.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(db()->getAmountInCashBox(), amount);
        // The ledger row points back to its cash-in through operationId.
        QCOMPARE(value(base(), QStringLiteral("SELECT operationId FROM cashbox WHERE id = 1")).toInt(), 1);
    }
}

void TestCashBox::exactCentsLeaveEmptyBox()
{
    // 0.7 + 0.1 is 0.7999... in binary; paying out 0.80 must still be allowed and leave 0.
    QCOMPARE(db()->registerCashIn(0.7, QStringLiteral("a"), 0, 1), 1);
    QCOMPARE(db()->registerCashIn(0.1, QStringLiteral("a"), 0, 1), 2);
    const qlonglong out = pay(QStringLiteral("PAID"), 0, {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("0.80"))});
    QVERIFY(out > 0);
    QCOMPARE(db()->getAmountInCashBox(), 0.0);
    // Two cash-ins and one pay-out make three rows.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 3);

    // One cent more than the box holds is refused, nothing written.
    QCOMPARE(db()->registerCashIn(10, QStringLiteral("a"), 0, 1), 3);
    Log::MemoryAppender capture(Log::SqlLogger);
    // Asks for 10.01 out of 10.00. The refusal is checked by the message and the unchanged
    // balance.
    pay(QStringLiteral("PAID"), 0, {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("10.01"))});
    QVERIFY(texts(capture.messages()).contains(QStringLiteral("not enough money for cash operation!")));
    QCOMPARE(db()->getAmountInCashBox(), 10.0);
    // Payout fields that are no amount write nothing.
    for (const QString &text : {QString(), QStringLiteral("abc"), QStringLiteral("0")})
        pay(QStringLiteral("PAID"), 5, {FieldShortInfo(QStringLiteral("amount"), text)});
    // Without the field a payout goes out at its sum.
    pay(QStringLiteral("PAID"), 4, {});
    // 10 - 4 = 6. The pay-outs with an empty, a non-numeric or a zero amount took nothing,
    // although each was given a sum of 5: a field that is present but unusable does not fall back
    // to the sum.
    QCOMPARE(db()->getAmountInCashBox(), 6.0);
}

void TestCashBox::encashmentPeriods()
{
    // Empty box: an encashment of 0 with its own ledger row.
    QCOMPARE(db()->registerEncashment(QStringLiteral("collector"), 0, 1), 1);
    // The encashment's own ledger row is number 1, so the period starts and ends there.
    QCOMPARE(value(base(), QStringLiteral("SELECT amount || '/' || startCBop || '/' || endCBop FROM encashment "
                                          "WHERE ecId = 1")).toString(), QStringLiteral("0.0/1/1"));
    QCOMPARE(value(base(), QStringLiteral("SELECT encId FROM cashbox WHERE id = 1")).toInt(), 1);

    pay(QStringLiteral("0001"), 40);
    // Cash-ins have their own numbering, so this one is 1 although it is the third ledger row. It
    // belongs to operator 2, yet counts towards the same box: 40 + 60 = 100.
    QCOMPARE(db()->registerCashIn(60, QStringLiteral("i"), 0, 2), 1);
    QCOMPARE(db()->getAmountInCashBox(), 100.0);
    QCOMPARE(db()->registerEncashment(QStringLiteral("collector"), 55, -1), 2);
    QCOMPARE(db()->getAmountInCashBox(), 0.0);
    // The period runs from 2, one past the end of the first encashment, to 4, the new encashment's
    // own row. Rows 2 and 3 are the payment and the cash-in. The -1 passed as user is stored as
    // operator 1.
    QCOMPARE(value(base(), QStringLiteral("SELECT amount || '/' || startCBop || '/' || endCBop || '/' || "
                                          "serverEcId || '/' || userId FROM encashment WHERE ecId = 2")).toString(),
             QStringLiteral("100.0/2/4/55/1"));
    // Nothing between two encashments: the period is the encashment's own row.
    QCOMPARE(db()->registerEncashment(QStringLiteral("collector"), 0, 1), 3);
    QCOMPARE(value(base(), QStringLiteral("SELECT startCBop = endCBop FROM encashment WHERE ecId = 3")).toInt(), 1);
    QCOMPARE(db()->getMaxEncashmentId(), 3LL);
}

// Triggers make one insert fail at a time, to show that an encashment and its ledger row are
// written together or not at all. The result tells which one failed: -1 for the ledger, -2 for the
// encashment table.
void TestCashBox::encashmentRolledBackWhenLedgerFails()
{
    QCOMPARE(db()->registerCashIn(60, QStringLiteral("i"), 0, 1), 1);
    // The condition on encId limits the refusal to ledger rows of encashments, so it is the
    // encashment and nothing else that fails here.
    QVERIFY(exec(base(), {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cashbox WHEN NEW.encId > 0 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")}).isEmpty());
    Log::MemoryAppender capture(Log::SqlLogger);
    QCOMPARE(db()->registerEncashment(QStringLiteral("collector"), 0, 1), -1);
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM encashment")), 0);
    QVERIFY(texts(capture.messages()).join('\n').contains(QStringLiteral("Error insert record to cashbox table: error in query '")));
    QVERIFY(exec(base(), {QStringLiteral("DROP TRIGGER refuse"),
                          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON encashment "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")}).isEmpty());
    QCOMPARE(db()->registerEncashment(QStringLiteral("collector"), 0, 1), -2);
    // The full 60 is still there, so no ledger row was left behind by the encashment that failed.
    QCOMPARE(db()->getAmountInCashBox(), 60.0);
    // The same check for a cash-in: its ledger row is refused, and the highest operation id stays
    // 1, so the cash-in record is gone too.
    QVERIFY(exec(base(), {QStringLiteral("DROP TRIGGER refuse"),
                          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cashbox WHEN NEW.operationId > 0 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")}).isEmpty());
    QCOMPARE(db()->registerCashIn(5, QStringLiteral("i"), 0, 1), -1);
    QCOMPARE(db()->getMaxCashInOperationId(), 1LL);
}

// The amount the cash service accepted leaves the box, whatever came in or went out since; a box
// left short by that says so instead of the encashment differing from the service's.
void TestCashBox::encashmentOfTheAmountAccepted()
{
    QCOMPARE(db()->registerCashIn(100, QStringLiteral("i"), 0, 1), 1);
    pay(QStringLiteral("0001"), 50);
    // This overload takes the amount as its first argument. The box holds 100 + 50 = 150, of which
    // exactly the accepted 100 leaves, and the later 50 stays.
    QCOMPARE(db()->registerEncashment(100, QStringLiteral("collector"), 41, -1), 1);
    QCOMPARE(db()->getAmountInCashBox(), 50.0);
    // The join shows that both tables hold the same amount and that the period ends at the
    // encashment's own ledger row. The last part is a comparison, which SQLite gives as 1 when
    // true.
    QCOMPARE(value(base(), QStringLiteral("SELECT e.amount || '/' || c.amount || '/' || (e.endCBop = c.id) FROM "
                                          "encashment e JOIN cashbox c ON c.encId = e.ecId WHERE e.ecId = 1")).toString(),
             QStringLiteral("100.0/100.0/1"));

    Log::MemoryAppender capture(Log::SqlLogger);
    // Takes 80 from a box holding 50. The encashment is still recorded, the balance becomes -30,
    // and the message tells why.
    QCOMPARE(db()->registerEncashment(80, QStringLiteral("collector"), 42, -1), 2);
    QCOMPARE(db()->getAmountInCashBox(), -30.0);
    QVERIFY(texts(capture.messages()).contains(QStringLiteral(
        "Encashment 2 takes out 80.00 while the cash box holds 50.00: cash went out after the encashment was reported")));
    // Nothing goes out of a box the books show short; what comes in makes it less short.
    pay(QStringLiteral("PAID"), 0, {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("1"))});
    QCOMPARE(db()->getAmountInCashBox(), -30.0);
    // Money coming in is accepted while the balance is negative: -30 + 10 = -20, then + 5 = -15,
    // then + 15 = 0.
    QVERIFY(pay(QStringLiteral("0001"), 10) > 0);
    QCOMPARE(db()->getAmountInCashBox(), -20.0);
    QCOMPARE(db()->registerCashIn(5, QStringLiteral("i"), 0, 1), 2);
    QCOMPARE(db()->getAmountInCashBox(), -15.0);
    QCOMPARE(db()->registerCashIn(15, QStringLiteral("i"), 0, 1), 3);
    QCOMPARE(db()->getAmountInCashBox(), 0.0);
}

// A box that could not be read is no empty box: no ledger row is carried on from it, and the
// read says it failed.
void TestCashBox::unreadBoxWritesNothing()
{
    QCOMPARE(db()->registerCashIn(540, QStringLiteral("i"), 0, 1), 1);
    // Kept for the refund below, which needs a stored payment that brought cash in.
    const qlonglong paid = pay(QStringLiteral("0001"), 40);
    QVERIFY(paid > 0);
    QCOMPARE(db()->getAmountInCashBox(), 580.0);
    // From here until restoreLedger the balance cannot be read. Everything between the two has to
    // be refused without leaving a row.
    QVERIFY2(spoilLedgerBalance(base()).isEmpty(), "ledger not spoilt");
    Log::MemoryAppender capture(Log::SqlLogger);
    // Starts at -1 to show that a failed read sets the amount to 0. Only the return value tells an
    // unread box from an empty one.
    double amount = -1;
    QVERIFY(!db()->readAmountInCashBox(amount));
    QCOMPARE(amount, 0.0);
    QVERIFY(texts(capture.messages()).join('\n').contains(QStringLiteral("Error find getAmountInCashBox: error in query: ")));

    // The calls that follow cover the ways to a ledger row: cash-in, payment, pay-out, refund and
    // both forms of encashment.
    QCOMPARE(db()->registerCashIn(100, QStringLiteral("i"), 0, 1), -1);
    pay(QStringLiteral("0001"), 60);
    pay(QStringLiteral("PAID"), 0, {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("10"))});
    Payment refund = payment(QStringLiteral("0001"), 1, 40, 0);
    refund.ptId = paid;
    QVERIFY(!db()->refundPayment(refund));
    QVERIFY(db()->registerEncashment(QStringLiteral("collector"), 0, 1) < 0);
    QVERIFY(db()->registerEncashment(580, QStringLiteral("collector"), 0, 1) < 0);
    QVERIFY(texts(capture.messages()).contains(QStringLiteral("The cash in the box could not be read: no cash-box row is written")));

    QVERIFY2(restoreLedger(base()).isEmpty(), "ledger not restored");
    // The two rows are the cash-in of 540 and the payment of 40 made before the ledger was spoilt,
    // so none of the refused calls left anything.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 2);
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM toBoxOperation")), 1);
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM encashment")), 0);
    QCOMPARE(db()->getAmountInCashBox(), 580.0);
    QVERIFY(db()->readAmountInCashBox(amount));
    QCOMPARE(amount, 580.0);
}

// Fills ledger rows 1 to 7 in a known order: cash-in, payment, transfer sent, pay-out, refund of
// the transfer, refund of the payment, encashment. The transfer is refunded first, so it owns row
// 5 and the payment row 6.
void TestCashBox::ledgerListWithKinds()
{
    QCOMPARE(db()->registerCashIn(500, QStringLiteral("i"), 0, 1), 1);
    const qlonglong accepted = pay(QStringLiteral("0001"), 10);
    const qlonglong sent = pay(QStringLiteral("SEND"), 20);
    const qlonglong paid = pay(QStringLiteral("PAID"), 0, {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("30"))});
    Payment refund = payment(QStringLiteral("SEND"), 1, 20, 0);
    refund.ptId = sent;
    QVERIFY(db()->refundPayment(refund));
    Payment back = payment(QStringLiteral("0001"), 1, 10, 0);
    back.ptId = accepted;
    QVERIFY(db()->refundPayment(back));
    QVERIFY(db()->registerEncashment(QStringLiteral("c"), 0, 1) > 0);
    // A row of another day stays out of today's list.
    QVERIFY(exec(base(), {QStringLiteral("UPDATE cashbox SET postDate = '2020-01-01 10:00:00' WHERE id = 1")}).isEmpty());

    // Both ends are the same moment, yet the whole day is listed: the range counts in days, and
    // the times in it play no part.
    const QDateTime now = QDateTime::currentDateTime();
    const QList<CashOperation> list = db()->getCashOperations(now, now);
    QStringList kinds;
    // Puts each row into one text of id, kind, direction and payment, so "5:1:out" is row 5, money
    // given back, leaving the box. The list runs from the newest row to the oldest, and the
    // encashment has payment 0.
    for (const CashOperation &operation : list)
        kinds << QStringLiteral("%1:%2:%3:%4").arg(operation.id).arg(int(operation.type))
                     .arg(operation.toBox ? "in" : "out").arg(operation.ptId);
    // The transfer's money given back is listed as money given back, not as a second transfer sent.
    QCOMPARE(kinds, (QStringList{QStringLiteral("7:5:out:0"), QStringLiteral("6:1:out:%1").arg(accepted),
                                 QStringLiteral("5:1:out:%1").arg(sent), QStringLiteral("4:3:out:%1").arg(paid),
                                 QStringLiteral("3:2:in:%1").arg(sent), QStringLiteral("2:0:in:%1").arg(accepted)}));
    QCOMPARE(list.first().balance, 0.0);
    QCOMPARE(list.last().amount, 10.0);
    // The row was moved to 10:00 on that day, and asking with 23:00 still finds it.
    const QDateTime old(QDate(2020, 1, 1), QTime(23, 0));
    QCOMPARE(db()->getCashOperations(old, old).size(), 1);
    QCOMPARE(int(db()->getCashOperations(old, old).first().type), int(sitMoneyAdded));
    QVERIFY(db()->getCashOperations(now, old).isEmpty());
}

void TestCashBox::fiscalNumbers()
{
    // Both start at 9 to show that a look-up without a result sets them to 0, so no number of an
    // earlier payment is carried over.
    qint32 session = 9;
    qint32 document = 9;
    QVERIFY(!db()->getFiscalPayment(5, 1, session, document));
    QCOMPARE(session, 0);
    QCOMPARE(document, 0);
    QVERIFY(db()->addFiscalPayment(5, 1, 12, 345));
    Log::MemoryAppender capture(Log::SqlLogger);
    // A payment keeps its first fiscal record: the second is refused, and 12 and 345 are still
    // read afterwards.
    QVERIFY(!db()->addFiscalPayment(5, 1, 13, 346));
    QVERIFY(texts(capture.messages()).value(0).startsWith(QStringLiteral("Error add command: \"")));
    QVERIFY(db()->getFiscalPayment(5, 1, session, document));
    QCOMPARE(session, 12);
    QCOMPARE(document, 345);
    // The same ptId under another operator is another payment, so nothing is found.
    QVERIFY(!db()->getFiscalPayment(5, 2, session, document));
}

void TestCashBox::fiscalRecordAlongRepeats()
{
    // 1 registered; 2 repeats 1, 3 repeats 2; 4 is a payment of its own without a record.
    QVERIFY(db()->addFiscalPayment(1, 1, 7, 70));
    // The values are bound as child, then parent, so {2, 1} makes payment 2 a repetition of
    // payment 1.
    const QString link = QStringLiteral("INSERT INTO repay (ptId, userId, parentPtId, parentUserId) VALUES (?, 1, ?, 1)");
    QVERIFY(execBound(base(), link, {2, 1}));
    QVERIFY(execBound(base(), link, {3, 2}));
    qint32 session = 0;
    qint32 document = 0;
    // Payment 3 has no record and neither has its parent 2, so the look-up has to climb two links
    // to reach payment 1.
    for (qlonglong id : {1, 2, 3}) {
        QVERIFY(db()->getFiscalPayment(id, 1, session, document));
        QCOMPARE(session, 7);
        QCOMPARE(document, 70);
    }
    QVERIFY(!db()->getFiscalPayment(4, 1, session, document));
    QCOMPARE(document, 0);
    // A repetition with a record of its own is its own; a parent never takes its child's.
    QVERIFY(db()->addFiscalPayment(3, 1, 8, 80));
    // Payment 3 now answers with its own 80 and no longer climbs, while payment 2 still gets 70
    // from payment 1.
    QVERIFY(db()->getFiscalPayment(3, 1, session, document));
    QCOMPARE(document, 80);
    QVERIFY(db()->getFiscalPayment(2, 1, session, document));
    QCOMPARE(document, 70);
    // Damaged links that run in a circle end.
    QVERIFY(execBound(base(), link, {5, 6}));
    // Closes the circle: 5 leads to 6 and 6 back to 5, neither with a record. The look-up must end
    // with "not found" and not go round without end.
    QVERIFY(execBound(base(), link, {6, 5}));
    QVERIFY(!db()->getFiscalPayment(5, 1, session, document));
}

void TestCashBox::deletionTakesCashBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("returned"); // what leaves the cash box with the deletion
    QTest::addColumn<double>("box");      // the cash box afterwards
    QTest::addColumn<bool>("deleted");
    // Each case starts with 10 in the box. The payment makes it 35.5, and deleting it takes 25.5
    // out again, leaving 10.
    QTest::newRow("payment") << "payment" << 25.5 << 10.0 << true;
    // The pay-out leaves 10 - 4 = 6. Deleting it brings the 4 back, so the amount returned is
    // negative.
    QTest::newRow("pay-out: its cash comes back in") << "payout" << -4.0 << 10.0 << true;
    QTest::newRow("check: no cash") << "check" << 0.0 << 10.0 << true;
    // The 25.5 in the box came from the parent, which is not deleted, so the box stays at 10 +
    // 25.5 = 35.5.
    QTest::newRow("repetition: the cash is its parent's") << "repeat" << 0.0 << 35.5 << true;
    QTest::newRow("deleted already") << "twice" << 0.0 << 10.0 << false;
    QTest::newRow("refunded") << "refunded" << 0.0 << 10.0 << false;
    // The encashment has emptied the box, so 25.5 cannot be taken out and the deletion is refused
    // as a whole.
    QTest::newRow("its cash is gone from the box") << "encashed" << 0.0 << 0.0 << false;
    QTest::newRow("not stored") << "none" << 0.0 << 10.0 << false;
}

void TestCashBox::deletionTakesCashBack()
{
    QFETCH(QString, kind);
    QVERIFY(db()->registerCashIn(10, QStringLiteral("inspector"), 0, 1) > 0);
    qlonglong id = 0;
    if (kind == QLatin1String("payout")) {
        id = pay(QStringLiteral("PAID"), 0, {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("4.00"))});
    } else if (kind == QLatin1String("check") || kind == QLatin1String("repeat")) {
        Payment made = payment(QStringLiteral("0001"), 1, 25.5, 0, kind == QLatin1String("check"));
        if (kind == QLatin1String("repeat")) {
            // The parent is an ordinary payment and brings in the cash. The repetition made
            // afterwards adds no cash of its own.
            made.parentPtId = pay(QStringLiteral("0001"), 25.5);
            made.parentUserId = 1;
        }
        id = db()->addPayment(made);
    } else if (kind != QLatin1String("none")) {
        id = pay(QStringLiteral("0001"), 25.5);
    }
    if (kind == QLatin1String("twice")) {
        double first = 0;
        QVERIFY(db()->deletePayment(id, PaymentResultCode::Success, QString(), 1, first));
    }
    if (kind == QLatin1String("refunded")) {
        // Read back from the store, so the refund carries the values the payment was stored with.
        Payment refund = db()->getPayment(id, 1);
        QVERIFY(db()->refundPayment(refund));
    }
    if (kind == QLatin1String("encashed"))
        QVERIFY(db()->registerEncashment(QStringLiteral("collector"), 0, 1) > 0);
    const double before = db()->getAmountInCashBox();
    // Starts at -1, so the 0 expected from refused deletions must have been set by the call.
    double returned = -1;
    // Payment 99 does not exist and stands for the "not stored" case.
    QTEST(db()->deletePayment(kind == QLatin1String("none") ? 99 : id, PaymentResultCode::RequestError,
                              QStringLiteral("operation timeout"), 1, returned),
          "deleted");
    QTEST(returned, "returned");
    QTEST(db()->getAmountInCashBox(), "box");
    QFETCH(bool, deleted);
    if (deleted) {
        QCOMPARE(column(*m_case, QStringLiteral("stateId"), id, 1).toString(), QStringLiteral("PsDeleted"));
        QCOMPARE(column(*m_case, QStringLiteral("errorMsg"), id, 1).toString(), QStringLiteral("operation timeout"));
        QCOMPARE(db()->findPaymentById(id, 1).result, PaymentResultCode::RequestError);
    } else {
        // A refused deletion must not move any cash. For the encashed case the payment must also
        // keep its state, so that it is not marked deleted while its cash remains unreturned.
        QCOMPARE(db()->getAmountInCashBox(), before);
        if (kind == QLatin1String("encashed"))
            QCOMPARE(column(*m_case, QStringLiteral("stateId"), id, 1).toString(), QStringLiteral("PsPrepared"));
    }
}

void TestCashBox::syncedCashIn()
{
    // Operation 57 is known only to the service. A placeholder with an amount of 0 takes its
    // number, so the next local cash-in becomes 58 and does not reuse a number already given.
    db()->updateLastSyncedCashIn(57, 900);
    const CashRefillInfo placeholder = db()->getCashRefillInfo(57);
    QCOMPARE(placeholder.inspector, QStringLiteral("sync record"));
    QCOMPARE(placeholder.amount, 0.0);
    QCOMPARE(placeholder.userId, 0);
    QCOMPARE(placeholder.serverId, 900LL);
    QCOMPARE(db()->registerCashIn(5, QStringLiteral("i"), 0, 1), 58);
    db()->updateLastSyncedCashIn(58, 901);
    // Neither call adds a record: 58 exists already, and 10 lies below the highest number. That
    // leaves two, 57 and 58.
    db()->updateLastSyncedCashIn(10, 902);
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM toBoxOperation")), 2);
    // The ledger holds no row for a placeholder.
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM cashbox")), 1);
}

void TestCashBox::syncedEncashment_data()
{
    // "byPayments" passes the service's numbers of the first and last payment of the period.
    // "ownRow" puts a ledger row for encashment 7 in place beforehand.
    QTest::addColumn<bool>("byPayments");
    QTest::addColumn<bool>("ownRow");
    QTest::newRow("bounds from the payments") << true << false;
    QTest::newRow("no payments, no row of its own") << false << false;
    QTest::newRow("no payments, its own ledger row") << false << true;
}

void TestCashBox::syncedEncashment()
{
    QFETCH(bool, byPayments);
    QFETCH(bool, ownRow);
    const qlonglong first = pay(QStringLiteral("0001"), 10);
    const qlonglong last = pay(QStringLiteral("0001"), 20);
    pay(QStringLiteral("0001"), 30);
    // Gives payments 1, 2 and 3 the service numbers 1001, 1002 and 1003, by which the bounds below
    // are looked up.
    QVERIFY(execBound(base(), QStringLiteral("UPDATE payTransaction SET serverPtId = ptId + 1000"), {}));
    if (ownRow)
        QVERIFY(execBound(base(), QStringLiteral("INSERT INTO cashbox (id, amount, toBox, ptId, operationId, encId, "
                                                 "userId, postDate, balance) VALUES (10, 0, 0, 0, 0, 7, 1, "
                                                 "datetime('now','localtime'), 60)"), {}));
    db()->updateLastSyncedEncashment(7, 800, byPayments ? int(first + 1000) : 0,
                                     byPayments ? int(last + 1000) : 0);
    const QList<QVariantList> row = rows(base(), QStringLiteral("SELECT startCBop, endCBop, serverEcId, inspector, "
                                                                "amount, userId FROM encashment WHERE ecId = 7"));
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toInt(), byPayments ? 1 : 0);
    // With payments, 1001 and 1002 lead to ledger rows 1 and 2. Without them the start is 0, and
    // the end is the encashment's own row, 10, if there is one, otherwise 0.
    QCOMPARE(row[0][1].toInt(), byPayments ? 2 : (ownRow ? 10 : 0));
    QCOMPARE(row[0][2].toLongLong(), 800LL);
    QCOMPARE(row[0][3].toString(), QStringLiteral("sync record"));
    // The encashment is already there, so a second call adds no further row.
    db()->updateLastSyncedEncashment(7, 801, 0, 0);
    QCOMPARE(count(*m_case, QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM encashment")), 1);

    // The next encashment continues the numbering and starts after the placeholder's period.
    QCOMPARE(db()->registerEncashment(QStringLiteral("c"), 0, 1), 8);
    // The start is one past the placeholder's end: 2 gives 3, so the third payment falls into the
    // new period, 10 gives 11 and 0 gives 1.
    QCOMPARE(value(base(), QStringLiteral("SELECT startCBop FROM encashment WHERE ecId = 8")).toInt(),
             byPayments ? 3 : (ownRow ? 11 : 1));
}

void TestCashBox::unsyncedRows()
{
    qint32 user = 9;
    int id = 9;
    double amount = 9;
    QString inspector;
    QVERIFY(!db()->getCashInForSync(user, id, amount, inspector));
    QCOMPARE(id, 0);
    // This placeholder already has a service number, so it must not be offered for sending. It
    // also moves the next local cash-in to number 4.
    db()->updateLastSyncedCashIn(3, 300);
    QCOMPARE(db()->registerCashIn(7.5, QStringLiteral("first"), 0, 2), 4);
    QCOMPARE(db()->registerCashIn(2.5, QStringLiteral("second"), 0, 1), 5);
    // The oldest cash-in without a service number comes first, whoever made it: this one belongs
    // to operator 2 while operator 1 is active.
    QVERIFY(db()->getCashInForSync(user, id, amount, inspector));
    QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(user).arg(id).arg(amount).arg(inspector),
             QStringLiteral("2/4/7.5/first"));
    QVERIFY(db()->updateCashIn(4, 301));
    // There is no cash-in 404, yet the call returns true. Success does not prove that a record was
    // marked.
    QVERIFY(db()->updateCashIn(404, 1));
    QVERIFY(db()->getCashInForSync(user, id, amount, inspector));
    QCOMPARE(id, 5);

    Encashment found;
    QVERIFY(!db()->getEncashmentForSync(found));
    QCOMPARE(db()->registerEncashment(QStringLiteral("one"), 0, 1), 1);
    QCOMPARE(db()->registerEncashment(QStringLiteral("two"), 0, 1), 2);
    QVERIFY(db()->getEncashmentForSync(found));
    QCOMPARE(found.ecId, 1);
    QCOMPARE(found.inspector, QStringLiteral("one"));
    // Marking encashment 1 with its service number takes it out of the queue, so the next request
    // gets 2. Without this step the same one would be offered again.
    QVERIFY(db()->updateEncashment(1, 99));
    QVERIFY(db()->getEncashmentForSync(found));
    QCOMPARE(found.ecId, 2);
}

QTEST_GUILESS_MAIN(TestCashBox)
#include "tst_cashbox.moc"
