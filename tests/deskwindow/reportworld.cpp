/*
 * Builds the payment data for the report tests and reads it back. open() has to come first: it
 * opens the store, adds the providers, registers the store in the process-wide registry and fixes
 * today, from which arrange(), rows() and ledgerCount() count their days. pay() moves one payment
 * through the store's own operations and then writes date, amounts and hash by SQL; arrange()
 * calls it for a whole grid of states and days. Failures come back as false or -1.
 */
#include "reportworld.h"

#include "instanceholder.h"
#include "utillity.h"

using namespace StoreFixture;

namespace ReportWorld {

QList<int> processStates() { return {0, 2, 5, 8, 9, 4}; }
QList<int> errorStates() { return {3, 6, 10}; }
QList<int> completeStates() { return {7}; }
QList<int> refundStates() { return {12}; }
// States 1 and 11 are in none of the four groups, so arrange() can use them for payments that
// rows(allStates()) must not find.
QList<int> allStates() { return processStates() + errorStates() + completeStates() + refundStates(); }

// A destructor's body runs before the members are destroyed, so store is still alive while the
// registry lets go of it.
World::~World()
{
    // The registry must not outlive the store it points at.
    InstanceHolder::instance()->clear();
}

bool World::open(QString &error)
{
    if (!PaymentCase::open(store, error))
        return false;
    PaymentCase::addProvider(store, QStringLiteral("0001"), 643);
    PaymentCase::addProvider(store, QStringLiteral("0002"), 643);
    PaymentCase::addProvider(store, QStringLiteral("SEND"), 643, QStringLiteral("CreateMoneyTransfer"));
    PaymentCase::addProvider(store, QStringLiteral("PAID"), 643, QStringLiteral("GrantMoneyTransfer"));
    // Not owned by the registry: the store case deletes it.
    InstanceHolder::instance()->put(QStringLiteral("database"),
                                    QSharedPointer<QObject>(store.store(), [](QObject *) {}));
    today = QDate::currentDate();
    return true;
}

// Returns the new ptId, or -1 as soon as one step fails. The store takes the full sum, toPay +
// commission: the defaults 100 and 2 add a payment of 102.
qlonglong World::pay(qint32 userId, const QString &providerId, int state, const QDateTime &posted,
                     const QString &account, const QString &comment, double toPay, double commission,
                     const QString &errorText)
{
    db()->setActiveUser(userId);
    const qlonglong ptId = db()->addPayment(PaymentCase::provider(providerId, 643, account), {}, toPay + commission,
                                            commission, userId, false, PaymentStateCode::PsPrepared,
                                            PaymentResultCode::Success, false, comment, 0, 0);
    if (ptId <= 0)
        return -1;
    // A refund has its own store operation, other states go through changePaymentState(), and
    // state 0 keeps the payment as addPayment() made it.
    if (state == PaymentStateCode::PsRefunded) {
        Payment refund = PaymentCase::payment(providerId, userId, toPay + commission, 0);
        refund.ptId = ptId;
        refund.comment = comment;
        if (!db()->refundPayment(refund))
            return -1;
    } else if (state != 0
               && !db()->changePaymentState(ptId, PaymentStateCode::CodeId(state), PaymentResultCode::Success,
                                            errorText, userId)) {
        return -1;
    }
    // The dealer's amounts as the gateway's answer would leave them, and the day of the payment.
    const QString stamp = posted.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!execBound(base(), QStringLiteral("UPDATE payTransaction SET postDate = ?, stateUpdate = ?, dealerToPay = ?, "
                                          "dealerCommission = ? WHERE ptId = ? AND userId = ?"),
                   {stamp, posted.addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), toPay, commission, ptId,
                    userId}))
        return -1;
    // The hash takes posted as an input, so it is computed for the date just written and stored in
    // a second update.
    Provider owner;
    owner.providerId = providerId;
    const QString hash = Utillity::getPaymentHash(ptId, owner, 0, 0, userId, posted);
    if (!execBound(base(), QStringLiteral("UPDATE payTransaction SET hash = ? WHERE ptId = ? AND userId = ?"),
                   {hash, ptId, userId}))
        return -1;
    // Operator 1 is active again for whatever the caller does next.
    db()->setActiveUser(1);
    return ptId;
}

