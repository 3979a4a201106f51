/*
 * Turns dotted text into four integers and orders versions by them, the leftmost difference
 * deciding. setFromString keeps the text and the numbers in step, and the operators all go through
 * compare, whose codes for an invalid side make <, > and <= false.
 */
#include "databaseversion.h"

#include <QStringList>

namespace DatabaseTools {

namespace {
const char ZeroVersion[] = "0.0.0.0";
const int VersionParts = 4;
}

DatabaseVersion::DatabaseVersion() = default;

DatabaseVersion::DatabaseVersion(const QString& text)
    : m_nullText(QStringLiteral("NA"))
{
    setFromString(text);
}

bool DatabaseVersion::setFromString(const QString& text)
{
    m_text = text.toLower() == m_nullText.toLower() ? QString::fromLatin1(ZeroVersion) : text;
    if (parse(m_text))
        return true;
    // parse can stop midway: "1.0.x.6" leaves two numbers behind, and isValid only asks whether
    // there are any.
    m_text.clear();
    m_parts.clear();
    return false;
}

bool DatabaseVersion::parse(const QString& text)
{
    m_parts.clear();
    // Empty pieces are dropped before the count, so "1..0.0.6" also passes as four.
    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts, Qt::CaseSensitive);
    if (pieces.size() != VersionParts)
        return false;
    for (const QString& piece : pieces) {
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        if (!ok)
            return false;
        m_parts.append(value);
    }
    return true;
}

bool DatabaseVersion::isValid() const
{
    return !m_parts.isEmpty();
}

QString DatabaseVersion::toString() const
{
    return m_text;
}

QList<int> DatabaseVersion::toList() const
{
    return m_parts;
}

int DatabaseVersion::compare(const DatabaseVersion& other) const
{
    if (!isValid())
        return -2;
    if (!other.isValid())
        return -3;
    for (int i = 0; i < m_parts.size() && i < other.m_parts.size(); ++i) {
        if (m_parts.at(i) != other.m_parts.at(i))
            return m_parts.at(i) > other.m_parts.at(i) ? 1 : -1;
    }
    return 0;
}

bool DatabaseVersion::operator==(const DatabaseVersion& other) const
{
    return compare(other) == 0;
}

bool DatabaseVersion::operator!=(const DatabaseVersion& other) const
{
    return compare(other) != 0;
}

bool DatabaseVersion::operator<(const DatabaseVersion& other) const
{
    return compare(other) == -1;
}

bool DatabaseVersion::operator>(const DatabaseVersion& other) const
{
    return compare(other) == 1;
}

bool DatabaseVersion::operator<=(const DatabaseVersion& other) const
{
    const int result = compare(other);
    // A plain "<= 0" would also accept -2 and -3, the invalid results.
    return result == -1 || result == 0;
}

} // namespace DatabaseTools
