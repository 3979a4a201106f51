// Copies rows by transfer rules: each SELECT runs on its source file and every row is inserted
// into the destination table, one transaction per file, all committed or none.
#pragma once

#include "databaseconnectionslist.h"
#include "storeupgrade_global.h"
#include "transferrule.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3_stmt;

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
    // A prepared SQLite statement, finalized on every way out so that commit and close never
    // meet a pending one.
    struct Statement
    {
        sqlite3_stmt* handle = nullptr;
        Statement() = default;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement();
    };

    bool copyRows(const TransferRule& rule, const QString& sourceName, const QString& destinationName);
    static QString insertStatement(const QString& table, const QStringList& columns);
    static QString valuesText(const QStringList& columns, sqlite3_stmt* row);

    DatabaseConnectionsList m_connectionList;
    QStringList m_openTransactions;
    QString m_logger;
    QString m_errorText;
};

} // namespace DatabaseTools
