// Seeded random walks of what a desk does with its cash, through the real store, handler and
// transport against the loopback gateway: payments taken (some after an online check), refunded
// and deleted, transfers sent and paid out, cash-ins, encashments (some answered late), one-time
// code holds, and gateway answers, some late, repeated, naming other payments or states only the
// desk sets. After every step the books must hold: the box is what went in less what went out,
// the cash state's income less expense is what came into the box since the last encashment, no
// payment's money goes back twice, and every fee counted as collected is of a payment not given
// back. A failing walk names its seed and the steps it took.
#include "abstractpaymentprocess.h"
#include "handlerfixture.h"
#include "sqlfile.h"
#include "testgateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <functional>

using namespace HandlerFixture;

namespace {

const QString Code = QStringLiteral("4711");
const QString Ordinary = QStringLiteral("101");
const QString Send = QStringLiteral("SEND");
const QString Payout = QStringLiteral("PAID");

enum class Kind { Ordinary, Send, Payout };

// What the walk knows of a payment it stored.
struct Tracked
{
    qlonglong ptId = 0;
    Kind kind = Kind::Ordinary;
    qint64 sum = 0;    // cents the payer handed over (a pay-out: what it hands out)
    qint64 fee = 0;
    bool check = true;  // still a check-only record: no cash booked
    qint64 cash = 0;    // what its rows moved into the box (a pay-out: negative)
    int period = -1;    // the encashment period its cash came in
    bool givenBack = false;
};

QString money(qint64 cents)
{
    return QString::number(double(cents) / 100, 'f', 2);
}

qint64 cents(double amount)
{
    return qRound64(amount * 100);
}

QString paymentElement(qlonglong id, const QString &state, const QString &result, qlonglong serverId)
{
    return QStringLiteral("<payment id=\"%1\"><result code=\"%2\" fatal=\"false\">answer</result>"
                          "<pt_id>%3</pt_id><post_date>2026-03-05T14:07:09</post_date>"
                          "<state code=\"%4\" type=\"Final\" date=\"2026-03-05T14:07:09\">state</state></payment>")
        .arg(id)
        .arg(result)
        .arg(serverId)
        .arg(state);
}

QString responseDocument(const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response guid=\"g\">\n"
                          " <result code=\"Success\" fatal=\"false\">reply</result>\n%1</response>\n")
        .arg(inner);
}

// Counts the requests the transport sends (its own signal, by name: it is not in the interface).
class SentCounter : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    void sent(int) { ++count; }
};

class Walk
{
public:
    Walk(quint32 seed, int steps)
        : m_random(seed)
        , m_seed(seed)
        , m_steps(steps)
    {
    }

    // Empty when the books held after every step; otherwise what broke and where (the steps taken
    // go to the test's log).
    QString run();

private:
    bool open();
    void step(bool nested);
    void localStep();
    QString check();

    // Operations.
    void cashIn();
    void take(Kind kind, bool withCheck);
    void confirm(bool asDesk);
    void refund(bool asDesk);
    void remove(bool asDesk);
    void encash(bool late);
    void gatewayTick(bool late);
    void rawAnswer();
    void holdForCode();
    void typeCode();
    void enterCode();

    void settle();
    void mainTick();
    void note(const QString &text) { m_log << QStringLiteral("%1: %2").arg(m_step).arg(text); }
    Tracked *pick(const std::function<bool(const Tracked &)> &fits);
    void book(Tracked &payment);
    void setOutcomes();

    QRandomGenerator m_random;
    quint32 m_seed;
    int m_steps;
    int m_step = 0;
    Environment m_env;
    QList<Tracked> m_payments;
    qint64 m_box = 0;
    qint64 m_boxAfterEncashment = 0;
    int m_period = 0;
    qlonglong m_serverIds = 5000;
    SentCounter m_sent;
    int m_replies = 0;
    bool m_codeAsked = false;
    bool m_typeLate = false;
    QString m_lastRaw;
    QStringList m_log;
    QString m_broken;
};

