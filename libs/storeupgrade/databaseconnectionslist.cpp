/*
 * Opens SQLite connections under Qt's global connection names and remembers those that opened, in
 * order, so the group calls can walk them. Transactions are begun by the callers, on the
 * connection they look up by name; this class ends them. Callers commit or roll back first and
 * call closeAndRemoveConnections last, which also empties the list for the next run.
 */
#include "databaseconnectionslist.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace DatabaseTools {

namespace {
const char Driver[] = "QSQLITE";

// The files made here become the live databases: their commits are synced as the store syncs its
// own, the folder included once the journal is gone, so a power cut cannot undo them.
bool makeDurable(const QSqlDatabase& db, QString& error)
{
    // Must run before the caller opens its transaction, since SQLite does not change this setting
    // inside one.
    QSqlQuery pragma(db);
    if (pragma.exec(QStringLiteral("PRAGMA synchronous=EXTRA")))
        return true;
    error = pragma.lastError().text();
    return false;
}
} // namespace

DatabaseConnectionsList::DatabaseConnectionsList() = default;

bool DatabaseConnectionsList::createAndOpenConnection(const QString& name, const QString& path, QString& error)
{
    if (m_connectionNames.contains(name))
        return true;
    if (name.isEmpty()) {
        error = QStringLiteral("connection name is empty");
        return false;
    }
    if (path.isEmpty()) {
        error = QStringLiteral("database path is empty");
        return false;
    }
    bool opened = false;
    {
        // Lives in this block only: Qt wants no copy of a connection left when it is removed, and
        // the failure path below removes it.
        QSqlDatabase db;
        if (QSqlDatabase::contains(name)) {
            // A name registered with Qt outside this list keeps the database it was set up with;
            // path is not applied to it.
            db = QSqlDatabase::database(name);
        } else {
            db = QSqlDatabase::addDatabase(QString::fromLatin1(Driver), name);
            db.setDatabaseName(path);
        }
        if (!db.isValid())
            error = QStringLiteral("connection '%1' is not valid: %2").arg(name, db.lastError().text());
        else if (!db.isOpen() && !db.open())
            error = db.lastError().text();
        else
            opened = makeDurable(db, error);
    }
    if (!opened) {
        closeAndRemoveConnection(name);
        return false;
    }
    m_connectionNames.append(name);
    return true;
}

void DatabaseConnectionsList::closeAndRemoveConnection(const QString& name)
{
    // Does not touch m_connectionNames, so closeAndRemoveConnections can loop over that list while
    // calling this.
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The false keeps Qt from opening a closed connection just to close it. The handle must be
        // gone before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool DatabaseConnectionsList::commitConnection(const QString& name, QString& error)
{
    if (QSqlDatabase::database(name, false).commit())
        return true;
    error = QStringLiteral("error commiting for connection '%1'").arg(name);
    return false;
}

void DatabaseConnectionsList::rollbackConnection(const QString& name)
{
    QSqlDatabase::database(name, false).rollback();
}

QStringList DatabaseConnectionsList::connections() const
{
    return m_connectionNames;
}

bool DatabaseConnectionsList::commitConnections(QString& error)
{
    // Stops at the first failure with that connection's error; the names after it are still
    // uncommitted and left for the caller to roll back.
    for (const QString& name : m_connectionNames) {
        if (!commitConnection(name, error))
            return false;
    }
    return true;
}

void DatabaseConnectionsList::rollbackConnections()
{
    for (const QString& name : m_connectionNames)
        rollbackConnection(name);
}

void DatabaseConnectionsList::closeAndRemoveConnections()
{
    for (const QString& name : m_connectionNames)
        closeAndRemoveConnection(name);
    m_connectionNames.clear();
}

} // namespace DatabaseTools
