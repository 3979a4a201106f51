// A stored payment after its creation: details, state changes one by one and as a gateway batch,
// the comment, a check turned into a payment, the reset of hanging payments and the import of
// payments found at the gateway. States and results are stored as key names.
#include "sqlitewrk.h"

#include "log.h"
#include "paymentfieldconvertor.h"
#include "paymentstatus.h"
#include "paymenttools.h"
#include "sqltools.h"
#include "utillity.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PaymentTools;

namespace {

// The updates further down write stateUpdate with SQLite's datetime(), which has the same layout
// but no milliseconds, so that column holds both forms.
const QString ImportDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

// For each given attribute: the first stored one of that name takes its value, else it is appended.
AttributeList merged(const AttributeList &stored, const AttributeList &given)
{
    AttributeList result = stored;
    // The count is taken before the loop, so only stored attributes are matched and never ones
    // appended here. Stored {a=1, b=2} with given {b=5, c=7, c=8} gives {a=1, b=5, c=7, c=8}: both
    // c entries are kept, while a stored name given twice ends with the last value.
    const int storedCount = stored.size();
    for (const Attribute &attribute : given) {
        int at = -1;
        for (int i = 0; i < storedCount && at < 0; ++i) {
            if (result.at(i).name == attribute.name)
                at = i;
        }
        if (at >= 0)
            result[at].value = attribute.value;
        else
            result.append(attribute);
    }
    return result;
}

// Builds the text for errorMsg from the state's description and the result's, with a space between
// them. Without a result description the general text for the result code takes its place; without
// a state description there is no leading space.
QString statusErrorText(const PaymentStatus &status)
{
    QString text = status.state.description;
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    const QString resultText = status.paymentResult.description;
    return text + (resultText.isEmpty()
                       ? PaymentResultCode::getCodeDescription(status.paymentResult.code)
                       : resultText);
}

} // namespace

// Reads one column of one payment for the small getters below. A failed query and an unknown
// payment both give an invalid QVariant, so callers can't tell them apart; only the failure is
// logged, with errorPrefix followed by the payment id.
QVariant SQLiteWrk::paymentColumn(const QString &column, qlonglong paymentId, qint32 userId,
                                  const QString &errorPrefix)
{
    // A column name can't be bound as a value, so it goes into the statement text as a quoted
    // identifier.
    QSqlQuery query = preparedPaymentQuery(
        QStringLiteral("SELECT %1 FROM payTransaction WHERE userId = ? AND ptId = ?")
            .arg(SqlTools::quoteIdentifier(column)));
    // The positions follow the statement, where the user comes first, and not the order of this
    // method's parameters.
    query.bindValue(0, resolveUser(userId));
    query.bindValue(1, paymentId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("%1%2: %3")
                                      .arg(errorPrefix).arg(paymentId).arg(quotedError(query)));
        return QVariant();
    }
    // The value is copied out before finish(), which ends the open SELECT and with it the access
    // to its row.
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

// Empty for a payment without an error text, but also for an unknown payment or a failed read.
QString SQLiteWrk::paymentErrorMessage(qlonglong paymentId, qint32 userId)
{
    return paymentColumn(QStringLiteral("errorMsg"), paymentId, userId,
                         QStringLiteral("Error get error message for payment "))
        .toString();
}

QDateTime SQLiteWrk::paymentPostDate(qlonglong paymentId, qint32 userId)
{
    return parseDate(paymentColumn(QStringLiteral("postDate"), paymentId, userId,
                                   QStringLiteral("Error get post date for payment ")));
}

// The column holds a key name, which is turned back into a code here. An unknown payment or a
// failed read reaches getCodeId() as an empty string, so the caller gets no separate sign of it.
PaymentStateCode::CodeId SQLiteWrk::getPaymentState(qlonglong paymentId, qint32 userId)
{
    return PaymentStateCode::getCodeId(
        paymentColumn(QStringLiteral("stateId"), paymentId, userId,
                      QStringLiteral("Error get state for payment "))
            .toString());
}

