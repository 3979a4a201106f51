// Connections, the table list, the operators' secrets and the in-memory lists of the store.
// The other operations live in sqlitewrk_<area>.cpp beside this file.
#include "sqlitewrk.h"

#include "log.h"
#include "sqltools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadUser | QFileDevice::WriteUser;

// A payment the operator was told is saved must outlive a power cut. In the rollback-journal mode
// SQLite syncs the folder after removing the journal only at "EXTRA"; below it a crash soon after a
// commit can bring the journal back and roll the commit away. The setting lives per connection.
bool makeDurable(const QSqlDatabase &db, QString &error)
{
    QSqlQuery pragma(db);
    if (pragma.exec(QStringLiteral("PRAGMA synchronous=EXTRA")))
        return true;
    error = QStringLiteral("cannot make '%1' durable: %2").arg(db.databaseName(), pragma.lastError().text());
    return false;
}

} // namespace

// The four connection names double as file names: "users" opens users.dat in the folder given to
// connectDB. An active id of -1 stands for no operator.
SQLiteWrk::SQLiteWrk(QObject *parent)
    : AbstractDb(parent)
    , m_usersConnection(QStringLiteral("users"))
    , m_commandConnection(QStringLiteral("command"))
    , m_baseConnection(QStringLiteral("base"))
    , m_staticConnection(QStringLiteral("static"))
    , m_activeUserId(-1)
{
    setObjectName(QStringLiteral("sqliteWrk"));
}

SQLiteWrk::~SQLiteWrk() = default;

QString SQLiteWrk::getVersion()
{
    return QStringLiteral("v2.0.2.1");
}

QStringList SQLiteWrk::getTables() const
{
    return m_tables;
}

QString SQLiteWrk::secretKeyPath(const QString &folder)
{
    // cleanPath drops a trailing slash, without which fileName() would be empty and the key would
    // land inside the folder. Both /srv/shop/data and /srv/shop/data/ give /srv/shop/data.key.
    const QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    return info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".key");
}

bool SQLiteWrk::createAndOpenConnection(QString const &folder, QString const &name, QString &error)
{
    const QString path = QStringLiteral("%1/%2.dat").arg(folder, name);
    // SQLite creates an empty database when it opens a missing file, so absence has to be caught
    // before that.
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("database '%1' not found").arg(path);
        return false;
    }
    // Done before opening, as SQLite gives its journal the permissions of the database file. A
    // failure is only logged and the connection still opens.
    if (!QFile::setPermissions(path, OwnerOnly))
        LOG_WARN(Log::SqlLogger, QStringLiteral("Cannot make '%1' owner-only").arg(path));

    QSqlDatabase db = QSqlDatabase::database(name, true);
    // A connection already registered under this name is reused with the file it was first given;
    // the path is set only for a new one. Moving to another folder therefore needs disconnectDB
    // first.
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
    }
    if (db.isValid()) {
        if ((db.isOpen() || db.open()) && makeDurable(db, error))
            return true;
        // makeDurable may have filled in its own message, which is more exact than the
        // connection's last error.
        if (error.isEmpty())
            error = db.lastError().text();
    }
    if (!db.isValid())
        error = QStringLiteral("connection '%1' is not valid: %2").arg(name, db.lastError().text());
    // Letting go of this handle comes first, since closeAndRemoveConnection can only drop its own
    // before it removes the name.
    db = QSqlDatabase();
    closeAndRemoveConnection(name);
    return false;
}

void SQLiteWrk::closeAndRemoveConnection(QString const &name)
{
    bool valid = false;
    {
        QSqlDatabase db = QSqlDatabase::database(name, true);
        if (db.isOpen())
            db.close();
        valid = db.isValid();
    }
    // The handle above must be gone before the name is removed, or Qt warns of a live connection.
    if (valid)
        QSqlDatabase::removeDatabase(name);
}

