// Statistics and encashment summaries computed from the cash-box ledger: per-operator totals by
// kind of operation over a range of ledger ids, and the period, amounts and id ranges of an
// encashment, stored or about to be made. Read-only.
#include "sqlitewrk.h"

#include "log.h"
#include "paymenttools.h"
#include "sqltools.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

using namespace PaymentTools;

namespace {

QString queryError(const QSqlQuery &query)
{
    return QStringLiteral("error in query '%1': %2")
        .arg(PaymentTools::executed(query), SqlTools::errorText(query));
}

} // namespace

// Runs two scheme lookups and returns their results together. Both callers take the sets once,
// before looping over rows, so classifying a row needs no further query.
SQLiteWrk::TransferProviders SQLiteWrk::transferProviders()
{
    TransferProviders providers;
    providers.sends = getProviderIdsByScheme({QStringLiteral("CreateMoneyTransfer")}, -1);
    providers.payouts = getProviderIdsByScheme({QStringLiteral("GrantMoneyTransfer")}, -1);
    return providers;
}

// A null id comes from the LEFT JOIN in the ledger queries when the payment row no longer exists.
// It has to map to None, because Ordinary would claim knowledge of a payment that cannot be looked
// up. Sends are tested first, so a provider found in both sets counts as a send.
LedgerRow::Payment SQLiteWrk::TransferProviders::kindOf(const QVariant &providerId) const
{
    if (providerId.isNull())
        return LedgerRow::Payment::None;
    const QString id = providerId.toString();
    if (sends.contains(id))
        return LedgerRow::Payment::TransferSend;
    if (payouts.contains(id))
        return LedgerRow::Payment::TransferPayout;
    return LedgerRow::Payment::Ordinary;
}

// Adds up the ledger rows from first to last, both ends included, with one query for payments and
// one for cash operations. leaveLastOut shortens only the second: for 10 to 20, payments are read
// from 10 to 20 but operations from 10 to 19. A failed query is logged and its part is simply
// absent from the result.
Statistic SQLiteWrk::getStatisticForOperations(qlonglong first, qlonglong last, bool leaveLastOut)
{
    Statistic statistic;
    // Count and amount are multiplied by the same sign, so a reversing group lowers both. With a
    // sign of -1, three rows totalling 150 are passed on as -3 and -150. That is what lets the
    // clean-up loop at the end find kinds that cancelled out.
    const auto add = [&statistic](const LedgerRow::Row &row, int count, double amount, int userId) {
        const LedgerRow::Meaning meaning = LedgerRow::meaning(row);
        if (meaning.inPeriod && count > 0)
            statistic.add(StatisticItem(meaning.kind, meaning.sign * count, meaning.sign * amount), userId);
    };
    const TransferProviders providers = transferProviders();
    // Every payment row counts, a repetition's too: a retry takes no cash itself, but its refund
    // hands the cash of the payment it repeats back. A row whose payment is gone counts by its
    // direction.
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // The join needs both ptId and userId, since a payment is identified by the pair. The 6 in
    // GROUP BY is the sixth result column, the repay flag: repetitions and first payments of one
    // provider stay in separate groups because their meaning may differ. Adding a column before it
    // would change the grouping.
    query.prepare(QStringLiteral(
        "SELECT p.providerId, c.toBox, IFNULL(SUM(c.amount), 0), COUNT(c.id), c.userId, "
        "EXISTS (SELECT 1 FROM repay r WHERE r.ptId = c.ptId AND r.userId = c.userId) "
        "FROM cashbox c LEFT JOIN payTransaction p ON p.ptId = c.ptId AND p.userId = c.userId "
        "WHERE c.id BETWEEN ? AND ? AND c.ptId > 0 AND c.operationId <= 0 AND c.encId <= 0 "
        "GROUP BY c.userId, p.providerId, c.toBox, 6"));
    SqlTools::bindAll(query, {first, last});
    if (query.exec()) {
        while (query.next()) {
            LedgerRow::Row row;
            row.payment = providers.kindOf(query.value(0));
            row.toBox = query.value(1).toInt() == 1;
            row.repeat = query.value(5).toBool();
            add(row, query.value(3).toInt(), query.value(2).toDouble(), query.value(4).toInt());
        }
    } else {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payment operations in cashbox: ")
                                      + queryError(query));
    }

    query.prepare(QStringLiteral("SELECT IFNULL(SUM(amount), 0), COUNT(id), userId, toBox FROM cashbox "
                                 "WHERE id BETWEEN ? AND ? AND operationId > 0 GROUP BY userId, toBox"));
    // When first and last are equal and the last row is left out, the upper bound falls below the
    // lower one and BETWEEN matches nothing.
    SqlTools::bindAll(query, {first, leaveLastOut ? last - 1 : last});
    if (query.exec()) {
        while (query.next()) {
            LedgerRow::Row row;
            // No payment kind is set for these rows; cashIn together with the direction is what
            // tells LedgerRow::meaning how to classify them.
            row.cashIn = true;
            row.toBox = query.value(3).toInt() == 1;
            add(row, query.value(1).toInt(), query.value(0).toDouble(), query.value(2).toInt());
        }
    } else {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find sum in cashbox for sitMoneyAdded: ")
                                      + queryError(query));
    }

    // A kind whose rows took each other back (a pay-out and its return) has nothing to show.
    for (auto user = statistic.begin(); user != statistic.end();) {
        for (auto item = user->begin(); item != user->end();) {
            // Both parts must be zero. A count of 0 with 10.00 left over stays visible, while a
            // leftover of 0.004 rounds to 0 cents and is treated as nothing.
            if (item->count == 0 && qRound64(item->amount * 100) == 0)
                item = user->erase(item);
            else
                ++item;
        }
        // An operator with no kinds left is removed as well. erase already returns the next
        // position, so the iterator is advanced only when nothing was removed.
        if (user->isEmpty())
            user = statistic.erase(user);
        else
            ++user;
    }
    return statistic;
}

