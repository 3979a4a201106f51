/*
 * Holds a database file as three values fixed at construction; the comparison looks at the
 * versions alone, so two files of one version count as equal whatever their names.
 */
#include "databaseinfo.h"

namespace DatabaseTools {

DatabaseInfo::DatabaseInfo(const QString& name, const QString& absolutePath, const DatabaseVersion& version)
    : m_name(name)
    , m_absolutePath(absolutePath)
    , m_version(version)
{
}

QString DatabaseInfo::name() const
{
    return m_name;
}

QString DatabaseInfo::absolutePath() const
{
    return m_absolutePath;
}

DatabaseVersion DatabaseInfo::version() const
{
    return m_version;
}

bool caseInsensitiveLessThan(const DatabaseInfo& left, const DatabaseInfo& right)
{
    return left.version() < right.version();
}

} // namespace DatabaseTools