bool Walk::open()
{
    if (!openWith(m_env, {Anna}))
        return false;
    m_env.gateway()->setDelay(0);
    const QStringList statements = {
        QStringLiteral("INSERT INTO provider (providerId, name, currencyId) VALUES ('SEND', 'Send', 643)"),
        QStringLiteral("INSERT INTO provider (providerId, name, currencyId) VALUES ('PAID', 'Paid', 643)"),
        QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) VALUES ('SEND', 'CreateMoneyTransfer', 0)"),
        QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) VALUES ('PAID', 'GrantMoneyTransfer', 0)"),
        QStringLiteral("INSERT INTO prvUser (userId, providerId, active, priority) VALUES (1, 'SEND', 1, 0)"),
        QStringLiteral("INSERT INTO prvUser (userId, providerId, active, priority) VALUES (1, 'PAID', 1, 0)")};
    for (const QString &statement : statements) {
        if (!m_env.exec(QStringLiteral("static"), statement))
            return false;
    }
    return true;
}

QString Walk::run()
{
    if (!open())
        return QStringLiteral("seed %1: the world did not open").arg(m_seed);
    // Answers are counted once the handler has taken them: this connection comes after its own.
    QObject guard;
    QObject::connect(m_env.http(), &AbstractHttpManager::queryReplyRecived, &guard,
                     [this](Command &, QString, qlonglong, bool) { ++m_replies; });
    QObject::connect(m_env.http(), SIGNAL(sendData(int)), &m_sent, SLOT(sent(int)));
    QObject::connect(m_env.handler(), &AbstractHandler::askDisposableCode, &guard,
                     [this](DisposableCodeResultCode::CodeId code) {
                         if (code != DisposableCodeResultCode::Success)
                             return;
                         // Typed inside the code answer's own handling, as the modal code window
                         // does, or later; the walk settles the transport afterwards.
                         m_codeAsked = true;
                         if (!m_typeLate)
                             enterCode();
                     });
    for (m_step = 1; m_step <= m_steps && m_broken.isEmpty(); ++m_step) {
        step(false);
        const QString broken = check();
        if (!broken.isEmpty())
            m_broken = broken;
    }
    if (m_codeAsked)
        typeCode();
    settle();
    if (m_broken.isEmpty())
        m_broken = check();
    m_env.close();
    if (m_broken.isEmpty())
        return QString();
    for (const QString &line : qAsConst(m_log))
        qInfo().noquote() << line;
    return QStringLiteral("seed %1, step %2: %3").arg(m_seed).arg(m_step - 1).arg(m_broken);
}

void Walk::step(bool nested)
{
    const int roll = int(m_random.bounded(100));
    if (nested && roll >= 80)
        return localStep();
    if (roll < 10)
        cashIn();
    else if (roll < 20)
        take(Kind::Ordinary, m_random.bounded(3) == 0);
    else if (roll < 27)
        take(Kind::Send, m_random.bounded(3) == 0);
    else if (roll < 33)
        take(Kind::Payout, m_random.bounded(2) == 0);
    else if (roll < 38)
        confirm(m_random.bounded(4) != 0);
    else if (roll < 46)
        refund(m_random.bounded(2) == 0);
    else if (roll < 53)
        remove(m_random.bounded(2) == 0);
    else if (roll < 58 && !nested)
        encash(m_random.bounded(2) == 0);
    else if (roll < 80 && !nested)
        gatewayTick(m_random.bounded(3) == 0);
    else if (roll < 88 && !nested)
        rawAnswer();
    else if (roll < 92 && !nested)
        holdForCode();
    else if (roll < 95 && m_codeAsked)
        typeCode();
    else
        localStep();
}

// What may happen while an answer or an encashment is on its way: anything at the desk.
void Walk::localStep()
{
    switch (m_random.bounded(6)) {
    case 0: cashIn(); break;
    case 1: take(Kind::Ordinary, false); break;
    case 2: take(Kind::Payout, false); break;
    case 3: refund(m_random.bounded(2) == 0); break;
    case 4: remove(m_random.bounded(2) == 0); break;
    default: confirm(true); break;
    }
}

void Walk::cashIn()
{
    const qint64 amount = 1000 + qint64(m_random.bounded(30000));
    const int id = m_env.store()->registerCashIn(double(amount) / 100, QStringLiteral("inspector"), ++m_serverIds, -1);
    note(QStringLiteral("cash-in %1: %2").arg(money(amount)).arg(id));
    if (id > 0)
        m_box += amount;
}

