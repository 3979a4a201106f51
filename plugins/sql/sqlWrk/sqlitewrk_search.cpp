// The read side of the payment table: one payment by id, by state and period, by state alone, by
// a search text, and the payments a later payment repeats. Loads by id pass the integrity test.
#include "sqlitewrk.h"

#include "log.h"
#include "paymentrow.h"
#include "paymenttools.h"
#include "sqltools.h"
#include "utillity.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

using namespace PaymentTools;

namespace {

// The 21 columns that parsePaymentQuery reads, in its order.
const QString PaymentRowSelect = QStringLiteral(
    "SELECT p.ptId, p.providerId, p.data, p.attributes, p.toPay, p.commission, p.postDate, "
    "p.stateUpdate, p.onlyCheck, p.fatalError, p.stateId, p.errorMsg, p.userId, p.serverPtId, "
    "p.payResultCode, p.dealerToPay, p.dealerCommission, p.hash, p.comment, repay.parentPtId, "
    "repay.parentUserId FROM payTransaction p LEFT JOIN repay ON p.ptId = repay.ptId "
    "AND p.userId = repay.userId");

// Not named as the parent of a repeat that took effect (a retry still only checked does not count).
// As NOT EXISTS the repeat table (no index on its parent columns) was scanned once per payment:
// 2,000 repeats made a report read take seconds; as one key list it is read once.
QString notRepeated()
{
    // The outer query must name the payment table p. The slash keeps pairs apart: payment 1 of
    // user 23 gives "1/23" and payment 12 of user 3 gives "12/3", where plain joining would give
    // "123" for both.
    return QStringLiteral("(p.ptId || '/' || p.userId) NOT IN (SELECT r.parentPtId || '/' || r.parentUserId "
                          "FROM repay r WHERE ")
           + repeatTakesEffect() + QLatin1Char(')');
}

// "p.stateId IN (:state0, ...)" with the key names added to values. `unindexed` keeps SQLite off
// the state index where the listed states are most of the table (paid payments by period).
QString statesCondition(const QList<PaymentStateCode::CodeId> &states, QVariantMap &values,
                        QStringList &keys, bool unindexed = false)
{
    // Two states give "p.stateId IN (:state0, :state1)". Callers return early on an empty list, so
    // the brackets are not left empty. The keys also go back to the caller, which can name them in
    // its error log.
    QStringList names;
    for (PaymentStateCode::CodeId state : states) {
        names << QStringLiteral(":state%1").arg(names.size());
        keys << stateKey(state);
        values.insert(names.last(), keys.last());
    }
    // A leading plus leaves the value as it is, but SQLite does not use an index for a column
    // written that way.
    return QStringLiteral("%1p.stateId IN (%2)")
        .arg(unindexed ? QStringLiteral("+") : QString(), names.join(QStringLiteral(", ")));
}

// Call it after prepare(), which finds the placeholders and drops values bound before.
void bindMap(QSqlQuery &query, const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
}

} // namespace

// A missing row, a failed query and a rejected hash all return a default payment, which callers
// recognise by its empty providerId. With userId 0 the id alone selects the row.
FindedPayment SQLiteWrk::findPaymentById(qlonglong paymentId, qint32 userId)
{
    QVariantMap values;
    const QString users = userCondition(userId, false, values);
    values.insert(QStringLiteral(":ptId"), paymentId);
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // The operator condition is either empty or ends in " AND ", so it can stand directly before
    // the next condition.
    query.prepare(PaymentRowSelect + QStringLiteral(" WHERE %1p.ptId = :ptId").arg(users));
    bindMap(query, values);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payment by Id=%1: %2")
                                      .arg(paymentId).arg(quotedError(query)));
        return FindedPayment();
    }
    if (!query.next())
        return FindedPayment();
    const FindedPayment payment = parsePaymentQuery(query);
    if (!hashAccepted(payment.ptId, payment.userId, Utillity::paymentHashIsTrue(payment)))
        return FindedPayment();
    return payment;
}

