// One update file of the version chain: its path and the versions it leads from and to.
#pragma once

#include "databaseversion.h"
#include "storeupgrade_global.h"

#include <QString>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseUpdateFileInfo
{
public:
    DatabaseUpdateFileInfo();
    DatabaseUpdateFileInfo(const QString& absolutePath, const DatabaseVersion& oldVersion,
                           const DatabaseVersion& newVersion);

    QString absolutePath() const;
    DatabaseVersion oldVersion() const;
    DatabaseVersion newVersion() const;

private:
    QString m_absolutePath;
    DatabaseVersion m_oldVersion;
    DatabaseVersion m_newVersion;
};

// Chain order: by old version, then by new version (numbers, not letters).
STOREUPGRADE_EXPORT bool caseInsensitiveLessThan(const DatabaseUpdateFileInfo& left,
                                                 const DatabaseUpdateFileInfo& right);

} // namespace DatabaseTools