void Walk::take(Kind kind, bool withCheck)
{
    Tracked made;
    made.kind = kind;
    made.sum = 100 + qint64(m_random.bounded(20000));
    made.fee = kind == Kind::Payout ? 0 : qint64(m_random.bounded(int(qMin<qint64>(made.sum, 500))));
    Payment payment;
    payment.provider.providerId = kind == Kind::Ordinary ? Ordinary : kind == Kind::Send ? Send : Payout;
    payment.provider.currencyId = 643;
    Field account;
    account.name = QStringLiteral("account");
    account.type = QStringLiteral("text");
    account.value = QStringLiteral("9001234567");
    payment.provider.appendField(account);
    payment.userId = Anna.userId;
    payment.state = PaymentStateCode::PsPrepared;
    payment.onlyCheck = withCheck;
    if (kind == Kind::Payout) {
        payment.sum = 0;
        payment.fields << FieldShortInfo(QStringLiteral("amount"), money(made.sum));
    } else {
        payment.sum = double(made.sum) / 100;
        payment.commission = double(made.fee) / 100;
    }
    made.ptId = m_env.store()->addPayment(payment);
    note(QStringLiteral("%1 %2 (fee %3)%4: %5")
             .arg(kind == Kind::Ordinary ? "payment" : kind == Kind::Send ? "transfer sent" : "pay-out")
             .arg(money(made.sum), money(made.fee), withCheck ? QStringLiteral(", checked first") : QString())
             .arg(made.ptId));
    const bool fits = withCheck || kind != Kind::Payout || made.sum <= m_box;
    if (made.ptId <= 0) {
        if (fits)
            m_broken = QStringLiteral("a payment that fits the box was refused");
        return;
    }
    if (!fits)
        m_broken = QStringLiteral("a pay-out larger than the box was saved");
    made.check = withCheck;
    if (!withCheck)
        book(made);
    m_payments << made;
}

void Walk::book(Tracked &payment)
{
    payment.check = false;
    payment.cash = payment.kind == Kind::Payout ? -payment.sum : payment.sum;
    payment.period = m_period;
    m_box += payment.cash;
}

Tracked *Walk::pick(const std::function<bool(const Tracked &)> &fits)
{
    QList<int> candidates;
    for (int i = 0; i < m_payments.size(); ++i) {
        if (fits(m_payments.at(i)))
            candidates << i;
    }
    if (candidates.isEmpty())
        return nullptr;
    return &m_payments[candidates.at(int(m_random.bounded(candidates.size())))];
}

// The scheme turns a check its gateway passed into a payment to pay; the store must refuse one
// deleted or cancelled meanwhile, and book the cash once.
void Walk::confirm(bool asDesk)
{
    AbstractDb *store = m_env.store();
    Tracked *payment = pick([&](const Tracked &p) {
        return p.check && (!asDesk || store->getPaymentState(p.ptId, Anna.userId) == PaymentStateCode::PsChecked);
    });
    if (!payment)
        return;
    const FindedPayment stored = store->findPaymentById(payment->ptId, Anna.userId);
    const bool done = store->resetOnlyCheck(payment->ptId, Anna.userId);
    note(QStringLiteral("%1 check %2 in %3: %4")
             .arg(asDesk ? "confirm" : "confirm any")
             .arg(payment->ptId)
             .arg(PaymentStateCode::getCodeName(stored.state))
             .arg(done));
    if (done)
        book(*payment);
}

// As the refund scheme offers it (a failed payment that brought money in), or any payment.
void Walk::refund(bool asDesk)
{
    AbstractDb *store = m_env.store();
    Tracked *payment = pick([&](const Tracked &p) {
        if (p.kind == Kind::Payout || p.check)
            return false;
        if (!asDesk)
            return true;
        const FindedPayment stored = store->findPaymentById(p.ptId, Anna.userId);
        return stored.state == PaymentStateCode::PsPayError
               || (stored.state == PaymentStateCode::PsCheckError && !stored.onlyCheck);
    });
    if (!payment)
        return;
    Payment back = store->getPayment(payment->ptId, Anna.userId);
    const PaymentStateCode::CodeId before = back.state;
    const bool done = back.ptId == payment->ptId && store->refundPayment(back);
    note(QStringLiteral("%1 %2 in %3: %4").arg(asDesk ? "refund" : "refund any").arg(payment->ptId)
             .arg(PaymentStateCode::getCodeName(before)).arg(done));
    if (!done)
        return;
    if (payment->givenBack)
        m_broken = QStringLiteral("payment %1 was refunded after its money had gone back").arg(payment->ptId);
    m_box -= cents(back.sum);
    payment->cash -= cents(back.sum);
    payment->givenBack = true;
}

