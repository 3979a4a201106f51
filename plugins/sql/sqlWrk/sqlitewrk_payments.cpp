// Payment records: storing a payment with its ledger row (both or neither), reading a row back,
// attributes, repeats, the id counters, rebuilding a Payment, the refund and the deletion of a
// payment that will never be paid. All on "base" unless a statement says else.
#include "sqlitewrk.h"

#include "log.h"
#include "paymentfieldconvertor.h"
#include "paymentrow.h"
#include "paymenttools.h"
#include "sqltools.h"
#include "utillity.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PaymentTools;

namespace {

// The amounts of one payment in two currencies: sum, commission and toPay in the provider's, the
// dealer fields in the operator's. The payment row takes both commissions and both toPay values;
// dealerSum goes to the cash box.
struct StoredAmounts
{
    double sum = 0.0;
    double commission = 0.0;
    double toPay = 0.0;
    // The cash the payer hands over: the sum in the operator's currency, which the cash box counts.
    double dealerSum = 0.0;
    // What is left of dealerSum after dealerCommission, the counterpart of toPay in the operator's
    // currency.
    double dealerToPay = 0.0;
    double dealerCommission = 0.0;
};

// Every amount at two decimals before it is stored; differences are taken of the rounded values.
// False when the provider's rate cannot bring the sum into the operator's currency.
bool storedAmounts(double sum, double commission, int providerCurrency, int userCurrency, const Rate &rate,
                   StoredAmounts &amounts)
{
    amounts.sum = Utillity::roundOur(sum, 2);
    amounts.commission = Utillity::roundOur(commission, 2);
    // A sum of 100.00 with a commission of 2.50 leaves 97.50. Rounding again after the subtraction
    // removes the binary remainder that a difference of two doubles can carry.
    amounts.toPay = Utillity::roundOur(amounts.sum - amounts.commission, 2);
    const bool converted = Utillity::toUserCurrency(sum, providerCurrency, userCurrency, rate, amounts.dealerSum);
    // The rate is judged by the sum: a commission of a cent may come to nothing.
    Utillity::toUserCurrency(commission, providerCurrency, userCurrency, rate, amounts.dealerCommission);
    // Taken from the two converted amounts and not by converting toPay, so that dealerToPay and
    // dealerCommission add up to dealerSum, the amount booked in the cash box.
    amounts.dealerToPay = Utillity::roundOur(amounts.dealerSum - amounts.dealerCommission, 2);
    return converted;
}

} // namespace

// Returns the highest value of a column, optionally under a condition. Column and table names
// cannot be bound, so they are quoted into the text; the condition is inserted as it stands and
// should carry its values as placeholders, filled from the list in the same order. An empty table
// gives 0 through IFNULL, so that the next id becomes 1. A failed query gives 0 as well.
qlonglong SQLiteWrk::getMaxIdForTable(const QString &column, const QString &table,
                                      const QString &connection, const QString &condition,
                                      const QVariantList &values)
{
    QString text = QStringLiteral("SELECT IFNULL(MAX(%1), 0) FROM %2")
                       .arg(SqlTools::quoteIdentifier(column), SqlTools::quoteIdentifier(table));
    if (!condition.isEmpty())
        text += QStringLiteral(" WHERE ") + condition;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(text);
    SqlTools::bindAll(query, values);
    if (!query.exec() || !query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find max id: error in query '%1': %2")
                                      .arg(text, SqlTools::errorText(query)));
        return 0;
    }
    return query.value(0).toLongLong();
}

// Payment ids are counted per user, so a ptId alone does not identify a payment: statements on
// payTransaction, repay and cashbox need the userId beside it.
qlonglong SQLiteWrk::getMaxId(int userId)
{
    return getMaxIdForTable(QStringLiteral("ptId"), QStringLiteral("payTransaction"),
                            m_baseConnection, QStringLiteral("userId = ?"),
                            {resolveUser(userId)});
}

// No condition is given, so the maximum is taken over all users, unlike getMaxId.
qlonglong SQLiteWrk::getMaxCashInOperationId()
{
    return getMaxIdForTable(QStringLiteral("id"), QStringLiteral("toBoxOperation"),
                            m_baseConnection, QString());
}

qlonglong SQLiteWrk::getMaxEncashmentId()
{
    return getMaxIdForTable(QStringLiteral("ecId"), QStringLiteral("encashment"),
                            m_baseConnection, QString());
}