// Works in three passes: note which payments took a fee and which gave money back, extend the
// second set to the payments they repeat, then sum the fees that remain. On a failed query it
// returns false and leaves fee untouched, and fillAmountsForEncashment relies on that.
bool SQLiteWrk::collectedFee(qlonglong first, qlonglong last, double &fee)
{
    const TransferProviders providers = transferProviders();
    using Key = QPair<qlonglong, int>;
    // The query yields a separate row per direction of a payment, so one payment can appear more
    // than once. Keying by ptId and userId keeps its fee from being counted twice.
    QHash<Key, double> taken;
    QSet<Key> givenBack;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // The fee in the operator's currency, as the cash box counts; rows an earlier client wrote
    // without the operator's amounts carry only the stored one.
    query.prepare(QStringLiteral(
        "SELECT c.ptId, c.userId, p.providerId, c.toBox, IFNULL(p.dealerCommission, IFNULL(p.commission, 0)), "
        "EXISTS (SELECT 1 FROM repay r WHERE r.ptId = c.ptId AND r.userId = c.userId) "
        "FROM cashbox c LEFT JOIN payTransaction p ON p.ptId = c.ptId AND p.userId = c.userId "
        "WHERE c.id BETWEEN ? AND ? AND c.ptId > 0 AND c.operationId <= 0 AND c.encId <= 0 "
        "GROUP BY c.ptId, c.userId, c.toBox"));
    SqlTools::bindAll(query, {first, last});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find commission: ") + queryError(query));
        return false;
    }
    while (query.next()) {
        LedgerRow::Row row;
        row.payment = providers.kindOf(query.value(2));
        row.toBox = query.value(3).toInt() == 1;
        row.repeat = query.value(5).toBool();
        const LedgerRow::Meaning meaning = LedgerRow::meaning(row);
        const Key payment(query.value(0).toLongLong(), query.value(1).toInt());
        if (meaning.collectsFee)
            taken.insert(payment, query.value(4).toDouble());
        // A payment taken in and handed back within the range ends up in both containers; the
        // final loop then skips its fee.
        if (meaning.givesBack)
            givenBack.insert(payment);
    }
    // Money a repetition hands back is the money its parent took in: the parent's fee goes with it.
    query.prepare(QStringLiteral(
        "WITH RECURSIVE up(ptId, userId, upPtId, upUserId, depth) AS ("
        "SELECT ptId, userId, ptId, userId, 0 FROM (SELECT DISTINCT ptId, userId FROM cashbox "
        "WHERE id BETWEEN ? AND ? AND ptId > 0) "
        "UNION SELECT u.ptId, u.userId, r.parentPtId, r.parentUserId, u.depth + 1 FROM up u "
        "JOIN repay r ON r.ptId = u.upPtId AND r.userId = u.upUserId WHERE u.depth < ?) "
        "SELECT ptId, userId, upPtId, upUserId FROM up WHERE depth > 0"));
    // Links only ever point back to older payments; the bound keeps damaged data from looping.
    const int longestChain = 64;
    SqlTools::bindAll(query, {first, last, longestChain});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find commission: ") + queryError(query));
        return false;
    }
    // If C repeats B and B repeats A, the query returns the pairs C-B and C-A; the depth condition
    // drops C paired with itself. When C gave money back, the fees of both A and B are excluded.
    // The parents are gathered separately so that the test sees only payments that gave money back
    // themselves.
    QSet<Key> parents;
    while (query.next()) {
        if (givenBack.contains(Key(query.value(0).toLongLong(), query.value(1).toInt())))
            parents.insert(Key(query.value(2).toLongLong(), query.value(3).toInt()));
    }
    givenBack += parents;
    // Each fee is rounded to whole cents before it is added, so binary fractions cannot pile up:
    // 0.1 and 0.2 become 10 and 20, giving exactly 30 cents.
    qint64 cents = 0;
    for (auto payment = taken.constBegin(); payment != taken.constEnd(); ++payment) {
        if (!givenBack.contains(payment.key()))
            cents += qRound64(payment.value() * 100);
    }
    fee = double(cents) / 100;
    return true;
}

