// The cash-box ledger (one row per movement of cash, with the running balance), cash-ins,
// encashments, fiscal receipt numbers and the marks that align cash-ins and encashments with the
// cash service. Ids count per desk; every value reaches SQL bound.
#include "sqlitewrk.h"

#include "log.h"
#include "paymenttools.h"
#include "sqltools.h"
#include "utillity.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PaymentTools;

namespace {

// Stored as the inspector of the rows that updateLastSyncedCashIn and updateLastSyncedEncashment
// insert. Those rows carry amount 0 and user 0 and only move the numbering on.
const QString SyncInspector = QStringLiteral("sync record");

QString queryError(const QSqlQuery &query)
{
    return QStringLiteral("error in query '%1': %2")
        .arg(PaymentTools::executed(query), SqlTools::errorText(query));
}

// A row belongs to a payment only when it carries a payment id and neither of the other two ids; a
// cash-in or encashment id takes precedence.
bool isPaymentRow(const CashOperation &operation)
{
    return operation.ptId > 0 && operation.encId <= 0 && operation.operationId <= 0;
}

// Builds the key from which LedgerRow::meaning tells the kind of a row. The ledger itself does not
// say whether a payment was a transfer, so the caller supplies that part.
LedgerRow::Row ledgerRow(const CashOperation &operation, LedgerRow::Payment payment)
{
    LedgerRow::Row row;
    row.toBox = operation.toBox;
    row.cashIn = operation.operationId > 0;
    row.encashment = operation.encId > 0;
    row.payment = payment;
    return row;
}

} // namespace

// A failed read also gives 0 here. Code that must tell an empty box from an unreadable one has to
// call readAmountInCashBox and check its result.
double SQLiteWrk::getAmountInCashBox()
{
    double amount = 0.0;
    readAmountInCashBox(amount);
    return amount;
}

// The box is not summed up: the row with the highest id already holds the running balance. True
// with amount 0 means there are no rows yet; false means the balance is unknown.
bool SQLiteWrk::readAmountInCashBox(double &amount)
{
    amount = 0.0;
    // The false argument keeps Qt from opening the connection on its own; it has to be open
    // already.
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    if (!query.exec(QStringLiteral("SELECT balance FROM cashbox ORDER BY id DESC LIMIT 1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find getAmountInCashBox: error in query: %1")
                                      .arg(SqlTools::errorText(query)));
        return false;
    }
    if (query.next()) {
        amount = query.value(0).toDouble();
        return true;
    }
    // No row is an empty box only when the statement ran to its end.
    if (query.lastError().type() != QSqlError::NoError) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find getAmountInCashBox: error in query: %1")
                                      .arg(SqlTools::errorText(query)));
        return false;
    }
    return true;
}

// Writes one ledger row and returns its id, or -1 when the box could not be read, an outgoing
// amount exceeds the cash, or the insert failed. It starts no transaction of its own, so
// registerCashIn can call it inside one.
qlonglong SQLiteWrk::registerCashOperation(double amount, bool toBox, qlonglong ptId,
                                           int operationId, int encId, qint32 userId)
{
    const qint32 user = resolveUser(userId);
    double current = 0.0;
    // The new row carries the balance on: one computed from a box that was not read would be wrong
    // for every row after it.
    if (!readAmountInCashBox(current)) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("The cash in the box could not be read: no cash-box row is written"));
        return -1;
    }
    double balance = toBox ? current + amount : current - amount;
    // Money counts in cents: a balance that rounds to 0 is an empty box, not a shortage.
    const bool shortage = Utillity::roundOur(balance, 2) < 0;
    // Cash coming in is never refused: a box short after an encashment that took out more than was
    // left (cash went out while its answer was on its way) only gets less short.
    if (shortage && !toBox) {
        // With 50.00 in the box, a payout of 80.00 would leave -30.00 and is refused. With -30.00
        // in the box, a cash-in of 20.00 is written with balance -10.00.
        LOG_ERROR(Log::SqlLogger, QStringLiteral("not enough money for cash operation!"));
        return -1;
    }
    // Only a remainder of less than a cent gets here, such as -0.001 from floating-point
    // subtraction. It becomes 0 so that later rows do not carry it on.
    if (!shortage && balance < 0)
        balance = 0;
    return insertCashRow(amount, toBox, ptId, operationId, encId, user, balance);
}