// As a scheme deletes a payment it may still delete, or any payment.
void Walk::remove(bool asDesk)
{
    AbstractDb *store = m_env.store();
    Tracked *payment = pick([&](const Tracked &p) {
        if (!asDesk)
            return true;
        const FindedPayment stored = store->findPaymentById(p.ptId, Anna.userId);
        return stored.ptId == p.ptId
               && AbstractPaymentProcess::mayBeDeleted(stored.state,
                                                       AbstractPaymentProcess::payingRequestMayHaveLeft(stored));
    });
    if (!payment)
        return;
    const PaymentStateCode::CodeId before = store->getPaymentState(payment->ptId, Anna.userId);
    double returned = 0;
    const bool done = store->deletePayment(payment->ptId, PaymentResultCode::Success, QStringLiteral("walk"),
                                           Anna.userId, returned);
    note(QStringLiteral("%1 %2 in %3: %4, %5 back").arg(asDesk ? "delete" : "delete any").arg(payment->ptId)
             .arg(PaymentStateCode::getCodeName(before)).arg(done).arg(money(cents(returned))));
    if (!done)
        return;
    if (cents(returned) != payment->cash)
        m_broken = QStringLiteral("deleting payment %1 handed back %2 of the %3 it brought")
                       .arg(payment->ptId).arg(money(cents(returned)), money(payment->cash));
    if (payment->cash != 0 && payment->givenBack)
        m_broken = QStringLiteral("payment %1 was deleted after its money had gone back").arg(payment->ptId);
    m_box -= cents(returned);
    if (payment->cash != 0)
        payment->givenBack = true;
    payment->cash -= cents(returned);
    payment->check = false;
}

// The encashment report goes out with the box's amount; a late answer lets the desk work on
// before the store registers what the cash service accepted.
void Walk::encash(bool late)
{
    const qint64 reported = m_box;
    const int nested = late ? 1 + int(m_random.bounded(3)) : 0;
    note(QStringLiteral("encashment of %1%2").arg(money(reported), late ? QStringLiteral(", answered late") : QString()));
    for (int i = 0; i < nested && m_broken.isEmpty(); ++i)
        step(true);
    const int id = m_env.store()->registerEncashment(double(reported) / 100, QStringLiteral("collector"), ++m_serverIds, -1);
    note(QStringLiteral("encashment registered: %1").arg(id));
    if (id <= 0) {
        m_broken = QStringLiteral("the encashment was not registered");
        return;
    }
    m_box -= reported;
    m_boxAfterEncashment = m_box;
    ++m_period;
}

void Walk::setOutcomes()
{
    TestGateway *gateway = m_env.gateway();
    gateway->clearPaymentOutcomes();
    for (const QString &operation : {QStringLiteral("check"), QStringLiteral("cashin"), QStringLiteral("pay")}) {
        const int roll = int(m_random.bounded(10));
        if (roll < 2) {
            const bool check = operation == QLatin1String("check");
            gateway->setPaymentOutcome(operation, 0,
                                       {PaymentResultCode::ProviderNotActive, true, QStringLiteral("refused"),
                                        check ? PaymentStateCode::PsCheckError : PaymentStateCode::PsPayError,
                                        PaymentStateType::Final});
        }
    }
}

// A main tick of the handler, as it comes once the send selection's waits are over: a payment put
// back is due again, a status is asked again. The walk's course then depends on its seed alone,
// not on how fast the machine runs it.
void Walk::mainTick()
{
    m_env.exec(QStringLiteral("base"),
               QStringLiteral("UPDATE payTransaction SET stateUpdate = datetime('now', 'localtime', '-2 minutes') "
                              "WHERE (stateId = 'PsPrepared' AND stateUpdate <> postDate) OR stateId = 'PsStatus'"));
    m_env.handler()->timerMainFunc();
}

