// The scan of the database folder: which files count as databases and at which version.
#include "databasedir.h"
#include "upgradefixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseTools;

namespace {

// A database file whose version table holds the given statements' rows.
void makeDatabase(const QString& path, const QStringList& statements)
{
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    QCOMPARE(UpgradeFixture::exec(path, statements), QString());
}

// Gives each entry as "name@version" in the order the scan returns them, so one list comparison
// covers names, versions and order.
QStringList entries(const DatabaseDir& dir)
{
    QStringList result;
    for (const DatabaseInfo& info : dir.entryInfoList())
        result << info.name() + QLatin1Char('@') + info.version().toString();
    return result;
}

const QString VersionTable = QStringLiteral("CREATE TABLE [version] ([version] VARCHAR(255))");

QString versionRow(const QString& version)
{
    // The text is put between the quotes as it is, so it must not contain a quote itself.
    return QStringLiteral("INSERT INTO [version] VALUES ('%1')").arg(version);
}

} // namespace

// Each test fills a temporary folder with small database files, scans it by constructing a
// DatabaseDir, and compares the entries found. A file counts when its version can be read from its
// version table; files that fail this are left out without an error. From the accepted entries the
// scan derives the lowest and highest version and whether they all agree. The scan opens files
// through Qt's SQL connections and must have released them by the time its constructor is done.
class TestDatabaseDir : public QObject
{
    Q_OBJECT

private slots:
    void mixedVersions();
    void oneVersion();
    void emptyFolder();
    void unreadableFiles_data();
    void unreadableFiles();
    void names();
};

void TestDatabaseDir::mixedVersions()
{
    QTemporaryDir dir;
    makeDatabase(dir.filePath("users.dat"), {VersionTable, versionRow("1.0.0.6")});
    makeDatabase(dir.filePath("base.dat"), {VersionTable, versionRow("1.0.0.5"), versionRow("1.0.0.9")});
    const DatabaseDir scan(dir.path());
    QCOMPARE(entries(scan), QStringList({"base@1.0.0.5", "users@1.0.0.6"}));
    QCOMPARE(scan.minDatabaseVersion().toString(), QStringLiteral("1.0.0.5"));
    QCOMPARE(scan.maxDatabaseVersion().toString(), QStringLiteral("1.0.0.6"));
    QVERIFY(!scan.isVersionIntegrity());
    // With a version given, the list holds only the entries at that version, here just "users".
    QCOMPARE(scan.entryInfoList(DatabaseVersion("1.0.0.6")).size(), 1);
    QCOMPARE(scan.entryInfoList().first().absolutePath(), QFileInfo(dir.filePath("base.dat")).absoluteFilePath());
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestDatabaseDir::oneVersion()
{
    QTemporaryDir dir;
    makeDatabase(dir.filePath("static.dat"), {VersionTable, versionRow("1.0.0.6")});
    // A single database agrees with itself; a second one at the same version must not change the
    // answer.
    QVERIFY(DatabaseDir(dir.path()).isVersionIntegrity());
    makeDatabase(dir.filePath("users.dat"), {VersionTable, versionRow("1.0.0.6")});
    QVERIFY(DatabaseDir(dir.path()).isVersionIntegrity());
}

void TestDatabaseDir::emptyFolder()
{
    QTemporaryDir dir;
    // A folder without files and a folder that does not exist give the same result. With no
    // database there is no version to agree on, so integrity is false and both limits are invalid.
    for (const QString& path : {dir.path(), dir.filePath("missing")}) {
        const DatabaseDir scan(path);
        QVERIFY(scan.isEmpty());
        QVERIFY(!scan.isVersionIntegrity());
        QVERIFY(!scan.minDatabaseVersion().isValid());
        QVERIFY(!scan.maxDatabaseVersion().isValid());
    }
}

void TestDatabaseDir::unreadableFiles_data()
{
    // A row fills either the statements or the raw bytes. An empty expected version means that the
    // file must not be listed at all.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("version");
    QTest::newRow("empty text") << QStringList({VersionTable, versionRow("")}) << QByteArray() << "0.0.0.0";
    QTest::newRow("NULL") << QStringList({VersionTable, "INSERT INTO [version] VALUES (NULL)"}) << QByteArray() << "0.0.0.0";
    QTest::newRow("no version table") << QStringList({"CREATE TABLE [t] ([x] INT)"}) << QByteArray() << "";
    QTest::newRow("empty version table") << QStringList({VersionTable}) << QByteArray() << "";
    QTest::newRow("short version") << QStringList({VersionTable, versionRow("1.0")}) << QByteArray() << "";
    QTest::newRow("NA is no version here") << QStringList({VersionTable, versionRow("NA")}) << QByteArray() << "";
    QTest::newRow("no SQLite file") << QStringList() << QByteArray(2048, 'z') << "";
}

void TestDatabaseDir::unreadableFiles()
{
    QFETCH(QStringList, statements);
    QFETCH(QByteArray, raw);
    QFETCH(QString, version);
    QTemporaryDir dir;
    const QString path = dir.filePath("base.dat");
    // Raw bytes are written directly, since a file that is not a database cannot be produced by
    // running statements.
    if (!raw.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(raw) == raw.size());
    } else {
        makeDatabase(path, statements);
    }
    const DatabaseDir scan(dir.path());
    QCOMPARE(entries(scan), version.isEmpty() ? QStringList() : QStringList({"base@" + version}));
    // Checked on the failing files too: a scan that gives up on a file must still remove the
    // connection it used for it.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

// The name is the file name up to its first dot; each file is read from itself.
void TestDatabaseDir::names()
{
    QTemporaryDir dir;
    makeDatabase(dir.filePath("base.old.dat"), {VersionTable, versionRow("1.0.0.4")});
    makeDatabase(dir.filePath("base.dat"), {VersionTable, versionRow("1.0.0.5")});
    // A valid database under another suffix, and below it a folder whose name ends in .dat:
    // neither may be listed.
    makeDatabase(dir.filePath("notes.txt"), {VersionTable, versionRow("1.0.0.5")});
    QVERIFY(QDir().mkpath(dir.filePath("folder.dat")));
    // Both files share the name "base", so only the versions show that each was read from its own
    // file. Sorted by file name, base.dat would come first; the expected order has the lower
    // version first.
    QCOMPARE(entries(DatabaseDir(dir.path())), QStringList({"base@1.0.0.4", "base@1.0.0.5"}));
}

QTEST_GUILESS_MAIN(TestDatabaseDir)
#include "tst_databasedir.moc"