// Stores a payment and returns its new id, or -1 when nothing was saved. Within one transaction on
// the base connection it takes the id, converts the amounts, computes the hash, inserts the row
// and adds either the link to the parent payment or the cash-box row. Every failure after the
// transaction has started must roll back before returning; otherwise it would stay open on the
// shared connection and the next payment could not start its own.
qlonglong SQLiteWrk::addPayment(Provider provider, FieldShortInfoList fields, qreal sum,
                                qreal commission, qint32 userId, bool raisePriority,
                                PaymentStateCode::CodeId state, PaymentResultCode::CodeId result,
                                bool onlyCheck, QString comment, qlonglong parentPaymentId,
                                qint32 parentUserId)
{
    const QString data = PaymentFieldConvertor::getPaymentFieldsXML(provider.fields, fields);
    ensurePaymentIndexes();
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment: \"%1\"")
                                      .arg(db.lastError().text()));
        return -1;
    }
    // Highest id plus one: after 41 comes 42. The id has to be known before the insert because the
    // hash is computed over it.
    const qlonglong newId = getMaxId(-1) + 1;
    Rate rate;
    // The outcome of getRate is not tested here; a rate that cannot convert the sum makes
    // storedAmounts return false, and the payment is refused below.
    getRate(provider.providerId, rate, userId);
    const int currency = userCurrency(userId);
    StoredAmounts amounts;
    if (!storedAmounts(sum, commission, provider.currencyId, currency, rate, amounts)) {
        // Booked at 0.00 or unconverted, the cash box would hold another sum than the payer handed over.
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment: the rate of provider '%1' (%2 to %3: %4 / %5) "
                                                 "cannot convert its sum %6")
                                      .arg(provider.providerId).arg(provider.currencyId).arg(currency)
                                      .arg(rate.provRate).arg(rate.dealerRate).arg(sum, 0, 'f', 2));
        return -1;
    }
    // Taken once and used for the hash and for both date columns. Separate calls could fall on
    // either side of a second, and the hash would then belong to another time than the row.
    const QDateTime created = now();
    // The hash is computed over the rounded amounts, not over the raw arguments, so that it agrees
    // with the amounts the row is built from.
    const QString hash = Utillity::getPaymentHash(newId, provider, amounts.sum, amounts.commission,
                                                  userId, created);
    if (hash.isEmpty()) {
        // A row without its hash would never be sent; refuse it while the operator is still there.
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment: no integrity hash for payment %1")
                                      .arg(newId));
        return -1;
    }

    // Built on the same connection as the transaction, so that a rollback takes this row away
    // together with what follows it.
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO payTransaction (stateId, data, postDate, stateUpdate, providerId, toPay, "
        "onlyCheck, commission, userId, serverPtId, payResultCode, ptId, dealerToPay, "
        "dealerCommission, hash, comment) VALUES (:stateId, :data, :postDate, :stateUpdate, "
        ":providerId, :toPay, :onlyCheck, :commission, :userId, :serverPtId, :payResultCode, "
        ":ptId, :dealerToPay, :dealerCommission, :hash, :comment)"));
    // State and result are stored as the texts given by stateKey and resultKey, the same helpers
    // deletePayment uses when it compares and writes these columns.
    query.bindValue(QStringLiteral(":stateId"), stateKey(state));
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":postDate"), dateText(created));
    query.bindValue(QStringLiteral(":stateUpdate"), dateText(created));
    query.bindValue(QStringLiteral(":providerId"), provider.providerId);
    query.bindValue(QStringLiteral(":toPay"), amounts.toPay);
    query.bindValue(QStringLiteral(":onlyCheck"), onlyCheck ? 1 : 0);
    query.bindValue(QStringLiteral(":commission"), amounts.commission);
    query.bindValue(QStringLiteral(":userId"), userId);
    query.bindValue(QStringLiteral(":serverPtId"), 0);
    query.bindValue(QStringLiteral(":payResultCode"), resultKey(result));
    query.bindValue(QStringLiteral(":ptId"), newId);
    query.bindValue(QStringLiteral(":dealerToPay"), amounts.dealerToPay);
    query.bindValue(QStringLiteral(":dealerCommission"), amounts.dealerCommission);
    query.bindValue(QStringLiteral(":hash"), hash);
    query.bindValue(QStringLiteral(":comment"), comment);
    if (!query.exec()) {
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment: %1\n%2")
                                      .arg(quotedError(query), executed(query)));
        return -1;
    }
    // Kept as text because both the success message and the error message of a failed commit need
    // it after other statements have run.
    const QString inserted = executed(query);

    // A repeat with a parent id and a parent user gets its link in repay and no cash-box row. A
    // payment without a parent is booked with the sum in the operator's currency. A check is
    // stored without any cash movement.
    if (parentPaymentId != 0 && parentUserId != 0) {
        if (!insertRepay(newId, userId, parentPaymentId, parentUserId)) {
            db.rollback();
            return -1;
        }
    } else if (!onlyCheck && parentPaymentId == 0
               && bookPaymentOperation(newId, amounts.dealerSum, provider.providerId, fields, userId) < 0) {
        // A payment without its cash-box row would leave the books short of the drawer.
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment: payment %1 of user %2 is not saved "
                                                 "without its cash-box row")
                                      .arg(newId).arg(userId));
        return -1;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Insert payment:\n%1").arg(inserted));
    if (newId <= 0) {
        db.rollback();
        return -1;
    }
    // The priority is written over the static connection, outside this transaction. An error there
    // is only logged and does not stop the payment.
    if (raisePriority)
        raiseProviderPriority(provider.providerId, userId);
    // A commit can fail while the transaction stays open, for instance when the database is busy.
    // The rollback ends it, and the caller gets -1 although the insert itself had succeeded.
    if (!db.commit()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add payment: \"%1\"\n%2")
                                      .arg(db.lastError().text(), inserted));
        db.rollback();
        return -1;
    }
    return newId;
}

