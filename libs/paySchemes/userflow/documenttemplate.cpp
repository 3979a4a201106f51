/*
 * Fills templates by copying the text from left to right into a new string, and converts money
 * between double, whole cents and text. Each value fill() inserts goes through printable() first
 * and is then escaped for HTML. What centsText() writes can be read by parseCents(), unless it is
 * negative or has more than 13 whole digits.
 */
#include "documenttemplate.h"

#include <QRegularExpression>

#include <cmath>

QString DocumentTemplate::printable(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        // Tabs and carriage returns are dropped too, so "\r\n" becomes "\n".
        if (c == QLatin1Char('\n') || c.category() != QChar::Other_Control)
            text += c;
    }
    return text;
}

QString DocumentTemplate::fill(const QString &text, const QHash<QString, QString> &values, bool html,
                               bool ignoreCase)
{
    QString result;
    result.reserve(text.size());
    int from = 0;
    while (from < text.size()) {
        const int open = text.indexOf(QLatin1String("%%"), from);
        if (open < 0)
            break;
        const int close = text.indexOf(QLatin1String("%%"), open + 2);
        if (close < 0)
            break;
        const QString name = text.mid(open + 2, close - open - 2);
        const auto value = values.constFind(ignoreCase ? name.toLower() : name);
        if (value == values.constEnd()) {
            // Not a placeholder: keep the first "%%" and look again from the second.
            result += text.midRef(from, close - from);
            // In "50%% off %%sum%%" the name " off " is unknown, yet its closing marker still
            // opens "sum".
            from = close;
            continue;
        }
        result += text.midRef(from, open - from);
        const QString clean = printable(value.value());
        result += html ? clean.toHtmlEscaped() : clean;
        from = close + 2;
    }
    // Also carries over an unclosed "%%" unchanged.
    result += text.midRef(from);
    return result;
}

qint64 DocumentTemplate::cents(double value)
{
    // Beyond this no amount is meant; it keeps the conversion clear of overflow.
    const double limit = 1e15;
    if (!std::isfinite(value))
        return 0;
    // Rounding matters: 0.29 * 100.0 falls just below 29 and truncation would lose a cent.
    return qRound64(qBound(-limit, value, limit) * 100.0);
}

double DocumentTemplate::fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

QString DocumentTemplate::centsText(qint64 cents)
{
    // The sign is written separately because -5 has a whole part of 0, yet must read "-0.05".
    const qint64 whole = qAbs(cents) / 100;
    const qint64 part = qAbs(cents) % 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 2, 10, QLatin1Char('0'));
}

bool DocumentTemplate::parseCents(const QString &text, qint64 &cents)
{
    static const QRegularExpression figure(QStringLiteral("^(\\d{1,13})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = figure.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    // A lone digit means tenths: "1234.5" gives "50" and 123450 cents; a missing fraction becomes
    // "00".
    QString fraction = match.captured(2);
    while (fraction.size() < 2)
        fraction += QLatin1Char('0');
    cents = match.captured(1).toLongLong() * 100 + fraction.toLongLong();
    return true;
}
