// A snapshot of the database folder: every "*.dat" file whose version table can be read, lowest
// version first. Files whose version cannot be read are no entries.
#pragma once

#include "databaseinfo.h"
#include "databaseversion.h"
#include "storeupgrade_global.h"

#include <QList>
#include <QString>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseDir
{
public:
    explicit DatabaseDir(const QString& path);

    QList<DatabaseInfo> entryInfoList() const;
    QList<DatabaseInfo> entryInfoList(const DatabaseVersion& version) const;
    DatabaseVersion minDatabaseVersion() const;
    DatabaseVersion maxDatabaseVersion() const;
    bool isEmpty() const;
    // True when there are entries and all of them are at one version.
    bool isVersionIntegrity() const;

private:
    void initialize();
    static bool readVersion(const QString& name, const QString& path, DatabaseVersion& version);

    QString m_path;
    QList<DatabaseInfo> m_entries;
};

} // namespace DatabaseTools