void Walk::gatewayTick(bool late)
{
    setOutcomes();
    note(late ? QStringLiteral("gateway tick, answered late") : QStringLiteral("gateway tick"));
    // What the desk does before the answer is back: the request leaves the transport afterwards,
    // so its answer cannot come first, however fast the gateway.
    mainTick();
    const int nested = late ? 1 + int(m_random.bounded(3)) : 0;
    for (int i = 0; i < nested && m_broken.isEmpty(); ++i)
        step(true);
    settle();
}

// An answer the gateway makes up: payments of ours, some sent, some not, one that is nobody's,
// states only the desk sets or none at all; now and then the answer before it once more.
void Walk::rawAnswer()
{
    QString reply;
    if (!m_lastRaw.isEmpty() && m_random.bounded(3) == 0) {
        reply = m_lastRaw;
        note(QStringLiteral("gateway answers as before"));
    } else {
        static const QStringList states = {QStringLiteral("PsOk"), QStringLiteral("PsPayError"),
                                           QStringLiteral("PsCheckError"), QStringLiteral("PsChecked"),
                                           QStringLiteral("PsRefunded"), QStringLiteral("PsDeleted"),
                                           QStringLiteral("PsCanceled"), QStringLiteral("PsPrepared"),
                                           QStringLiteral("PsNothing")};
        QString inner;
        const int count = 1 + int(m_random.bounded(3));
        QStringList named;
        for (int i = 0; i < count; ++i) {
            const Tracked *payment = m_payments.isEmpty() || m_random.bounded(5) == 0
                                         ? nullptr
                                         : &m_payments.at(int(m_random.bounded(m_payments.size())));
            const qlonglong id = payment ? payment->ptId : 99999;
            const QString state = states.at(int(m_random.bounded(states.size())));
            inner += paymentElement(id, state, m_random.bounded(4) == 0 ? QStringLiteral("InternalError")
                                                                        : QStringLiteral("Success"),
                                    ++m_serverIds);
            named << QStringLiteral("%1 %2").arg(id).arg(state);
        }
        if (m_random.bounded(2) == 0)
            inner = QStringLiteral("<batch><cashin>%1</cashin></batch>").arg(inner);
        reply = responseDocument(inner);
        note(QStringLiteral("gateway answers ") + named.join(QStringLiteral(", ")));
    }
    m_lastRaw = reply;
    m_env.gateway()->setRawReply(QStringLiteral("/raw"), "text/xml; charset=utf-8", reply.toUtf8());
    m_env.settings()->setValue(SettingKey::uri__gateUrl, m_env.gateway()->url(QStringLiteral("/raw")));
    mainTick();
    const bool late = m_random.bounded(2) == 0;
    if (late)
        step(true);
    settle();
    m_env.settings()->setValue(SettingKey::uri__gateUrl, m_env.gateway()->url());
}

void Walk::holdForCode()
{
    m_typeLate = m_random.bounded(2) == 0;
    note(m_typeLate ? QStringLiteral("gateway asks for a one-time code, typed later")
                    : QStringLiteral("gateway asks for a one-time code"));
    m_env.gateway()->requireOneTimeCode(Anna.login, Code);
    gatewayTick(false);
}

void Walk::enterCode()
{
    m_codeAsked = false;
    note(QStringLiteral("one-time code typed"));
    m_env.handler()->verifyDisposableCode(Code);
}

void Walk::typeCode()
{
    if (!m_codeAsked)
        return;
    enterCode();
    settle();
}

