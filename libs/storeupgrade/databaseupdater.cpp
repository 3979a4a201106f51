/*
 * Brings a folder of databases to the newest version by building new files in a temporary folder
 * and swapping them in at the end. initialize() starts run(), which loads the update files, checks
 * their chain and the versions found, and then either calls update() or only creates what is
 * missing. While update() works through the steps, a worker thread zips the live files; these are
 * replaced only once an archive of them is complete. The reason for a failed run is left in
 * m_errorText, which lastTextError() hands out.
 */
#include "databaseupdater.h"

#include "databasecreater.h"
#include "databasedatatransfer.h"
#include "databasedir.h"
#include "databaseupdatefiledir.h"
#include "databaseupdatefileinfolist.h"
#include "log.h"
#include "ziper.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

namespace DatabaseTools {

namespace {

// Created inside the database folder. The listings below do not descend into it, so the files
// being built are not taken for live databases.
const char TempFolder[] = "tempdatabaseupdater";
// The database of the payments and the cash box: its unreadable copy holds payments never sent.
const char PaymentsDatabase[] = "base";
// Both suffixes follow the full file name, as in base.dat.unreadable, so a renamed file no longer
// matches *.dat and drops out of databaseFiles().
const char UnreadableSuffix[] = ".unreadable";
const char RemovalSuffix[] = ".back";
// The archive of the live files while the update runs: in the temporary folder, no database name.
const char PendingArchive[] = "databases.zip";

QString databaseFile(const QString& dir, const QString& name)
{
    return QStringLiteral("%1/%2.dat").arg(dir, name);
}

QString versionedName(const DatabaseVersion& version, const QString& name)
{
    return QStringLiteral("%1_%2").arg(version.toString(), name);
}

QFileInfoList databaseFiles(const QString& dir)
{
    return QDir(dir).entryInfoList(QStringList() << QStringLiteral("*.dat"), QDir::Files, QDir::Name);
}

QStringList databaseFileNames(const QString& dir)
{
    QStringList names;
    for (const QFileInfo& file : databaseFiles(dir))
        names.append(file.fileName());
    return names;
}

// Name, size and modification time of each database file: what an archive made of them holds.
QStringList folderState(const QString& dir)
{
    QStringList state;
    for (const QFileInfo& file : databaseFiles(dir))
        state.append(QStringLiteral("%1 %2 %3")
                         .arg(file.fileName())
                         .arg(file.size())
                         .arg(file.lastModified().toMSecsSinceEpoch()));
    return state;
}

// What the zip utility gets: each database file as folder, separator and file name.
QStringList backupList(const QString& dir, const QStringList& names)
{
    QStringList files;
    for (const QString& name : names)
        files.append(dir + QDir::separator() + name);
    return files;
}

} // namespace

// An archive of the live files in the making. The worker writes into this object through a
// pointer, so the object must outlive the thread and zipped may be read only after wait().
struct DatabaseUpdater::PendingBackup
{
    QString file;
    QStringList state;
    bool zipped = false;
    std::unique_ptr<QThread> worker;

