/*
 * Copies rows between SQLite files by talking to the SQLite C interface on connections that Qt
 * opened. For each rule, startTransfer makes sure that both files have a connection and an open
 * transaction, then copyRows steps the SELECT and feeds a prepared INSERT. Nothing is committed
 * until all rules have run, and transfer closes every connection at the end, whatever the result.
 * Failures leave their text in m_errorText.
 */
#include "databasedatatransfer.h"

#include "log.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace DatabaseTools {

namespace {

// Operator credentials never reach an error text (and so never a log).
const QStringList SecretColumns = {QStringLiteral("password"), QStringLiteral("passPhrase"),
                                   QStringLiteral("privateKey")};

// The SQLite connection behind a named "QSQLITE" connection.
sqlite3* handleOf(const QString& connection)
{
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // An unknown connection name or another driver gives null instead of a wrongly cast pointer;
    // copyRows turns that into an error.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant stores the pointer itself, so constData points to a sqlite3*, hence the extra
    // dereference.
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString errorOf(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("not a SQLite connection");
}

int prepare(sqlite3* db, const QString& text, sqlite3_stmt** statement)
{
    const QByteArray utf8 = text.toUtf8();
    // The length is in bytes, not characters. With no tail pointer asked for, text after the first
    // statement is ignored.
    return sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), statement, nullptr);
}

} // namespace

DatabaseDataTransfer::Statement::~Statement()
{
    // Finalizing a null handle does nothing, which covers a prepare that failed or never ran.
    sqlite3_finalize(handle);
}

DatabaseDataTransfer::DatabaseDataTransfer()
    : m_logger(QString::fromLatin1(Log::DatabaseUpdater))
{
}

bool DatabaseDataTransfer::transfer(const QList<TransferRule>& rules)
{
    if (rules.isEmpty()) {
        m_errorText = QStringLiteral("transfer rules is empty");
        return false;
    }
    // By the time this returns, copyRows has finalized its statements, so commit or rollback finds
    // none pending.
    bool result = startTransfer(rules);
    if (result)
        result = m_connectionList.commitConnections(m_errorText);
    if (!result)
        m_connectionList.rollbackConnections();
    // Closing after failures as well lets the next transfer open its files anew instead of finding
    // old names in the list.
    m_connectionList.closeAndRemoveConnections();
    m_openTransactions.clear();
    return result;
}

bool DatabaseDataTransfer::startTransfer(const QList<TransferRule>& rules)
{
    // Rules run in list order. Those naming the same file share its connection, so a later SELECT
    // sees rows that an earlier rule inserted, though they are not yet committed.
    for (const TransferRule& rule : rules) {
        const QString sourceName = connectAndOpenTransaction(rule.source);
        if (sourceName.isEmpty())
            return false;
        const QString destinationName = connectAndOpenTransaction(rule.destination);
        if (destinationName.isEmpty())
            return false;
        if (!copyRows(rule, sourceName, destinationName))
            return false;
    }
    return true;
}

