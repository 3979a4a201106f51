/*
 * Extends a plain list of update files with a chain check and two linear searches by version. The
 * check compares neighbours, so the list must already be sorted by old version.
 */
#include "databaseupdatefileinfolist.h"

namespace DatabaseTools {

DatabaseUpdateFileInfoList::DatabaseUpdateFileInfoList() = default;

DatabaseUpdateFileInfoList::DatabaseUpdateFileInfoList(const QList<DatabaseUpdateFileInfo>& files)
    : QList<DatabaseUpdateFileInfo>(files)
{
}

bool DatabaseUpdateFileInfoList::isIntegrity(QString& errorText) const
{
    // No files means no broken chain; callers that need files must test for emptiness themselves.
    if (isEmpty())
        return true;
    if (first().oldVersion() != DatabaseVersion(QStringLiteral("0.0.0.0"))) {
        errorText = QStringLiteral("not found update file of the first version");
        return false;
    }
    for (int i = 1; i < size(); ++i) {
        if (at(i).oldVersion() != at(i - 1).newVersion()) {
            errorText = QStringLiteral("broken the integrity of the update files : incorrect sequence "
                                       "of files '%1' and '%2'")
                            .arg(at(i - 1).absolutePath(), at(i).absolutePath());
            return false;
        }
    }
    return true;
}

bool DatabaseUpdateFileInfoList::isContainsOldVersion(const DatabaseVersion& version) const
{
    for (const DatabaseUpdateFileInfo& info : *this) {
        if (info.oldVersion() == version)
            return true;
    }
    return false;
}

bool DatabaseUpdateFileInfoList::isContainsNewVersion(const DatabaseVersion& version) const
{
    for (const DatabaseUpdateFileInfo& info : *this) {
        if (info.newVersion() == version)
            return true;
    }
    return false;
}

} // namespace DatabaseTools