    // Also covers an exit that neither finished nor discarded the archive: destroying a QThread
    // that still runs aborts the program, and the worker would write to a dead object.
    ~PendingBackup()
    {
        if (worker)
            worker->wait();
    }
};

DatabaseUpdater::DatabaseUpdater()
    : m_logger(QString::fromLatin1(Log::DatabaseUpdater))
{
}

// Runs the whole upgrade before it returns, so a decision given through confirmNewBooks() must
// come before this call. The folders stay stored, and restoreDatabases() relies on m_databaseDir.
bool DatabaseUpdater::initialize(const QString& dbDir, const QString& updateDir, const QString& backupDir)
{
    m_databaseDir = dbDir;
    m_updateDir = updateDir;
    m_backupDir = backupDir;
    return run();
}

int DatabaseUpdater::lastError() const
{
    return m_errorCode;
}

QString DatabaseUpdater::lastTextError() const
{
    return m_errorText;
}

QString DatabaseUpdater::undecidedKeptFile() const
{
    return m_undecidedKeptFile;
}

// Stored as an absolute path because undecidedKeptCopy() compares it as text with absolute paths.
// It covers this one copy: if a later copy gets a higher number, that one needs its own
// confirmation.
void DatabaseUpdater::confirmNewBooks(const QString& keptFile)
{
    m_confirmedKeptFile = QFileInfo(keptFile).absoluteFilePath();
}

// Returns the newest kept copy of the payments database that still needs a decision, or an empty
// string. If base.dat exists there is nothing to decide, whatever copies lie beside it.
QString DatabaseUpdater::undecidedKeptCopy(const QString& dbDir) const
{
    const QString path = QFileInfo(databaseFile(dbDir, QLatin1String(PaymentsDatabase))).absoluteFilePath();
    if (QFileInfo::exists(path))
        return QString();
    // The copies are named ".unreadable", then ".unreadable.2" and on: the highest is the last kept.
    const QString first = path + QLatin1String(UnreadableSuffix);
    QString newest = QFileInfo::exists(first) ? first : QString();
    // The copy without a number counts as 1. With copies .unreadable, .unreadable.2 and
    // .unreadable.10 the value ends at 10 whatever the listing order, whereas by text 10 would
    // sort before 2.
    int highest = 1;
    const QString prefix = QFileInfo(first).fileName() + QLatin1Char('.');
    for (const QString& name : QDir(dbDir).entryList(QStringList() << prefix + QLatin1Char('*'),
                                                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        bool isNumber = false;
        const int counter = name.mid(prefix.size()).toInt(&isNumber);
        if (isNumber && counter > highest) {
            highest = counter;
            newest = QStringLiteral("%1.%2").arg(first).arg(counter);
        }
    }
    return newest == m_confirmedKeptFile ? QString() : newest;
}

bool DatabaseUpdater::refuseUndecided(const QString& kept)
{
    m_undecidedKeptFile = kept;
    m_errorText = QStringLiteral("payments database '%1' cannot be read and is kept as '%2': its payments have not "
                                 "been sent, and new books wait for the operator's decision")
                      .arg(QFileInfo(databaseFile(m_databaseDir, QLatin1String(PaymentsDatabase))).absoluteFilePath(),
                           kept);
    Log::error(m_logger, m_errorText);
    return false;
}

bool DatabaseUpdater::run()
{
    // loadUpdateFiles() and copyDatabasesAbove() append to these lists, so leftovers of an earlier
    // run would be applied again.
    m_updateFiles.clear();
    m_copiedDatabases.clear();
    m_undecidedKeptFile.clear();
    const DatabaseUpdateFileInfoList infos = DatabaseUpdateFileDir(m_updateDir).entryInfoList();
    if (infos.isEmpty()) {
        m_errorText = QStringLiteral("not found update files in directory '%1'").arg(m_updateDir);
        return false;
    }
    Log::info(m_logger, QStringLiteral("Founded update files:"));
    for (const DatabaseUpdateFileInfo& info : infos)
        Log::info(m_logger, QStringLiteral("%1-%2").arg(info.oldVersion().toString(), info.newVersion().toString()));
    if (!infos.isIntegrity(m_errorText) || !loadUpdateFiles(infos))
        return false;
    // Neither an update nor the creation of missing databases may build the payments database
    // from nothing over a kept copy nobody has decided about; the other databases wait with it.
    const QString undecided = undecidedKeptCopy(m_databaseDir);
    if (!undecided.isEmpty())
        return refuseUndecided(undecided);

    // The lowest version found is the starting point, so that the databases furthest behind get
    // every step they need.
    const DatabaseDir databases(m_databaseDir);
    const DatabaseVersion current = databases.minDatabaseVersion();
    const DatabaseVersion newest = infos.last().newVersion();
    if (databases.isEmpty()) {
        Log::info(m_logger, QStringLiteral("Not found databases in directory '%1'").arg(m_databaseDir));
        return testAndCreateMissingDatabases(m_updateFiles, m_databaseDir);
    }
    Log::info(m_logger, QStringLiteral("Founded databases:"));
    for (const DatabaseInfo& info : databases.entryInfoList())
        Log::info(m_logger, QStringLiteral("%1 - %2").arg(info.name(), info.version().toString()));
    // A folder already at the newest version ends here: the last update file leads to that version
    // and none starts from it, so only missing databases are created.
    if (!infos.isContainsOldVersion(current)) {
        Log::info(m_logger, QStringLiteral("Not found update files for current version '%1' in directory '%2'")
                                .arg(current.toString(), m_updateDir));
        return testAndCreateMissingDatabases(m_updateFiles, m_databaseDir);
    }
    // A database written by a newer program would be rebuilt empty at an older version.
    if (databases.maxDatabaseVersion() > newest) {
        const DatabaseInfo newer = databases.entryInfoList().last();
        m_errorText = QStringLiteral("database '%1' has version '%2', newer than the newest version '%3' of the "
                                     "update files").arg(newer.absolutePath(), newer.version().toString(), newest.toString());
        Log::error(m_logger, m_errorText);
        return false;
    }
    Log::info(m_logger, QStringLiteral("Start update from '%1' to '%2' version").arg(current.toString(), newest.toString()));

    const QString tempDir = initTempDir(m_databaseDir);
    if (tempDir.isEmpty()) {
        m_errorText = QStringLiteral("error initialize temporary dir in '%1' for update databases: %2")
                          .arg(m_databaseDir, m_errorText);
        return false;
    }
    if (!databases.isVersionIntegrity()) {
        Log::error(m_logger, QStringLiteral("Databases version is not integrity"));
        Log::info(m_logger, QStringLiteral("Moving databases to temp directory..."));
        if (!copyDatabasesAbove(databases.entryInfoList(), current, tempDir))
            return false;
    }
    const bool updated = update(m_updateFiles, current, m_databaseDir, tempDir);
    if (updated) {
        Log::info(m_logger, QStringLiteral("Databases was update"));
    } else {
        Log::error(m_logger, QStringLiteral("Error updating databases: '%1").arg(m_errorText));
        m_errorText = QStringLiteral("error updating databases: %1").arg(m_errorText);
        m_errorCode = 0;
    }
    // The cleanup may fail and leave its own text; the caller needs the update's reason.
    const QString updateError = m_errorText;
    deinitTempDir(tempDir);
    if (!updated) {
        m_errorText = updateError;
        return false;
    }
    return testAndCreateMissingDatabases(m_updateFiles, m_databaseDir);
}

bool DatabaseUpdater::loadUpdateFiles(const DatabaseUpdateFileInfoList& infos)
{
    for (const DatabaseUpdateFileInfo& info : infos) {
        DatabaseUpdateFile file(info);
        QString loadError;
        if (!file.load(loadError, true)) {
            m_errorText = QStringLiteral("error loading update file '%1': %2").arg(info.absolutePath(), loadError);
            return false;
        }
        m_updateFiles.append(file);
    }
    return true;
}

// The version passed as current is the lowest in the folder, so whatever differs from it is ahead.
// The live files stay where they are and thus still get into the backup archive.
bool DatabaseUpdater::copyDatabasesAbove(const QList<DatabaseInfo>& databases, const DatabaseVersion& current,
                                         const QString& tempDir)
{
    for (const DatabaseInfo& info : databases) {
        if (info.version() == current)
            continue;
        const QString copy = databaseFile(tempDir, versionedName(info.version(), info.name()));
        if (!QFile::copy(info.absolutePath(), copy)) {
            m_errorText = QStringLiteral("error copy database '%1' to '%2'").arg(info.absolutePath(), copy);
            Log::error(m_logger, m_errorText);
            return false;
        }
        Log::info(m_logger, QStringLiteral("Database '%1' copied to '%2'").arg(info.absolutePath(), copy));
        m_copiedDatabases.append(info.name());
    }
    return true;
}

// Applies the update files from the one that starts at the given version to the last, then swaps
// the result in. Returns true without any work if none starts there. Each step creates its files
// in the temporary folder, which lets the live files be archived meanwhile.
bool DatabaseUpdater::update(const QList<DatabaseUpdateFile>& files, const DatabaseVersion& version,
                             const QString& dbDir, const QString& tempDir)
{
    int first = -1;
    for (int i = 0; i < files.size() && first < 0; ++i) {
        if (files.at(i).fileInfo().oldVersion() == version)
            first = i;
    }
    if (first < 0)
        return true;
    PendingBackup backup;
    startBackup(dbDir, tempDir, backup);
    DatabaseCreater creater;
    DatabaseDataTransfer transfer;
    for (int step = first; step < files.size(); ++step) {
        if (!updateStep(files, first, step, dbDir, tempDir, creater, transfer)) {
            // The worker must have stopped before run() cleans the temporary folder it writes to.
            discardBackup(backup);
            return false;
        }
    }
    return replaceWithBackup(tempDir, dbDir, files.last().fileInfo().newVersion(), &backup);
}

// Builds the databases of one version from nothing and fills them from the version before: from
// the live files at the first step, from the temporary folder after it.
bool DatabaseUpdater::updateStep(const QList<DatabaseUpdateFile>& files, int first, int step, const QString& dbDir,
                                 const QString& tempDir, DatabaseCreater& creater, DatabaseDataTransfer& transfer)
{
    const DatabaseVersion oldVersion = files.at(step).fileInfo().oldVersion();
    const DatabaseVersion newVersion = files.at(step).fileInfo().newVersion();
    const QStringList updating = files.at(step).updatingDatabases();
    QList<DatabaseCreateRule> rules;
    // The files up to this step together describe the new version: at the second step the create
    // rules of the first file come before those of the second, both under the new version's name.
    // A database that this step's file does not name gets no new file.
    for (int i = 0; i <= step; ++i) {
        for (DatabaseCreateRule rule : files.at(i).createRules()) {
            if (!updating.contains(rule.name))
                continue;
            rule.name = versionedName(newVersion, rule.name);
            // A file already there was placed by copyDatabasesAbove() and holds data of this
            // version. The databases are created only after the loop, so several rules for one
            // database all get through.
            if (!QFileInfo::exists(databaseFile(tempDir, rule.name)))
                rules.append(rule);
        }
    }
    QString createError;
    if (!creater.create(rules, tempDir, createError)) {
        m_errorText = QStringLiteral("error creating database version '%1': %2").arg(newVersion.toString(), createError);
        return false;
    }
    QList<TransferRule> resolved;
    for (TransferRule rule : files.at(step).transferRules()) {
        if (step == first) {
            // Databases copied ahead are skipped because their live file is already at a later
            // version than this step reads.
            if (m_copiedDatabases.contains(rule.source))
                continue;
            rule.source = databaseFile(dbDir, rule.source);
        } else {
            rule.source = databaseFile(tempDir, versionedName(oldVersion, rule.source));
        }
        // A database that is new in this version has no older file, so there is nothing to carry
        // over.
        if (!QFileInfo::exists(rule.source))
            continue;
        rule.destination = databaseFile(tempDir, versionedName(newVersion, rule.destination));
        resolved.append(rule);
    }
    if (!resolved.isEmpty() && !transfer.transfer(resolved)) {
        m_errorText = QStringLiteral("error transfering data from database version '%1' to version '%2': %3")
                          .arg(oldVersion.toString(), newVersion.toString(), transfer.lastError());
        return false;
    }
    return true;
}

// The order matters: an unreadable file is moved away first, so that it counts as missing below,
// and only then are the kept copies looked up, as the move may just have made one. A damaged
// base.dat thus becomes base.dat.unreadable, the other missing databases are created, and the run
// ends refused.
bool DatabaseUpdater::testAndCreateMissingDatabases(const QList<DatabaseUpdateFile>& files, const QString& dbDir)
{
    if (files.isEmpty())
        return true;
    const QStringList newest = files.last().updatingDatabases();
    const bool allReadable = setAsideUnreadable(newest, dbDir);
    const QString undecided = undecidedKeptCopy(dbDir);
    QList<DatabaseCreateRule> rules;
    QStringList names;
    for (const DatabaseUpdateFile& file : files) {
        for (const DatabaseCreateRule& rule : file.createRules()) {
            if (!newest.contains(rule.name) || QFileInfo::exists(databaseFile(dbDir, rule.name)))
                continue;
            if (!undecided.isEmpty() && rule.name == QLatin1String(PaymentsDatabase))
                continue;
            rules.append(rule);
            if (!names.contains(rule.name))
                names.append(rule.name);
        }
    }
    if (!rules.isEmpty()) {
        DatabaseCreater creater;
        QString createError;
        if (!creater.create(rules, dbDir, createError)) {
            m_errorText = QStringLiteral("Error created missing databases '%1': %2")
                              .arg(names.join(QStringLiteral(", ")), createError);
            return false;
        }
        Log::info(m_logger, QStringLiteral("Created missing databases: '%1'").arg(names.join(QStringLiteral(", "))));
    }
    if (!undecided.isEmpty())
        return refuseUndecided(undecided);
    // Creating a fresh database does not hide that its unreadable file was moved away: the run
    // still fails with the text setAsideUnreadable() left.
    return allReadable;
}

// A database file whose version cannot be read would otherwise stay in place while the run
// reports success, and the store would fail on it later. It is kept under a name the store and
// the upgrader never open, the database is created anew (the payments database only once the
// operator has decided) and the run reports the failure.
bool DatabaseUpdater::setAsideUnreadable(const QStringList& names, const QString& dbDir)
{
    QStringList readable;
    for (const DatabaseInfo& info : DatabaseDir(dbDir).entryInfoList())
        readable.append(QFileInfo(info.absolutePath()).absoluteFilePath());
    QStringList problems;
    for (const QString& name : names) {
        const QString path = QFileInfo(databaseFile(dbDir, name)).absoluteFilePath();
        if (!QFileInfo::exists(path) || readable.contains(path))
            continue;
        // Takes the first free name, .unreadable, then .unreadable.2, .unreadable.3 and on, so
        // earlier kept copies are not overwritten.
        QString aside = path + QLatin1String(UnreadableSuffix);
        for (int counter = 2; QFileInfo::exists(aside); ++counter)
            aside = QStringLiteral("%1%2.%3").arg(path, QLatin1String(UnreadableSuffix)).arg(counter);
        const QString problem = QDir().rename(path, aside)
            ? QStringLiteral("database file '%1' cannot be read, kept as '%2'").arg(path, aside)
            : QStringLiteral("database file '%1' cannot be read and cannot be moved to '%2'").arg(path, aside);
        Log::error(m_logger, problem);
        problems.append(problem);
    }
    if (problems.isEmpty())
        return true;
    m_errorText = problems.join(QStringLiteral("; "));
    return false;
}

bool DatabaseUpdater::replaceDatabasesWithBackup(const QString& tempDir, const QString& dbDir,
                                                 const DatabaseVersion& version)
{
    return replaceWithBackup(tempDir, dbDir, version, nullptr);
}

bool DatabaseUpdater::replaceWithBackup(const QString& tempDir, const QString& dbDir, const DatabaseVersion& version,
                                        PendingBackup* backup)
{
    const QString zipFile = nextBackupName();
    // Listed before the removal, because moveVersionedFiles() needs the names to judge whether a
    // restore was complete.
    const QStringList backedUp = databaseFileNames(dbDir);
    // No live file is removed before the archive stands under its final name, since a failed move
    // later on can be undone only from there.
    if (!finishBackup(dbDir, zipFile, backup)) {
        m_errorText = QStringLiteral("error backuping databases in directory '%1' to file '%2'").arg(m_databaseDir, zipFile);
        return false;
    }
    Log::info(m_logger, QStringLiteral("Databases into '%1' backuped to '%2'").arg(dbDir, zipFile));
    if (!removeDatabases(dbDir)) {
        m_errorText = QStringLiteral("error removing databases in directory '%1'").arg(m_databaseDir);
        if (!QFile::remove(zipFile))
            Log::error(m_logger, QStringLiteral("Error removing databases backup file '%1'").arg(zipFile));
        return false;
    }
    return moveVersionedFiles(tempDir, dbDir, version, zipFile, backedUp);
}

void DatabaseUpdater::startBackup(const QString& dbDir, const QString& tempDir, PendingBackup& backup) const
{
    backup.file = QStringLiteral("%1/%2").arg(tempDir, QLatin1String(PendingArchive));
    // Taken before zipping starts, so a file changed while the worker reads it shows up as a
    // difference later.
    backup.state = folderState(dbDir);
    const QStringList files = backupList(dbDir, databaseFileNames(dbDir));
    const QString zipFile = backup.file;
    bool* zipped = &backup.zipped;
    // The lambda holds its own copies of the list and the name and builds its own Ziper; only the
    // result flag is shared with the calling thread.
    backup.worker.reset(QThread::create([files, zipFile, zipped]() {
        Ziper ziper(nullptr);
        *zipped = ziper.zipFiles(files, zipFile);
    }));
    backup.worker->start();
}

// The archive made meanwhile is kept under its name when it holds the folder's files as they are
// now; otherwise (it failed, or the folder changed) they are zipped here as without it.
bool DatabaseUpdater::finishBackup(const QString& dbDir, const QString& zipFile, PendingBackup* backup)
{
    if (backup && backup->worker) {
        backup->worker->wait();
        backup->worker.reset();
        // The flag is read only after the wait. The rename needs an existing target folder, hence
        // mkpath() before it; if any of these conditions fails, the files are zipped again below.
        if (backup->zipped && backup->state == folderState(dbDir)
            && QDir().mkpath(QFileInfo(zipFile).absolutePath()) && QFile::rename(backup->file, zipFile))
            return true;
        // An archive left behind would keep the temporary folder from being deleted, as
        // deinitTempDir() clears only *.dat files.
        QFile::remove(backup->file);
    }
    return backupDatabases(dbDir, zipFile);
}

void DatabaseUpdater::discardBackup(PendingBackup& backup)
{
    if (!backup.worker)
        return;
    backup.worker->wait();
    backup.worker.reset();
    QFile::remove(backup.file);
}

// Counts up to the first free name, so the second backup of a day gets 2_ in front. The name is
// not reserved; the file appears only when the archive is written.
QString DatabaseUpdater::nextBackupName() const
{
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString name;
    qint64 counter = 1;
    do {
        name = QStringLiteral("%1/%2_databases_%3.zip").arg(m_backupDir, QString::number(counter++), date);
    } while (QFileInfo::exists(name));
    return name;
}

bool DatabaseUpdater::moveVersionedFiles(const QString& tempDir, const QString& dbDir,
                                         const DatabaseVersion& version, const QString& zipFile,
                                         const QStringList& backedUp)
{
    const QString prefix = version.toString() + QLatin1Char('_');
    const QStringList files =
        QDir(tempDir).entryList(QStringList() << prefix + QStringLiteral("*.dat"), QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString source = QStringLiteral("%1/%2").arg(tempDir, file);
        const QString target = QStringLiteral("%1/%2").arg(dbDir, QString(file).remove(prefix));
        // QFile::rename() does not overwrite, so this works only after the old databases have left
        // the folder.
        if (QFile::rename(source, target))
            continue;
        // Built now and stored at the end, since removeDatabases() can put its own text into
        // m_errorText.
        const QString moveError = QStringLiteral("error move file '%1' to '%2'").arg(source, target);
        removeDatabases(dbDir);
        // The archive goes only when every file it was made of is back; a partly damaged one is
        // the only copy of the rest.
        bool restored = restoreDatabases(zipFile);
        for (const QString& name : backedUp)
            restored = restored && QFileInfo::exists(QStringLiteral("%1/%2").arg(m_databaseDir, name));
        if (restored) {
            if (!QFile::remove(zipFile))
                Log::error(m_logger, QStringLiteral("Error removing databases backup file '%1' after restore").arg(zipFile));
        } else {
            Log::error(m_logger, QStringLiteral("Error restore databases from backup file '%1' after fail moving new "
                                                "databases").arg(zipFile));
        }
        m_errorText = moveError;
        return false;
    }
    return true;
}

bool DatabaseUpdater::backupDatabases(const QString& dir, const QString& zipFile)
{
    Ziper ziper(nullptr);
    return ziper.zipFiles(backupList(dir, databaseFileNames(dir)), zipFile);
}

// Moves what the archive held into m_databaseDir. An empty result from unzip() counts as failure.
// One file that fails does not stop the others, so as much as possible comes back.
bool DatabaseUpdater::restoreDatabases(const QString& zipFile)
{
    Ziper ziper(nullptr);
    const QStringList written = ziper.unzip(zipFile);
    bool restored = !written.isEmpty();
    for (const QString& path : written) {
        const QString target = QStringLiteral("%1/%2").arg(m_databaseDir, QFileInfo(path).fileName());
        // The file was unpacked right into place; going on would delete it as its own target.
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            continue;
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            restored = false;
            continue;
        }
        if (!QFile::rename(path, target))
            restored = false;
    }
    return restored;
}

// Renames all files first and deletes them only when each rename has worked. With a.dat and b.dat,
// if b.dat cannot be renamed, a.dat.back is turned back into a.dat and the result is false.
bool DatabaseUpdater::removeDatabases(const QString& dir)
{
    QStringList renamed;
    for (const QFileInfo& file : databaseFiles(dir)) {
        const QString path = file.absoluteFilePath();
        if (QFile::rename(path, path + QLatin1String(RemovalSuffix))) {
            renamed.append(path);
            continue;
        }
        m_errorText = QStringLiteral("error remove database '%1'").arg(path);
        for (const QString& done : renamed) {
            if (!QFile::rename(done + QLatin1String(RemovalSuffix), done))
                Log::error(m_logger, QStringLiteral("Error rename file '%1' to '%2' after fail removing")
                                         .arg(done + QLatin1String(RemovalSuffix), done));
        }
        return false;
    }
    // From here the databases count as removed. A file that cannot be deleted is only logged,
    // since under its .back name it is no database any more.
    for (const QString& done : renamed) {
        if (!QFile::remove(done + QLatin1String(RemovalSuffix)))
            Log::error(m_logger, QStringLiteral("Error remove file '%1'").arg(done + QLatin1String(RemovalSuffix)));
    }
    return true;
}

// Returns an empty string on failure. Databases left by an interrupted run are cleared, because
// updateStep() would take them for finished ones and QFile::copy() would refuse to overwrite them.
QString DatabaseUpdater::initTempDir(const QString& dbDir)
{
    const QString path = QStringLiteral("%1/%2").arg(dbDir, QLatin1String(TempFolder));
    if (QDir(path).exists()) {
        if (!removeDatabases(path)) {
            m_errorText = QStringLiteral("error clear temporary database directory '%1'").arg(path);
            return QString();
        }
    } else if (!QDir().mkdir(path)) {
        m_errorText = QStringLiteral("error create temporary database directory '%1'").arg(path);
        return QString();
    }
    return path;
}

// Failures are only logged, so they do not change the outcome of the update. rmpath() fails on a
// folder that still holds something.
void DatabaseUpdater::deinitTempDir(const QString& tempDir)
{
    if (!QFileInfo::exists(tempDir))
        return;
    if (!removeDatabases(tempDir))
        Log::error(m_logger, QStringLiteral("Error clear temporary database directory '%1' ").arg(tempDir));
    if (!QDir().rmpath(tempDir))
        Log::error(m_logger, QStringLiteral("Error delete temporary datatabase directory '%1' ").arg(tempDir));
}

// Rebuilds the named databases at the newest version in the temporary folder, fills them from the
// live files and hands over to replaceDatabasesWithBackup(). The caller provides tempDir; it is
// neither created nor cleared here.
bool DatabaseUpdater::compressDatabases(const QList<DatabaseUpdateFile>& files, const QStringList& names,
                                        const QString& dbDir, const QString& tempDir)
{
    if (files.isEmpty())
        return false;
    const DatabaseVersion newest = files.last().fileInfo().newVersion();
    const QString joined = names.join(QStringLiteral(", "));
    QList<DatabaseCreateRule> rules;
    for (const DatabaseUpdateFile& file : files) {
        for (DatabaseCreateRule rule : file.createRules()) {
            if (!names.contains(rule.name))
                continue;
            rule.name = versionedName(newest, rule.name);
            rules.append(rule);
        }
    }
    if (rules.isEmpty()) {
        m_errorText = QStringLiteral("not found rules for create databases(%1) version '%2' in update files")
                          .arg(joined, newest.toString());
        return false;
    }
    DatabaseCreater creater;
    QString createError;
    if (!creater.create(rules, tempDir, createError)) {
        m_errorText = QStringLiteral("error creating databases(%1) version '%2': %3").arg(joined, newest.toString(), createError);
        return false;
    }
    QList<TransferRule> transferRules;
    // Only the last update file's queries are used, with the live files as source rather than the
    // files of a former step.
    for (TransferRule rule : files.last().transferRules()) {
        if (!names.contains(rule.destination))
            continue;
        rule.source = databaseFile(dbDir, rule.source);
        rule.destination = databaseFile(tempDir, versionedName(newest, rule.destination));
        transferRules.append(rule);
    }
    DatabaseDataTransfer transfer;
    if (!transfer.transfer(transferRules)) {
        m_errorText = QStringLiteral("error transfering data: %1").arg(transfer.lastError());
        return false;
    }
    return replaceDatabasesWithBackup(tempDir, dbDir, newest);
}

} // namespace DatabaseTools