// Rows go from the source statement straight into the bound insert, value by value with their
// own SQLite types; no row is held in memory and no value is converted on the way.
bool DatabaseDataTransfer::copyRows(const TransferRule& rule, const QString& sourceName,
                                    const QString& destinationName)
{
    sqlite3* source = handleOf(sourceName);
    sqlite3* destination = handleOf(destinationName);
    Statement select;
    // SQLITE_MISUSE stands in for a missing handle: it is neither OK, ROW nor DONE, so it skips
    // the step and lands in the error branch.
    int step = source && destination ? prepare(source, rule.query, &select.handle) : SQLITE_MISUSE;
    if (step == SQLITE_OK)
        step = sqlite3_step(select.handle);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        m_errorText = QStringLiteral("error in query '%1' for database '%2' to '%3': '%4'")
                          .arg(rule.query, rule.source, rule.destination, errorOf(source));
        return false;
    }
    Log::debug(m_logger, QStringLiteral("'%1' for database '%2'").arg(rule.query, rule.source));
    // A query without rows succeeds here, before the INSERT is prepared, so the destination table
    // is not even looked up.
    if (step == SQLITE_DONE)
        return true;
    QStringList columns;
    // SQLite reports the alias where there is one, so "SELECT old AS name" fills the destination
    // column "name".
    for (int i = 0; i < sqlite3_column_count(select.handle); ++i)
        columns << QString::fromUtf8(sqlite3_column_name(select.handle, i));
    // Every row of one query has the same columns, so one prepared insert serves them all.
    const QString statement = insertStatement(rule.destinationTable, columns);
    const QString insertedLine = QStringLiteral("'%1' for database '%2'").arg(statement, rule.destination);
    Statement insert;
    bool ok = prepare(destination, statement, &insert.handle) == SQLITE_OK;
    QList<int> parameters;
    // SQLite wants the colon as part of the parameter name. It answers 0 for a name it does not
    // find, and binding to 0 fails, which ends the copy as a failed insert.
    for (const QString& column : columns)
        parameters << (ok ? sqlite3_bind_parameter_index(insert.handle, (QLatin1Char(':') + column).toUtf8().constData()) : 0);
    while (ok && step == SQLITE_ROW) {
        // A column value may be passed straight to sqlite3_bind_value, which copies it with its
        // type, so integers, text, blobs and nulls arrive as such and the source can step on.
        for (int i = 0; ok && i < columns.size(); ++i)
            ok = sqlite3_bind_value(insert.handle, parameters.at(i), sqlite3_column_value(select.handle, i)) == SQLITE_OK;
        ok = ok && sqlite3_step(insert.handle) == SQLITE_DONE;
        // Leaves before the SELECT steps on, so it still stands on the failed row and valuesText
        // can read it. If the INSERT could not be prepared, that is the first row.
        if (!ok)
            break;
        // Needed before the next row, as SQLite refuses to bind to a statement that has run and
        // was not reset. Old bindings survive the reset, but each one is overwritten.
        sqlite3_reset(insert.handle);
        Log::debug(m_logger, insertedLine);
        step = sqlite3_step(select.handle);
    }
    if (ok && step == SQLITE_DONE)
        return true;
    // Here ok means that the inserts went well and the SELECT itself broke off, so the source
    // holds the error; otherwise the destination does. The text is taken before the statements are
    // finalized.
    if (ok) {
        m_errorText = QStringLiteral("error in query '%1' for database '%2' to '%3': '%4'")
                          .arg(rule.query, rule.source, rule.destination, errorOf(source));
    } else {
        m_errorText = QStringLiteral("error in query '%1' for database '%2' to '%3'. '%4': values %5")
                          .arg(statement, rule.source, rule.destination, errorOf(destination),
                               valuesText(columns, select.handle));
    }
    return false;
}

// Names come from the update file and the source's result columns only; values are always bound.
QString DatabaseDataTransfer::insertStatement(const QString& table, const QStringList& columns)
{
    QStringList names;
    QStringList placeholders;
    for (const QString& column : columns) {
        names << QStringLiteral("[%1]").arg(column);
        placeholders << QLatin1Char(':') + column;
    }
    // Table "users" with columns id and name gives "INSERT INTO [users] ([id],[name]) VALUES (:id,
    // :name)". The brackets let names that are SQL keywords through.
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(table, names.join(QLatin1Char(',')), placeholders.join(QStringLiteral(", ")));
}

// The row's values as text, in the forms the SQL module gives them, credentials left empty.
QString DatabaseDataTransfer::valuesText(const QStringList& columns, sqlite3_stmt* row)
{
    QStringList values;
    for (int i = 0; i < columns.size(); ++i) {
        QString text;
        // Treating a credential as null leaves its text empty but keeps its place, so 7, "abc" and
        // a password print as "7,abc,".
        switch (SecretColumns.contains(columns.at(i)) ? SQLITE_NULL : sqlite3_column_type(row, i)) {
        case SQLITE_INTEGER: text = QString::number(sqlite3_column_int64(row, i)); break;
        // Uses as few digits as still give back the same double, so 0.1 prints as "0.1".
        case SQLITE_FLOAT: text = QString::number(sqlite3_column_double(row, i), 'g', QLocale::FloatingPointShortest); break;
        case SQLITE_NULL: break;
        default:
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)), sqlite3_column_bytes(row, i));
        }
        values << text;
    }
    return values.join(QLatin1Char(','));
}

QString DatabaseDataTransfer::connectAndOpenTransaction(const QString& path)
{
    // The file name serves as connection name, so the files of one transfer need different file
    // names even when their folders differ.
    const QString name = QFileInfo(path).fileName();
    if (m_openTransactions.contains(name))
        return name;
    // Checked first because SQLite creates a missing file on opening, and a mistyped path would
    // then pass as an empty database.
    if (!QFileInfo::exists(path)) {
        m_errorText = QStringLiteral("database '%1' not exists").arg(path);
        return QString();
    }
    QString openError;
    if (!m_connectionList.createAndOpenConnection(name, path, openError)) {
        m_errorText = QStringLiteral("error creating and opening connection for database '%1': %2").arg(path, openError);
        return QString();
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.transaction()) {
        m_errorText = QStringLiteral("error opening transaction for database '%1': %2").arg(path, db.lastError().text());
        return QString();
    }
    m_openTransactions.append(name);
    return name;
}

QString DatabaseDataTransfer::lastError() const
{
    // Meaningful only after a call has failed; a later success does not clear it.
    return m_errorText;
}

} // namespace DatabaseTools
