#include "paymenttools.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace PaymentTools {

const QString ServiceProviderId = QStringLiteral("____");
const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

QDateTime now()
{
    const QDateTime current = QDateTime::currentDateTime();
    return current.addMSecs(-current.time().msec());
}

QString dateText(const QDateTime &dateTime)
{
    return dateTime.toLocalTime().toString(DateFormat);
}

QDateTime parseDate(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    QDateTime parsed = QDateTime::fromString(text, DateFormat);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, DateFormat + QStringLiteral(".zzz"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    return parsed;
}

static QString literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toString();
    default:
        break;
    }
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString executed(const QSqlQuery &query)
{
    QString text = query.lastQuery();
    const QMap<QString, QVariant> bound = query.boundValues();
    if (text.contains(QLatin1Char('?'))) {
        // Positional: values in binding order.
        int at = 0;
        for (int i = 0; i < bound.size(); ++i) {
            at = text.indexOf(QLatin1Char('?'), at);
            if (at < 0)
                break;
            const QString value = literal(query.boundValue(i));
            text.replace(at, 1, value);
            at += value.size();
        }
        return text;
    }
    // Named: longest names first, so that ":user" does not eat into ":userId".
    QStringList names = bound.keys();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : names)
        text.replace(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\b")),
                     literal(bound.value(name)));
    return text;
}

QString quotedError(const QSqlQuery &query)
{
    return QLatin1Char('"') + query.lastError().text() + QLatin1Char('"');
}

} // namespace PaymentTools
