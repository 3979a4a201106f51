/*
 * Turns payment values into the text the tables hold and back again, and renders statements for
 * the log. Dates leave through dateText in one fixed form and return through parseDate, which
 * takes that form apart by hand before it tries Qt's parsers. State and result codes leave as key
 * names and return through a table built once per enumeration. For the log, executed walks the
 * statement and puts each bound value in place through literal, and the two mask secret values on
 * the way.
 */
#include "paymenttools.h"

#include <QHash>
#include <QMap>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace PaymentTools {

const QString ServiceProviderId = QStringLiteral("____");
const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

QString repeatTakesEffect()
{
    // The text names an outer row r, so it fits only a statement that gives its repay row that
    // alias. It also holds when the repeating payment has no row of its own, as the inner select
    // then finds nothing.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM payTransaction child WHERE child.ptId = r.ptId "
                          "AND child.userId = r.userId AND child.onlyCheck <> 0)");
}

QDateTime now()
{
    const QDateTime current = QDateTime::currentDateTime();
    // Without the milliseconds, 12:00:05.730 becomes 12:00:05.000, the same second that dateText
    // writes and parseDate reads back.
    return current.addMSecs(-current.time().msec());
}

QString dateText(const QDateTime &dateTime)
{
    // The stored text carries no zone, so a UTC value has to become local time first.
    return dateTime.toLocalTime().toString(DateFormat);
}

// Digits at [from, from + count) of text as a number; -1 when any is no digit.
static int digits(const QString &text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        // An explicit range instead of isDigit, which also accepts digits of other scripts; the
        // subtraction below would turn those into wrong numbers.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// The send selection reads a date per row: the store's own text is taken apart by hand (the
// general parser costs ten times as much); any other form goes through it.
QDateTime parseDate(const QVariant &value, Qt::TimeSpec timeKind)
{
    return parseDate(value.toString(), timeKind);
}

QDateTime parseDate(const QString &value, Qt::TimeSpec timeKind)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return QDateTime();
    // The length is tested before any at(), which keeps the fixed positions in range: "2024-03-05
    // 14:07:09" has 19 characters, and with ".250" it has 23, the milliseconds starting at
    // position 20.
    const bool plain = text.size() == 19;
    const bool withMs = text.size() == 23 && text.at(19) == QLatin1Char('.');
    if ((plain || withMs) && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':')) {
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2),
                         withMs ? digits(text, 20, 3) : 0);
        // A well-shaped but impossible date such as 2024-02-30 drops through to the parsers below,
        // which refuse it too, so the caller gets an invalid value.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, timeKind);
    }
    // Other forms land here, for example ISO text with a "T" between date and time. The timeKind
    // argument has no effect from this point on.
    QDateTime parsed = QDateTime::fromString(text, DateFormat);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, DateFormat + QStringLiteral(".zzz"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    return parsed;
}

QString stateKey(PaymentStateCode::CodeId state)
{
    const QString key = PaymentStateCode::getCodeName(state);
    // Qt binds a null QString as SQL NULL, so a missing name is swapped for an empty text that is
    // not null.
    return key.isNull() ? QStringLiteral("") : key;
}

QString resultKey(PaymentResultCode::CodeId result)
{
    const QString key = PaymentResultCode::getCodeName(result);
    return key.isNull() ? QStringLiteral("") : key;
}

namespace {

// Key name to code for every key of the enumeration; a name without a key reads as the codes'
// own lookup reads it (their last value).
template <typename Code>
Code codeOfKey(const QString &key, Code (*lookUp)(const QString &))
{
    // Each code type gets its own static table, filled on the first call; later calls cost one
    // hash look-up, and lookUp runs only for a name the table lacks.
    static const QHash<QString, Code> table = [&] {
        QHash<QString, Code> keys;
        const QMetaEnum meta = QMetaEnum::fromType<Code>();
        for (int i = 0; i < meta.keyCount(); ++i)
            keys.insert(QString::fromLatin1(meta.key(i)), Code(meta.value(i)));
        return keys;
    }();
    const auto it = table.constFind(key);
    return it != table.constEnd() ? it.value() : lookUp(key);
}

} // namespace

PaymentStateCode::CodeId storedState(const QString &key)
{
    return codeOfKey<PaymentStateCode::CodeId>(key, &PaymentStateCode::getCodeId);
}

PaymentResultCode::CodeId storedResult(const QString &key)
{
    return codeOfKey<PaymentResultCode::CodeId>(key, &PaymentResultCode::getCodeId);
}

static QString literal(const QVariant &value)
{
    // A null string counts as null here too, so the log tells NULL from an empty text, which
    // prints as ''.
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
    // A voucher's PIN, stored as the payment parameter "voucher", stays out of the log.
    static const QRegularExpression voucher(
        QStringLiteral("(<parameter\\s[^>]*name\\s*=\\s*[\"']voucher[\"'][^>]*>)(.*?)(</parameter\\s*>)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    text.replace(voucher, QStringLiteral("\\1********\\3"));
    // Quotes are doubled only after the masking: the voucher pattern expects a single quote mark
    // on each side of the name, and name=''voucher'' would no longer match. O'Neil ends up as
    // 'O''Neil'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString executed(const QSqlQuery &query)
{
    const QString text = query.lastQuery();
    const QMap<QString, QVariant> bound = query.boundValues();
    QString out;
    out.reserve(text.size() + 64);
    int positional = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('?')) {
            // Question marks take the bound values in order, the first one index 0.
            out += literal(query.boundValue(positional++));
            continue;
        }
        int end = i + 1;
        if (c == QLatin1Char(':')) {
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_')))
                ++end;
        }
        // The whole run of letters, digits and underscores is looked up with its colon, so :ptId
        // is not mistaken for a shorter :pt. A colon with no bound name behind it, as in a time
        // text, is copied as it stands.
        const auto value = end > i + 1 ? bound.constFind(text.mid(i, end - i)) : bound.constEnd();
        if (value == bound.constEnd()) {
            out += c;
            continue;
        }
        out += literal(value.value());
        // The loop's own increment then moves on to the first character after the name.
        i = end - 1;
    }
    // The log copy never carries a money-transfer pay-out's SMS code (its field "code").
    static const QRegularExpression code(QStringLiteral("(<field\\s[^>]*\\bname=\"code\"[^>]*>)([^<]*)(</field\\s*>)"));
    return out.replace(code, QStringLiteral("\\1***\\3"));
}

QString quotedError(const QSqlQuery &query)
{
    return QLatin1Char('"') + query.lastError().text() + QLatin1Char('"');
}

} // namespace PaymentTools