// True means that the statement ran, even if no row matched. The comment takes no part in the
// bookkeeping of a change group: a failure here does not mark an open group as failed.
bool SQLiteWrk::setPaymentComment(qlonglong paymentId, const QString &comment, qint32 userId)
{
    // With false as second argument Qt hands out the connection without trying to open it; on a
    // closed one the statement fails and is logged.
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("UPDATE payTransaction SET comment = ? WHERE ptId = ? AND userId = ?"));
    SqlTools::bindAll(query, {comment, paymentId, resolveUser(userId)});
    if (query.exec())
        return true;
    LOG_ERROR(Log::SqlLogger, QStringLiteral("Error set comment for payment %1: %2")
                                  .arg(paymentId).arg(quotedError(query)));
    return false;
}

// Writes state, result and error text only; attributes, gateway id and the fatal flag stay as they
// were. The current state is not looked at, so unlike the batch this overwrites a paid or deleted
// payment too.
bool SQLiteWrk::changePaymentState(qlonglong paymentId, PaymentStateCode::CodeId state,
                                   PaymentResultCode::CodeId result, QString errorText,
                                   qint32 userId)
{
    // In a failed group the change is refused before it reaches the database. Nothing is logged,
    // since the failure that ended the group already was.
    if (!paymentChangeAllowed())
        return false;
    QSqlQuery query = preparedPaymentQuery(QStringLiteral(
        "UPDATE payTransaction SET stateId = :stateId, payResultCode = :payResultCode, "
        "stateUpdate = datetime('now','localtime'), errorMsg = :errorMsg "
        "WHERE ptId = :ptId AND userId = :userId"));
    query.bindValue(QStringLiteral(":stateId"), stateKey(state));
    query.bindValue(QStringLiteral(":payResultCode"), resultKey(result));
    query.bindValue(QStringLiteral(":errorMsg"), errorText);
    query.bindValue(QStringLiteral(":ptId"), paymentId);
    query.bindValue(QStringLiteral(":userId"), resolveUser(userId));
    if (!query.exec()) {
        // The log entry takes its error from the query, so it comes before finish(). The statement
        // is then released before failPaymentChanges() rolls back an open group; outside a group
        // that call does nothing.
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error change payment state: %1\n%2")
                                      .arg(quotedError(query), executed(query)));
        query.finish();
        failPaymentChanges();
        return false;
    }
    query.finish();
    LOG_INFO(Log::SqlLogger, QStringLiteral("Set state '%1' for payment %2.\n%3")
                                 .arg(stateKey(state)).arg(paymentId)
                                 .arg(executed(query)));
    return true;
}

// The full form of the change: it also stores the gateway's id, the fatal flag and the attributes.
// The caller's attribute list is only read, though it is passed by a non-const reference.
bool SQLiteWrk::changePaymentState(qlonglong paymentId, qlonglong serverPaymentId,
                                   AttributeList &attributes, PaymentResultCode::CodeId result,
                                   PaymentStateCode::CodeId state, QString errorText, bool fatal,
                                   qint32 userId)
{
    if (!paymentChangeAllowed())
        return false;
    // The stored attributes are read first and the given ones laid over them, because the UPDATE
    // replaces the whole XML. Writing the given list alone would lose each stored attribute it
    // doesn't name.
    const QString xml = PaymentFieldConvertor::getPaymentAttributesXML(
        merged(getAttributesById(paymentId, userId), attributes));
    QSqlQuery query = preparedPaymentQuery(QStringLiteral(
        "UPDATE payTransaction SET stateId = :stateId, stateUpdate = datetime('now','localtime'), "
        "attributes = :attributes, serverPtId = :serverPtId, payResultCode = :payResultCode, "
        "errorMsg = :errorMsg, fatalError = :fatalError WHERE ptId = :ptId AND userId = :userId"));
    query.bindValue(QStringLiteral(":stateId"), stateKey(state));
    query.bindValue(QStringLiteral(":attributes"), xml);
    query.bindValue(QStringLiteral(":serverPtId"), serverPaymentId);
    query.bindValue(QStringLiteral(":payResultCode"), resultKey(result));
    query.bindValue(QStringLiteral(":errorMsg"), errorText);
    query.bindValue(QStringLiteral(":fatalError"), fatal ? 1 : 0);
    query.bindValue(QStringLiteral(":ptId"), paymentId);
    query.bindValue(QStringLiteral(":userId"), resolveUser(userId));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error change payment state:%1\n%2")
                                      .arg(quotedError(query), executed(query)));
        query.finish();
        // One failed change undoes the whole open group, including the changes that had succeeded
        // before it.
        failPaymentChanges();
        return false;
    }
    query.finish();
    LOG_INFO(Log::SqlLogger, QStringLiteral("Change payment state:\n") + executed(query));
    return true;
}