// Only the operator's currency is needed here: the rest of the users row (and its secrets) stays
// unread. An operator without a row counts in 643, as a default UserInfo does.
int SQLiteWrk::userCurrency(qint32 userId)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    query.prepare(QStringLiteral("SELECT currencyId FROM users WHERE userId = ?"));
    query.addBindValue(userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find user '%1': error in query '%2': %3")
                                      .arg(userId).arg(SqlTools::statement(query), SqlTools::errorText(query)));
        // A failed read is answered with the same default as a missing row, so the payment goes on
        // with that currency.
        return UserInfo().currencyId;
    }
    return query.next() ? query.value(0).toInt() : UserInfo().currencyId;
}

// Links a repeat to the payment it replaces, both named by id and user. It runs inside the
// transaction of addPayment and does not roll back itself: false tells the caller to do so.
bool SQLiteWrk::insertRepay(qlonglong ptId, qint32 userId, qlonglong parentPtId,
                            qint32 parentUserId)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("INSERT INTO repay (ptId, userId, parentPtId, parentUserId) "
                                 "VALUES (?, ?, ?, ?)"));
    SqlTools::bindAll(query, {ptId, userId, parentPtId, parentUserId});
    if (query.exec())
        return true;
    LOG_ERROR(Log::SqlLogger, QStringLiteral("Error inserting repay: %1\n%2")
                                  .arg(SqlTools::errorText(query), executed(query)));
    return false;
}

// Counts one more use of the provider by this user. IFNULL turns an unset priority into 0, so the
// first use gives 1; without it NULL + 1 would remain NULL. A pair without a row in prvUser is
// left as it is.
void SQLiteWrk::raiseProviderPriority(const QString &providerId, qint32 userId)
{
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("UPDATE prvUser SET priority = IFNULL(priority, 0) + 1 "
                                 "WHERE providerId = ? AND userId = ?"));
    SqlTools::bindAll(query, {providerId, userId});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error update priorety for provider %1 and user %2: %3")
                      .arg(providerId).arg(userId).arg(quotedError(query)));
        return;
    }
    // The cached catalogue entry carries the priority; let the next read see the new one.
    m_providerCache.remove(providerId);
}