// Writes the balance exactly as the caller worked it out and checks nothing. registerEncashment
// relies on this to store a negative balance, which registerCashOperation would refuse for
// outgoing cash.
qlonglong SQLiteWrk::insertCashRow(double amount, bool toBox, qlonglong ptId, int operationId, int encId,
                                   qint32 userId, double balance)
{
    // The new id must be above all the others, because readAmountInCashBox takes the row with the
    // highest id as the latest. If the highest is 57, this row becomes 58.
    const qlonglong id = getMaxIdForTable(QStringLiteral("id"), QStringLiteral("cashbox"),
                                          m_baseConnection, QString()) + 1;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("INSERT INTO cashbox (id, amount, toBox, ptId, operationId, encId, "
                                 "userId, balance, postDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Values are bound by position, so their order must follow the column list above. The
    // direction is stored as 1 or 0, and getCashOperations reads it back as greater than 0.
    SqlTools::bindAll(query, {id, amount, toBox ? 1 : 0, ptId, operationId, encId, userId, balance,
                              dateText(now())});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to cashbox table: ")
                                      + queryError(query));
        return -1;
    }
    return id;
}

// Drops the result of the booking; a caller that has to know whether the row was written needs
// bookPaymentOperation.
void SQLiteWrk::registerPaymentOperation(qlonglong ptId, double sum, QString providerId,
                                         QList<FieldShortInfo> fields, qint32 userId)
{
    bookPaymentOperation(ptId, sum, providerId, fields, userId);
}

// The ledger row of a payment: cash in, or out for a money-transfer payout (its "amount" field).
// The ledger id, 0 when there is no cash to book, -1 when the row was refused or not written.
qlonglong SQLiteWrk::bookPaymentOperation(qlonglong ptId, double sum, const QString &providerId,
                                          const QList<FieldShortInfo> &fields, qint32 userId)
{
    // One matching scheme among those of the provider is enough to turn the payment into a payout,
    // whatever the letter case.
    bool payout = false;
    for (const QString &scheme : getProviderPaymentSchemas(providerId))
        payout = payout || scheme.compare(QLatin1String("GrantMoneyTransfer"), Qt::CaseInsensitive) == 0;
    // The sum stays in force for a payout too when its fields hold none named "amount".
    double amount = sum;
    if (payout) {
        for (const FieldShortInfo &field : fields) {
            if (field.name == QLatin1String("amount")) {
                bool ok = false;
                const double value = field.value.toDouble(&ok);
                // A value that is not a number counts as 0, so nothing is booked, rather than
                // falling back to the sum. The first field of that name decides, even if another
                // follows.
                amount = ok ? Utillity::roundOur(value, 2) : 0.0;
                break;
            }
        }
    }
    // Written as a negation so that NaN is turned away as well; a test for amount <= 0 would let
    // it through.
    if (!(amount > 0))
        return 0;
    // A payment puts cash in and a payout takes it out. The operation and encashment ids stay 0,
    // which is how isPaymentRow recognises the row later.
    const qlonglong id = registerCashOperation(amount, !payout, ptId, 0, 0, userId);
    if (id < 0)
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Cash-box row of payment %1 of user %2 was not written")
                                      .arg(ptId).arg(userId));
    return id;
}

// Stores a cash-in as two rows, one in toBoxOperation and one in the ledger, which stand or fall
// together. Returns the new cash-in id, 0 when the amount is not positive, and -1 when nothing was
// stored.
int SQLiteWrk::registerCashIn(double amount, QString inspector, qlonglong serverId, qint32 userId)
{
    if (!(amount > 0))
        return 0;
    const qint32 user = resolveUser(userId);
    const int id = int(getMaxCashInOperationId()) + 1;
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to toBoxOperation table: %1")
                                      .arg(db.lastError().text()));
        return -1;
    }
    // registerCashOperation below opens its queries on the same named connection, so its insert
    // falls under this transaction too.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO toBoxOperation (id, amount, userId, inspector, "
                                 "serverId, postDate) VALUES (?, ?, ?, ?, ?, ?)"));
    // A serverId of 0 marks the cash-in as not yet known to the service; getCashInForSync picks
    // such rows up.
    SqlTools::bindAll(query, {id, amount, user, inspector, serverId, dateText(now())});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to toBoxOperation table: ")
                                      + queryError(query));
        db.rollback();
        return -1;
    }
    // The ledger row points to the cash-in through its operationId. The commit is tried only once
    // that row is written, and a failure of either undoes both inserts.
    if (registerCashOperation(amount, true, 0, id, 0, user) < 0 || !db.commit()) {
        db.rollback();
        return -1;
    }
    return id;
}

