// Statistics and encashment summaries from the ledger: each row counted as what it is, income
// minus expense what the period added to the box, no fee of money given back, the encashment's
// own row never a cash-in, and the current period.
#include "paymentcase.h"

#include <QtTest>

using namespace StoreFixture;
using namespace PaymentCase;

// Each test plays a short cash history through the store (cash-ins, payments, refunds, deletions,
// an encashment) and compares the reported totals with sums worked out by hand. A new store is
// built before each test and each data row and deleted after it, so ledger and payment ids start
// at 1 and can be written as constants. The statistics are nested by operator and then by kind,
// and tests read them through a helper that prints count and amount as one string. Expected ids
// depend on the order of calls, so inserting or moving a step shifts the numbers checked later.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void kindsPerOperator();
    void cashStateAddsUp_data();
    void cashStateAddsUp();
    void storedEncashment();
    void missingEncashment();
    void currentStateWithoutEncashment();
    void emptyLedger();

private:
    // Returns the new payment's id, which a later refund needs as its ptId. The operator defaults
    // to 1; a payment by operator 2 is preceded here by setActiveUser(2).
    qlonglong pay(const QString &providerId, double sum, double commission, qint32 userId = 1);
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
};

void TestStatistics::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(open(*m_case, error), qPrintable(error));
    for (const QString &id : {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")})
        addProvider(*m_case, id, 643);
    addProvider(*m_case, QStringLiteral("SEND"), 643, QStringLiteral("CreateMoneyTransfer"));
    addProvider(*m_case, QStringLiteral("PAID"), 643, QStringLiteral("GrantMoneyTransfer"));
}

void TestStatistics::cleanup()
{
    // The store belongs to one test only; leaving it alive would leak it when init() assigns the
    // next one.
    delete m_case;
    m_case = nullptr;
}

qlonglong TestStatistics::pay(const QString &providerId, double sum, double commission, qint32 userId)
{
    return db()->addPayment(provider(providerId), {}, sum, commission, userId, false,
                            PaymentStateCode::PsPrepared, PaymentResultCode::Success, false, QString(), 0, 0);
}

// Gives one cell as "count x amount", so that both are checked in one comparison: three payments
// of 10, 20 and 30 read "3x60". Because value() yields a default entry for a missing operator or
// kind, this cannot tell a missing entry from a default one; absence is tested with contains() or
// isEmpty() instead.
static QString item(const Statistic &statistic, int userId, StatisticItemType type)
{
    const StatisticItem entry = statistic.value(userId).value(type);
    return QStringLiteral("%1x%2").arg(entry.count).arg(entry.amount);
}

void TestStatistics::kindsPerOperator()
{
    // The returned number is the cash-in's own operation id, which is counted apart from the
    // ledger row ids and comes back below as minOperationId and maxOperationId.
    QCOMPARE(db()->registerCashIn(100, QStringLiteral("i"), 0, 1), 1);
    const qlonglong first = pay(QStringLiteral("0001"), 10, 1);
    pay(QStringLiteral("0002"), 20, 2);
    const qlonglong third = pay(QStringLiteral("0003"), 30, 3);
    const qlonglong sent = pay(QStringLiteral("SEND"), 40, 0);
    Payment refund = payment(QStringLiteral("SEND"), 1, 40, 0);
    // The refund is tied to its payment through ptId, so the id kept from pay() has to be put into
    // the freshly built object first.
    refund.ptId = sent;
    QVERIFY(db()->refundPayment(refund));
    Payment back = payment(QStringLiteral("0003"), 1, 30, 3);
    back.ptId = third;
    QVERIFY(db()->refundPayment(back));
    // A repetition takes no cash of its own; its refund hands back the money of the payment it
    // repeats, and that payment's fee with it.
    Payment repeat = payment(QStringLiteral("0001"), 1, 10, 1);
    repeat.parentPtId = first;
    repeat.parentUserId = 1;
    repeat.ptId = db()->addPayment(repeat);
    QVERIFY(repeat.ptId > 0);
    QVERIFY(db()->refundPayment(repeat));
    // Operator 2 adds a payment in the same period and operator 1 is made active again, since the
    // summary's userId and otherUsersAmount depend on who is active when it is read.
    QVERIFY(db()->setActiveUser(2));
    pay(QStringLiteral("0001"), 7, 0.5, 2);
    QVERIFY(db()->setActiveUser(1));

    const Statistic current = db()->getCurrentStatistic();
    QCOMPARE(item(current, 1, sitPaymentAccepted), QStringLiteral("3x60"));
    // The transfer given back is money given back, not a second transfer sent.
    QCOMPARE(item(current, 1, sitTransferSent), QStringLiteral("1x40"));
    // The three refunds are the transfer's 40, the 30 of the third payment and the 10 handed back
    // through the repetition, 80 in all.
    QCOMPARE(item(current, 1, sitPaymentRefunded), QStringLiteral("3x80"));
    QCOMPARE(item(current, 1, sitMoneyAdded), QStringLiteral("1x100"));
    QCOMPARE(item(current, 2, sitPaymentAccepted), QStringLiteral("1x7"));

    const Encashment state = db()->getEncashmentInfoForCurrentState(true);
    // Nine ledger rows: the cash-in, three payments, the transfer, three refunds and operator 2's
    // payment. The repetition itself adds no row; otherwise the last id would be 10.
    QCOMPARE(state.startCBop, 1LL);
    QCOMPARE(state.endCBop, 9LL);
    // 100 + 10 + 20 + 30 + 40 + 7 comes in and 40 + 30 + 10 goes out, which leaves 127. Fees are
    // not added on top of these amounts.
    QCOMPARE(state.amount, 127.0);
    QCOMPARE(state.statistic.totalSumm(true) - state.statistic.totalSumm(false), 127.0);
    QCOMPARE(state.userId, 1);
    QCOMPARE(state.ecId, 0);
    // Fees of every operator's payments taken in and kept: 2 + 0.5; the fee of the refunded 30
    // and of the 10 whose repetition was refunded went back with their money.
    QCOMPARE(state.commission, 2.5);
    // Operator 1 is active, so only operator 2's payment of 7 counts as other operators' money,
    // although the amount above covers both.
    QCOMPARE(state.otherUsersAmount, 7.0);
    // The range covers the active operator's payments: operator 1 made four and one repetition,
    // ids 1 to 5, and operator 2's payment does not widen it.
    QCOMPARE(state.minPtId, 1LL);
    QCOMPARE(state.maxPtId, 5LL); // the id range takes every payment row, repeats too
    QCOMPARE(state.minOperationId, 1);
    QCOMPARE(state.maxOperationId, 1);
    QCOMPARE(item(state.statistic, 1, sitPaymentAccepted), QStringLiteral("3x60"));
    // The flag decides whether the per-operator breakdown is filled in; with false it stays empty
    // even though the period has rows.
    QVERIFY(db()->getEncashmentInfoForCurrentState(false).statistic.isEmpty());
}

// Each case starts with a cash-in of 100.00; the rows are the summary's ("kind:count x amount"),
// the list the ledger list's kinds, newest first.
void TestStatistics::cashStateAddsUp_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("commission");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<double>("income");
    QTest::addColumn<double>("expense");
    QTest::addColumn<double>("fee");
    QTest::addColumn<QString>("listed");

    // Refunding a transfer keeps its row as income and adds a refund row as expense: 100 + 42 =
    // 142 in, 42 out, and the fee of 2 drops to 0. Deleting it, in the next case, must give the
    // same figures.
    QTest::newRow("transfer sent, refunded") << "SEND" << 42.0 << 2.0 << "refund"
                                            << "1:1x42 2:1x42 4:1x100" << 142.0 << 42.0 << 0.0 << "1 2 4";
    QTest::newRow("transfer sent, deleted") << "SEND" << 42.0 << 2.0 << "delete"
                                           << "1:1x42 2:1x42 4:1x100" << 142.0 << 42.0 << 0.0 << "1 2 4";
    QTest::newRow("transfer sent, kept") << "SEND" << 42.0 << 2.0 << QString() << "2:1x42 4:1x100" << 142.0 << 0.0 << 2.0
                                        << "2 4";
    // A deleted pay-out leaves two ledger rows of kind 3 that cancel each other, so the list shows
    // "3 3 4" while the summary has no kind 3 entry and the expense is 0.
    QTest::newRow("pay-out, deleted") << "PAID" << 50.0 << 0.0 << "delete" << "4:1x100" << 100.0 << 0.0 << 0.0
                                     << "3 3 4";
    QTest::newRow("pay-out, kept") << "PAID" << 50.0 << 0.0 << QString() << "3:1x50 4:1x100" << 100.0 << 50.0 << 0.0
                                  << "3 4";
    QTest::newRow("payment, refunded") << "0001" << 33.0 << 3.0 << "refund" << "0:1x33 1:1x33 4:1x100" << 133.0 << 33.0
                                      << 0.0 << "1 0 4";
    QTest::newRow("payment, deleted") << "0001" << 33.0 << 3.0 << "delete" << "0:1x33 1:1x33 4:1x100" << 133.0 << 33.0
                                     << 0.0 << "1 0 4";
    QTest::newRow("payment, kept") << "0001" << 33.0 << 3.0 << QString() << "0:1x33 4:1x100" << 133.0 << 0.0 << 3.0
                                  << "0 4";
}