// Stores a Payment object through the longer overload, with a raised priority and the result
// Success. If the object already has an id, it stands for an earlier check, whose attributes are
// copied to the new row. The object keeps its old ptId; the new one is only returned.
qlonglong SQLiteWrk::addPayment(Payment &payment)
{
    const qlonglong newId = addPayment(payment.provider, payment.fields, payment.sum,
                                       payment.commission, payment.userId, true, payment.state,
                                       PaymentResultCode::Success, payment.onlyCheck,
                                       payment.comment, payment.parentPtId, payment.parentUserId);
    // Without an earlier id there are no attributes to take over, and without a new row there is
    // nowhere to put them.
    if (payment.ptId <= 0 || newId == -1)
        return newId;

    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "UPDATE payTransaction SET attributes = (SELECT c.attributes FROM payTransaction c "
        "WHERE c.ptId = :checkId AND c.userId = :userId) WHERE ptId = :newId AND userId = :userId"));
    // The check and the new payment are both looked up under the one user bound here, so :userId
    // serves both conditions.
    query.bindValue(QStringLiteral(":checkId"), payment.ptId);
    query.bindValue(QStringLiteral(":userId"), payment.userId);
    query.bindValue(QStringLiteral(":newId"), newId);
    // The payment is already committed at this point, so a failed copy is only logged and the new
    // id is still returned.
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error move attributes from check transaction to "
                                                 "pay transaction: %1")
                                      .arg(quotedError(query)));
    return newId;
}

FindedPayment SQLiteWrk::parsePaymentQuery(QSqlQuery &query)
{
    return PaymentRow::read(PaymentRow::QueryColumns(query));
}

// A negative userId stands for the active user. An empty list can mean a failed query, an unknown
// payment or a payment without attributes.
AttributeList SQLiteWrk::getAttributesById(qlonglong paymentId, qint32 userId)
{
    const qint32 user = userId < 0 ? m_activeUserId : userId;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT attributes FROM payTransaction WHERE ptId = ? AND userId = ?"));
    SqlTools::bindAll(query, {paymentId, user});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get attributes for paymentId '%1' for user %2: error in "
                                 "query %3: %4")
                      .arg(paymentId).arg(userId).arg(executed(query), SqlTools::errorText(query)));
        return AttributeList();
    }
    if (!query.next())
        return AttributeList();
    return PaymentFieldConvertor::getPaymentAttributesFromXML(query.value(0).toString());
}

// Tells whether the payment has a repeat that counts: a repay row must name it as parent and also
// meet the condition supplied by repeatTakesEffect. One such row is enough, hence the LIMIT. A
// failed query answers false, like a payment that was never repeated.
bool SQLiteWrk::isRepayed(qlonglong paymentId, qint32 userId)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT 1 FROM repay r WHERE r.parentPtId = ? AND r.parentUserId = ? AND ")
                  + repeatTakesEffect() + QStringLiteral(" LIMIT 1"));
    SqlTools::bindAll(query, {paymentId, userId});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error checking repay: error in query '%1': %2")
                                      .arg(executed(query), SqlTools::errorText(query)));
        return false;
    }
    return query.next();
}

// Asks getPayments for a single entry and passes its count on. The caller's payment is overwritten
// only when the count is above zero, so the count has to be checked before the object is used.
int SQLiteWrk::getPayment(Payment &payment, int userId)
{
    QList<Payment> payments;
    const int count = getPayments(payments, 1, userId);
    if (count > 0)
        payment = payments.first();
    return count;
}

// Rebuilds a Payment from its stored row and the provider's catalogue entry. An empty providerId
// in the stored record is taken as not found, and a default Payment is returned.
Payment SQLiteWrk::getPayment(long long paymentId, int userId)
{
    const FindedPayment stored = findPaymentById(paymentId, userId);
    Payment payment;
    if (stored.providerId.isEmpty())
        return payment;
    payment.provider = getProvider(stored.providerId, -1);
    // The row has no column for the full sum, so it is put together again: 97.50 to pay and 2.50
    // commission give 100.00.
    payment.sum = stored.toPay + stored.commission;
    payment.commission = stored.commission;
    payment.comment = stored.comment;
    payment.ptId = stored.ptId;
    payment.parentPtId = stored.parentPtId;
    payment.userId = stored.userId;
    payment.parentUserId = stored.parentUserId;
    payment.state = stored.state;
    // The entered values are placed in the provider's own field list; payment.fields is not filled
    // here.
    for (const FieldShortInfo &entered : stored.fields)
        payment.provider.fields.setFieldValue(entered.name, entered.value);
    return payment;
}