// Encashes everything in the box: it reads the balance and hands it on as the amount. The other
// overload reads the box again for itself.
int SQLiteWrk::registerEncashment(QString inspector, qlonglong serverEcId, qint32 userId)
{
    double amount = 0.0;
    if (!readAmountInCashBox(amount)) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("The cash in the box could not be read: no encashment is written"));
        return -1;
    }
    return registerEncashment(amount, inspector, serverEcId, userId);
}

// Stores an encashment and its ledger row together and returns the encashment id. The result is -2
// when the transaction or the encashment insert fails, and -1 when the box cannot be read or the
// ledger row or commit fails.
int SQLiteWrk::registerEncashment(double amount, QString inspector, qlonglong serverEcId, qint32 userId)
{
    double current = 0.0;
    if (!readAmountInCashBox(current)) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("The cash in the box could not be read: no encashment is written"));
        return -1;
    }
    // An encashment covers the ledger rows after the previous one up to and including its own. If
    // the last range ended at 40 and the ledger stands at 57, the new range is 41 to 58.
    const qlonglong startCBop = getMaxIdForTable(QStringLiteral("endCBop"), QStringLiteral("encashment"),
                                                 m_baseConnection, QString()) + 1;
    // This foretells the id insertCashRow will give the encashment's own row, as both take the
    // highest id plus one. No other ledger row may be written in between.
    const qlonglong endCBop = getMaxIdForTable(QStringLiteral("id"), QStringLiteral("cashbox"),
                                               m_baseConnection, QString()) + 1;
    const int ecId = int(getMaxEncashmentId()) + 1;
    const qint32 user = resolveUser(userId);
    // The service has taken out what it was told: a refund or a pay-out made while its answer was
    // out left the drawer short of that, and the box says so rather than the encashment differing.
    double balance = current - amount;
    // With 80.00 in the box and 100.00 taken out, the balance is -20.00. That is logged but still
    // written, and a later cash-in of 50.00 brings the box to 30.00.
    if (Utillity::roundOur(balance, 2) < 0)
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Encashment %1 takes out %2 while the cash box holds %3: "
                                                 "cash went out after the encashment was reported")
                                      .arg(ecId)
                                      .arg(amount, 0, 'f', 2)
                                      .arg(current, 0, 'f', 2));
    else if (balance < 0)
        balance = 0;
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to encashment table: %1")
                                      .arg(db.lastError().text()));
        return -2;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO encashment (ecId, amount, userId, inspector, startCBop, "
                                 "endCBop, serverEcId, postDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    SqlTools::bindAll(query, {ecId, amount, user, inspector, startCBop, endCBop, serverEcId,
                              dateText(now())});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to encashment table: ")
                                      + queryError(query));
        db.rollback();
        return -2;
    }
    // The row goes in directly, past the shortage check of registerCashOperation, and carries ecId
    // as its encId. A failure here or in the commit also removes the encashment row.
    if (insertCashRow(amount, false, 0, 0, ecId, user, balance) <= 0 || !db.commit()) {
        db.rollback();
        return -1;
    }
    return ecId;
}

// An unknown id and a failed query both return the structure as it was constructed; only the
// failure leaves a log line.
CashRefillInfo SQLiteWrk::getCashRefillInfo(int id)
{
    CashRefillInfo info;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT id, amount, userId, inspector, postDate, serverId "
                                 "FROM toBoxOperation WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find cash refill: error in query: %1")
                                      .arg(SqlTools::errorText(query)));
        return info;
    }
    if (query.next()) {
        info.id = query.value(0).toInt();
        info.amount = query.value(1).toDouble();
        info.userId = query.value(2).toInt();
        info.inspector = query.value(3).toString();
        info.postDate = parseDate(query.value(4));
        info.serverId = query.value(5).toLongLong();
    }
    return info;
}

