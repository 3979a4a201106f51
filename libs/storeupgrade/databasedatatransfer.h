// Copies rows by transfer rules: each SELECT runs on its source file and every row is inserted
// into the destination table, one transaction per file, all committed or none.
#pragma once

#include "databaseconnectionslist.h"
#include "storeupgrade_global.h"
#include "transferrule.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlRecord;

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseDataTransfer
{
public:
    DatabaseDataTransfer();

    // Rules carry file paths here; both files must exist.
    bool transfer(const QList<TransferRule>& rules);
    bool startTransfer(const QList<TransferRule>& rules);
    QString connectAndOpenTransaction(const QString& path);
    QString lastError() const;

private:
    bool copyRows(const TransferRule& rule, const QString& sourceName, const QString& destinationName);
    static QString insertStatement(const QString& table, const QSqlRecord& record);
    static QString valuesText(const QSqlRecord& record);

    DatabaseConnectionsList m_connectionList;
    QStringList m_openTransactions;
    QString m_logger;
    QString m_errorText;
};

} // namespace DatabaseTools
