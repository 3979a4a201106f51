// The send selection: which stored payments are due for their check, pay or status request,
// the put-back of requests left unanswered, the gateway's largest id carried into the counter, and
// the answered payments the gateway had not registered before. Waiting times are measured in SQL
// against SQLite's local clock, from the local-time texts of postDate and stateUpdate.
#include "sqlitewrk.h"

#include "log.h"
#include "paymentfieldconvertor.h"
#include "paymenthashkey.h"
#include "paymentmac.h"
#include "paymentstatus.h"
#include "paymenttools.h"
#include "sqltools.h"
#include "utillity.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PaymentTools;

namespace {

// Fills the placeholders that the three due conditions below contain. A statement built from them
// needs this call after prepare(), as in getPayments and getPaymentsCount.
void bindDueStates(QSqlQuery &query)
{
    query.bindValue(QStringLiteral(":duePrepared"),
                    stateKey(PaymentStateCode::PsPrepared));
    query.bindValue(QStringLiteral(":dueChecked"),
                    stateKey(PaymentStateCode::PsChecked));
    query.bindValue(QStringLiteral(":dueStatus"),
                    stateKey(PaymentStateCode::PsStatus));
}

} // namespace

// A prepared payment is due at once while its two times are equal. After that it waits 2 seconds
// from its last change during its first two minutes, and a minute later on. Created at 12:00:00
// and changed at 12:00:30, it is due at 12:00:32; changed at 12:05:00, at 12:06:00. The alias is
// put in as SQL text and must be that of the surrounding query.
QString SQLiteWrk::sqlPaymentForCheck(const QString &alias)
{
    return QStringLiteral(
               "(%1.stateId = :duePrepared AND (%1.postDate = %1.stateUpdate"
               " OR (%1.postDate >= datetime('now','localtime','-2 minutes')"
               " AND %1.stateUpdate <= datetime('now','localtime','-2 seconds'))"
               " OR (%1.postDate < datetime('now','localtime','-2 minutes')"
               " AND %1.stateUpdate <= datetime('now','localtime','-1 minutes'))))")
        .arg(alias);
}

// A payment that got its check within 10 seconds of its creation is paid without waiting;
// otherwise a minute must pass since the last change. Created at 12:00:00 and checked at 12:00:07,
// it is due at once; checked at 12:00:25, it is due at 12:01:25. Payments meant only for checking
// stay out.
QString SQLiteWrk::sqlPaymentForPay(const QString &alias)
{
    return QStringLiteral("(%1.stateId = :dueChecked AND %1.onlyCheck = 0"
                          " AND (%1.stateUpdate <= datetime(%1.postDate,'+10 seconds')"
                          " OR %1.stateUpdate <= datetime('now','localtime','-1 minutes')))")
        .arg(alias);
}

// Status requests have no quick first try: a minute must pass after each change of state, so
// stateUpdate alone sets their pace.
QString SQLiteWrk::sqlPaymentForStatus(const QString &alias)
{
    return QStringLiteral("(%1.stateId = :dueStatus"
                          " AND %1.stateUpdate <= datetime('now','localtime','-1 minutes'))")
        .arg(alias);
}

// The due conditions find their rows through an index on (stateId, stateUpdate); without it every
// main tick would read the whole payment table twice. Made once per database file.
void SQLiteWrk::ensurePaymentIndexes()
{
    // Called before each selection and count; once the indexes are made, comparing the file name
    // is all it costs. A closed database is left for a later call.
    const QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.isOpen() || m_indexedDatabase == db.databaseName())
        return;
    QSqlQuery query(db);
    for (const QString &text :
         {QStringLiteral("CREATE INDEX IF NOT EXISTS payTransaction_due "
                         "ON payTransaction (stateId, stateUpdate)"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS payTransaction_user "
                         "ON payTransaction (userId, ptId)")}) {
        // Leaving here keeps m_indexedDatabase unset for this file, so the next call tries again.
        // IF NOT EXISTS then passes over an index already made.
        if (!query.exec(text)) {
            LOG_WARN(Log::SqlLogger, QStringLiteral("Error create index: %1\n%2")
                                         .arg(quotedError(query), text));
            return;
        }
    }
    m_indexedDatabase = db.databaseName();
}

