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

// Digits at [from, from + count) of text as a number; -1 when any is no digit.
static int digits(const QString &text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// The send selection reads a date per row: the store's own text is taken apart by hand (the
// general parser costs ten times as much); any other form goes through it.
QDateTime parseDate(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    const bool plain = text.size() == 19;
    const bool withMs = text.size() == 23 && text.at(19) == QLatin1Char('.');
    if ((plain || withMs) && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':')) {
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2),
                         withMs ? digits(text, 20, 3) : 0);
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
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
