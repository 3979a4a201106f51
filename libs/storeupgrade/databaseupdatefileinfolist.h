// The update files of a folder in chain order, with the check that they form one unbroken chain.
#pragma once

#include "databaseupdatefileinfo.h"
#include "storeupgrade_global.h"

#include <QList>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseUpdateFileInfoList : public QList<DatabaseUpdateFileInfo>
{
public:
    DatabaseUpdateFileInfoList();
    DatabaseUpdateFileInfoList(const QList<DatabaseUpdateFileInfo>& files);

    // One chain from "0.0.0.0" without gaps or forks; on false the reason goes into errorText.
    bool isIntegrity(QString& errorText) const;
    bool isContainsOldVersion(const DatabaseVersion& version) const;
    bool isContainsNewVersion(const DatabaseVersion& version) const;
};

} // namespace DatabaseTools