void TestStatistics::cashStateAddsUp()
{
    QFETCH(QString, providerId);
    QFETCH(double, sum);
    QFETCH(double, commission);
    QFETCH(QString, ending);
    QCOMPARE(db()->registerCashIn(100, QStringLiteral("i"), 0, 1), 1);
    Payment made = payment(providerId, 1, sum, commission);
    // A pay-out is stored with sum 0 and names its money in the "amount" field, written with two
    // decimals, such as "50.00". The expected "3:1x50" therefore shows that the ledger takes the
    // amount from that field.
    if (providerId == QLatin1String("PAID")) {
        made.sum = 0;
        made.fields << FieldShortInfo(QStringLiteral("amount"), QString::number(sum, 'f', 2));
    }
    made.ptId = db()->addPayment(made);
    QVERIFY(made.ptId > 0);
    made.sum = sum;
    if (ending == QLatin1String("refund")) {
        QVERIFY(db()->refundPayment(made));
    } else if (ending == QLatin1String("delete")) {
        double returned = 0;
        QVERIFY(db()->deletePayment(made.ptId, PaymentResultCode::Success, QString(), 1, returned));
    }

    // An empty ending falls through both branches above, so the payment is kept and its fee still
    // counts here.
    const Encashment state = db()->getEncashmentInfoForCurrentState(true);
    QStringList rows;
    for (const StatisticItem &entry : state.statistic.getSummaryItems())
        rows << QStringLiteral("%1:%2x%3").arg(int(entry.type)).arg(entry.count).arg(entry.amount);
    QTEST(rows.join(QLatin1Char(' ')), "rows");
    QTEST(state.statistic.totalSumm(true), "income");
    QTEST(state.statistic.totalSumm(false), "expense");
    QTEST(state.commission, "fee");
    // Three figures have to agree: income minus expense, the period's amount, and the box content
    // the store reports. For the refunded transfer that is 142 - 42 = 100.
    QCOMPARE(state.statistic.totalSumm(true) - state.statistic.totalSumm(false), state.amount);
    QCOMPARE(db()->getAmountInCashBox(), state.amount);
    QStringList listed;
    // Taken after the ledger rows were written, so that the one-day window ending now reaches the
    // newest of them.
    const QDateTime now = QDateTime::currentDateTime();
    for (const CashOperation &operation : db()->getCashOperations(now.addDays(-1), now))
        listed << QString::number(int(operation.type));
    QTEST(listed.join(QLatin1Char(' ')), "listed");
}