// Each state of waiting for an answer goes back to the state its request was sent from, for the
// active user only. Setting stateUpdate to now starts the waiting time again: with 10 minutes, a
// check unanswered since just before 12:00 is put back at 12:10 and sent from 12:11.
bool SQLiteWrk::ResetTransitionalStatuses(int minutes)
{
    // The WHERE lets three states through, so ELSE can only meet the status request. The plus
    // before userId keeps the operator index out, leaving the index on state and time to find the
    // few rows.
    QSqlQuery query = preparedPaymentQuery(QStringLiteral(
        "UPDATE payTransaction SET stateId = CASE stateId WHEN :checking THEN :prepared "
        "WHEN :paying THEN :checked ELSE :status END, stateUpdate = datetime('now','localtime') "
        "WHERE +userId = :userId AND stateId IN (:inChecking, :inPaying, :inStatusChecking) "
        "AND stateUpdate < datetime('now','localtime',:age)"));
    const auto key = [](PaymentStateCode::CodeId code) { return stateKey(code); };
    query.bindValue(QStringLiteral(":checking"), key(PaymentStateCode::PsChecking));
    query.bindValue(QStringLiteral(":prepared"), key(PaymentStateCode::PsPrepared));
    query.bindValue(QStringLiteral(":paying"), key(PaymentStateCode::PsPaying));
    query.bindValue(QStringLiteral(":checked"), key(PaymentStateCode::PsChecked));
    query.bindValue(QStringLiteral(":status"), key(PaymentStateCode::PsStatus));
    query.bindValue(QStringLiteral(":userId"), m_activeUserId);
    // The WHERE has its own names for the same three states. A further state needs both a CASE
    // branch and a place here, or ELSE would turn it into a status request.
    query.bindValue(QStringLiteral(":inChecking"), key(PaymentStateCode::PsChecking));
    query.bindValue(QStringLiteral(":inPaying"), key(PaymentStateCode::PsPaying));
    query.bindValue(QStringLiteral(":inStatusChecking"), key(PaymentStateCode::PsStatusChecking));
    // For 10 this gives the modifier "-10 minutes", which datetime() accepts as a bound value.
    query.bindValue(QStringLiteral(":age"), QStringLiteral("-%1 minutes").arg(minutes));
    const bool ran = query.exec();
    if (!ran)
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error resetting transitional statuses: %1\n%2")
                                      .arg(quotedError(query), executed(query)));
    query.finish();
    return ran;
}

// The operator condition of a selection: -1 the active user, 0 everybody (but the excluded users when
// asked), any other id that user. Values go in as named placeholders of the query. The send
// paths keep SQLite off the operator index ("+"): one operator's rows are most of the table,
// the due states a handful.
QString SQLiteWrk::userCondition(qint32 userId, bool withExcluded, QVariantMap &values,
                                 bool byState) const
{
    // The result is empty or ends in " AND ", so it belongs directly before another condition.
    // Exclusion matters only for userId 0: a user asked for by id is selected even when excluded.
    if (userId != 0) {
        values.insert(QStringLiteral(":userId"), resolveUser(userId));
        return byState ? QStringLiteral("+p.userId = :userId AND ")
                       : QStringLiteral("p.userId = :userId AND ");
    }
    if (!withExcluded || m_excludedUsers.isEmpty())
        return QString();
    // Users 4 and 7 give "p.userId NOT IN (:excluded0,:excluded1) AND ", with one placeholder for
    // each id.
    QStringList names;
    for (int i = 0; i < m_excludedUsers.size(); ++i) {
        names << QStringLiteral(":excluded%1").arg(i);
        values.insert(names.last(), m_excludedUsers.at(i));
    }
    return QStringLiteral("p.userId NOT IN (%1) AND ").arg(names.join(QLatin1Char(',')));
}

// Fills the list with the due payments and returns their number. A limit of 0 means no limit; a
// negative one only sees to the indexes and the put-back, and returns 0. A failed query also
// returns 0, with the list empty.
qint32 SQLiteWrk::getPayments(QList<Payment> &payments, int limit, qint32 userId)
{
    payments.clear();
    ensurePaymentIndexes();
    // Runs before the selection so that the states put back are the ones it reads. A failure is
    // logged there and does not stop the selection.
    ResetTransitionalStatuses(10);
    if (limit < 0)
        return 0;
    QVariantMap values;
    const QString users = userCondition(userId, true, values, true);
    // sendPayment and the hash test read these columns by number, so a new one belongs at the end.
    // The brackets keep the operator and service conditions in force for all three due conditions.
    // Check-only payments come first, then those whose state has stood longest.
    QSqlQuery query = preparedPaymentQuery(QStringLiteral(
        "SELECT p.ptId, p.providerId, p.data, p.toPay, p.commission, p.onlyCheck, p.stateId, "
        "p.serverPtId, p.userId, IFNULL(p.dealerToPay, p.toPay), IFNULL(p.dealerCommission, p.commission), "
        "p.hash, p.postDate, p.comment FROM payTransaction p WHERE %1p.providerId <> :service AND (%2 OR %3 OR %4) "
        "ORDER BY p.onlyCheck DESC, p.stateUpdate ASC, p.ptId ASC")
                      .arg(users, sqlPaymentForCheck(QStringLiteral("p")),
                           sqlPaymentForPay(QStringLiteral("p")),
                           sqlPaymentForStatus(QStringLiteral("p"))));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
    query.bindValue(QStringLiteral(":service"), ServiceProviderId);
    bindDueStates(query);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payments (limit=%1): %2\n%3")
                                      .arg(limit).arg(quotedError(query), executed(query)));
        return 0;
    }
    // Remembers the answer for each provider, so a queue of 500 payments to one provider asks the
    // rates table once.
    QHash<QString, bool> inProviderCurrency;
    // The key once per selection, not per row; a changed key file is read again on the next call.
    const QSharedPointer<const PaymentMac> mac = PaymentHashKey::mac();
    int read = 0;
    // The limit counts rows read, not payments returned: with limit 5 and two rows failing the
    // hash, three come back. It is tested before next(), so no row is fetched beyond it.
    while ((limit == 0 || read < limit) && query.next()) {
        ++read;
        Payment payment = sendPayment(query, limit, inProviderCurrency);
        // The hash covers the post date as written; read as such, it needs no time-zone look-up.
        const bool accepted =
            Utillity::paymentHashIsTrue(payment, parseDate(query.value(12), Qt::UTC), mac.data());
        if (!hashAccepted(payment.ptId, payment.userId, accepted))
            continue;
        // The comment travels as one more provider field. It is added after the hash test, which
        // therefore sees the payment as it was stored.
        if (!payment.comment.isEmpty()) {
            Field comment;
            comment.name = QStringLiteral("comment");
            comment.value = payment.comment;
            payment.provider.fields.append(comment);
        }
        payments.append(payment);
    }
    query.finish();
    return payments.size();
}

