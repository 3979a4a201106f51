/*
 * Runs each rule's statements on its own database file inside a transaction that stays open until
 * every rule has succeeded. Only then does create commit; after any failure it rolls back, closes
 * the connections and deletes the files. The connection list and m_openTransactions serve one run
 * and are emptied at its end.
 */
#include "databasecreater.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace DatabaseTools {

namespace {
QString databasePath(const QString& dir, const QString& name)
{
    return QStringLiteral("%1/%2.dat").arg(dir, name);
}
}

DatabaseCreater::DatabaseCreater()
    : m_logger(QString::fromLatin1(Log::DatabaseUpdater))
{
}

bool DatabaseCreater::create(const QList<DatabaseCreateRule>& rules, const QString& dir, QString& error)
{
    if (!QDir(dir).exists() && !QDir().mkpath(dir)) {
        error = QStringLiteral("error creating directory '%1'").arg(dir);
        return false;
    }
    bool result = createDatabaseStepByStep(rules, dir, error);
    // Copied now because closeAndRemoveConnections empties the list, and the cleanup below still
    // needs the names.
    const QStringList opened = m_connectionList.connections();
    if (result) {
        result = m_connectionList.commitConnections(error);
        if (!result)
            m_connectionList.rollbackConnections();
    } else {
        m_connectionList.rollbackConnections();
    }
    // Comes before the deletion, as some platforms refuse to remove a file that is still open.
    m_connectionList.closeAndRemoveConnections();
    m_openTransactions.clear();
    // Also covers a commit that failed part way: files committed before it are deleted with the
    // rest, so no partial set remains. The first error text is kept; a failed deletion is only
    // logged.
    if (!result) {
        for (const QString& name : opened) {
            const QString path = databasePath(dir, name);
            if (QFile::exists(path) && !QFile::remove(path))
                Log::error(m_logger, QStringLiteral("Error removing file '%1'").arg(path));
        }
    }
    return result;
}

bool DatabaseCreater::createDatabaseStepByStep(const QList<DatabaseCreateRule>& rules, const QString& dir,
                                               QString& error)
{
    // Leaves the transactions open whether it succeeds or fails; create ends them.
    m_openTransactions.clear();
    for (const DatabaseCreateRule& rule : rules) {
        const QString path = databasePath(dir, rule.name);
        if (!connectAndOpenTransaction(rule.name, path, error))
            return false;
        // Tables must exist before rows go in. SQLite runs DDL inside transactions, so one
        // rollback undoes both lists.
        if (!runSteps(rule.name, path, rule.ddlSteps, error) || !runSteps(rule.name, path, rule.dmlSteps, error))
            return false;
    }
    return true;
}

bool DatabaseCreater::runSteps(const QString& name, const QString& path, const QStringList& steps, QString& error)
{
    // The query ends with this method, so no statement is pending at commit. Each step must hold a
    // single statement, as the QSQLITE driver refuses several in one call.
    QSqlQuery query(QSqlDatabase::database(name, false));
    for (const QString& statement : steps) {
        if (!query.exec(statement)) {
            error = QStringLiteral("error in query '%1' for database '%2': %3")
                        .arg(statement, path, query.lastError().text());
            return false;
        }
        Log::debug(m_logger, statement);
    }
    return true;
}

bool DatabaseCreater::connectAndOpenTransaction(const QString& name, const QString& path, QString& error)
{
    // Two rules with the same name build on the same file within one transaction; a second BEGIN
    // would fail.
    if (m_openTransactions.contains(name))
        return true;
    QString openError;
    if (!m_connectionList.createAndOpenConnection(name, path, openError)) {
        error = QStringLiteral("error creating and opening connection for database '%1': %2").arg(path, openError);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.transaction()) {
        error = QStringLiteral("error opening transaction for database '%1': %2").arg(path, db.lastError().text());
        return false;
    }
    m_openTransactions.append(name);
    return true;
}

} // namespace DatabaseTools
