/*
 * Keeps the path of an update file with the two versions it connects; nothing checks here that the
 * old one is lower.
 */
#include "databaseupdatefileinfo.h"

namespace DatabaseTools {

DatabaseUpdateFileInfo::DatabaseUpdateFileInfo() = default;

DatabaseUpdateFileInfo::DatabaseUpdateFileInfo(const QString& absolutePath,
                                               const DatabaseVersion& oldVersion,
                                               const DatabaseVersion& newVersion)
    : m_absolutePath(absolutePath)
    , m_oldVersion(oldVersion)
    , m_newVersion(newVersion)
{
}

QString DatabaseUpdateFileInfo::absolutePath() const
{
    return m_absolutePath;
}

DatabaseVersion DatabaseUpdateFileInfo::oldVersion() const
{
    return m_oldVersion;
}

DatabaseVersion DatabaseUpdateFileInfo::newVersion() const
{
    return m_newVersion;
}

bool caseInsensitiveLessThan(const DatabaseUpdateFileInfo& left, const DatabaseUpdateFileInfo& right)
{
    if (left.oldVersion() == right.oldVersion())
        return left.newVersion() < right.newVersion();
    return left.oldVersion() < right.oldVersion();
}

} // namespace DatabaseTools