// Until the transport has nothing out and nothing more to send: after the events and zero-time
// timers the handler and its proxy left (a request queued for the next pass, a failure told
// later) have run, and a send round, every request sent has had its answer taken, three times
// over.
void Walk::settle()
{
    QElapsedTimer timer;
    timer.start();
    int quiet = 0;
    while (timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
        m_env.http()->sendNow();
        if (m_sent.count == m_replies) {
            if (++quiet >= 3)
                return;
            continue;
        }
        quiet = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    m_broken = QStringLiteral("the transport did not settle: %1 answers taken of %2 requests sent")
                   .arg(m_replies)
                   .arg(m_sent.count);
}

QString Walk::check()
{
    if (!m_broken.isEmpty())
        return m_broken;
    AbstractDb *store = m_env.store();
    double amount = 0;
    if (!store->readAmountInCashBox(amount))
        return QStringLiteral("the box could not be read");
    if (cents(amount) != m_box)
        return QStringLiteral("the box holds %1, the operations came to %2").arg(money(cents(amount)), money(m_box));
    const qint64 ledger = cents(m_env.value(QStringLiteral("base"), QStringLiteral(
        "SELECT IFNULL(SUM(CASE WHEN toBox = 1 THEN amount ELSE -amount END), 0) FROM cashbox")).toDouble());
    if (ledger != m_box)
        return QStringLiteral("the ledger rows come to %1, the box is %2").arg(money(ledger), money(m_box));

    const Encashment state = store->getEncashmentInfoForCurrentState(true);
    const qint64 net = cents(state.statistic.totalSumm(true)) - cents(state.statistic.totalSumm(false));
    if (net != m_box - m_boxAfterEncashment)
        return QStringLiteral("the cash state's income less expense is %1, the box changed by %2 since the last "
                              "encashment").arg(money(net), money(m_box - m_boxAfterEncashment));
    if (cents(state.amount) != m_box)
        return QStringLiteral("the cash state shows %1 in the box, it holds %2").arg(money(cents(state.amount)), money(m_box));

    // Per payment: its money went back at most once, and never more of it than came in.
    QHash<qlonglong, QVariantList> rows;
    for (const QVariantList &row : SqlFile::rows(m_env.file(QStringLiteral("base")), QStringLiteral(
             "SELECT ptId, IFNULL(SUM(CASE WHEN toBox = 1 THEN amount ELSE 0 END), 0), "
             "IFNULL(SUM(CASE WHEN toBox = 0 THEN amount ELSE 0 END), 0), SUM(toBox = 1), SUM(toBox = 0) "
             "FROM cashbox WHERE ptId > 0 AND userId = 1 GROUP BY ptId")))
        rows.insert(row.value(0).toLongLong(), row);
    qint64 fee = 0;
    for (const Tracked &payment : qAsConst(m_payments)) {
        const QVariantList row = rows.value(payment.ptId);
        const qint64 in = cents(row.value(1).toDouble());
        const qint64 out = cents(row.value(2).toDouble());
        const bool payout = payment.kind == Kind::Payout;
        const qint64 back = payout ? in : out;
        const qint64 taken = payout ? out : in;
        if ((payout ? row.value(3).toInt() : row.value(4).toInt()) > 1 || back > taken)
            return QStringLiteral("the money of payment %1 went back twice: %2 taken, %3 given back")
                .arg(payment.ptId).arg(money(taken), money(back));
        if (in - out != payment.cash)
            return QStringLiteral("payment %1 moved %2, the operations said %3").arg(payment.ptId)
                .arg(money(in - out), money(payment.cash));
        if (!payout && !payment.givenBack && payment.period == m_period)
            fee += payment.fee;
    }
    if (cents(state.commission) != fee)
        return QStringLiteral("the collected fee is %1, the fees of the payments kept since the last encashment "
                              "come to %2").arg(money(cents(state.commission)), money(fee));
    return QString();
}

} // namespace

class TestCashWalk : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
};

// Seeds 1 to 8 each found a fault and are kept as they walked then:
//   1, 2  a refund while the payment's request was out, an answer failing it later, a second refund;
//   3, 7  a payment deleted, then refunded (5 too, before it found the next);
//   5     a deleted check refunded: cash handed out that no payment brought in;
//   8     a payment refused because a late encashment had left the box short.
// 9 and 10 walk besides them.
void TestCashWalk::walk_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (quint32 seed = 1; seed <= 10; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << 60;
}

void TestCashWalk::walk()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    Walk walk(seed, steps);
    const QString broken = walk.run();
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_GUILESS_MAIN(TestCashWalk)
#include "tst_cashwalk.moc"
