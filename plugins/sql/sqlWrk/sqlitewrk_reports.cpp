// The payment report kept per provider and day: replaced whole from the gateway's report, read
// back one day at a time. Three rows (processing, error, success) per provider and day.
#include "sqlitewrk.h"

#include "log.h"
#include "paymenttools.h"
#include "sqltools.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace PaymentTools;

// Each item becomes three rows, gathered as nine parallel column lists for one batch insert.
// Emptying and inserting share a transaction, so a failure in either keeps the old report. An
// empty list leaves an empty table.
bool SQLiteWrk::updateReport(const ReportProviderItemList &items)
{
    QVariantList ids, providers, names, types, counts, commissions, bonuses, amounts, dates;
    // Ids start again at 1 on each call, which fits because the old rows go: two items give ids 1
    // to 6.
    int reportId = 0;
    for (const ReportProviderItem &item : items) {
        // getReportInfo recognises these three words; a new block needs a branch there too.
        const QList<QPair<QString, ReportItem>> blocks = {{QStringLiteral("processing"), item.processing},
                                                         {QStringLiteral("error"), item.error},
                                                         {QStringLiteral("success"), item.success}};
        for (const auto &block : blocks) {
            ids << ++reportId;
            providers << item.providerId;
            names << item.providerName;
            types << block.first;
            counts << block.second.count;
            commissions << block.second.commission;
            bonuses << block.second.bonus;
            amounts << block.second.amount;
            dates << item.date.toString(DayFormat);
        }
    }
    QSqlDatabase db = QSqlDatabase::database(m_baseConnection, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO reports (reportId, providerId, providerName, [type], "
                                 "[count],  comission, bonus, [amount], [date]) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Values are bound by position, so this order must stay that of the INSERT columns. The lists
    // must stay equally long, as row n takes entry n of each.
    for (const QVariantList &column : {ids, providers, names, types, counts, commissions, bonuses,
                                       amounts, dates})
        query.addBindValue(column);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error update reports: \"%1\"").arg(db.lastError().text()));
        return false;
    }
    // A failed emptying is only noted here; the commit below is then skipped and the rollback
    // undoes the insert.
    const bool emptied = truncateTable(QStringLiteral("reports"), m_baseConnection);
    // Without rows the batch is skipped and the emptying alone is committed.
    if (!ids.isEmpty() && !query.execBatch()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error update reports: ") + quotedError(query));
        db.rollback();
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Update reports - count=\n%1").arg(ids.size()));
    if (emptied && db.commit())
        return true;
    db.rollback();
    return false;
}

// Folds the rows of a day back into one item per provider. A failed query gives an empty list,
// just like a day without rows.
ReportProviderItemList SQLiteWrk::getReportInfo(QDate day)
{
    ReportProviderItemList items;
    const QString dayText = day.toString(DayFormat);
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT reportId, providerId, providerName, [type], [count], comission, "
                                 "bonus, [amount], [date] FROM reports WHERE [date] = ?"));
    query.addBindValue(dayText);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find report by date=\"%1\" : %2")
                                      .arg(dayText, quotedError(query)));
        return items;
    }
    while (query.next()) {
        ReportItem values;
        // Read through double so that a count held as the text "3.0" gives 3, where toInt would
        // give 0.
        values.count = int(query.value(4).toDouble());
        values.commission = query.value(5).toDouble();
        values.bonus = query.value(6).toDouble();
        values.amount = query.value(7).toDouble();
        const QString state = query.value(3).toString().toLower();
        const QString providerId = query.value(1).toString();
        const QString key = providerId.trimmed().toLower();
        // Provider ids are compared trimmed and without case, so "Ab " and "ab" share an item,
        // which keeps the id and name of the row read first.
        int at = -1;
        for (int i = 0; i < items.size() && at < 0; ++i) {
            if (items.at(i).providerId.trimmed().toLower() == key)
                at = i;
        }
        if (at < 0) {
            ReportProviderItem item;
            item.providerId = providerId;
            item.providerName = query.value(2).toString();
            item.date = QDate::fromString(query.value(8).toString(), DayFormat);
            items.append(item);
            at = items.size() - 1;
        }
        // The reference is taken after the append, which may move the list's storage. A row of
        // another type changes no block, but its provider still gets an item.
        ReportProviderItem &item = items[at];
        if (state == QLatin1String("processing"))
            item.processing = values;
        else if (state == QLatin1String("error"))
            item.error = values;
        else if (state == QLatin1String("success"))
            item.success = values;
    }
    return items;
}