// A deleted or refunded payment keeps its state, and a paid one stays paid unless the answer says
// so too: what the desk did and a payment carried out are not for a late answer to undo.
bool SQLiteWrk::processPaymentStatuses(QList<PaymentStatus> *statuses, qint32 userId)
{
    // A null list is an error, an empty one a success. The empty case is settled before the group
    // is looked at, so it yields true even in a failed group.
    if (!statuses)
        return false;
    if (statuses->isEmpty())
        return true;
    if (!paymentChangeAllowed())
        return false;
    // Inside a group the batch is part of the group's transaction.
    const bool own = m_changeGroup == ChangeGroup::None;
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    QSqlQuery query(db);
    // The protection sits in the WHERE clause, so test and write are one step. For a stored paid
    // payment and an answer with another state, both sides of the OR are false and no row changes;
    // if the answer is paid as well, the second side is true and the row is written. :answered
    // must carry the same value as :stateId, and :paidAgain the same as :paid.
    query.prepare(QStringLiteral(
        "UPDATE payTransaction SET stateId = :stateId, stateUpdate = datetime('now','localtime'), "
        "attributes = :attributes, serverPtId = :serverPtId, payResultCode = :payResultCode, "
        "errorMsg = :errorMsg, fatalError = :fatalError "
        "WHERE ptId = :ptId AND userId = :userId AND stateId NOT IN (:deleted, :refunded) "
        "AND (stateId <> :paid OR :answered = :paidAgain)"));
    // Only a batch that stands alone opens a transaction. Within a group one is already running,
    // and SQLite does not nest them.
    if (own && !db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error batch change payment state:\"%1\"\n%2")
                                      .arg(db.lastError().text(), query.lastQuery()));
        return false;
    }
    // Resolved once, so that the whole batch is written for the same user.
    const qint32 user = resolveUser(userId);
    for (const PaymentStatus &status : *statuses) {
        query.bindValue(QStringLiteral(":stateId"), stateKey(status.state.code));
        // Unlike the single change, the batch does not merge: the parameters of the answer replace
        // the stored attributes as a whole.
        query.bindValue(QStringLiteral(":attributes"),
                        PaymentFieldConvertor::getPaymentAttributesXML(status.parameters));
        query.bindValue(QStringLiteral(":serverPtId"), status.serverPtId);
        query.bindValue(QStringLiteral(":payResultCode"),
                        resultKey(status.paymentResult.code));
        query.bindValue(QStringLiteral(":errorMsg"), statusErrorText(status));
        query.bindValue(QStringLiteral(":fatalError"), status.paymentResult.fatal ? 1 : 0);
        query.bindValue(QStringLiteral(":ptId"), status.ptId);
        query.bindValue(QStringLiteral(":userId"), user);
        query.bindValue(QStringLiteral(":deleted"), stateKey(PaymentStateCode::PsDeleted));
        query.bindValue(QStringLiteral(":refunded"), stateKey(PaymentStateCode::PsRefunded));
        query.bindValue(QStringLiteral(":paid"), stateKey(PaymentStateCode::PsOk));
        query.bindValue(QStringLiteral(":answered"), stateKey(status.state.code));
        query.bindValue(QStringLiteral(":paidAgain"), stateKey(PaymentStateCode::PsOk));
        if (!query.exec()) {
            LOG_ERROR(Log::SqlLogger, QStringLiteral("Error batch change payment state:%1\n%2")
                                          .arg(quotedError(query), executed(query)));
            // The first failure ends the batch. If the second of three answers fails, the first is
            // undone and the third is never tried; within a group the changes made before the
            // batch are undone as well.
            if (own)
                db.rollback();
            else
                failPaymentChanges();
            return false;
        }
        // An answer that matches no row is no failure. With three answers, one of them for a
        // deleted payment, the other two are written and the result is still true.
        if (query.numRowsAffected() <= 0)
            LOG_WARN(Log::SqlLogger, QStringLiteral("Batch answer for payment %1 of user %2 not written: no "
                                                    "such payment, or it is deleted, refunded or paid")
                                         .arg(status.ptId).arg(user));
    }
    // The statement is reused for each answer, so at this point it carries the values of the last
    // one only.
    LOG_INFO(Log::SqlLogger, QStringLiteral("Batch change payment state:\n") + executed(query));
    // Within a group, true only means that the rows are written in the open transaction; they
    // become final with commitPaymentChanges().
    if (!own || db.commit())
        return true;
    LOG_ERROR(Log::SqlLogger, QStringLiteral("Error batch change payment state:\"%1\"\n%2")
                                  .arg(db.lastError().text(), query.lastQuery()));
    db.rollback();
    return false;
}