// Holds the transaction around refundInTransaction, so that the cash-box row, the comment and the
// new state are saved together or not at all.
bool SQLiteWrk::refundPayment(Payment &payment)
{
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1: \"%2\"")
                                      .arg(payment.ptId).arg(db.lastError().text()));
        return false;
    }
    const bool refunded = refundInTransaction(payment);
    if (refunded && db.commit())
        return true;
    // Only a failed commit is reported here. The rollback that follows serves both cases: a
    // refused refund and a commit that did not go through.
    if (refunded)
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1: \"%2\"")
                                      .arg(payment.ptId).arg(db.lastError().text()));
    db.rollback();
    return false;
}

// The ledger row, the comment and the state, each refused when the payment cannot be refunded:
// unknown or altered, already refunded (by its state or by the ledger, whatever state was written
// over the refund since), or more than the cash box holds.
bool SQLiteWrk::refundInTransaction(Payment &payment)
{
    const FindedPayment stored = findPaymentById(payment.ptId, payment.userId);
    // The stored record has to carry the requested id and a provider; an empty record from a
    // failed look-up meets neither test for a real payment.
    if (stored.ptId != payment.ptId || stored.providerId.isEmpty()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1 of user %2: payment not found")
                                      .arg(payment.ptId).arg(payment.userId));
        return false;
    }
    // The direction of a cash movement is told by toBox and not by the sign. A negative amount out
    // of the box would count as money coming in when paymentCash adds the rows up.
    if (payment.sum < 0) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1 of user %2: negative sum %3")
                                      .arg(payment.ptId).arg(payment.userId).arg(payment.sum));
        return false;
    }
    if (stored.state == PaymentStateCode::PsRefunded) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1 of user %2: already refunded")
                                      .arg(payment.ptId).arg(payment.userId));
        return false;
    }
    if (stored.onlyCheck) {
        // A check took no cash, whatever state an answer gave it or a deletion left it in.
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1 of user %2: it is a check, no money was taken")
                                      .arg(payment.ptId).arg(payment.userId));
        return false;
    }
    // The state alone is not enough, since it may have been overwritten, so the cash-box rows are
    // asked as well. A deleted payment whose cash went back is refused here too. The return value
    // tells whether the question could be answered, givenBack holds the answer; a failed query
    // ends the refund.
    bool givenBack = true;
    if (!moneyGivenBack(stored, givenBack))
        return false;
    if (givenBack) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error refund payment %1 of user %2: its money went back already")
                                      .arg(payment.ptId).arg(payment.userId));
        return false;
    }
    // The amount is the sum of the object passed in, not the one read back. The row goes out of
    // the box, and it is what moneyGivenBack finds if the refund is tried again.
    if (registerCashOperation(payment.sum, false, payment.ptId, 0, 0, payment.userId) <= 0)
        return false;
    if (!setPaymentComment(payment.ptId, payment.comment, payment.userId))
        return false;
    // The result and error text of the stored payment are written back unchanged, so that the
    // refund alters only the state and leaves the earlier outcome readable.
    return changePaymentState(payment.ptId, PaymentStateCode::PsRefunded, stored.result,
                              stored.errorMsg, payment.userId);
}

// A refund or a deletion took the payment's money out of the cash box: a row out of the box for it.
// A money-transfer payout's own row is cash out from the start and does not count.
bool SQLiteWrk::moneyGivenBack(const FindedPayment &payment, bool &givenBack)
{
    // Rows with an operationId or an encId belong to other cash movements and are filtered out;
    // what remains is cash that left the box for this payment.
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM cashbox WHERE ptId = ? AND userId = ? AND toBox = 0 "
                                 "AND operationId = 0 AND encId = 0"));
    SqlTools::bindAll(query, {payment.ptId, payment.userId});
    if (!query.exec() || !query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find cash given back for payment %1 of user %2: %3")
                                      .arg(payment.ptId).arg(payment.userId).arg(quotedError(query)));
        return false;
    }
    int rows = query.value(0).toInt();
    // Ends the read, so that this statement does not stay active on the connection while the
    // schemes are looked up.
    query.finish();
    for (const QString &scheme : getProviderPaymentSchemas(payment.providerId)) {
        if (scheme.compare(QLatin1String("GrantMoneyTransfer"), Qt::CaseInsensitive) == 0) {
            // One row is the payout itself. A payout with one row out comes to 0 and counts as not
            // given back; with two rows it comes to 1 and does. For other providers a single row
            // is enough. The break keeps the deduction at one, even if the scheme were listed
            // twice.
            --rows;
            break;
        }
    }
    givenBack = rows > 0;
    return true;
}