void TestStatistics::storedEncashment()
{
    // Ledger rows 1 to 4 become the cash-in of 50, the payment of 10, operator 2's cash-in of 5
    // and the encashment; the payment of 20 after it is row 5 and belongs to the next period.
    QCOMPARE(db()->registerCashIn(50, QStringLiteral("i"), 0, 1), 1);
    pay(QStringLiteral("0001"), 10, 1);
    QVERIFY(db()->setActiveUser(2));
    // Cash-in operation ids run on across operators: operator 2's first cash-in gets 2, not 1. The
    // encashment below has its own count and starts at 1.
    QCOMPARE(db()->registerCashIn(5, QStringLiteral("i"), 0, 2), 2);
    QVERIFY(db()->setActiveUser(1));
    QCOMPARE(db()->registerEncashment(QStringLiteral("collector"), 77, 1), 1);
    pay(QStringLiteral("0002"), 20, 2);

    const Encashment stored = db()->getEncashmentInfo(1, true);
    QCOMPARE(stored.ecId, 1);
    QCOMPARE(stored.startCBop, 1LL);
    // The encashment's own row 4 closes its period, yet the amount is what was in the box before
    // it was emptied: 50 + 10 + 5 = 65.
    QCOMPARE(stored.endCBop, 4LL);
    QCOMPARE(stored.amount, 65.0);
    QCOMPARE(stored.inspector, QStringLiteral("collector"));
    QCOMPARE(stored.serverEcId, 77LL);
    QCOMPARE(stored.commission, 1.0);
    QCOMPARE(stored.otherUsersAmount, 5.0);
    QCOMPARE(stored.minOperationId, 1);
    QCOMPARE(stored.maxOperationId, 2);
    QVERIFY(stored.startDate.isValid());
    QVERIFY(stored.postDate.isValid());
    QCOMPARE(item(stored.statistic, 1, sitMoneyAdded), QStringLiteral("1x50"));
    QCOMPARE(item(stored.statistic, 2, sitMoneyAdded), QStringLiteral("1x5"));
    QVERIFY(!stored.statistic.value(1).contains(sitEncashment));
    QCOMPARE(item(db()->getStatistic(1), 1, sitPaymentAccepted), QStringLiteral("1x10"));
    QVERIFY(db()->getEncashmentInfo(1, false).statistic.isEmpty());

    // The open period starts on the row right after the encashment and takes its start date from
    // the encashment's postDate, so there is neither a gap nor an overlap. Only the payment of 20
    // is in it.
    const Encashment next = db()->getEncashmentInfoForCurrentState(true);
    QCOMPARE(next.startCBop, 5LL);
    QCOMPARE(next.endCBop, 5LL);
    QCOMPARE(next.amount, 20.0);
    QCOMPARE(next.startDate, stored.postDate);
    QCOMPARE(item(next.statistic, 1, sitPaymentAccepted), QStringLiteral("1x20"));
    QVERIFY(!next.statistic.value(1).contains(sitMoneyAdded));
}