// Starts a group: the state changes that follow share one transaction until
// commitPaymentChanges(). Groups don't nest, and a failed one also blocks a new start until it has
// been closed by that call.
bool SQLiteWrk::beginPaymentChanges()
{
    if (m_changeGroup != ChangeGroup::None) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error begin payment state changes: a group is "
                                                 "already under way"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error begin payment state changes: \"%1\"")
                                      .arg(db.lastError().text()));
        return false;
    }
    // Set only once the transaction runs, because an open group is what allows
    // failPaymentChanges() to roll back.
    m_changeGroup = ChangeGroup::Open;
    return true;
}

bool SQLiteWrk::commitPaymentChanges()
{
    // The group is cleared before its outcome is known, so it is over on each path below and a new
    // one can begin even after a failure.
    const ChangeGroup group = m_changeGroup;
    m_changeGroup = ChangeGroup::None;
    if (group == ChangeGroup::None) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error commit payment state changes: no group "
                                                 "is under way"));
        return false;
    }
    // There is nothing left to roll back here: failPaymentChanges() did that when the change
    // failed. This call only tells the caller that the group as a whole was not written.
    if (group == ChangeGroup::Failed) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Payment state changes rolled back: one of them "
                                                 "failed"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (db.commit())
        return true;
    LOG_ERROR(Log::SqlLogger, QStringLiteral("Error commit payment state changes: \"%1\"; none "
                                             "of them was written")
                                  .arg(db.lastError().text()));
    // A commit that fails, for instance on a locked database, can leave the transaction open, and
    // the next attempt to begin one would then fail.
    db.rollback();
    return false;
}

// After a failure SQLite may already have ended the transaction on its own; later statements
// would then commit one by one, so the group is undone at once and takes no more writes.
bool SQLiteWrk::paymentChangeAllowed()
{
    // With no group under way changes are allowed too; each then takes effect on its own.
    return m_changeGroup != ChangeGroup::Failed;
}

void SQLiteWrk::failPaymentChanges()
{
    // Without a group there is no transaction to undo, and in a failed group it has been undone
    // already.
    if (m_changeGroup != ChangeGroup::Open)
        return;
    QSqlDatabase::database(m_baseConnection, false).rollback();
    m_changeGroup = ChangeGroup::Failed;
}