// One row of the send queue as a Payment, amounts in the currency the provider is paid in.
Payment SQLiteWrk::sendPayment(const QSqlQuery &query, int limit, QHash<QString, bool> &currencies)
{
    // Numbers follow the SELECT in getPayments; column 12, the post date, is read there for the
    // hash.
    Payment payment;
    payment.ptId = query.value(0).toLongLong();
    payment.provider.providerId = query.value(1).toString().trimmed();
    PaymentFieldConvertor::getPaymentFieldsFromXML(query.value(2).toString(),
                                                   payment.provider.fields, payment.fields);
    payment.onlyCheck = query.value(5).toInt() != 0;
    payment.state = PaymentStateCode::getCodeId(query.value(6).toString());
    payment.serverPtId = query.value(7).toLongLong();
    payment.userId = query.value(8).toInt();
    payment.hash = query.value(11).toString();
    payment.comment = query.value(13).toString();

    auto known = currencies.constFind(payment.provider.providerId);
    if (known == currencies.constEnd())
        known = currencies.insert(payment.provider.providerId,
                                  sentInProviderCurrency(payment.provider.providerId, limit));
    // Columns 3 and 4 are the payment's own amount and commission, 9 and 10 the dealer's, which
    // fall back to the former when NULL. With 100 and 5 against 250 and 12, the sum is 105 for a
    // provider paid in its own currency and 262 otherwise.
    const bool provider = known.value();
    const double amount = query.value(provider ? 3 : 9).toDouble();
    payment.commission = query.value(provider ? 4 : 10).toDouble();
    payment.sum = amount + payment.commission;
    return payment;
}

// True only when a rate exists and its sending currency equals the provider's. A missing row, a
// NULL or a failed query gives false, and sendPayment then takes the dealer amounts. The limit
// serves only the log text.
bool SQLiteWrk::sentInProviderCurrency(const QString &providerId, int limit)
{
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT r.currForSend, p.currencyId FROM rates r "
                                 "INNER JOIN provider p ON p.providerId = r.providerId "
                                 "WHERE r.providerId = ? LIMIT 1"));
    query.addBindValue(providerId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payment currency (limit=%1): %2\n%3")
                                      .arg(limit).arg(quotedError(query), executed(query)));
        return false;
    }
    // NULL is tested first because toInt() would turn it into 0, which could equal a currency id
    // of 0.
    return query.next() && !query.value(0).isNull()
           && query.value(0).toInt() == query.value(1).toInt();
}

// Stored rows fail their hash only when changed outside the store; say so once per payment, so
// that the operator learns why a payment is never sent without the log filling on every tick.
bool SQLiteWrk::hashAccepted(qlonglong ptId, qint32 userId, bool accepted)
{
    // Returns the verdict it was given and only adds the log entry. Both the send selection and
    // findPaymentById pass through here, so they share one memory of what was reported.
    if (accepted)
        return true;
    // The user belongs to the key, since the same payment id can occur under two users.
    const QString key = QStringLiteral("%1/%2").arg(userId).arg(ptId);
    if (!m_hashFailures.contains(key)) {
        m_hashFailures.insert(key);
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Payment %1 of user %2 fails its integrity check; "
                                                 "it is left out")
                                      .arg(ptId).arg(userId));
    }
    return false;
}

