// Brings the database folder to the newest version of the update-file chain: every newer version
// is built in a temporary folder and filled from the one before, while a worker thread zips the
// live files; only then, the worker joined, is the archive put into the backup folder and the
// files replaced, and restored from it when that fails. The run stays synchronous for its caller.
#pragma once

#include "databaseupdatefile.h"
#include "databaseversion.h"
#include "storeupgrade_global.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace DatabaseTools {

class DatabaseCreater;
class DatabaseDataTransfer;
class DatabaseInfo;
class DatabaseUpdateFileInfoList;

class STOREUPGRADE_EXPORT DatabaseUpdater
{
public:
    DatabaseUpdater();

    bool initialize(const QString& dbDir, const QString& updateDir, const QString& backupDir);
    bool run();
    int lastError() const;
    QString lastTextError() const;

    // The payments database is never made anew while a copy of it that could not be read is kept
    // beside it and nobody has decided about it: the run then fails and names that copy here (empty
    // otherwise). Its payments were never sent, so new books begin only once the operator says so:
    // after confirmNewBooks with the copy's path, the next run makes the database anew.
    QString undecidedKeptFile() const;
    void confirmNewBooks(const QString& keptFile);

    bool update(const QList<DatabaseUpdateFile>& files, const DatabaseVersion& version, const QString& dbDir,
                const QString& tempDir);
    bool testAndCreateMissingDatabases(const QList<DatabaseUpdateFile>& files, const QString& dbDir);
    bool replaceDatabasesWithBackup(const QString& tempDir, const QString& dbDir, const DatabaseVersion& version);
    bool backupDatabases(const QString& dir, const QString& zipFile);
    bool restoreDatabases(const QString& zipFile);
    bool removeDatabases(const QString& dir);
    QString initTempDir(const QString& dbDir);
    void deinitTempDir(const QString& tempDir);
    bool compressDatabases(const QList<DatabaseUpdateFile>& files, const QStringList& names, const QString& dbDir,
                           const QString& tempDir);

private:
    // The live files are only read while the newer versions are built, so their archive is made
    // meanwhile on a worker thread and only named and kept at the replacement.
    struct PendingBackup;
    void startBackup(const QString& dbDir, const QString& tempDir, PendingBackup& backup) const;
    bool finishBackup(const QString& dbDir, const QString& zipFile, PendingBackup* backup);
    static void discardBackup(PendingBackup& backup);
    bool replaceWithBackup(const QString& tempDir, const QString& dbDir, const DatabaseVersion& version,
                           PendingBackup* backup);

    bool loadUpdateFiles(const DatabaseUpdateFileInfoList& infos);
    bool copyDatabasesAbove(const QList<DatabaseInfo>& databases, const DatabaseVersion& current,
                            const QString& tempDir);
    bool updateStep(const QList<DatabaseUpdateFile>& files, int first, int step, const QString& dbDir,
                    const QString& tempDir, DatabaseCreater& creater, DatabaseDataTransfer& transfer);
    bool setAsideUnreadable(const QStringList& names, const QString& dbDir);
    // The newest kept copy of the payments database while no database file stands in its place and
    // the operator has not confirmed new books over it; empty otherwise.
    QString undecidedKeptCopy(const QString& dbDir) const;
    bool refuseUndecided(const QString& kept);
    QString nextBackupName() const;
    bool moveVersionedFiles(const QString& tempDir, const QString& dbDir, const DatabaseVersion& version,
                            const QString& zipFile, const QStringList& backedUp);

    QString m_logger;
    int m_errorCode = 0;
    QString m_errorText;
    QStringList m_copiedDatabases;
    QString m_databaseDir;
    QString m_updateDir;
    QString m_backupDir;
    QList<DatabaseUpdateFile> m_updateFiles;
    QString m_undecidedKeptFile;
    QString m_confirmedKeptFile;
};

} // namespace DatabaseTools