// Clearing the flag and booking the cash share one transaction: a payment whose cash could not be
// booked stays a check, so that it is never sent without its ledger row. Only a check still
// waiting for its payer's word is turned: a second confirmation, or one for a check that was
// deleted or cancelled meanwhile, would book cash that was never taken.
bool SQLiteWrk::resetOnlyCheck(qlonglong paymentId, qint32 userId)
{
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    // Remembered because an open change group makes this fail. The rollback below must then be
    // skipped, or it would throw away the group's transaction instead of one begun here.
    const bool inTransaction = db.transaction();
    QSqlQuery query(db);
    // The condition onlyCheck <> 0 makes the confirmation work once: a second call matches no row
    // and ends before the booking.
    query.prepare(QStringLiteral("UPDATE payTransaction SET onlyCheck = 0 WHERE ptId = ? AND userId = ? "
                                 "AND onlyCheck <> 0 AND stateId NOT IN (?, ?)"));
    SqlTools::bindAll(query, {paymentId, userId, stateKey(PaymentStateCode::PsDeleted),
                              stateKey(PaymentStateCode::PsCanceled)});
    if (!inTransaction || !query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("ERROR setting onlyCheck to 0 for payment with id = "
                                                 "%1 and userid = %2")
                                      .arg(paymentId).arg(userId));
        if (inTransaction)
            db.rollback();
        return false;
    }
    if (query.numRowsAffected() <= 0) {
        LOG_WARN(Log::SqlLogger, QStringLiteral("Payment with id = %1 and userId = %2 is not reset: it is "
                                                "no check waiting to be paid (already reset, deleted, "
                                                "cancelled or not stored)")
                                     .arg(paymentId).arg(userId));
        // No row was changed, so this only ends the transaction.
        db.rollback();
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Reset onlyCheck to 0 for payment with id = %1 and "
                                            "userId = %2")
                                 .arg(paymentId).arg(userId));
    // Runs on the same connection, so the cash row and the cleared flag are committed or undone
    // together.
    const int booked = bookCheckedPayment(paymentId, userId);
    // A repeated payment (no row) keeps its cleared flag: it takes no cash of its own.
    if (booked < 0 || !db.commit()) {
        db.rollback();
        return false;
    }
    // With 1 the flag is cleared, the cash is settled and the result is true. With 0 the cleared
    // flag is committed too, yet the result is false, so false does not always mean that nothing
    // changed.
    return booked > 0;
}

// 1: booked (or nothing to book), 0: not a payment that takes cash, -1: failed.
int SQLiteWrk::bookCheckedPayment(qlonglong paymentId, qint32 userId)
{
    // The caller holds the transaction and decides on commit or rollback; this method only reports
    // through its result.
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // Each amount falls back on its own. With toPay 100, commission 5 and no dealer amounts the
    // sum is 105; with dealerToPay 90 and dealerCommission 4 it is 94. A payment listed in repay
    // gives no row.
    query.prepare(QStringLiteral(
        "SELECT p.data, p.providerId, IFNULL(p.dealerToPay, p.toPay) + IFNULL(p.dealerCommission, p.commission) "
        "FROM payTransaction p "
        "WHERE p.ptId = ? AND p.userId = ? AND NOT EXISTS "
        "(SELECT 1 FROM repay r WHERE r.ptId = p.ptId AND r.userId = p.userId)"));
    SqlTools::bindAll(query, {paymentId, userId});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Not find details for payment with id = %1 and "
                                                 "userId = %2: %3")
                                      .arg(paymentId).arg(userId).arg(quotedError(query)));
        return -1;
    }
    if (!query.next())
        return 0;
    const QString data = query.value(0).toString();
    const QString providerId = query.value(1).toString();
    // The cash the payer hands over, in the operator's currency, as addPayment books it; a row an
    // earlier client wrote without the operator's amounts took its cash at the stored ones.
    const double sum = Utillity::roundOur(query.value(2).toDouble(), 2);
    // The values have been copied, so the read is closed before the booking uses the same
    // connection.
    query.finish();
    FieldShortInfoList entered;
    FieldShortInfoList service;
    // Without stored data both lists stay empty and the booking goes ahead. Only the service
    // fields are passed on; the entered ones are split off because the parser returns both.
    if (!data.isEmpty())
        PaymentFieldConvertor::getPaymentFieldsFromXML(data, entered, service);
    return bookPaymentOperation(paymentId, sum, providerId, service, userId) < 0 ? -1 : 1;
}