// Lists the ledger rows of a period, newest first. Each row first gets its type from its own ids;
// a second pass then corrects the payments that were money transfers. A failed query gives an
// empty list.
QList<CashOperation> SQLiteWrk::getCashOperations(QDateTime from, QDateTime to)
{
    QList<CashOperation> operations;
    // Only the days count, not the hours. From day 3 at 18:00 to day 5 at 09:00 binds days 3 and
    // 6, so that all of day 5 is included.
    const QVariantList period{from.date().toString(DayFormat), to.date().addDays(1).toString(DayFormat)};
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT id, amount, toBox, ptId, operationId, encId, userId, postDate, "
                                 "balance FROM cashbox WHERE postDate BETWEEN ? AND ? ORDER BY id DESC"));
    SqlTools::bindAll(query, period);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find cash operations: ") + queryError(query));
        return operations;
    }
    bool withPayments = false;
    while (query.next()) {
        CashOperation operation;
        operation.id = query.value(0).toLongLong();
        operation.amount = query.value(1).toDouble();
        operation.toBox = query.value(2).toInt() > 0;
        operation.ptId = query.value(3).toLongLong();
        operation.operationId = query.value(4).toLongLong();
        operation.encId = query.value(5).toLongLong();
        operation.userId = query.value(6).toInt();
        operation.postDate = parseDate(query.value(7));
        operation.balance = query.value(8).toDouble();
        // Payments are taken as ordinary for now, since the provider is not in this table. A row
        // with none of the three ids keeps the default type.
        if (operation.encId > 0 || operation.operationId > 0 || operation.ptId > 0)
            operation.type = LedgerRow::meaning(ledgerRow(operation, LedgerRow::Payment::Ordinary)).kind;
        withPayments = withPayments || isPaymentRow(operation);
        operations.append(operation);
    }
    // The second query is spared when the period holds only cash-ins, encashments and rows without
    // ids.
    if (withPayments)
        markTransferOperations(operations, period);
    return operations;
}

// Payment rows of money-transfer providers take the kind their row has for such a payment.
void SQLiteWrk::markTransferOperations(QList<CashOperation> &operations, const QVariantList &period)
{
    const TransferProviders providers = transferProviders();
    // Without transfer providers the ordinary kind set by getCashOperations is already right for
    // each payment.
    if (providers.sends.isEmpty() && providers.payouts.isEmpty())
        return;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // The join needs both ids, since a payment id alone is not unique across desks. The same
    // period is used as for the list, so the payments shown there are covered.
    query.prepare(QStringLiteral("SELECT DISTINCT c.ptId, c.userId, p.providerId FROM cashbox c "
                                 "INNER JOIN payTransaction p ON p.ptId = c.ptId AND p.userId = c.userId "
                                 "WHERE c.ptId > 0 AND c.postDate BETWEEN ? AND ?"));
    SqlTools::bindAll(query, period);
    // A failure here does not empty the list: the rows stay in it, with transfers shown as
    // ordinary payments.
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get payment providers: ") + queryError(query));
        return;
    }
    QHash<QPair<qlonglong, int>, LedgerRow::Payment> kinds;
    while (query.next()) {
        const LedgerRow::Payment kind = providers.kindOf(query.value(2));
        // Only transfers enter the table, so a payment not found in it below is left with the type
        // it has.
        if (kind != LedgerRow::Payment::Ordinary)
            kinds.insert({query.value(0).toLongLong(), query.value(1).toInt()}, kind);
    }
    for (CashOperation &operation : operations) {
        if (!isPaymentRow(operation))
            continue;
        const auto kind = kinds.constFind({operation.ptId, operation.userId});
        if (kind != kinds.constEnd())
            operation.type = LedgerRow::meaning(ledgerRow(operation, kind.value())).kind;
    }
}

