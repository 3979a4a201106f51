// Builds databases from create rules: one transaction per database file, all committed or all
// rolled back and their files deleted.
#pragma once

#include "databaseconnectionslist.h"
#include "databasecreaterule.h"
#include "storeupgrade_global.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseCreater
{
public:
    DatabaseCreater();

    // Each rule builds "<dir>/<name>.dat". Run it only on files that do not exist yet: a failed
    // creation deletes every file it opened.
    bool create(const QList<DatabaseCreateRule>& rules, const QString& dir, QString& error);
    bool createDatabaseStepByStep(const QList<DatabaseCreateRule>& rules, const QString& dir, QString& error);
    bool connectAndOpenTransaction(const QString& name, const QString& path, QString& error);

private:
    bool runSteps(const QString& name, const QString& path, const QStringList& steps, QString& error);

    QString m_logger;
    DatabaseConnectionsList m_connectionList;
    QStringList m_openTransactions;
};

} // namespace DatabaseTools