bool World::arrange(QString &error)
{
    // Money in the box first, so that the refund has something to take.
    if (db()->registerCashIn(5000, QStringLiteral("Иванов"), 0, 1) <= 0) {
        error = QStringLiteral("cash-in refused");
        return false;
    }
    const QList<QDate> days{today, today.addDays(-1), today.addDays(-3)};
    // 13 entries on 3 days give 39 payments; 7 and 3 come twice a day.
    const QList<int> states{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 7, 3};
    int n = 0;
    for (const QDate &day : days) {
        for (int state : states) {
            // n numbers the payments across the days. The first of yesterday has n = 13: operator
            // 2, 00:23, to pay 113, commission 6, no comment and, its state being 0, no error
            // text.
            const qint32 user = 1 + n % 2;
            const QDateTime posted(day, QTime(0, 10).addSecs(60 * n));
            const QString account = QStringLiteral("Acc-%1-Кирилл").arg(n);
            const QString comment = n % 5 == 0 ? QStringLiteral("Срочный Платёж %1").arg(n) : QString();
            const QString text = errorStates().contains(state) ? QStringLiteral("Отказ шлюза %1").arg(n) : QString();
            if (pay(user, QStringLiteral("0001"), state, posted, account, comment, 100 + n, n % 7, text) <= 0) {
                error = QStringLiteral("payment %1 in state %2 refused").arg(n).arg(state);
                return false;
            }
            ++n;
        }
    }
    // Left out: state 1 and 11, check-only, older than the period.
    for (int state : {1, 11}) {
        if (pay(2, QStringLiteral("0002"), state, QDateTime(today, QTime(0, 5)), QStringLiteral("hidden")) <= 0) {
            error = QStringLiteral("hidden payment refused");
            return false;
        }
    }
    // rows() starts seven days back, so nine days ago lies outside.
    if (pay(1, QStringLiteral("0002"), 7, QDateTime(today.addDays(-9), QTime(12, 0)), QStringLiteral("old")) <= 0) {
        error = QStringLiteral("old payment refused");
        return false;
    }
    const qlonglong checkOnly = db()->addPayment(PaymentCase::provider(QStringLiteral("0002"), 643, QStringLiteral("check")),
                                                 {}, 10, 0, 1, false, PaymentStateCode::PsChecked,
                                                 PaymentResultCode::Success, true, QString(), 0, 0);
    // Money transfers sent and paid out, and an encashment that empties the box.
    if (checkOnly <= 0 || pay(1, QStringLiteral("SEND"), 7, QDateTime(today, QTime(1, 0)), QStringLiteral("t1")) <= 0
        || pay(2, QStringLiteral("PAID"), 7, QDateTime(today, QTime(1, 5)), QStringLiteral("t2")) <= 0
        || db()->registerEncashment(QStringLiteral("Петров"), 0, 1) <= 0) {
        error = QStringLiteral("ledger refused");
        return false;
    }
    return true;
}

// stateId holds state names as text, so the codes are turned into names for the query and back for
// the row. The period is inclusive at both ends, seven days back to today. Rows come by falling
// ptId, not by postDate, and account is not read, so it stays empty.
QList<Row> World::rows(const QList<int> &states) const
{
    QStringList names;
    for (int state : states)
        names << QStringLiteral("'%1'").arg(PaymentStateCode::getCodeName(PaymentStateCode::CodeId(state)));
    const QList<QVariantList> found = StoreFixture::rows(
        base(),
        QStringLiteral("SELECT ptId, userId, stateId, postDate, dealerToPay, dealerCommission, comment FROM payTransaction "
                       "WHERE onlyCheck = 0 AND stateId IN (%1) AND date(postDate) BETWEEN ? AND ? "
                       "ORDER BY ptId DESC, userId DESC").arg(names.join(QLatin1Char(','))),
        {today.addDays(-7).toString(Qt::ISODate), today.toString(Qt::ISODate)});
    QList<Row> result;
    for (const QVariantList &values : found) {
        Row row;
        row.ptId = values.at(0).toLongLong();
        row.userId = values.at(1).toInt();
        row.state = PaymentStateCode::getCodeId(values.at(2).toString());
        row.posted = QDateTime::fromString(values.at(3).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        row.toPay = values.at(4).toDouble();
        row.commission = values.at(5).toDouble();
        row.comment = values.at(6).toString();
        result << row;
    }
    return result;
}

// Counts rows of every kind in the same period as rows().
int World::ledgerCount() const
{
    return StoreFixture::value(base(), QStringLiteral("SELECT COUNT(*) FROM cashbox WHERE date(postDate) BETWEEN ? AND ?"),
                               {today.addDays(-7).toString(Qt::ISODate), today.toString(Qt::ISODate)})
        .toInt();
}

} // namespace ReportWorld
