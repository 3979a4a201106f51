/*
 * Scans a folder for XML files and turns each usable name into an entry with an old and a new
 * version; the files themselves are not opened. entryInfoList() parses the names, sorts the
 * entries and then applies the bounds. The setters only store bounds, so call them before
 * entryInfoList(), which reads the folder afresh each time.
 */
#include "databaseupdatefiledir.h"

#include "log.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace DatabaseTools {

DatabaseUpdateFileDir::DatabaseUpdateFileDir(const QString& path)
    : m_path(path)
    , m_logger(QString::fromLatin1(Log::DatabaseUpdater))
{
}

void DatabaseUpdateFileDir::setMinOldVersion(DatabaseVersion version)
{
    m_minOldVersion = version;
}

void DatabaseUpdateFileDir::setMaxOldVersion(DatabaseVersion version)
{
    m_maxOldVersion = version;
}

void DatabaseUpdateFileDir::setMinNewVersion(DatabaseVersion version)
{
    m_minNewVersion = version;
}

void DatabaseUpdateFileDir::setMaxNewVersion(DatabaseVersion version)
{
    m_maxNewVersion = version;
}

DatabaseUpdateFileInfoList DatabaseUpdateFileDir::entryInfoList()
{
    DatabaseUpdateFileInfoList result;
    const QDir dir(m_path);
    // A missing folder gives the same empty list as a folder without update files.
    if (!dir.exists())
        return result;
    const QStringList names = dir.entryList(QStringList() << QStringLiteral("*.xml"), QDir::Files, QDir::Name);
    for (const QString& name : names) {
        DatabaseUpdateFileInfo info;
        if (infoFromName(name, dir.absolutePath(), info))
            result.append(info);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const DatabaseUpdateFileInfo& a, const DatabaseUpdateFileInfo& b) {
                         return caseInsensitiveLessThan(a, b);
                     });
    result.erase(std::remove_if(result.begin(), result.end(),
                                [this](const DatabaseUpdateFileInfo& info) { return isFilteredOut(info); }),
                 result.end());
    return result;
}

bool DatabaseUpdateFileDir::infoFromName(const QString& fileName, const QString& folder,
                                         DatabaseUpdateFileInfo& info) const
{
    static const QRegularExpression separator(QStringLiteral("(_)|(\\.xml)"));
    const QStringList pieces = fileName.split(separator, Qt::SkipEmptyParts);
    const QString badName = QStringLiteral("Uncorrect file name format '%1'").arg(fileName);
    if (pieces.size() != 2) {
        Log::error(m_logger, badName);
        return false;
    }
    const DatabaseVersion oldVersion(pieces.at(0));
    const DatabaseVersion newVersion(pieces.at(1));
    if (!oldVersion.isValid() || !newVersion.isValid()) {
        Log::error(m_logger, badName);
        return false;
    }
    // Requiring a rise in version keeps a chain built from these files from standing still or
    // leading back.
    if (!(oldVersion < newVersion)) {
        Log::error(m_logger, QStringLiteral("Uncorrect file name format '%1': old version '%2' >= new version '%3'")
                                 .arg(fileName, oldVersion.toString(), newVersion.toString()));
        return false;
    }
    info = DatabaseUpdateFileInfo(QStringLiteral("%1/%2").arg(folder, fileName), oldVersion, newVersion);
    return true;
}

bool DatabaseUpdateFileDir::isFilteredOut(const DatabaseUpdateFileInfo& info) const
{
    // Each bound is tested on its own, so one violation is enough to drop the file.
    if (m_minOldVersion.isValid() && info.oldVersion() < m_minOldVersion)
        return true;
    if (m_maxOldVersion.isValid() && info.oldVersion() > m_maxOldVersion)
        return true;
    if (m_minNewVersion.isValid() && info.newVersion() < m_minNewVersion)
        return true;
    if (m_maxNewVersion.isValid() && info.newVersion() > m_maxNewVersion)
        return true;
    return false;
}

} // namespace DatabaseTools
