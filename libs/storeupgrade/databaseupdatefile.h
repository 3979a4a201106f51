// Reads one update file: per database its DDL and DML steps (create rules), and the SELECTs that
// carry rows from the old version into the new one (transfer rules).
#pragma once

#include "databasecreaterule.h"
#include "databaseupdatefileinfo.h"
#include "storeupgrade_global.h"
#include "transferrule.h"

#include <QList>
#include <QStringList>

class QDomElement;

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseUpdateFile
{
public:
    explicit DatabaseUpdateFile(const DatabaseUpdateFileInfo& info);

    DatabaseUpdateFileInfo fileInfo() const;

    // Replaces the rule lists with the file's content; on false errorText holds the reason.
    bool load(QString& errorText, bool withBackup);

    QList<DatabaseCreateRule> createRules() const;
    QList<TransferRule> transferRules() const;
    QList<TransferRule> backupRules() const;
    QStringList updatingDatabases() const;

private:
    bool readCreateRules(const QDomElement& root, QString& errorText);
    bool readSteps(const QDomElement& database, const QString& section, int databaseNumber,
                   QStringList& steps, QString& errorText) const;
    bool readTransferRules(const QDomElement& root, QString& errorText);
    bool readBackupRules(const QDomElement& root, QString& errorText);
    static bool readQuery(const QDomElement& query, const QString& source, const QString& destination,
                          QList<TransferRule>& rules, QString& errorText);

    DatabaseUpdateFileInfo m_info;
    QList<TransferRule> m_transferRules;
    QList<DatabaseCreateRule> m_createRules;
    QList<TransferRule> m_backupRules;
};

} // namespace DatabaseTools