bool SQLiteWrk::connectDB(const QString &folder)
{
    // Cached statements belong to the earlier connection and would keep it in use.
    forgetPreparedQueries();
    const QStringList names = {m_usersConnection, m_commandConnection, m_baseConnection,
                               m_staticConnection};
    for (const QString &name : names) {
        QString error;
        // The files open in list order and the first failure ends the connect; connections opened
        // before it stay open until disconnectDB.
        if (!createAndOpenConnection(folder, name, error)) {
            LOG_ERROR(Log::SqlLogger, error);
            return false;
        }
        LOG_INFO(Log::SqlLogger, QStringLiteral("Success connect to database '%1'").arg(name));
        // A connect that stops at a later file leaves "users" open and usable, secrets included.
        if (name == m_usersConnection)
            m_secrets.setKeyFile(secretKeyPath(folder));
    }

    // Rebuilt only when all four files are open, as one flat list that does not tell which file a
    // table came from.
    m_tables.clear();
    for (const QString &name : names)
        m_tables << QSqlDatabase::database(name, false).tables(QSql::Tables);
    LOG_INFO(Log::SqlLogger,
             QStringLiteral("Existing tables: '%1'").arg(m_tables.join(QStringLiteral("', '"))));
    // The clean-up decides the result: when it fails, connectDB returns false although all four
    // connections are open.
    return deleteOldCommand(3);
}

void SQLiteWrk::disconnectDB()
{
    forgetPreparedQueries();
    for (const QString &name : {m_usersConnection, m_commandConnection, m_baseConnection,
                                m_staticConnection})
        closeAndRemoveConnection(name);
}

// Copies of a QSqlQuery share one underlying statement, so callers with the same text work on the
// same cursor and bindings. One must finish before the next starts.
QSqlQuery SQLiteWrk::preparedPaymentQuery(const QString &statement)
{
    const auto known = m_preparedQueries.constFind(statement);
    if (known != m_preparedQueries.constEnd())
        return known.value();
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    // Forward only spares Qt the caching of rows already passed, so callers may step with next()
    // but not go back.
    query.setForwardOnly(true);
    // A statement that fails to prepare is not kept, so the next call tries again; the returned
    // query carries the error.
    if (query.prepare(statement))
        m_preparedQueries.insert(statement, query);
    return query;
}

// Before the connections close: a prepared statement keeps its connection in use.
void SQLiteWrk::forgetPreparedQueries()
{
    m_preparedQueries.clear();
}

bool SQLiteWrk::deleteOldCommand(int days)
{
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    // The modifier is bound whole, because a placeholder inside a quoted SQL text would not be
    // replaced. With 3 days it is "-3 days": at 2024-05-10 12:00:00 local time, rows dated before
    // 2024-05-07 12:00:00 go.
    query.prepare(QStringLiteral("DELETE FROM commandQueue WHERE postDate < "
                                 "datetime('now', 'localtime', ?)"));
    query.addBindValue(QStringLiteral("-%1 days").arg(days));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete command: \"%1\"\n%2")
                                      .arg(SqlTools::errorText(query), SqlTools::statement(query)));
        return false;
    }
    return true;
}

void SQLiteWrk::excludeUser(int userId)
{
    // The check keeps each id in the list once, however often it is excluded.
    if (!isUserExcluded(userId))
        m_excludedUsers.append(userId);
}

bool SQLiteWrk::isUserExcluded(int userId)
{
    return m_excludedUsers.contains(userId);
}

qint32 SQLiteWrk::resolveUser(qint32 userId, bool anyNegative) const
{
    // With anyNegative unset, -5 comes back as it is; with it set, -5 becomes the active id. While
    // no operator is active the result can itself be -1, so callers must be ready for that.
    if (userId == -1 || (anyNegative && userId < 0))
        return m_activeUserId;
    return userId;
}

bool SQLiteWrk::sealSecret(const QString &plain, const QString &column, QString &stored)
{
    QString reason;
    // On failure stored keeps its former content, so a caller has to heed the false result and not
    // write it.
    if (m_secrets.seal(plain, column, stored, reason))
        return true;
    LOG_ERROR(Log::SqlLogger, QStringLiteral("Error protect '%1': %2").arg(column, reason));
    return false;
}

QString SQLiteWrk::openSecret(const QString &stored, const QString &column, qint32 userId)
{
    QString plain;
    QString reason;
    // The user id serves the log line alone. A secret that cannot be opened comes back as a null
    // string, so a caller testing isEmpty() sees the same as for an operator without a secret;
    // only the log tells them apart.
    if (m_secrets.open(stored, column, plain, reason))
        return plain;
    LOG_ERROR(Log::SqlLogger,
              QStringLiteral("Error read '%1' of user '%2': %3").arg(column).arg(userId).arg(reason));
    return QString();
}