// The first slice of the list: afterId 0 switches the continuation condition off, and a limit of 0
// reads the whole period.
FindedPaymentList SQLiteWrk::findPaymentByStatus(QList<PaymentStateCode::CodeId> &states,
                                                 QDateTime from, QDateTime to, bool withOnlyCheck,
                                                 int userId, int limit)
{
    return findPaymentSlice(states, from, to, withOnlyCheck, userId, limit, 0, 0);
}

// Reads the list newest first in slices. To go on, pass the ptId and userId of the last payment
// received, with the other arguments unchanged. Only the days of from and to count; their times
// are dropped.
FindedPaymentList SQLiteWrk::findPaymentSlice(QList<PaymentStateCode::CodeId> &states, QDateTime from,
                                              QDateTime to, bool withOnlyCheck, int userId, int limit,
                                              qlonglong afterId, qint32 afterUserId)
{
    if (states.isEmpty())
        return FindedPaymentList();
    QVariantMap values;
    QStringList keys;
    QString condition = statesCondition(states, values, keys, true);
    if (!withOnlyCheck)
        condition += QStringLiteral(" AND p.onlyCheck = 0");
    condition += QStringLiteral(" AND p.providerId <> :service AND ") + notRepeated()
                 + QStringLiteral(" AND p.postDate BETWEEN :from AND :to");
    values.insert(QStringLiteral(":service"), ServiceProviderId);
    // Both bounds are bare day texts compared with date-and-time texts. For a period ending on 5
    // March the upper bound is the text of 6 March: a payment late on the 5th sorts below it,
    // while one at midnight of the 6th is longer than the bare day, sorts after it and stays out.
    values.insert(QStringLiteral(":from"), from.date().toString(DayFormat));
    values.insert(QStringLiteral(":to"), to.date().addDays(1).toString(DayFormat));
    // The pair is compared as a whole: after payment 120 of user 3 come payment 120 of user 2 and
    // then the ids below 120. Comparing ptId alone would lose payments that share the id at the
    // edge of a slice.
    if (afterId > 0) {
        // The list's order is the key's: the key's index leads straight to the next slice.
        condition += QStringLiteral(" AND (p.ptId, p.userId) < (:afterId, :afterUser)");
        values.insert(QStringLiteral(":afterId"), afterId);
        values.insert(QStringLiteral(":afterUser"), afterUserId);
    }
    return findPaymentsByCondition(userId, condition, limit, values);
}

// The condition goes into the SQL as it stands, so it must use the alias p and carry its variable
// parts as placeholders filled from values. A limit of 0 or less means no limit. An empty list
// stands for no match as well as for a failed read.
FindedPaymentList SQLiteWrk::findPaymentsByCondition(qint32 userId, QString condition,
                                                     qint32 limit, const QVariantMap &values)
{
    FindedPaymentList payments;
    // A copy, because the operator id and the limit are added to the caller's values.
    QVariantMap bound = values;
    QString where = userCondition(userId, false, bound);
    // With neither an operator nor a condition nothing is read, rather than the whole table.
    if (where.isEmpty() && condition.isEmpty())
        return payments;
    where = condition.isEmpty() ? where.chopped(5) : where + condition; // drop the trailing " AND "
    // findPaymentSlice continues by this same pair in this same descending order; changing one
    // without the other would skip or repeat payments.
    QString text = PaymentRowSelect + QStringLiteral(" WHERE ") + where
                   + QStringLiteral(" ORDER BY p.ptId DESC, p.userId DESC");
    if (limit > 0) {
        text += QStringLiteral(" LIMIT :limit");
        bound.insert(QStringLiteral(":limit"), limit);
    }
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // Rows are passed once and need no cache in Qt. readRows also steps the statement without Qt's
    // knowledge, so the query must not be used to go back.
    query.setForwardOnly(true);
    query.prepare(text);
    bindMap(query, bound);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payments by condition=%1: %2")
                                      .arg(executed(query), quotedError(query)));
        return payments;
    }
    readRows(query, payments);
    return payments;
}