// Takes the ledger range from a stored encashment. If the query fails or the id is unknown, the
// range stays 0 to 0 and the statistic is computed over that.
Statistic SQLiteWrk::getStatistic(int ecId)
{
    qlonglong start = 0;
    qlonglong end = 0;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT IFNULL(startCBop, 0), IFNULL(endCBop, 0) FROM encashment "
                                 "WHERE ecId = ?"));
    query.addBindValue(ecId);
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find encashment: ") + queryError(query));
    else if (query.next()) {
        start = query.value(0).toLongLong();
        end = query.value(1).toLongLong();
    }
    return getStatisticForOperations(start, end, true);
}

// Covers what has happened since the last collected ledger row: with a highest endCBop of 120 and
// a newest ledger id of 150, the range is 121 to 150. With no newer rows the start lies past the
// end and both queries match nothing.
Statistic SQLiteWrk::getCurrentStatistic()
{
    const qlonglong first = getMaxIdForTable(QStringLiteral("endCBop"), QStringLiteral("encashment"),
                                             m_baseConnection, QString()) + 1;
    const qlonglong last = getMaxIdForTable(QStringLiteral("id"), QStringLiteral("cashbox"),
                                            m_baseConnection, QString());
    return getStatisticForOperations(first, last, false);
}

// The caller must have set startCBop, endCBop and userId before this runs. The parts are
// independent: a failed query is logged and leaves its own fields as they were, while the others
// are still filled.
void SQLiteWrk::fillAmountsForEncashment(Encashment &encashment)
{
    const qlonglong first = encashment.startCBop;
    const qlonglong last = encashment.endCBop;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // Payment ids are limited to the encashment's own user, as they identify a payment only
    // together with a userId. The operation ids below are taken over all users.
    query.prepare(QStringLiteral("SELECT IFNULL(MIN(ptId), 0), IFNULL(MAX(ptId), 0) FROM cashbox "
                                 "WHERE id BETWEEN ? AND ? AND ptId > 0 AND userId = ?"));
    SqlTools::bindAll(query, {first, last, encashment.userId});
    if (query.exec() && query.next()) {
        encashment.minPtId = query.value(0).toLongLong();
        encashment.maxPtId = query.value(1).toLongLong();
    } else {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find min max ptId: ") + queryError(query));
    }

    query.prepare(QStringLiteral("SELECT IFNULL(MIN(operationId), 0), IFNULL(MAX(operationId), 0) "
                                 "FROM cashbox WHERE id BETWEEN ? AND ? AND operationId > 0"));
    SqlTools::bindAll(query, {first, last});
    if (query.exec() && query.next()) {
        encashment.minOperationId = query.value(0).toInt();
        encashment.maxOperationId = query.value(1).toInt();
    } else {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find min max operationId: ") + queryError(query));
    }

    // Unlike the statistics queries, this one does not filter by kind: all rows of other users in
    // the range take part.
    query.prepare(QStringLiteral("SELECT toBox, IFNULL(SUM(amount), 0) FROM cashbox "
                                 "WHERE id BETWEEN ? AND ? AND userId <> ? GROUP BY toBox"));
    SqlTools::bindAll(query, {first, last, encashment.userId});
    if (query.exec()) {
        double net = 0;
        while (query.next()) {
            LedgerRow::Row row;
            row.toBox = query.value(0).toInt() == 1;
            // Only the direction is set, so income depends on nothing else here. With 500 in the
            // income group and 120 in the other, the net is 380.
            net += (LedgerRow::meaning(row).income ? 1 : -1) * query.value(1).toDouble();
        }
        encashment.otherUsersAmount = net;
    } else {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find amount other users: ") + queryError(query));
    }

    // A separate variable keeps the existing commission unless collectedFee succeeds.
    double fee = 0;
    if (collectedFee(first, last, fee))
        encashment.commission = fee;
}