// Counts with the same due conditions as getPayments, but puts nothing back, tests no hash and,
// for userId 0, includes excluded users. The number can therefore be higher than what getPayments
// returns. A failed query counts as 0.
qint32 SQLiteWrk::getPaymentsCount(qint32 userId)
{
    ensurePaymentIndexes();
    QVariantMap values;
    const QString users = userCondition(userId, false, values, true);
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT COUNT(p.ptId) FROM payTransaction p WHERE %1"
                                 "p.providerId <> :service AND (%2 OR %3 OR %4)")
                      .arg(users, sqlPaymentForCheck(QStringLiteral("p")),
                           sqlPaymentForPay(QStringLiteral("p")),
                           sqlPaymentForStatus(QStringLiteral("p"))));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
    query.bindValue(QStringLiteral(":service"), ServiceProviderId);
    bindDueStates(query);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get count no processed transaction: %1\n%2")
                                      .arg(quotedError(query), executed(query)));
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

// Raises the largest stored id by inserting a service row that carries it. With 150 stored and 200
// given, a row with id 200 is added; with 150 or less nothing is written and the result is true.
bool SQLiteWrk::updateMaxId(qlonglong maxId, qint32 userId)
{
    if (getMaxId(userId) >= maxId)
        return true;
    const QString created = dateText(now());
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO payTransaction (ptId, stateId, data, postDate, stateUpdate, providerId, toPay, "
        "onlyCheck, commission, userId, payResultCode, dealerToPay, dealerCommission, hash, comment) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, 0, 0, ?, ?)"));
    // Ten values for the ten question marks, in column order; the zeros written in the statement
    // take none. The finished state and the service provider id keep the row out of the selections
    // here, which leave that provider out.
    SqlTools::bindAll(query, {maxId, stateKey(PaymentStateCode::PsOk),
                              QStringLiteral(""), created, created, ServiceProviderId,
                              resolveUser(userId),
                              resultKey(PaymentResultCode::Success),
                              QStringLiteral(""), QStringLiteral("this is service transaction")});
    if (query.exec())
        return true;
    LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert notes: %1\n%2")
                                  .arg(quotedError(query), executed(query)));
    return false;
}

// Returns local payments that the gateway's answer covers but that have no server id yet or are
// still being paid. The gateway's values go into the returned copies only; the table is not
// changed here. A null or empty status list gives an empty result.
FindedPaymentList SQLiteWrk::getNotRegisteredPayments(QList<PaymentStatus> *statuses,
                                                      qint32 userId)
{
    FindedPaymentList found;
    if (!statuses || statuses->isEmpty())
        return found;
    // Holds pointers into the caller's list, which must stay unchanged until the end of this
    // method. When an id occurs twice, the later status counts.
    QHash<qlonglong, const PaymentStatus *> byId;
    for (const PaymentStatus &status : *statuses)
        byId.insert(status.ptId, &status);

    QVariantMap values;
    const QString users = userCondition(userId, false, values);
    // Name and value are added together, so the hash's arbitrary order does no harm; the ORDER BY
    // sets the order of the result.
    QStringList idNames;
    for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
        idNames << QStringLiteral(":id%1").arg(idNames.size());
        values.insert(idNames.last(), it.key());
    }
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "SELECT p.ptId, p.userId FROM payTransaction p WHERE %1p.onlyCheck = 0 "
        "AND (p.serverPtId = 0 OR p.stateId = :paying) AND p.stateId <> :deleted "
        "AND p.providerId <> :service AND p.ptId IN (%2) ORDER BY p.ptId")
                      .arg(users, idNames.join(QLatin1Char(','))));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
    query.bindValue(QStringLiteral(":paying"), stateKey(PaymentStateCode::PsPaying));
    query.bindValue(QStringLiteral(":deleted"), stateKey(PaymentStateCode::PsDeleted));
    query.bindValue(QStringLiteral(":service"), ServiceProviderId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find not registered payments : %1\n%2")
                                      .arg(quotedError(query), executed(query)));
        return found;
    }
    // As in loadPayments, the ids are taken out and the query finished before each payment is
    // loaded by a query of its own.
    QList<QPair<qlonglong, qint32>> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toInt()});
    query.finish();
    for (const auto &row : rows) {
        FindedPayment payment = findPaymentById(row.first, row.second);
        const PaymentStatus *status = byId.value(payment.ptId);
        // Passes over a payment that could not be loaded or failed its hash, as both come back
        // without a provider id.
        if (payment.providerId.isEmpty() || !status)
            continue;
        // The gateway's values replace the stored ones only after findPaymentById has tested the
        // hash against the stored row.
        payment.serverPtId = status->serverPtId;
        payment.postDate = status->postDate;
        payment.state = status->state.code;
        found.append(payment);
    }
    return found;
}