// Stores the receipt numbers under the payment and user ids exactly as given; getFiscalPayment
// looks them up by the same pair.
bool SQLiteWrk::addFiscalPayment(qlonglong paymentId, qint32 userId, qint32 sessionNumber,
                                 qint32 documentNumber)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("INSERT INTO fiscalPayment (ptId, userId, sessionNumber, "
                                 "documentNumber) VALUES (?, ?, ?, ?)"));
    SqlTools::bindAll(query, {paymentId, userId, sessionNumber, documentNumber});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add command: %1\n%2")
                                      .arg(quotedError(query), executed(query)));
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Insert command:\n") + executed(query));
    return true;
}

// False means either a failed query or no receipt anywhere along the chain; both numbers are then
// 0.
bool SQLiteWrk::getFiscalPayment(qlonglong paymentId, qint32 userId, qint32 &sessionNumber,
                                 qint32 &documentNumber)
{
    sessionNumber = 0;
    documentNumber = 0;
    // A repetition prints without a sale: its money was registered with the payment it repeats, so
    // the record is looked up along the chain of repeated payments, the nearest first.
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // Depth 0 is the payment itself and each step adds the one it repeats. If 30 repeats 20 and 20
    // repeats 10, and only 10 has a receipt, that one is returned; a receipt of 20 would win,
    // being nearer.
    query.prepare(QStringLiteral(
        "WITH RECURSIVE chain(ptId, userId, depth) AS (SELECT ?, ?, 0 UNION ALL "
        "SELECT r.parentPtId, r.parentUserId, c.depth + 1 FROM repay r JOIN chain c "
        "ON r.ptId = c.ptId AND r.userId = c.userId WHERE c.depth < ?) "
        "SELECT f.sessionNumber, f.documentNumber FROM chain c JOIN fiscalPayment f "
        "ON f.ptId = c.ptId AND f.userId = c.userId ORDER BY c.depth LIMIT 1"));
    // Links only ever point back to older payments; the bound keeps damaged data from looping.
    const int longestChain = 64;
    // The first two values start the chain and the third limits its depth. UNION ALL does not drop
    // repeated rows, so without the limit a circle of links would never end.
    SqlTools::bindAll(query, {paymentId, userId, longestChain});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add command: %1\n%2")
                                      .arg(quotedError(query), executed(query)));
        return false;
    }
    if (!query.next())
        return false;
    sessionNumber = query.value(0).toInt();
    documentNumber = query.value(1).toInt();
    return true;
}

// Lifts the local cash-in numbering to that of the service by inserting a row with amount 0. If
// the highest local id is 5 and clientId is 9, row 9 is added and the next cash-in becomes 10. The
// ledger is not touched, so the balance stays.
void SQLiteWrk::updateLastSyncedCashIn(int clientId, qlonglong serverId)
{
    if (qint32(getMaxCashInOperationId()) >= clientId)
        return;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("INSERT INTO toBoxOperation (id, amount, userId, inspector, serverId, "
                                 "postDate) VALUES (?, 0, 0, ?, ?, ?)"));
    SqlTools::bindAll(query, {clientId, SyncInspector, serverId, dateText(now())});
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to toBoxOperation table: ")
                                      + queryError(query));
}