// The start date is the date of the first ledger row in the period, reached through the inner
// join. An encashment whose startCBop has no ledger row is therefore not found, and a default
// Encashment is returned, just as for an unknown ecId.
Encashment SQLiteWrk::getEncashmentInfo(int ecId, bool withStatistic)
{
    Encashment encashment;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "SELECT e.ecId, e.postDate, e.startCBop, e.endCBop, e.amount, e.userId, e.inspector, "
        "e.serverEcId, c.postDate FROM encashment e INNER JOIN cashbox c ON c.id = e.startCBop "
        "WHERE e.ecId = ?"));
    query.addBindValue(ecId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find encashment: error in query: %1")
                                      .arg(SqlTools::errorText(query)));
    } else if (!query.next()) {
        return encashment;
    } else {
        encashment.ecId = query.value(0).toInt();
        encashment.postDate = parseDate(query.value(1));
        encashment.startCBop = query.value(2).toLongLong();
        encashment.endCBop = query.value(3).toLongLong();
        encashment.amount = query.value(4).toDouble();
        encashment.userId = query.value(5).toInt();
        encashment.inspector = query.value(6).toString();
        encashment.serverEcId = query.value(7).toLongLong();
        encashment.startDate = parseDate(query.value(8));
    }
    if (withStatistic)
        encashment.statistic =
            getStatisticForOperations(encashment.startCBop, encashment.endCBop, true);
    fillAmountsForEncashment(encashment);
    return encashment;
}

// Describes the encashment that would be made now, without storing it. The start comes from the
// latest encashment, or from the first ledger row if there has been none; with an empty ledger the
// start date remains the current time.
Encashment SQLiteWrk::getEncashmentInfoForCurrentState(bool withStatistic)
{
    Encashment encashment;
    encashment.startDate = now();
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    if (!query.exec(QStringLiteral("SELECT IFNULL(endCBop, 0), postDate FROM encashment "
                                   "ORDER BY ecId DESC LIMIT 1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find max encashment Id: ") + queryError(query));
    } else if (query.next()) {
        // The new period begins right after the previous one, so a last endCBop of 120 gives 121,
        // and it is dated from that encashment rather than from its own first row.
        encashment.startCBop = query.value(0).toLongLong() + 1;
        encashment.startDate = parseDate(query.value(1));
    } else if (!query.exec(QStringLiteral("SELECT id, postDate FROM cashbox ORDER BY id ASC LIMIT 1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find prev encashment date: error in query: %1")
                                      .arg(SqlTools::errorText(query)));
    } else if (query.next()) {
        // Reached only when the encashment query succeeded without a row. The first ledger row
        // belongs to the period itself, so nothing is added to its id.
        encashment.startCBop = query.value(0).toLongLong();
        encashment.startDate = parseDate(query.value(1));
    }
    encashment.endCBop = getMaxIdForTable(QStringLiteral("id"), QStringLiteral("cashbox"),
                                          m_baseConnection, QString());
    encashment.postDate = now();
    if (withStatistic)
        encashment.statistic =
            getStatisticForOperations(encashment.startCBop, encashment.endCBop, false);
    // Must be set before fillAmountsForEncashment, which uses it to separate the user's own
    // payment ids from the money of other users.
    encashment.userId = m_activeUserId;
    encashment.amount = getAmountInCashBox();
    fillAmountsForEncashment(encashment);
    return encashment;
}