// A report reads a whole period (a hundred thousand rows): past the first row, which the driver has
// already taken, the rows are stepped on the query's own statement.
void SQLiteWrk::readRows(QSqlQuery &query, FindedPaymentList &payments)
{
    const QVariant handle = query.result()->handle();
    // The direct way holds only for a SQLite statement handle; with any other handle type the rows
    // are read through QSqlQuery.
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) {
        while (query.next())
            payments.append(parsePaymentQuery(query));
        return;
    }
    // The variant stores the statement pointer itself, so constData() is the address of that
    // pointer and is dereferenced once.
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    // No current row after exec() means an empty result; stepping on from here would start the
    // statement again.
    if (!statement || sqlite3_data_count(statement) == 0)
        return;
    const PaymentRow::StatementColumns row(statement);
    int status = SQLITE_ROW;
    // The current row is appended before the next step, since exec() already stands on the first
    // one. Three rows give three appends and three steps, the last of which returns SQLITE_DONE.
    for (; status == SQLITE_ROW; status = sqlite3_step(statement))
        payments.append(PaymentRow::read(row));
    // Any other end means the read broke off. The rows so far are dropped, so that a part is not
    // taken for the whole period.
    if (status != SQLITE_DONE) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payments by condition=%1: \"%2\"")
                                      .arg(executed(query), QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)))));
        payments.clear();
    }
}

// Ids of a pre-selection loaded one by one through the integrity test; missing ones drop out.
FindedPaymentList SQLiteWrk::loadPayments(QSqlQuery &query)
{
    // The query must select ptId and userId as its first two columns. The ids are collected and
    // the query finished before findPaymentById runs its own queries on the same connection. The
    // order of the ids is kept.
    QList<QPair<qlonglong, qint32>> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toInt()});
    query.finish();
    FindedPaymentList payments;
    for (const auto &row : rows) {
        const FindedPayment payment = findPaymentById(row.first, row.second);
        if (!payment.providerId.isEmpty())
            payments.append(payment);
    }
    return payments;
}

// Without a period the payments come oldest first, and each one found costs a further query in
// loadPayments. The state index stays usable here, unlike in findPaymentSlice.
FindedPaymentList SQLiteWrk::findPaymentByStatus(QList<PaymentStateCode::CodeId> &states,
                                                 bool withOnlyCheck, qint32 userId)
{
    if (states.isEmpty())
        return FindedPaymentList();
    QVariantMap values;
    QStringList keys;
    QString text = QStringLiteral("SELECT p.ptId, p.userId FROM payTransaction p WHERE ")
                   + userCondition(userId, false, values);
    if (!withOnlyCheck)
        text += QStringLiteral("p.onlyCheck = 0 AND ");
    text += QStringLiteral("p.providerId <> :service AND ") + statesCondition(states, values, keys)
            + QStringLiteral(" AND ") + notRepeated() + QStringLiteral(" ORDER BY p.ptId");
    values.insert(QStringLiteral(":service"), ServiceProviderId);
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(text);
    bindMap(query, values);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payments by statuses (%1) : %2\n%3")
                                      .arg(keys.join(QStringLiteral(", ")), quotedError(query),
                                           executed(query)));
        return FindedPaymentList();
    }
    return loadPayments(query);
}