// Does the same for encashments, but also has to find a ledger range: registerEncashment starts
// the next range after the highest endCBop, so the end stored here decides which rows the next
// encashment covers.
void SQLiteWrk::updateLastSyncedEncashment(int clientId, qlonglong serverId, int minPtId,
                                           int maxPtId)
{
    if (qint32(getMaxEncashmentId()) >= clientId)
        return;
    qlonglong start = 0;
    qlonglong end = 0;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // A maxPtId of 0 means there are no payments to derive the range from; the range of the latest
    // encashment with a nonzero end is used instead.
    if (maxPtId != 0) {
        // Of a payment with several ledger rows (a refund), its first row opens and its last closes.
        query.prepare(QStringLiteral("SELECT c.id, p.serverPtId FROM cashbox c INNER JOIN payTransaction p "
                                     "ON p.ptId = c.ptId AND p.userId = c.userId "
                                     "WHERE p.userId = ? AND p.serverPtId IN (?, ?) ORDER BY c.id"));
        SqlTools::bindAll(query, {m_activeUserId, minPtId, maxPtId});
        if (query.exec()) {
            while (query.next()) {
                // Rows come in ledger order, so start keeps the first match and end is overwritten
                // up to the last. A payment with rows 12 and 19 gives 12 as the start and 19 as
                // the end. The tests are separate because one payment can be both.
                if (query.value(1).toLongLong() == minPtId && start == 0)
                    start = query.value(0).toLongLong();
                if (query.value(1).toLongLong() == maxPtId)
                    end = query.value(0).toLongLong();
            }
        }
    } else {
        query.prepare(QStringLiteral("SELECT IFNULL(startCBop, 0), IFNULL(endCBop, 0) FROM encashment "
                                     "WHERE endCBop <> 0 ORDER BY ecId DESC LIMIT 1"));
        if (query.exec() && query.next()) {
            start = query.value(0).toLongLong();
            end = query.value(1).toLongLong();
        }
    }
    // If the ledger already has a row for this encashment, that row closes the range, as in
    // registerEncashment, and replaces the end found above.
    query.prepare(QStringLiteral("SELECT id FROM cashbox WHERE encId = ? ORDER BY id DESC LIMIT 1"));
    query.addBindValue(clientId);
    if (query.exec() && query.next())
        end = query.value(0).toLongLong();

    query.prepare(QStringLiteral("INSERT INTO encashment (ecId, amount, userId, inspector, startCBop, "
                                 "endCBop, serverEcId, postDate) VALUES (?, 0, 0, ?, ?, ?, ?, ?)"));
    // When no ledger row was found, start and end go in as 0, and the search for the latest range
    // above passes over such a row.
    SqlTools::bindAll(query, {clientId, SyncInspector, start, end, serverId, dateText(now())});
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert record to encashment table: ")
                                      + queryError(query));
}

// Hands out the oldest cash-in the service has not confirmed. The same one comes back until
// updateCashIn gives it a nonzero serverId. The inspector is left as it was when nothing is found.
bool SQLiteWrk::getCashInForSync(qint32 &userId, int &id, double &amount, QString &inspector)
{
    userId = 0;
    id = 0;
    amount = 0.0;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT id, userId, amount, inspector FROM toBoxOperation "
                                 "WHERE serverId = 0 ORDER BY id LIMIT 1"));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find last unsynced cashin operation: error in "
                                                 "query: %1")
                                      .arg(query.lastQuery()));
        return false;
    }
    if (query.next()) {
        id = query.value(0).toInt();
        userId = query.value(1).toInt();
        amount = query.value(2).toDouble();
        inspector = query.value(3).toString();
    }
    // The id is still 0 when no row was waiting, so the result also tells that case.
    return id > 0;
}

bool SQLiteWrk::getEncashmentForSync(Encashment &encashment)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // MIN returns a row even when nothing matches, holding NULL, which toInt turns into 0. That is
    // why the id is tested below and not just next().
    query.prepare(QStringLiteral("SELECT MIN(ecId) FROM encashment WHERE serverEcId = 0"));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find last unsynced encashment: error in query: %1")
                                      .arg(query.lastQuery()));
        return false;
    }
    const int ecId = query.next() ? query.value(0).toInt() : 0;
    if (ecId <= 0)
        return false;
    encashment = getEncashmentInfo(ecId, false);
    return true;
}

// Records the id given by the service, which takes the cash-in out of the queue of
// getCashInForSync. True means the statement ran, even if no row has this id.
bool SQLiteWrk::updateCashIn(int id, qlonglong serverId)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("UPDATE toBoxOperation SET serverId = ? WHERE id = ?"));
    SqlTools::bindAll(query, {serverId, id});
    return query.exec();
}

// The counterpart for encashments: a nonzero serverEcId lets getEncashmentForSync move on to the
// next one. Here too, true does not prove that a row was changed.
bool SQLiteWrk::updateEncashment(int ecId, qlonglong serverEcId)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("UPDATE encashment SET serverEcId = ? WHERE ecId = ?"));
    SqlTools::bindAll(query, {serverEcId, ecId});
    return query.exec();
}
