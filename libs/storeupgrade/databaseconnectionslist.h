// The named SQLite connections that one creation, transfer or scan opened, so that they can be
// committed, rolled back, closed and removed together.
#pragma once

#include "storeupgrade_global.h"

#include <QString>
#include <QStringList>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseConnectionsList
{
public:
    DatabaseConnectionsList();

    // Opens the connection once per name; a name opened through this list already is reused
    // whatever the path.
    bool createAndOpenConnection(const QString& name, const QString& path, QString& error);
    void closeAndRemoveConnection(const QString& name);
    bool commitConnection(const QString& name, QString& error);
    void rollbackConnection(const QString& name);

    QStringList connections() const;
    bool commitConnections(QString& error);
    void rollbackConnections();
    void closeAndRemoveConnections();

private:
    QStringList m_connectionNames;
};

} // namespace DatabaseTools
