// Statistics and encashment summaries computed from the cash-box ledger: per-operator totals by
// kind of operation over a range of ledger ids, and the period, amounts and id ranges of an
// encashment, stored or about to be made. Read-only.
#include "sqlitewrk.h"

#include "log.h"
#include "paymenttools.h"
#include "sqltools.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PaymentTools;

namespace {

QString queryError(const QSqlQuery &query)
{
    return QStringLiteral("error in query '%1': %2")
        .arg(PaymentTools::executed(query), SqlTools::errorText(query));
}

} // namespace

Statistic SQLiteWrk::getStatisticForOperations(qlonglong first, qlonglong last, bool leaveLastOut)
{
    Statistic statistic;
    const QStringList sends = getProviderIdsByScheme({QStringLiteral("CreateMoneyTransfer")}, -1);
    const QStringList payouts = getProviderIdsByScheme({QStringLiteral("GrantMoneyTransfer")}, -1);
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral(
        "SELECT p.providerId, c.toBox, IFNULL(SUM(c.amount), 0), COUNT(c.id), c.userId "
        "FROM cashbox c INNER JOIN payTransaction p ON p.ptId = c.ptId AND p.userId = c.userId "
        "WHERE c.id BETWEEN ? AND ? AND c.ptId > 0 AND NOT EXISTS "
        "(SELECT 1 FROM repay r WHERE r.ptId = c.ptId AND r.userId = c.userId) "
        "GROUP BY c.userId, p.providerId, c.toBox"));
    SqlTools::bindAll(query, {first, last});
    if (query.exec()) {
        while (query.next()) {
            const QString providerId = query.value(0).toString();
            StatisticItemType type = query.value(1).toInt() == 1 ? sitPaymentAccepted
                                                                 : sitPaymentRefunded;
            if (sends.contains(providerId))
                type = sitTransferSent;
            else if (payouts.contains(providerId))
                type = sitTransferPaid;
            const int count = query.value(3).toInt();
            if (count > 0)
                statistic.add(StatisticItem(type, count, query.value(2).toDouble()),
                              query.value(4).toInt());
        }
    } else {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find payment operations in cashbox: ")
                                      + queryError(query));
    }

    query.prepare(QStringLiteral("SELECT IFNULL(SUM(amount), 0), COUNT(id), userId FROM cashbox "
                                 "WHERE id BETWEEN ? AND ? AND operationId > 0 GROUP BY userId"));
    SqlTools::bindAll(query, {first, leaveLastOut ? last - 1 : last});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find sum in cashbox for sitMoneyAdded: ")
                                      + queryError(query));
        return statistic;
    }
    while (query.next()) {
        const int count = query.value(1).toInt();
        if (count >= 1)
            statistic.add(StatisticItem(sitMoneyAdded, count, query.value(0).toDouble()),
                          query.value(2).toInt());
    }
    return statistic;
}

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

Statistic SQLiteWrk::getCurrentStatistic()
{
    const qlonglong first = getMaxIdForTable(QStringLiteral("endCBop"), QStringLiteral("encashment"),
                                             m_baseConnection, QString()) + 1;
    const qlonglong last = getMaxIdForTable(QStringLiteral("id"), QStringLiteral("cashbox"),
                                            m_baseConnection, QString());
    return getStatisticForOperations(first, last, false);
}

void SQLiteWrk::fillAmountsForEncashment(Encashment &encashment)
{
    const qlonglong first = encashment.startCBop;
    const qlonglong last = encashment.endCBop;
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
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

    query.prepare(QStringLiteral("SELECT IFNULL(SUM(CASE WHEN toBox = 1 THEN amount ELSE -amount END), 0) "
                                 "FROM cashbox WHERE id BETWEEN ? AND ? AND userId <> ?"));
    SqlTools::bindAll(query, {first, last, encashment.userId});
    if (query.exec() && query.next())
        encashment.otherUsersAmount = query.value(0).toDouble();
    else
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find amount other users: ") + queryError(query));

    query.prepare(QStringLiteral(
        "SELECT IFNULL(SUM(p.commission), 0) FROM cashbox c INNER JOIN payTransaction p "
        "ON p.ptId = c.ptId AND p.userId = c.userId WHERE c.id BETWEEN ? AND ? AND c.toBox = 1 "
        "AND c.ptId > 0 AND NOT EXISTS (SELECT 1 FROM repay r WHERE r.ptId = c.ptId "
        "AND r.userId = c.userId)"));
    SqlTools::bindAll(query, {first, last});
    if (query.exec() && query.next())
        encashment.commission = query.value(0).toDouble();
    else
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find commission: ") + queryError(query));
}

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

Encashment SQLiteWrk::getEncashmentInfoForCurrentState(bool withStatistic)
{
    Encashment encashment;
    encashment.startDate = now();
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    if (!query.exec(QStringLiteral("SELECT IFNULL(endCBop, 0), postDate FROM encashment "
                                   "ORDER BY ecId DESC LIMIT 1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find max encashment Id: ") + queryError(query));
    } else if (query.next()) {
        encashment.startCBop = query.value(0).toLongLong() + 1;
        encashment.startDate = parseDate(query.value(1));
    } else if (!query.exec(QStringLiteral("SELECT id, postDate FROM cashbox ORDER BY id ASC LIMIT 1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find prev encashment date: error in query: %1")
                                      .arg(SqlTools::errorText(query)));
    } else if (query.next()) {
        encashment.startCBop = query.value(0).toLongLong();
        encashment.startDate = parseDate(query.value(1));
    }
    encashment.endCBop = getMaxIdForTable(QStringLiteral("id"), QStringLiteral("cashbox"),
                                          m_baseConnection, QString());
    encashment.postDate = now();
    if (withStatistic)
        encashment.statistic =
            getStatisticForOperations(encashment.startCBop, encashment.endCBop, false);
    encashment.userId = m_activeUserId;
    encashment.amount = getAmountInCashBox();
    fillAmountsForEncashment(encashment);
    return encashment;
}