// Works in two stages: SQL narrows the rows by their raw columns, then matchesSearch judges the
// loaded payments. With no field flags the first stage ignores the text, and the user's payments
// not filtered out are loaded and judged.
FindedPaymentList SQLiteWrk::findPayment(QString text, AbstractDb::SearchFields fields,
                                         qint32 userId)
{
    QVariantMap values;
    QString statement = QStringLiteral("SELECT p.ptId, p.userId FROM payTransaction p WHERE ")
                        + userCondition(userId, false, values)
                        + QStringLiteral("p.providerId <> :service AND ") + notRepeated();
    values.insert(QStringLiteral(":service"), ServiceProviderId);
    if (int(fields) != 0) {
        QStringList clauses;
        // The data column holds the fields as XML, so a hit may lie in the markup; matchesSearch
        // looks at the parsed names and values instead.
        if (fields.testFlag(AbstractDb::DataField))
            clauses << QStringLiteral("LOWER(p.data) LIKE :pattern1");
        // SQL takes only the whole id here: "12" finds payment 12 but not 3124, although
        // matchesSearch accepts a part of the id.
        if (fields.testFlag(AbstractDb::PaymentIdField))
            clauses << QStringLiteral("p.ptId = :lowered");
        if (fields.testFlag(AbstractDb::CommentField))
            clauses << QStringLiteral("LOWER(p.comment) LIKE :pattern2");
        // Added whatever the flags are, so the bracket below has at least one clause.
        clauses << QStringLiteral("p.providerId LIKE :pattern3");
        // AND binds tighter than OR. Without the brackets a hit in a later clause would bypass the
        // operator, service and repeat conditions.
        statement += QStringLiteral(" AND (%1) ORDER BY p.ptId").arg(clauses.join(QStringLiteral(" OR ")));
        // A "_" or "%" in the text works as a wildcard: "1_2" also selects a row with "132". The
        // plain comparison in matchesSearch drops it again.
        const QString pattern = QLatin1Char('%') + text.toLower() + QLatin1Char('%');
        for (const QString &name : {QStringLiteral(":pattern1"), QStringLiteral(":pattern2"),
                                    QStringLiteral(":pattern3")}) {
            // Only names that the chosen clauses put into the statement get a value.
            if (statement.contains(name))
                values.insert(name, pattern);
        }
        if (statement.contains(QStringLiteral(":lowered")))
            values.insert(QStringLiteral(":lowered"), text.toLower());
    }
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(statement);
    bindMap(query, values);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payments by filter and dates (%1) : %2\n%3")
                                      .arg(text, quotedError(query), executed(query)));
        return FindedPaymentList();
    }
    FindedPaymentList found;
    for (const FindedPayment &payment : loadPayments(query)) {
        if (matchesSearch(payment, text))
            found.append(payment);
    }
    return found;
}

// Looks at provider id, comment, payment id and fields whichever flags were chosen, so a payment
// selected by one column may stay because of another. An empty text matches any payment that was
// loaded.
bool SQLiteWrk::matchesSearch(const FindedPayment &payment, const QString &text)
{
    if (payment.providerId.isEmpty())
        return false;
    if (payment.providerId.contains(text, Qt::CaseInsensitive)
        || payment.comment.contains(text, Qt::CaseInsensitive)
        || QString::number(payment.ptId).contains(text, Qt::CaseInsensitive))
        return true;
    for (const FieldShortInfo &field : payment.fields) {
        if (field.value.contains(text, Qt::CaseInsensitive)
            || field.name.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The counterpart of notRepeated: it returns the payments that a repeat in effect names as its
// parent. An empty provider id or an invalid day leaves that condition out.
FindedPaymentList SQLiteWrk::findIntermediatePayment(QString providerId, QDate day)
{
    QVariantMap values;
    QString text = QStringLiteral(
        "SELECT p.ptId, p.userId FROM payTransaction p INNER JOIN repay r "
        "ON p.ptId = r.parentPtId AND p.userId = r.parentUserId "
        "WHERE p.providerId <> :service AND ") + repeatTakesEffect();
    values.insert(QStringLiteral(":service"), ServiceProviderId);
    if (!providerId.isEmpty()) {
        text += QStringLiteral(" AND p.providerId = :providerId");
        values.insert(QStringLiteral(":providerId"), providerId);
    }
    if (day.isValid()) {
        // SQLite's date() cuts the time off and returns year-month-day text, so DayFormat must
        // produce the same form for the comparison to hold.
        text += QStringLiteral(" AND date(p.postDate) = :day");
        values.insert(QStringLiteral(":day"), day.toString(DayFormat));
    }
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(text);
    bindMap(query, values);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error in query. Provider id = %1, date = %2\n%3")
                                      .arg(providerId, day.toString(QStringLiteral("dd.MM.yyyy")),
                                           SqlTools::errorText(query)));
        return FindedPaymentList();
    }
    return loadPayments(query);
}
