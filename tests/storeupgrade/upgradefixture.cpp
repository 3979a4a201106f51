#include "upgradefixture.h"

#include "databaseupdater.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace UpgradeFixture {

namespace {

QStringList g_warnings;
QMutex g_warningsMutex;
QtMessageHandler g_previous = nullptr;

void recordWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        QMutexLocker lock(&g_warningsMutex);
        g_warnings << message;
    }
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, message);
}

// Runs work on a connection of its own that is gone again when it returns.
template <typename Work>
auto withConnection(const QString& path, Work work)
{
    const QString name = QStringLiteral("fixture_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    auto result = work(QSqlDatabase::database(name, false));
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

bool copyUpdateFiles(const QString& folder, const QString& maxVersion)
{
    const DatabaseTools::DatabaseVersion limit(maxVersion);
    QDir().mkpath(folder);
    const QStringList names = QDir(QStringLiteral(":/xml")).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const DatabaseTools::DatabaseVersion newVersion(name.section(QLatin1Char('_'), 1).section(QStringLiteral(".xml"), 0, 0));
        if (!(newVersion <= limit))
            continue;
        const QString target = folder + QLatin1Char('/') + name;
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(":/xml/") + name, target))
            return false;
    }
    return true;
}

bool createDatabases(const QString& dbDir, const QString& version, const QString& scratch)
{
    const QString updates = scratch + QStringLiteral("/updates_") + version;
    if (!copyUpdateFiles(updates, version))
        return false;
    DatabaseTools::DatabaseUpdater updater;
    return updater.initialize(dbDir, updates, scratch + QStringLiteral("/backup_unused"));
}

QString exec(const QString& path, const QStringList& statements)
{
    return withConnection(path, [&](QSqlDatabase db) {
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                return statement + QStringLiteral(": ") + query.lastError().text();
        }
        return QString();
    });
}

bool execBound(const QString& path, const QString& statement, const QVariantList& values)
{
    return withConnection(path, [&](QSqlDatabase db) {
        QSqlQuery query(db);
        if (!query.prepare(statement))
            return false;
        for (const QVariant& v : values)
            query.addBindValue(v);
        return query.exec();
    });
}

QList<QVariantList> rows(const QString& path, const QString& statement)
{
    return withConnection(path, [&](QSqlDatabase db) {
        QList<QVariantList> result;
        QSqlQuery query(db);
        if (!query.exec(statement))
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

QVariant value(const QString& path, const QString& statement)
{
    const QList<QVariantList> result = rows(path, statement);
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

void startCapturingWarnings()
{
    {
        QMutexLocker lock(&g_warningsMutex);
        g_warnings.clear();
    }
    QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    if (previous != recordWarning)
        g_previous = previous;
}

QStringList capturedWarnings()
{
    QMutexLocker lock(&g_warningsMutex);
    return g_warnings;
}

} // namespace UpgradeFixture
