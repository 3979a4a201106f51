/*
 * Runs SQL straight on one SQLite file and hands back plain values. The entry points pass a lambda
 * to withConnection(), which opens a fresh connection, lets the lambda run its query and collect
 * what it needs, then closes and unregisters the connection. rows() copies the result set into
 * lists because no query outlives its call, and value() is built on rows().
 */
#include "sqlfile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SqlFile {

namespace {

// Runs `work` on a connection of its own to the file, removed again afterwards.
template <typename Work>
auto withConnection(const QString &path, Work work)
{
    static int counter = 0;
    // addDatabase() replaces a connection registered under the same name, so the counter gives
    // each call a new one: sqlfile_1, then sqlfile_2.
    const QString name = QStringLiteral("sqlfile_%1").arg(++counter);
    // The inner scope ends db before removeDatabase(), which warns of a connection still in use
    // while a handle to it exists.
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The code under test may hold the file at the same moment (handler ticks, flows).
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
        auto r = work(db);
        db.close();
        return r;
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

QString exec(const QString &path, const QStringList &statements)
{
    return withConnection(path, [&](QSqlDatabase &db) {
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            // No transaction is opened here, so statements that ran before the failing one keep
            // their effect.
            if (!query.exec(statement))
                return statement + QStringLiteral(": ") + query.lastError().text();
        }
        return QString();
    });
}

bool execBound(const QString &path, const QString &statement, const QVariantList &values)
{
    return withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    });
}

QList<QVariantList> rows(const QString &path, const QString &queryText, const QVariantList &values)
{
    return withConnection(path, [&](QSqlDatabase &db) {
        QList<QVariantList> result;
        QSqlQuery query(db);
        query.prepare(queryText);
        for (const QVariant &value : values)
            query.addBindValue(value);
        // A query that fails gives an empty list, just like one that finds no rows.
        if (!query.exec())
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    });
}

QVariant value(const QString &path, const QString &query, const QVariantList &values)
{
    const QList<QVariantList> found = rows(path, query, values);
    return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
}

} // namespace SqlFile