// Returns payments stuck in an under-way state to the state before it, in one transaction for all
// steps. An empty id list means no limit by payment and userId 0 none by user, so with both the
// whole table is covered.
bool SQLiteWrk::resetPayments(QList<long long int> paymentIds, qint32 userId)
{
    struct Step
    {
        PaymentStateCode::CodeId target;
        PaymentStateCode::CodeId underWay;
        bool payOnly;
        const char *message;
    };
    // No target is the under-way state of another step, so no payment passes through two steps and
    // their order doesn't matter. The paying step leaves out rows that are still only checks.
    const Step steps[] = {
        {PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking, false,
         "Error reset checking payments : "},
        {PaymentStateCode::PsChecked, PaymentStateCode::PsPaying, true,
         "Error reset paying payments : "},
        {PaymentStateCode::PsStatus, PaymentStateCode::PsStatusChecking, false,
         "Error reset status payments : "},
    };
    // Text and values grow side by side and must keep the same order. Ids 7 and 9 with a user give
    // two placeholders for ptId and one for userId, and the values 7, 9 and the resolved user.
    QString restriction;
    QVariantList restrictionValues;
    if (!paymentIds.isEmpty()) {
        restriction += QStringLiteral(" AND ptId IN (%1)").arg(SqlTools::placeholders(paymentIds.size()));
        for (long long id : paymentIds)
            restrictionValues << id;
    }
    if (userId != 0) {
        restriction += QStringLiteral(" AND userId = ?");
        restrictionValues << resolveUser(userId);
    }

    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    bool ok = db.transaction();
    for (const Step &step : steps) {
        QSqlQuery query(db);
        // Rows already in the target state match as well, so their time is renewed too. The time
        // is set two minutes back: a reset at 12:00:00 stores 11:58:00.
        query.prepare(QStringLiteral("UPDATE payTransaction SET stateId = ?, "
                                     "stateUpdate = datetime('now','localtime','-2 minutes') "
                                     "WHERE stateId IN (?, ?)%1%2")
                          .arg(step.payOnly ? QStringLiteral(" AND onlyCheck = 0") : QString(),
                               restriction));
        // The target comes twice, first for SET and then for the IN list; the values of the
        // restriction follow because its text stands last.
        SqlTools::bindAll(query, {stateKey(step.target),
                                  stateKey(step.target),
                                  stateKey(step.underWay)});
        SqlTools::bindAll(query, restrictionValues);
        if (!query.exec()) {
            LOG_ERROR(Log::SqlLogger, QString::fromLatin1(step.message) + quotedError(query)
                                          + QLatin1Char('\n') + executed(query));
            // The loop goes on after a failure, so each failing step is logged; the rollback at
            // the end then covers all of them.
            ok = false;
        }
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

// Updates the payments that are stored and inserts the others, one by one with no transaction of
// its own. A failed record doesn't stop the rest, so false means that at least one failed while
// others may have been written.
bool SQLiteWrk::addFindedPayments(QList<FindedPayment> &payments)
{
    bool ok = true;
    const QList<FindedPayment> records = payments;
    for (const FindedPayment &record : records) {
        // A payment is identified by user and id together. If a list names a new payment twice,
        // the second record finds the row inserted by the first and updates it.
        QSqlQuery lookup(QSqlDatabase::database(m_baseConnection, false));
        lookup.prepare(QStringLiteral("SELECT 1 FROM payTransaction WHERE userId = ? AND ptId = ?"));
        SqlTools::bindAll(lookup, {record.userId, record.ptId});
        if (!lookup.exec()) {
            LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payment with id=%1: %2\n%3")
                                          .arg(record.ptId).arg(quotedError(lookup), executed(lookup)));
            ok = false;
            continue;
        }
        const bool stored = lookup.next();
        lookup.finish();
        if (!(stored ? updateFindedPayment(record) : insertFindedPayment(record)))
            ok = false;
    }
    return ok;
}

// Takes over only what the gateway says about the state. Amounts, fields, attributes and the
// creation date stay as stored, and the current state is not checked.
bool SQLiteWrk::updateFindedPayment(const FindedPayment &record)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "UPDATE payTransaction SET stateId = :stateId, serverPtId = :serverPtId, "
        "fatalError = :fatalError, payResultCode = :payResultCode, errorMsg = :errorMsg, "
        "stateUpdate = :stateUpdate WHERE ptId = :ptId AND userId = :userId"));
    query.bindValue(QStringLiteral(":stateId"), stateKey(record.state));
    query.bindValue(QStringLiteral(":serverPtId"), record.serverPtId);
    query.bindValue(QStringLiteral(":fatalError"), record.fatalError ? 1 : 0);
    query.bindValue(QStringLiteral(":payResultCode"), resultKey(record.result));
    query.bindValue(QStringLiteral(":errorMsg"), record.errorMsg);
    // The time comes from the record, not from the clock, and is stored as local time like the
    // other state times. 10:00 UTC becomes 13:00:00.000 at an offset of three hours.
    query.bindValue(QStringLiteral(":stateUpdate"),
                    record.stateUpdate.toLocalTime().toString(ImportDateFormat));
    query.bindValue(QStringLiteral(":ptId"), record.ptId);
    query.bindValue(QStringLiteral(":userId"), record.userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error update payment with id=%1: %2\n%3")
                                      .arg(record.ptId).arg(quotedError(query), executed(query)));
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Update payment data:\n") + executed(query));
    return true;
}

