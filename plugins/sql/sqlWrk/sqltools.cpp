/*
 * Free functions without shared state that shape SQL text, prepare values for binding and report
 * how a query or commit ended.
 */
#include "sqltools.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace SqlTools {

QString placeholders(int count)
{
    QString text;
    // Room for a mark and a comma each: 3 values need 5 of the 6 characters. A count of 0 gives
    // empty text.
    text.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QLatin1Char('?');
    }
    return text;
}

QList<QVariantList> chunks(const QVariantList &values)
{
    QList<QVariantList> slices;
    // mid stops at the list's end: 2000 values give slices of 999, 999 and 2, an empty list none.
    for (int from = 0; from < values.size(); from += MaxInList)
        slices << values.mid(from, MaxInList);
    return slices;
}

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QVariant notNull(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
}

bool commit(QSqlDatabase &db)
{
    if (db.commit())
        return true;
    db.rollback();
    return false;
}

QString errorText(const QSqlQuery &query)
{
    return query.lastError().text();
}

QString statement(const QSqlQuery &query)
{
    return query.lastQuery();
}

} // namespace SqlTools
