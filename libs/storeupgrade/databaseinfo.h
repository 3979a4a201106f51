// One database file of the database folder with the version its version table records.
#pragma once

#include "databaseversion.h"
#include "storeupgrade_global.h"

#include <QString>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseInfo
{
public:
    DatabaseInfo(const QString& name, const QString& absolutePath, const DatabaseVersion& version);

    QString name() const;
    QString absolutePath() const;
    DatabaseVersion version() const;

private:
    QString m_name;
    QString m_absolutePath;
    DatabaseVersion m_version;
};

// Orders by version, lowest first (not by name).
STOREUPGRADE_EXPORT bool caseInsensitiveLessThan(const DatabaseInfo& left, const DatabaseInfo& right);

} // namespace DatabaseTools