// The record is taken by value because the provider's title is added to its service fields; the
// caller's record stays unchanged. The payment is only stored here, no cash is booked for it.
bool SQLiteWrk::insertFindedPayment(FindedPayment record)
{
    record.serviceFields.append(FieldShortInfo(QStringLiteral("providerTitle"), record.providerTitle));
    // Amounts are bound as text with a decimal point and exactly two places, whatever the system's
    // locale: 12.5 becomes "12.50".
    const auto money = [](double value) { return QString::number(Utillity::roundOur(value, 2), 'f', 2); };
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO payTransaction (ptId, stateId, providerId, data, postDate, toPay, commission, "
        "onlyCheck, attributes, serverPtId, userId, fatalError, payResultCode, errorMsg, "
        "stateUpdate, dealerToPay, dealerCommission, hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values are matched to the columns by position alone, 18 of each, so a new column needs
    // its name, placeholder and value at the same place. The hash is computed from the record that
    // already holds the added title.
    SqlTools::bindAll(query, {
        record.ptId, stateKey(record.state), record.providerId,
        PaymentFieldConvertor::getPaymentFieldsXML(record.fields, record.serviceFields),
        record.postDate.toLocalTime().toString(ImportDateFormat), money(record.toPay),
        money(record.commission), record.onlyCheck ? 1 : 0,
        PaymentFieldConvertor::getPaymentAttributesXML(record.attributes), record.serverPtId,
        record.userId, record.fatalError ? 1 : 0, resultKey(record.result),
        record.errorMsg, record.stateUpdate.toLocalTime().toString(ImportDateFormat),
        money(record.dealerToPay), money(record.dealerCommission), Utillity::getPaymentHash(record)});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment with id=%1: %2\n%3")
                                      .arg(record.ptId).arg(quotedError(query), executed(query)));
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Insert payment:\n") + executed(query));
    return true;
}