void TestStatistics::missingEncashment()
{
    // An unknown encashment id is answered with empty statistics and an Encashment whose ecId is
    // 0, so callers can test ecId to see whether anything was found.
    QVERIFY(db()->getStatistic(5).isEmpty());
    const Encashment none = db()->getEncashmentInfo(5, true);
    QCOMPARE(none.ecId, 0);
    QCOMPARE(none.amount, 0.0);
    QVERIFY(!none.startDate.isValid());
    // A placeholder whose period names no ledger row reads as no encashment.
    db()->updateLastSyncedEncashment(3, 30, 0, 0);
    QCOMPARE(db()->getEncashmentInfo(3, true).ecId, 0);
}

void TestStatistics::currentStateWithoutEncashment()
{
    pay(QStringLiteral("0001"), 10, 1);
    // The stored row gets a fixed time, which makes the start date checkable: with no encashment
    // before it, the period starts at the first ledger row's postDate rather than at the current
    // time.
    QVERIFY(execBound(m_case->file(QStringLiteral("base")),
                      QStringLiteral("UPDATE cashbox SET postDate = '2026-01-01 08:00:00'"), {}));
    QVERIFY(db()->setActiveUser(2));
    const Encashment state = db()->getEncashmentInfoForCurrentState(false);
    QCOMPARE(state.startCBop, 1LL);
    QCOMPARE(state.startDate, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    QCOMPARE(state.userId, 2);
    // Operator 2 is active but the only payment is operator 1's, so all 10 belong to others and
    // the payment id range of the active operator stays at 0.
    QCOMPARE(state.otherUsersAmount, 10.0);
    QCOMPARE(state.minPtId, 0LL);
}

void TestStatistics::emptyLedger()
{
    const Encashment state = db()->getEncashmentInfoForCurrentState(true);
    QCOMPARE(state.startCBop, 0LL);
    QCOMPARE(state.endCBop, 0LL);
    QCOMPARE(state.amount, 0.0);
    QVERIFY(state.statistic.isEmpty());
    // With no row to take a date from, the start falls back to the current time. A few seconds are
    // allowed because the clock is read again for the comparison.
    QVERIFY(qAbs(state.startDate.secsTo(QDateTime::currentDateTime())) < 5);
    QVERIFY(db()->getCurrentStatistic().isEmpty());
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
