/*
 * Builds databases of a chosen version by running the real updater on a folder that holds the
 * update files up to that version, and records Qt warnings for tests to inspect. The warning list
 * is shared by all threads that log, so access to it goes through one mutex.
 */
#include "upgradefixture.h"

#include "databaseupdater.h"

#include <QDir>
#include <QFile>
#include <QMutex>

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

} // namespace

bool copyUpdateFiles(const QString& folder, const QString& maxVersion)
{
    const DatabaseTools::DatabaseVersion limit(maxVersion);
    QDir().mkpath(folder);
    const QStringList names = QDir(QStringLiteral(":/xml")).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The version is what follows the first underscore in the name, up to .xml.
        const DatabaseTools::DatabaseVersion newVersion(name.section(QLatin1Char('_'), 1).section(QStringLiteral(".xml"), 0, 0));
        // Written as a negated <= so that a name without a valid version is skipped too:
        // comparisons with an invalid version are false.
        if (!(newVersion <= limit))
            continue;
        const QString target = folder + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so a file left by an earlier call has to go first.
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

void startCapturingWarnings()
{
    {
        QMutexLocker lock(&g_warningsMutex);
        g_warnings.clear();
    }
    QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    // On a repeated call the handler is already installed; storing it as the previous one would
    // make it call itself without end.
    if (previous != recordWarning)
        g_previous = previous;
}

QStringList capturedWarnings()
{
    QMutexLocker lock(&g_warningsMutex);
    return g_warnings;
}

} // namespace UpgradeFixture