// Gives the net cash the box holds for one payment, in cents: rows into the box add, rows out of
// it subtract. 100.00 taken in gives 10000, and 0 once the same amount has gone out again; a
// payout gives a negative number. No rows also give 0, while a failed query returns false and
// leaves cents unchanged.
bool SQLiteWrk::paymentCash(qlonglong paymentId, qint32 userId, qint64 &cents)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT IFNULL(SUM(CASE WHEN toBox > 0 THEN amount ELSE -amount END), 0) "
                                 "FROM cashbox WHERE ptId = ? AND userId = ? AND operationId = 0 AND encId = 0"));
    SqlTools::bindAll(query, {paymentId, userId});
    if (!query.exec() || !query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find cash of payment %1 of user %2: %3")
                                      .arg(paymentId).arg(userId).arg(quotedError(query)));
        return false;
    }
    // Rounds instead of cutting off: 19.99 times 100 is slightly below 1999 in a double, and a
    // plain conversion to an integer would lose a cent.
    cents = qRound64(query.value(0).toDouble() * 100);
    return true;
}

// The cash box holds only money of payments that are, or may still become, paid: a deleted
// payment's cash goes back with its deletion, or the deletion does not happen.
bool SQLiteWrk::deletePayment(qlonglong paymentId, PaymentResultCode::CodeId result, QString errorText,
                              qint32 userId, double &cashReturned)
{
    // Cleared first, so that the caller reads 0 after every failure; the real amount is set only
    // after the commit.
    cashReturned = 0;
    const qint32 user = resolveUser(userId);
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete payment %1: \"%2\"")
                                      .arg(paymentId).arg(db.lastError().text()));
        return false;
    }
    QSqlQuery query(db);
    // The test of the state sits in the UPDATE itself, so checking and changing are one step. A
    // second deletion, or one after a refund, matches no row and cannot move the cash twice.
    query.prepare(QStringLiteral("UPDATE payTransaction SET stateId = ?, payResultCode = ?, errorMsg = ?, "
                                 "stateUpdate = datetime('now','localtime') "
                                 "WHERE ptId = ? AND userId = ? AND stateId NOT IN (?, ?)"));
    SqlTools::bindAll(query, {stateKey(PaymentStateCode::PsDeleted), resultKey(result), errorText, paymentId,
                              user, stateKey(PaymentStateCode::PsDeleted), stateKey(PaymentStateCode::PsRefunded)});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete payment %1: %2\n%3")
                                      .arg(paymentId).arg(quotedError(query), executed(query)));
        db.rollback();
        return false;
    }
    // The statement ran but found nothing to delete. That is logged as a warning and still
    // returned as false, with no cash moved.
    if (query.numRowsAffected() <= 0) {
        LOG_WARN(Log::SqlLogger, QStringLiteral("Payment %1 of user %2 is not deleted: not stored, or deleted "
                                                "or refunded already")
                                     .arg(paymentId).arg(user));
        db.rollback();
        return false;
    }
    qint64 cents = 0;
    // The amount comes from the cash-box rows and not from the payment row, so exactly what is
    // still booked is reversed. 10000 cents make a row of 100.00 out of the box, -5000 cents a row
    // of 50.00 into it. At zero, as for a check, no row is written. If the cash cannot be moved,
    // the rollback also takes back the new state.
    if (!paymentCash(paymentId, user, cents)
        || (cents != 0 && registerCashOperation(double(qAbs(cents)) / 100, cents < 0, paymentId, 0, 0, user) < 0)) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Payment %1 of user %2 is not deleted: its cash cannot be "
                                                 "taken back out of the cash box")
                                      .arg(paymentId).arg(user));
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete payment %1: \"%2\"")
                                      .arg(paymentId).arg(db.lastError().text()));
        db.rollback();
        return false;
    }
    // Positive when cash goes back to the payer, negative when a payout is reversed and its money
    // returns to the box.
    cashReturned = double(cents) / 100;
    LOG_INFO(Log::SqlLogger, QStringLiteral("Payment %1 of user %2 deleted: %3 handed back from the cash box")
                                 .arg(paymentId).arg(user).arg(QString::number(cashReturned, 'f', 2)));
    return true;
}
