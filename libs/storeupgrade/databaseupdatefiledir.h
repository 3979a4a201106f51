// Lists the update files of a folder (named "<old>_<new>.xml") in chain order; badly named files
// are logged and left out.
#pragma once

#include "databaseupdatefileinfolist.h"
#include "databaseversion.h"
#include "storeupgrade_global.h"

#include <QString>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseUpdateFileDir
{
public:
    explicit DatabaseUpdateFileDir(const QString& path);

    // Inclusive bounds; a default-built (invalid) version leaves the filter off.
    void setMinOldVersion(DatabaseVersion version);
    void setMaxOldVersion(DatabaseVersion version);
    void setMinNewVersion(DatabaseVersion version);
    void setMaxNewVersion(DatabaseVersion version);

    DatabaseUpdateFileInfoList entryInfoList();

private:
    bool infoFromName(const QString& fileName, const QString& folder, DatabaseUpdateFileInfo& info) const;
    bool isFilteredOut(const DatabaseUpdateFileInfo& info) const;

    QString m_path;
    DatabaseVersion m_minOldVersion;
    DatabaseVersion m_maxOldVersion;
    DatabaseVersion m_minNewVersion;
    DatabaseVersion m_maxNewVersion;
    QString m_logger;
};

} // namespace DatabaseTools
