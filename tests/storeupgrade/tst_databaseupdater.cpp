// Upgrade runs on real database folders: creation, the chain from every earlier version with the
// rows each step keeps, mixed versions, backups, and the faults that must leave the data intact.
#include "upgradefixture.h"

#include "databaseupdatefiledir.h"
#include "databaseupdater.h"
#include "memoryappender.h"
#include "ziper.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using DatabaseTools::DatabaseVersion;
using UpgradeFixture::rows;
using UpgradeFixture::value;

namespace {

// Kept in alphabetical order. The upgrade tests walk this list to check the version of each
// database, and compression() passes it as the set of databases to rebuild.
const QStringList DatabaseNames = {"base", "command", "static", "users"};

// The local date as it stands in archive names, for example 20260309 in 1_databases_20260309.zip.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Maps each entry name of a folder to the SHA-1 of its bytes, so two equal maps mean that no file
// was added, removed, renamed or rewritten. A subfolder counts by name alone as "<dir>", and its
// contents are not looked at. A folder that does not exist gives an empty map.
QMap<QString, QByteArray> fingerprint(const QString& dir)
{
    QMap<QString, QByteArray> result;
    for (const QFileInfo& file : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(file.absoluteFilePath());
        result.insert(file.fileName(), file.isDir() ? QByteArray("<dir>")
                                                    : (f.open(QIODevice::ReadOnly)
                                                           ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                                           : QByteArray("<unreadable>")));
    }
    return result;
}

// The bytes of a file. The marker "<missing>" stands in when it cannot be opened, so a comparison
// with real content fails instead of passing on two empty arrays.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Reads the first column of a query as text, in the order the query returns. Tests that need
// several fields join them in SQL with ||, as in '7:1:1:1', and compare one list. A query without
// rows gives an empty list.
QStringList column(const QString& path, const QString& query)
{
    QStringList result;
    for (const QVariantList& row : rows(path, query))
        result << row.first().toString();
    return result;
}

// Where a table lives at a version: everything in base at 1.0.0.0.
QString home(const QString& dbDir, const DatabaseVersion& version, const QString& database)
{
    const QString name = version <= DatabaseVersion(QStringLiteral("1.0.0.0")) ? QStringLiteral("base") : database;
    return dbDir + QStringLiteral("/%1.dat").arg(name);
}

// Eight payments whose states and ages fall on both sides of what the upgrade keeps. Row 2 (ok,
// six months) and row 4 (error, two years) are expected to go, and row 3 (error, six months) to
// stay. Row 6 (ok, 75 days) stays or goes with the starting version. Row 5 has the provider '____'
// and is kept, but without a fiscal row. Rows 7 and 8 are children of rows 1 and 2.
QStringList paymentRows(const DatabaseVersion& version)
{
    // Dates are offsets from the present moment, so the rows have the same age whenever the test
    // runs. The id is filled in first, then the three-argument arg() sets state, provider and
    // offset in one pass.
    const QString insert = QStringLiteral(
        "INSERT INTO [payTransaction] ([ptId], [stateId], [providerId], [data], [postDate], [toPay], [userId]) "
        "VALUES (%1, '%2', '%3', '<f/>', datetime('now', 'localtime', '%4'), 10, 1)");
    QStringList statements = {
        insert.arg(1).arg("PsOk", "100", "-1 day"), insert.arg(2).arg("PsOk", "100", "-6 months"),
        insert.arg(3).arg("PsPayError", "100", "-6 months"), insert.arg(4).arg("PsPayError", "100", "-2 years"),
        insert.arg(5).arg("PsOk", "____", "-1 day"), insert.arg(6).arg("PsOk", "100", "-75 days"),
        insert.arg(7).arg("PsOk", "100", "-1 day"), insert.arg(8).arg("PsPayError", "100", "-1 day"),
        "INSERT INTO [reports] VALUES (1, '100', 'p', 't', 1, 0, 0, 1, '2026-01-01')"};
    if (version == DatabaseVersion(QStringLiteral("1.0.0.2")))
        statements << "UPDATE [payTransaction] SET [parentId] = 1 WHERE [ptId] = 7"
                   << "UPDATE [payTransaction] SET [parentId] = 2 WHERE [ptId] = 8";
    if (DatabaseVersion(QStringLiteral("1.0.0.3")) <= version)
        statements << "INSERT INTO [repay] VALUES (7, 1, 1, 1)" << "INSERT INTO [repay] VALUES (8, 1, 2, 1)";
    if (version <= DatabaseVersion(QStringLiteral("1.0.0.5")))
        statements << "INSERT INTO [pinProviderNominal] ([providerId], [nominals], [userId]) VALUES ('100', '1;2', 1)";
    return statements;
}

// Ledger rows 1 and 2 are older than the oldest recent encashment (7, from row 3 on); row 4 is
// that encashment's own row, row 5 the first cash-in after it.
QStringList cashRows(const DatabaseVersion& version)
{
    if (version == DatabaseVersion(QStringLiteral("1.0.0.4"))) {
        // The sixth marker is put in without quotes because it takes either a quoted time or an
        // SQL expression. The two balances are fixed at 10 and 5, which the upgrade is expected to
        // add up to a single balance of 15.
        const QString box = "INSERT INTO [cashbox] ([id], [amount], [toBox], [ptId], [operationId], [userId], [postDate], "
                            "[paymentBalance], [transferBalance]) VALUES (%1, %2, %3, %4, %5, 1, %6, 10, 5)";
        // The encashment's ledger row is found by amount and the very same time text.
        const QString recent = "date('now', 'localtime', '-5 days') || ' 10:00:00'";
        // After the upgrade encashment 7 remains and encashment 6, four months old, is gone.
        // Ledger rows 3 to 6 remain, with row 4 carrying encId 7 and the others 0. Of the two box
        // operations the second remains. The literal dates do not matter to the ledger, since the
        // cut is made by row number.
        return {"INSERT INTO [encashment] VALUES (6, 100, 0, 1, 'old', 1, 2, datetime('now', 'localtime', '-4 months'))",
                "INSERT INTO [encashment] VALUES (7, 500, 1, 1, 'new', 3, 4, " + recent + ")",
                box.arg(1).arg(100).arg(1).arg(0).arg(1).arg("'2026-01-01 10:00:00'"),
                box.arg(2).arg(100).arg(0).arg(0).arg(0).arg("'2026-01-02 10:00:00'"),
                box.arg(3).arg(50).arg(1).arg(0).arg(1).arg("'2026-11-30 10:00:00'"),
                box.arg(4).arg(500).arg(0).arg(0).arg(0).arg(recent),
                box.arg(5).arg(70).arg(1).arg(0).arg(2).arg("'2026-12-02 10:00:00'"),
                box.arg(6).arg(10).arg(1).arg(7).arg(0).arg("'2026-12-03 10:00:00'"),
                "INSERT INTO [toBoxOperation] VALUES (1, 50, 1, 'i1', 1, '2026-11-30 10:00:00')",
                "INSERT INTO [toBoxOperation] VALUES (2, 70, 1, 'i2', 0, '2026-12-02 10:00:00')"};
    }
    // Encashment 6 is again too old and 7 is kept. The trailing 9 of encashment 7 is not expected
    // to come out as its serverEcId, which ends as 0, while the trailing 4 of the box operation
    // does arrive as its serverId. The ledger row keeps its balance of 100.
    if (version == DatabaseVersion(QStringLiteral("1.0.0.5"))) {
        return {"INSERT INTO [encashment] VALUES (6, 100, 1, 'old', 1, 2, datetime('now', 'localtime', '-4 months'), 5)",
                "INSERT INTO [encashment] VALUES (7, 500, 1, 'new', 3, 4, datetime('now', 'localtime', '-1 day'), 9)",
                "INSERT INTO [cashbox] VALUES (1, 100, 1, 0, 1, 0, 1, '2026-01-01 10:00:00', 100)",
                "INSERT INTO [toBoxOperation] VALUES (1, 50, 1, 'i1', '2026-11-30 10:00:00', 4)"};
    }
    return {};
}

QStringList userRows()
{
    // User 1 fills the three secret columns and leaves active out; user 2 does the reverse. This
    // shows that secrets are carried, that nulls stay null and that an omitted active ends as 0.
    // failedRowHidesSecrets() searches for these same three secret texts, so change them in both
    // places.
    return {"INSERT INTO [users] ([userId], [userName], [login], [password], [passPhrase], [privateKey], [hash]) "
            "VALUES (1, 'op1', 'l1', 'secret-pw', 'secret-phrase', '/keys/1.key', 'h1')",
            "INSERT INTO [users] ([userId], [userName], [hash], [active]) VALUES (2, 'op2', 'h2', 1)"};
}

// Twenty-eight commands, of which the upgrade is expected to keep c01 to c20. Commands c01 to c25
// are one to twenty-five minutes old, so the five oldest are over the limit of twenty.
QStringList queueRows()
{
    QStringList statements;
    const QString insert = "INSERT INTO [commandQueue] ([id], [type], [runOrder], [postDate], [stateUpdate], [status], "
                           "[who], [whom]) VALUES ('c%1', 'Pay', 1, datetime('now', 'localtime', '-%2 minutes'), "
                           "datetime('now', 'localtime'), %3, 'me', 'vevuvoridi')";
    // The index is i % 3, so c01 gets status 2, c02 gets 4 and c03 gets 1. All three statuses
    // occur among the twenty rows that stay.
    const int statuses[] = {1, 2, 4};
    // Ids are padded to two digits so that ordering them as text gives the numeric order: c02
    // sorts before c10.
    for (int i = 1; i <= 25; ++i)
        statements << insert.arg(i, 2, 10, QLatin1Char('0')).arg(i).arg(statuses[i % 3]);
    // These three are the newest rows but have status 0 (c26) or 3 (c27 and c28). If the selection
    // went by age alone they would push c18 to c20 out of the expected list.
    for (int i = 26; i <= 28; ++i)
        statements << insert.arg(i).arg(0).arg(i == 26 ? 0 : 3);
    return statements;
}

// Three providers that differ in their prvUser rows: 100 is on for user 1 and has no row for user
// 2, 200 is off for both, and 300 is on for both. Provider 200 should disappear along with its
// dependent rows, except its row in ranges. The commission of provider 100 for user 2 should go
// too, as no prvUser row matches it.
QStringList catalogueRows()
{
    return {"INSERT INTO [provider] VALUES ('100', 'p100', 643, 1, 100)",
            "INSERT INTO [provider] VALUES ('200', 'p200', 643, 1, 100)",
            "INSERT INTO [provider] VALUES ('300', 'p300', 643, 1, 100)",
            "INSERT INTO [prvUser] VALUES (1, '100', 1, 5)", "INSERT INTO [prvUser] VALUES (1, '200', 0, 1)",
            "INSERT INTO [prvUser] VALUES (2, '200', 0, 1)", "INSERT INTO [prvUser] VALUES (1, '300', 1, 1)",
            "INSERT INTO [prvUser] VALUES (2, '300', 1, 1)",
            "INSERT INTO [prvGrp] VALUES ('100', 1)", "INSERT INTO [prvGrp] VALUES ('200', 1)",
            "INSERT INTO [providerGroup] VALUES (1, 'g1')", "INSERT INTO [grouprel] VALUES (1, 1, 0)",
            "INSERT INTO [ranges] VALUES (1, '200', 'acc', 0, 9)",
            "INSERT INTO [payField] VALUES ('acc', '100', 'Account', 1, 1, NULL, '\\d+', 'text', 1, 10, NULL)",
            "INSERT INTO [payField] VALUES ('acc', '200', 'Account', 1, 1, NULL, NULL, 'text', 1, 10, NULL)",
            "INSERT INTO [payFieldVariant] VALUES ('acc', '100', 'k', 'v')",
            "INSERT INTO [payFieldVariant] VALUES ('acc', '200', 'k', 'v')",
            "INSERT INTO [providerPaySchemas] VALUES (1, '100', 'default', 0)",
            "INSERT INTO [providerPaySchemas] VALUES (2, '200', 'default', 0)",
            "INSERT INTO [providerTags] VALUES (1, '100', 'default', 'tag')",
            "INSERT INTO [providerTags] VALUES (2, '200', 'default', 'tag')",
            "INSERT INTO [commission] VALUES ('100', 1, 0, 1, 0)", "INSERT INTO [commission] VALUES ('100', 2, 0, 1, 0)",
            "INSERT INTO [commission] VALUES ('300', 1, 0, 1, 0)", "INSERT INTO [commission] VALUES ('300', 2, 0, 1, 0)",
            "INSERT INTO [rates] VALUES ('100', 1, 643, 1, 643, 1, 643)",
            "INSERT INTO [rates] VALUES ('200', 1, 643, 1, 643, 1, 643)",
            "INSERT INTO [rates] VALUES ('300', 1, 643, 1, 643, 1, 643)",
            "INSERT INTO [rates] VALUES ('300', 2, 643, 1, 643, 1, 643)",
            "INSERT INTO [logos] VALUES ('1', 0, 'g.png', 'a')", "INSERT INTO [logos] VALUES ('100', 1, 'p.png', 'b')",
            "INSERT INTO [logos] VALUES ('200', 1, 'q.png', 'c')"};
}

// Builds the four databases at a version (0.0.0.0: a 1.0.0.0 base with an empty version) and fills
// them with the rows above.
bool seed(const QString& dbDir, const QString& versionText, const QString& scratch)
{
    const bool zero = versionText == QLatin1String("0.0.0.0");
    const DatabaseVersion version(zero ? QStringLiteral("1.0.0.0") : versionText);
    if (!UpgradeFixture::createDatabases(dbDir, version.toString(), scratch))
        return false;
    const QList<QPair<QString, QStringList>> work = {
        {home(dbDir, version, "base"), paymentRows(version) + cashRows(version)},
        {home(dbDir, version, "users"), userRows()},
        {home(dbDir, version, "command"), queueRows()},
        {home(dbDir, version, "static"), catalogueRows()}};
    // Stops at the first statement list that fails and puts its error in the test output. The
    // caller sees just false, so tests wrap seed() in QVERIFY.
    for (const auto& item : work) {
        const QString error = UpgradeFixture::exec(item.first, item.second);
        if (!error.isEmpty()) {
            qWarning() << error;
            return false;
        }
    }
    return !zero || UpgradeFixture::exec(dbDir + "/base.dat", {"UPDATE [version] SET [version] = ''"}).isEmpty();
}

// A further chain step, 1.0.0.6 to 1.0.0.7, for the fault cases: every database gets its version
// rewritten; the parts given are added as they stand.
struct NextStep
{
    // SQL steps for the structure part of base alone, already wrapped by step(). An empty string
    // leaves that part empty, which holds for the other fields too. Tests fill this struct by
    // position, so the order of the fields matters.
    QString baseDdl;
    // SQL steps for users alone, run after its version has been rewritten.
    QString usersDml;
    // One whole database element, placed after the four standard ones. It has to bring its own
    // version table and version row.
    QString extraDatabase;
    // The inside of the transfer element. Left empty, the step carries no rows at all.
    QString transfer;
};

// Wraps one statement as a step element. The CDATA section lets SQL hold characters such as <
// without escaping, but the statement must not contain the sequence that closes CDATA.
QString step(const QString& sql)
{
    return QStringLiteral("<step><![CDATA[%1]]></step>").arg(sql);
}

QString nextStepText(const NextStep& parts)
{
    // Deleting before inserting leaves exactly one version row, whatever the table held before.
    const QString versionDml = step("DELETE FROM [version]") + step("INSERT INTO [version] ([version]) VALUES ('1.0.0.7')");
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n";
    for (const QString& name : QStringList({"base", "static", "command", "users"})) {
        const QString ddl = name == QLatin1String("base") ? parts.baseDdl : QString();
        const QString dml = versionDml + (name == QLatin1String("users") ? parts.usersDml : QString());
        // The three-argument arg() fills the markers in one pass. With chained calls a percent
        // sign followed by a digit inside the SQL would be taken for another marker.
        text += QStringLiteral("<database name=\"%1\"><DDL>%2</DDL><DML>%3</DML></database>\n").arg(name, ddl, dml);
    }
    text += parts.extraDatabase + "<transfer>" + parts.transfer + "</transfer>\n</xml>\n";
    return text;
}

// Prepares an update folder with the regular files plus the extra step. The file name carries the
// from and to versions, joined by an underscore. A failed copy, open or write gives false, and the
// file is closed on return, before the updater reads it.
bool writeNextStep(const QString& updateDir, const NextStep& parts)
{
    if (!UpgradeFixture::copyUpdateFiles(updateDir, "1.0.0.6"))
        return false;
    QFile file(updateDir + "/1.0.0.6_1.0.0.7.xml");
    return file.open(QIODevice::WriteOnly) && file.write(nextStepText(parts).toUtf8()) > 0;
}

// Copies the users table onto itself and nothing else, so a step built with it carries no rows of
// the other databases. Of the three closing brackets in a row, the first belongs to the table name
// and the other two end the CDATA section. SELECT * hands on whatever columns the source has.
const char UsersTransfer[] =
    "<sourcedatabase name=\"users\"><destinationdatabase name=\"users\"><query destinationTable=\"users\">"
    "<![CDATA[SELECT * FROM [users]]]></query></destinationdatabase></sourcedatabase>";

} // namespace

// Qt Test calls the private slots in the order they are declared. init() and cleanup() run around
// every test function and, for those with a _data slot, around every data row, so no case sees the
// files of another. The test functions seed m_dbDir, call run() or drive an updater themselves,
// then compare error text, log and folder content.
class TestDatabaseUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyFolder();
    void upToDate();
    void missingDatabase();
    void upgradeFrom_data();
    void upgradeFrom();
    void mixedVersions();
    void secondBackupSameDay();
    void leftoverRemovalName();
    void badFileDuringUpdate_data();
    void badFileDuringUpdate();
    void unreadableFileSetAside_data();
    void unreadableFileSetAside();
    void unreadablePaymentsDatabaseWaitsForTheOperator_data();
    void unreadablePaymentsDatabaseWaitsForTheOperator();
    void undecidedPaymentsDatabaseHoldsTheUpdate();
    void fileWithoutVersionCarried();
    void failingStatement();
    void failingTransferQuery();
    void failedRowHidesSecrets();
    void failedMoveRestores();
    void failedMoveIncompleteRestoreKeepsArchive();
    void failedBackupChangesNothing();
    void compression();
    void newerDatabaseKept();

private:
    // The default is the set of update files compiled into the program as Qt resources. Fault
    // cases pass a folder made by writeNextStep() instead.
    bool run(const QString& updateDir = QStringLiteral(":/xml"));

    // Owns the folder that all paths of the current case lie in. Replacing it removes the files of
    // the case before.
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_dbDir;
    // Where archives are expected. It is outside m_dbDir, so a backup does not show up in
    // fingerprint(m_dbDir).
    QString m_backupDir;
    // The error text left by the latest run(); a test that drives its own updater has to ask that
    // object instead.
    QString m_errorText;
};

void TestDatabaseUpdater::initTestCase()
{
    // Done once, before any database is opened, because cleanup() searches the captured warnings
    // after every case.
    UpgradeFixture::startCapturingWarnings();
}

void TestDatabaseUpdater::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // These are just paths; neither folder is made here. Several tests rely on that: a backup
    // folder that still does not exist proves that the run never got as far as making one.
    m_dbDir = m_dir->filePath("databases");
    m_backupDir = m_dir->filePath("backup/databases");
    m_errorText.clear();
}

// Every run leaves no connection behind and no warning about one in use.
void TestDatabaseUpdater::cleanup()
{
    // An open connection would keep its database file in use, which can block moving or deleting
    // it on Windows. The names are printed so that the leaking one can be found.
    QVERIFY2(QSqlDatabase::connectionNames().isEmpty(), qPrintable(QSqlDatabase::connectionNames().join(", ")));
    // Qt warns that a connection is "still in use" when it is removed while a query or database
    // object still refers to it, a mistake that the empty list of names above would not show.
    for (const QString& warning : UpgradeFixture::capturedWarnings())
        QVERIFY2(!warning.contains("still in use"), qPrintable(warning));
}

// Uses a new updater for each call, as a program start would, so nothing remembered in the object
// passes from one run to the next. The error text is copied out before the updater is destroyed at
// the end of this function.
bool TestDatabaseUpdater::run(const QString& updateDir)
{
    DatabaseTools::DatabaseUpdater updater;
    const bool result = updater.initialize(m_dbDir, updateDir, m_backupDir);
    m_errorText = updater.lastTextError();
    return result;
}

// A first start: the database folder does not even exist yet. All four files must appear and no
// backup may be made, since there is nothing to save.
void TestDatabaseUpdater::emptyFolder()
{
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY2(run(), qPrintable(m_errorText));
    QStringList files = QDir(m_dbDir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    // The folder listing is sorted by name, whereas the log line further down names the databases
    // in the order base, static, command, users.
    QCOMPARE(files, QStringList({"base.dat", "command.dat", "static.dat", "users.dat"}));
    QVERIFY(log.messages().contains(QStringLiteral("Not found databases in directory '%1'").arg(m_dbDir)));
    QCOMPARE(log.messages().last(), QStringLiteral("Created missing databases: 'base, static, command, users'"));
    QCOMPARE(log.messages().first(), QStringLiteral("Founded update files:"));
    QCOMPARE(log.messages().at(1), QStringLiteral("0.0.0.0-1.0.0.0"));
    QCOMPARE(log.messages().at(7), QStringLiteral("1.0.0.5-1.0.0.6"));
    QVERIFY(!QFileInfo::exists(m_backupDir));
}

// The first run creates the databases and the second has nothing to do. Comparing hashes is
// stricter than comparing rows: even a rewrite that left the data the same could show up.
void TestDatabaseUpdater::upToDate()
{
    QVERIFY(run());
    const auto before = fingerprint(m_dbDir);
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY2(run(), qPrintable(m_errorText));
    QCOMPARE(fingerprint(m_dbDir), before);
    QVERIFY(log.messages().contains("Founded databases:"));
    QVERIFY(log.messages().contains("base - 1.0.0.6"));
    QCOMPARE(log.messages().last(), QStringLiteral("Not found update files for current version '1.0.0.6' in directory ':/xml'"));
    QVERIFY(!QFileInfo::exists(m_backupDir));
}

void TestDatabaseUpdater::missingDatabase()
{
    QVERIFY(run());
    // Gives a surviving database some rows, so the comparison below covers a file with data in it
    // and not just freshly made ones.
    QCOMPARE(UpgradeFixture::exec(m_dbDir + "/users.dat", userRows()), QString());
    QVERIFY(QFile::remove(m_dbDir + "/static.dat"));
    const auto before = fingerprint(m_dbDir);
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY2(run(), qPrintable(m_errorText));
    auto after = fingerprint(m_dbDir);
    QVERIFY(after.contains("static.dat"));
    // The new file is taken out of the second map, and what is left has to match the folder as it
    // was after the removal: creating one database must not touch the other three.
    after.remove("static.dat");
    QCOMPARE(after, before);
    QCOMPARE(log.messages().last(), QStringLiteral("Created missing databases: 'static'"));
    // The new file must hold its fixed reference rows as well as its tables, and these come from
    // the update files, as no other source is left.
    QCOMPARE(value(m_dbDir + "/static.dat", "SELECT COUNT(*) FROM [requestResultCode]").toInt(), 32);
    QCOMPARE(value(m_dbDir + "/static.dat", "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
}

void TestDatabaseUpdater::upgradeFrom_data()
{
    QTest::addColumn<QString>("version");
    // The newest version is left out because there is no step from it. upToDate() covers that
    // case.
    for (const char* version : {"0.0.0.0", "1.0.0.0", "1.0.0.1", "1.0.0.2", "1.0.0.3", "1.0.0.4", "1.0.0.5"})
        QTest::newRow(version) << QString::fromLatin1(version);
}

// The main check of the whole chain: one seeded data set per starting version, one run, then a
// comparison table by table with what should be left. Expected values depend on the version where
// a step passed on the way treats the rows differently or where the seed itself differs.
void TestDatabaseUpdater::upgradeFrom()
{
    QFETCH(QString, version);
    QVERIFY(seed(m_dbDir, version, m_dir->path()));
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY2(run(), qPrintable(m_errorText));
    QVERIFY(log.messages().contains(QStringLiteral("Start update from '%1' to '1.0.0.6' version").arg(version)));
    QVERIFY(log.messages().contains("Databases was update"));

    // An exact listing, so a leftover temporary folder or a file under a helper name fails the
    // test too.
    QStringList files = QDir(m_dbDir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    QCOMPARE(files, QStringList({"base.dat", "command.dat", "static.dat", "users.dat"}));
    for (const QString& name : DatabaseNames)
        QCOMPARE(rows(m_dbDir + "/" + name + ".dat", "SELECT [version] FROM [version]"), QList<QVariantList>({{"1.0.0.6"}}));
    const QString archive = QStringLiteral("%1/1_databases_%2.zip").arg(m_backupDir, today());
    QVERIFY(QFileInfo::exists(archive));

    const QString base = m_dbDir + "/base.dat";
    const bool threeMonths = DatabaseVersion("1.0.0.3") <= DatabaseVersion(version);
    QStringList payments = {"1", "3", "5", "7", "8"};
    // Fiscal rows are expected for the kept payments in state PsOk with a real provider, both
    // numbers set to -1. Payments 3 and 8 are in an error state and payment 5 has the provider
    // '____', so these three have none.
    QStringList fiscal = {"1:-1:-1", "7:-1:-1"};
    if (threeMonths) {
        payments = QStringList({"1", "3", "5", "6", "7", "8"});
        fiscal = QStringList({"1:-1:-1", "6:-1:-1", "7:-1:-1"});
    }
    QCOMPARE(column(base, "SELECT [ptId] FROM [payTransaction] ORDER BY [ptId]"), payments);
    QCOMPARE(column(base, "SELECT [ptId] || ':' || [sessionNumber] || ':' || [documentNumber] FROM [fiscalPayment] ORDER BY [ptId]"),
             fiscal);
    const bool hasParents = DatabaseVersion("1.0.0.2") <= DatabaseVersion(version);
    QCOMPARE(column(base, "SELECT [ptId] || ':' || [userId] || ':' || [parentPtId] || ':' || [parentUserId] FROM [repay]"),
             hasParents ? QStringList({"7:1:1:1"}) : QStringList());
    QCOMPARE(value(base, "SELECT COUNT(*) FROM [reports]").toInt(), 0);

    const QString users = m_dbDir + "/users.dat";
    // In SQLite joining a null with || makes the whole result null, so nullable columns are
    // replaced by '-' first. Without that the line for user 2 would come back empty.
    QCOMPARE(column(users, "SELECT [userId] || ':' || IFNULL([password], '-') || ':' || IFNULL([passPhrase], '-') || ':' || "
                           "IFNULL([privateKey], '-') || ':' || [signType] || ':' || [active] FROM [users] ORDER BY [userId]"),
             QStringList({"1:secret-pw:secret-phrase:/keys/1.key:capi:0", "2:-:-:-:capi:1"}));

    const QString command = m_dbDir + "/command.dat";
    QStringList queue;
    // The list is built with the same padding as in queueRows() and holds the twenty newest
    // commands whose status is 1, 2 or 4.
    for (int i = 1; i <= 20; ++i)
        queue << QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(column(command, "SELECT [id] FROM [commandQueue] ORDER BY [id]"), queue);

    const QString stat = m_dbDir + "/static.dat";
    QCOMPARE(column(stat, "SELECT [providerId] FROM [provider] ORDER BY 1"), QStringList({"100", "300"}));
    QCOMPARE(column(stat, "SELECT [userId] || ':' || [providerId] FROM [prvUser] ORDER BY 1"),
             QStringList({"1:100", "1:300", "2:300"}));
    QCOMPARE(column(stat, "SELECT [providerId] FROM [prvGrp]"), QStringList({"100"}));
    QCOMPARE(column(stat, "SELECT [providerId] FROM [payField]"), QStringList({"100"}));
    QCOMPARE(column(stat, "SELECT [regexp] FROM [payField]"), QStringList({"\\d+"}));
    QCOMPARE(column(stat, "SELECT [providerId] FROM [payFieldVariant]"), QStringList({"100"}));
    QCOMPARE(column(stat, "SELECT [providerId] FROM [providerPaySchemas]"), QStringList({"100"}));
    QCOMPARE(column(stat, "SELECT [providerId] FROM [providerTags]"), QStringList({"100"}));
    // Provider 100 had a commission for users 1 and 2, but user 2 has no prvUser row for it, so
    // one of the two remains. Provider 300 keeps both.
    QCOMPARE(column(stat, "SELECT [providerId] || ':' || [userId] FROM [commission] ORDER BY 1"),
             QStringList({"100:1", "300:1", "300:2"}));
    QCOMPARE(column(stat, "SELECT [providerId] || ':' || [userId] FROM [rates] ORDER BY 1"),
             QStringList({"100:1", "300:1", "300:2"}));
    // Logo 1 was seeded with 0 in its second column and stays, although there is no provider 1.
    // The logo of provider 200 goes with its provider.
    QCOMPARE(column(stat, "SELECT [itemId] FROM [logos] ORDER BY 1"), QStringList({"1", "100"}));
    QCOMPARE(column(stat, "SELECT [name] FROM [providerGroup]"), QStringList({"g1"}));
    QCOMPARE(value(stat, "SELECT COUNT(*) FROM [grouprel]").toInt(), 1);
    // Ranges are carried without regard to the provider, so the row of the dropped provider 200 is
    // still there.
    QCOMPARE(column(stat, "SELECT [providerId] FROM [ranges]"), QStringList({"200"}));
    // These three tables are not seeded by the test. Their sizes come from the update files and
    // have to be changed here whenever those lists change.
    QCOMPARE(value(stat, "SELECT COUNT(*) FROM [requestResultCode]").toInt(), 32);
    QCOMPARE(value(stat, "SELECT COUNT(*) FROM [paymentResultCode]").toInt(), 20);
    QCOMPARE(value(stat, "SELECT COUNT(*) FROM [payTransactionState]").toInt(), 28);

    if (version == QLatin1String("1.0.0.4")) {
        // Compared as typed values, not as text: the amount has to come back as a real number, and
        // the whole row shows that the columns landed in the right places.
        QCOMPARE(rows(base, "SELECT [ecId], [amount], [userId], [inspector], [startCBop], [endCBop], [serverEcId] FROM [encashment]"),
                 QList<QVariantList>({{7, 500.0, 1, "new", 3, 4, 0}}));
        // The balance is the sum of the two old columns, 10 + 5 = 15.0. Row 4 gets encId 7 because
        // its amount of 500 and its time equal those of encashment 7.
        QCOMPARE(column(base, "SELECT [id] || ':' || [encId] || ':' || [balance] FROM [cashbox] ORDER BY [id]"),
                 QStringList({"3:0:15.0", "4:7:15.0", "5:0:15.0", "6:0:15.0"}));
        QCOMPARE(column(base, "SELECT [id] || ':' || [serverId] FROM [toBoxOperation]"), QStringList({"2:0"}));
    } else if (version == QLatin1String("1.0.0.5")) {
        QCOMPARE(column(base, "SELECT [ecId] || ':' || [serverEcId] FROM [encashment]"), QStringList({"7:0"}));
        QCOMPARE(column(base, "SELECT [id] || ':' || [encId] || ':' || [balance] FROM [cashbox]"), QStringList({"1:0:100.0"}));
        QCOMPARE(column(base, "SELECT [id] || ':' || [serverId] FROM [toBoxOperation]"), QStringList({"1:4"}));
    }

    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
    Ziper ziper(nullptr);
    QDir().mkpath(m_dir->filePath("unpacked"));
    // The archive is unpacked from a copy because unzip() writes its files next to the archive,
    // and the backup folder should stay as the run left it.
    QVERIFY(QFile::copy(archive, m_dir->filePath("unpacked/a.zip")));
    QStringList unpacked;
    for (const QString& path : ziper.unzip(m_dir->filePath("unpacked/a.zip")))
        unpacked << QFileInfo(path).fileName();
    unpacked.sort();
    QCOMPARE(unpacked, version <= "1.0.0.0" ? QStringList({"base.dat"}) : QStringList({"base.dat", "command.dat", "static.dat", "users.dat"}));
}

void TestDatabaseUpdater::mixedVersions()
{
    QVERIFY(UpgradeFixture::createDatabases(m_dbDir, "1.0.0.5", m_dir->path()));
    QVERIFY(QFile::remove(m_dbDir + "/users.dat"));
    QVERIFY(QFile::remove(m_dbDir + "/command.dat"));
    QVERIFY(QFile::remove(m_dbDir + "/static.dat"));
    QVERIFY(run());
    QVERIFY(QFile::remove(m_dbDir + "/base.dat"));
    QVERIFY(UpgradeFixture::createDatabases(m_dbDir, "1.0.0.5", m_dir->path()));
    QCOMPARE(UpgradeFixture::exec(m_dbDir + "/base.dat", paymentRows(DatabaseVersion("1.0.0.5"))), QString());
    QCOMPARE(UpgradeFixture::exec(m_dbDir + "/users.dat", userRows()), QString());

    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY2(run(), qPrintable(m_errorText));
    QVERIFY(log.messages().contains("Databases version is not integrity"));
    QVERIFY(log.messages().contains("Moving databases to temp directory..."));
    // A file already at the target version is copied into the temporary folder under its version
    // prefix, next to the ones being rebuilt. Its two users therefore have to be there afterwards.
    QVERIFY(log.messages().contains(QStringLiteral("Database '%1/users.dat' copied to '%1/tempdatabaseupdater/1.0.0.6_users.dat'")
                                        .arg(m_dbDir)));
    QCOMPARE(value(m_dbDir + "/users.dat", "SELECT COUNT(*) FROM [users]").toInt(), 2);
    QCOMPARE(column(m_dbDir + "/base.dat", "SELECT [ptId] FROM [payTransaction] ORDER BY 1"),
             QStringList({"1", "3", "5", "6", "7", "8"}));
    for (const QString& name : DatabaseNames)
        QCOMPARE(value(m_dbDir + "/" + name + ".dat", "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
}

void TestDatabaseUpdater::secondBackupSameDay()
{
    QVERIFY(UpgradeFixture::createDatabases(m_dbDir, "1.0.0.5", m_dir->path()));
    QVERIFY(run());
    // The databases go but the backup folder stays, so the next upgrade finds the first archive of
    // the day already there.
    QVERIFY(QFile::remove(m_dbDir + "/base.dat"));
    QVERIFY(QFile::remove(m_dbDir + "/static.dat"));
    QVERIFY(QFile::remove(m_dbDir + "/users.dat"));
    QVERIFY(QFile::remove(m_dbDir + "/command.dat"));
    QVERIFY(UpgradeFixture::createDatabases(m_dbDir, "1.0.0.4", m_dir->path()));
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY(run());
    // The number in front counts archives within one date. The second upgrade must take 2 and not
    // write over the first one.
    const QString second = QStringLiteral("%1/2_databases_%2.zip").arg(m_backupDir, today());
    QVERIFY(QFileInfo::exists(second));
    QVERIFY(log.messages().contains(QStringLiteral("Databases into '%1' backuped to '%2'").arg(m_dbDir, second)));
}

void TestDatabaseUpdater::leftoverRemovalName()
{
    QVERIFY(seed(m_dbDir, "1.0.0.5", m_dir->path()));
    // Occupies the name static.dat.back, which gets in the way when the old databases are removed.
    // The file is closed before the fingerprint so that its bytes are on disk when they are
    // hashed.
    QFile back(m_dbDir + "/static.dat.back");
    QVERIFY(back.open(QIODevice::WriteOnly) && back.write("left over") > 0);
    back.close();
    const auto before = fingerprint(m_dbDir);
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY(!run());
    QCOMPARE(m_errorText, QStringLiteral("error updating databases: error removing databases in directory '%1'").arg(m_dbDir));
    QVERIFY(log.messages().contains(QStringLiteral("Error updating databases: 'error removing databases in directory '%1'").arg(m_dbDir)));
    // The map includes the leftover file, so it must have been neither deleted nor replaced.
    QCOMPARE(fingerprint(m_dbDir), before);
    // No archive may remain after the failed run. A backup folder that does not exist also gives
    // an empty list, so this holds whether or not it was made.
    QVERIFY(QDir(m_backupDir).entryList(QDir::Files).isEmpty());
}

// A damaged file among databases that need an update: the step that reads it fails and nothing
// in the folder changes.
void TestDatabaseUpdater::badFileDuringUpdate_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("kind");
    QTest::newRow("static is a folder") << "static" << "folder";
    QTest::newRow("base is no SQLite file") << "base" << "garbage";
    QTest::newRow("users has no tables") << "users" << "empty";
}

void TestDatabaseUpdater::badFileDuringUpdate()
{
    QFETCH(QString, database);
    QFETCH(QString, kind);
    QVERIFY(seed(m_dbDir, "1.0.0.5", m_dir->path()));
    const QString path = m_dbDir + "/" + database + ".dat";
    // The good file is removed first because each kind of damage needs the name to be free: a
    // folder, a file of plain bytes or a new SQLite database takes its place.
    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) > 0);
    } else {
        // A valid SQLite file that opens without error but has none of the expected tables, so the
        // failure comes from the transfer query and not from opening the file.
        QCOMPARE(UpgradeFixture::exec(path, {"CREATE TABLE [notes] ([text] TEXT)"}), QString());
    }
    const auto before = fingerprint(m_dbDir);
    QVERIFY(!run());
    // Only the start is compared, since the rest is the detail of the failed query and differs
    // between the three kinds.
    QVERIFY2(m_errorText.startsWith("error updating databases: error transfering data from database version '1.0.0.5' "
                                    "to version '1.0.0.6': "), qPrintable(m_errorText));
    QCOMPARE(fingerprint(m_dbDir), before);
    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
    QVERIFY(QDir(m_backupDir).entryList(QDir::Files).isEmpty());
}

// Up-to-date databases beside one whose version cannot be read: the file is kept aside, a new one
// takes its place, and the run says so. (The payments database waits for the operator instead.)
void TestDatabaseUpdater::unreadableFileSetAside_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("kind");
    QTest::newRow("static is a folder") << "static" << "folder";
    QTest::newRow("users is no SQLite file") << "users" << "garbage";
    QTest::newRow("command has no version table") << "command" << "noversion";
}

void TestDatabaseUpdater::unreadableFileSetAside()
{
    QFETCH(QString, database);
    QFETCH(QString, kind);
    // Makes a full set at the newest version. With no update due, the damaged file is found while
    // versions are read, not during a transfer as in badFileDuringUpdate().
    QVERIFY(run());
    const QString path = m_dbDir + "/" + database + ".dat";
    QVERIFY(QFile::remove(path));
    QByteArray content;
    if (kind == QLatin1String("folder")) {
        // The inner folder serves as a mark: finding it under the new name later proves that the
        // folder was moved and not made anew.
        QVERIFY(QDir().mkpath(path + "/inside"));
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        content = QByteArray(4096, 'x');
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) > 0);
    } else {
        QCOMPARE(UpgradeFixture::exec(path, {"CREATE TABLE [notes] ([text] TEXT)", "INSERT INTO [notes] VALUES ('keep me')"}),
                 QString());
    }
    Log::MemoryAppender log(Log::DatabaseUpdater);
    // The result is false although all databases are usable afterwards. Data has been set aside,
    // and the caller must learn of it.
    QVERIFY(!run());
    const QString aside = QFileInfo(path).absoluteFilePath() + ".unreadable";
    const QString message = QStringLiteral("database file '%1' cannot be read, kept as '%2'")
                                .arg(QFileInfo(path).absoluteFilePath(), aside);
    QCOMPARE(m_errorText, message);
    // Messages and levels are parallel lists, so the position of the message also gives its level.
    const int at = log.messages().indexOf(message);
    QVERIFY(at >= 0);
    QCOMPARE(log.levels().at(at), Log::Level::Error);
    QCOMPARE(log.messages().last(), QStringLiteral("Created missing databases: '%1'").arg(database));
    QCOMPARE(value(path, "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
    // Each kind has its own proof that the original was kept: the inner folder, the size of 4096
    // bytes, or the row 'keep me'.
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(aside + "/inside").isDir());
    else if (kind == QLatin1String("garbage"))
        QCOMPARE(QFileInfo(aside).size(), qint64(content.size()));
    else if (kind == QLatin1String("noversion"))
        QCOMPARE(value(aside, "SELECT [text] FROM [notes]").toString(), QString("keep me"));
}

void TestDatabaseUpdater::unreadablePaymentsDatabaseWaitsForTheOperator_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("zeroed header") << "zeroed header";
    QTest::newRow("emptied") << "emptied";
}

// The payments database damaged while the program was off: it is kept aside with its payments never
// sent, and no run makes it anew, however often it runs, until the operator confirms that new books
// begin over that kept file; a later damage is asked about again by its own kept file.
void TestDatabaseUpdater::unreadablePaymentsDatabaseWaitsForTheOperator()
{
    QFETCH(QString, damage);
    QVERIFY(run());
    const QString path = QFileInfo(m_dbDir + "/base.dat").absoluteFilePath();
    // Two hundred rows of over 200 characters bring the file to more than 40,000 bytes. Cutting it
    // to 1000 bytes therefore loses real content, and wiping the header leaves most of the content
    // in place.
    QStringList fill = {"CREATE TABLE [kept] ([text] TEXT)"};
    for (int i = 0; i < 200; ++i)
        fill << QStringLiteral("INSERT INTO [kept] VALUES ('payment %1 %2')").arg(i).arg(QString(200, 'x'));
    QCOMPARE(UpgradeFixture::exec(path, fill), QString());
    {
        QFile file(path);
        // ReadWrite keeps the existing bytes, where WriteOnly would empty the file on opening. An
        // SQLite header is 100 bytes long, so the write below erases the header and leaves the
        // rest. The enclosing block closes the file before it is read again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("truncated"))
            QVERIFY(file.resize(1000));
        else if (damage == QLatin1String("zeroed header"))
            QCOMPARE(file.write(QByteArray(100, '\0')), qint64(100));
        else
            QVERIFY(file.resize(0));
    }
    const QByteArray damaged = contentOf(path);
    // Taken with the damaged base.dat still in place. The expected folder is derived from it
    // further down by giving that one entry its new name.
    const auto others = fingerprint(m_dbDir);

    const QString kept = path + ".unreadable";
    const QString refusal = QStringLiteral("payments database '%1' cannot be read and is kept as '%2': its payments "
                                           "have not been sent, and new books wait for the operator's decision")
                                .arg(path, kept);
    Log::MemoryAppender log(Log::DatabaseUpdater);
    // One updater serves all rounds because confirmNewBooks() and the run() after it act on the
    // object that holds the refused folders.
    DatabaseTools::DatabaseUpdater updater;
    // The first round moves the damaged file aside. The next two find no base.dat at all, just the
    // kept file, and must still refuse instead of treating base as a missing database to create.
    for (int start = 0; start < 3; ++start) {
        QVERIFY(!updater.initialize(m_dbDir, ":/xml", m_backupDir));
        QCOMPARE(updater.undecidedKeptFile(), kept);
        QCOMPARE(updater.lastTextError(), refusal);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(contentOf(kept), damaged);
    }
    // One refusal per round, so repeated starts keep telling the operator and do not fall silent
    // after the first.
    QCOMPARE(log.messages().count(refusal), 3);
    QVERIFY(!log.contains("Created missing databases"));
    auto expected = others;
    expected.remove("base.dat");
    expected.insert("base.dat.unreadable", QCryptographicHash::hash(damaged, QCryptographicHash::Sha1));
    QCOMPARE(fingerprint(m_dbDir), expected);

    // The confirmation names the kept file it applies to. The run that follows reuses the folders
    // given to initialize(), creates base.dat with no payments in it and leaves the kept file as
    // it was.
    updater.confirmNewBooks(kept);
    QVERIFY2(updater.run(), qPrintable(updater.lastTextError()));
    QVERIFY(updater.undecidedKeptFile().isEmpty());
    QVERIFY(log.messages().contains("Created missing databases: 'base'"));
    QCOMPARE(value(path, "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
    QCOMPARE(value(path, "SELECT COUNT(*) FROM [payTransaction]").toInt(), 0);
    QCOMPARE(contentOf(kept), damaged);
    // A fresh updater accepts the folder too: with base.dat present again, the old kept file is
    // not asked about a second time.
    QVERIFY2(run(), qPrintable(m_errorText));

    // A second damage after the confirmation. The file gets the name base.dat.unreadable.2, so the
    // first kept file is not overwritten, and the earlier confirmation does not cover it.
    QVERIFY(QFile::resize(path, 0));
    QVERIFY(!run());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(m_errorText.contains(QStringLiteral("kept as '%1.2'").arg(kept)));
    QCOMPARE(contentOf(kept), damaged);
}

// A program update over an undecided kept payments database touches no file: otherwise it would
// build the payments database of the new version from nothing. Once new books are confirmed the
// update runs and carries the other databases' rows.
void TestDatabaseUpdater::undecidedPaymentsDatabaseHoldsTheUpdate()
{
    QVERIFY(seed(m_dbDir, "1.0.0.5", m_dir->path()));
    const QString path = QFileInfo(m_dbDir + "/base.dat").absoluteFilePath();
    // Sets up by hand the state a refused run leaves behind, but with the other three databases
    // one version behind, so an update is due at the same time.
    QVERIFY(QFile::rename(path, path + ".unreadable"));
    const auto before = fingerprint(m_dbDir);
    DatabaseTools::DatabaseUpdater updater;
    QVERIFY(!updater.initialize(m_dbDir, ":/xml", m_backupDir));
    QCOMPARE(updater.undecidedKeptFile(), path + ".unreadable");
    QCOMPARE(fingerprint(m_dbDir), before);
    // The refusal comes before the backup, so not even the backup folder is made.
    QVERIFY(!QFileInfo::exists(m_backupDir));

    updater.confirmNewBooks(path + ".unreadable");
    QVERIFY2(updater.run(), qPrintable(updater.lastTextError()));
    for (const QString& name : DatabaseNames)
        QCOMPARE(value(m_dbDir + "/" + name + ".dat", "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
    QCOMPARE(value(m_dbDir + "/users.dat", "SELECT COUNT(*) FROM [users]").toInt(), 2);
    // Confirming allows a new base.dat but does not remove the old payments. The kept file must
    // outlast the update.
    QVERIFY(QFileInfo::exists(path + ".unreadable"));
}

// A file that has its tables but lost its version table still hands its rows on.
void TestDatabaseUpdater::fileWithoutVersionCarried()
{
    QVERIFY(seed(m_dbDir, "1.0.0.5", m_dir->path()));
    // Here the other databases need an update, so the rows of this file are read by the transfer
    // and arrive. Among up-to-date databases a file without a version table is set aside instead,
    // as unreadableFileSetAside() shows.
    QCOMPARE(UpgradeFixture::exec(m_dbDir + "/users.dat", {"DROP TABLE [version]"}), QString());
    QVERIFY2(run(), qPrintable(m_errorText));
    QCOMPARE(value(m_dbDir + "/users.dat", "SELECT COUNT(*) FROM [users]").toInt(), 2);
    QCOMPARE(value(m_dbDir + "/users.dat", "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
}

void TestDatabaseUpdater::failingStatement()
{
    QVERIFY(seed(m_dbDir, "1.0.0.5", m_dir->path()));
    QVERIFY(run());
    const QString updates = m_dir->filePath("updates");
    QVERIFY(writeNextStep(updates, {step("CREATE TABLE [reports] ([x] INT)"), QString(), QString(), QString()}));
    const auto before = fingerprint(m_dbDir);
    QVERIFY(!run(updates));
    QVERIFY2(m_errorText.startsWith(QStringLiteral("error updating databases: error creating database version '1.0.0.7': "
                                                   "error in query 'CREATE TABLE [reports] ([x] INT)' for database "
                                                   "'%1/tempdatabaseupdater/1.0.0.7_base.dat': ").arg(m_dbDir)),
             qPrintable(m_errorText));
    QCOMPARE(fingerprint(m_dbDir), before);
    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
    // The single archive is the one from the first, good run. The failed run must add none.
    QCOMPARE(QDir(m_backupDir).entryList(QDir::Files).size(), 1);
}

void TestDatabaseUpdater::failingTransferQuery()
{
    QVERIFY(seed(m_dbDir, "1.0.0.6", m_dir->path()));
    const QString updates = m_dir->filePath("updates");
    const QString transfer = "<sourcedatabase name=\"base\"><destinationdatabase name=\"base\"><query destinationTable=\"repay\">"
                             "<![CDATA[SELECT * FROM [nowhere]]]></query></destinationdatabase></sourcedatabase>";
    // The step is sound except for a query on a table that does not exist, so the new databases
    // get built and the failure comes while rows are carried over. The error has to name the query
    // and both files.
    QVERIFY(writeNextStep(updates, {QString(), QString(), QString(), transfer}));
    const auto before = fingerprint(m_dbDir);
    QVERIFY(!run(updates));
    QVERIFY2(m_errorText.startsWith(QStringLiteral("error updating databases: error transfering data from database version "
                                                   "'1.0.0.6' to version '1.0.0.7': error in query 'SELECT * FROM [nowhere]' "
                                                   "for database '%1/base.dat' to '%1/tempdatabaseupdater/1.0.0.7_base.dat': '")
                                        .arg(m_dbDir)),
             qPrintable(m_errorText));
    QCOMPARE(fingerprint(m_dbDir), before);
    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
    QVERIFY(!QFileInfo::exists(m_backupDir));
}

void TestDatabaseUpdater::failedRowHidesSecrets()
{
    QVERIFY(seed(m_dbDir, "1.0.0.6", m_dir->path()));
    const QString updates = m_dir->filePath("updates");
    // Puts a user with id 1 into the new database before rows are carried over. The seeded user 1
    // then clashes with it, and the failing row is the one that holds the secrets.
    const QString clash = step("INSERT INTO [users] ([userId], [hash]) VALUES (1, 'new')");
    QVERIFY(writeNextStep(updates, {QString(), clash, QString(), QString::fromLatin1(UsersTransfer)}));
    const auto before = fingerprint(m_dbDir);
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY(!run(updates));
    // The row is still shown, so that the fault can be traced: id, name, login and hash appear,
    // while the secret fields are left blank between their commas.
    QVERIFY2(m_errorText.contains("values 1,op1,0,,0,,l1,,capi,,,,,643,0,0,0,h1,"), qPrintable(m_errorText));
    for (const QString& secret : QStringList({"secret-pw", "secret-phrase", "/keys/1.key"})) {
        QVERIFY(!m_errorText.contains(secret));
        // The log is searched as well as the error text, since the same failure is written to
        // both.
        for (const QString& line : log.messages())
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
    QCOMPARE(fingerprint(m_dbDir), before);
}

void TestDatabaseUpdater::failedMoveRestores()
{
    QVERIFY(seed(m_dbDir, "1.0.0.6", m_dir->path()));
    // A folder stands where the new extra.dat has to go. The databases build without trouble and
    // the failure comes at the last stage, when finished files are moved into place.
    QVERIFY(QDir().mkpath(m_dbDir + "/extra.dat"));
    const QString updates = m_dir->filePath("updates");
    // The extra database starts from nothing, so it creates the version table that the four
    // standard ones already have.
    const QString extra = "<database name=\"extra\"><DDL>" + step("CREATE TABLE [version] ([version] VARCHAR(255))")
                          + "</DDL><DML>" + step("INSERT INTO [version] ([version]) VALUES ('1.0.0.7')") + "</DML></database>";
    QVERIFY(writeNextStep(updates, {QString(), QString(), extra, QString::fromLatin1(UsersTransfer)}));
    const auto before = fingerprint(m_dbDir);
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY(!run(updates));
    QCOMPARE(m_errorText, QStringLiteral("error updating databases: error move file '%1/tempdatabaseupdater/1.0.0.7_extra.dat' "
                                         "to '%1/extra.dat'").arg(m_dbDir));
    // By the time the move fails, old files may already have been replaced, so equal hashes here
    // mean that they were put back byte for byte.
    QCOMPARE(fingerprint(m_dbDir), before);
    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
    // Once everything is restored the archive is no longer needed and must be gone. The next test
    // covers the case where it has to stay.
    QVERIFY(QDir(m_backupDir).entryList(QDir::Files).isEmpty());
    for (const QString& line : log.messages())
        QVERIFY2(!line.contains("after fail moving"), qPrintable(line));
}

// A file of the archive that cannot be written back (a folder of its name where the archive is
// unpacked): the archive is its only copy and stays.
void TestDatabaseUpdater::failedMoveIncompleteRestoreKeepsArchive()
{
    QVERIFY(seed(m_dbDir, "1.0.0.6", m_dir->path()));
    QVERIFY(QDir().mkpath(m_dbDir + "/extra.dat"));
    // Blocks one file of the archive: users.dat cannot be unpacked over a folder of that name,
    // while the others can.
    QVERIFY(QDir().mkpath(m_backupDir + "/users.dat"));
    const QString updates = m_dir->filePath("updates");
    const QString extra = "<database name=\"extra\"><DDL>" + step("CREATE TABLE [version] ([version] VARCHAR(255))")
                          + "</DDL><DML>" + step("INSERT INTO [version] ([version]) VALUES ('1.0.0.7')") + "</DML></database>";
    QVERIFY(writeNextStep(updates, {QString(), QString(), extra, QString::fromLatin1(UsersTransfer)}));
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QVERIFY(!run(updates));
    const QString archive = QStringLiteral("%1/1_databases_%2.zip").arg(m_backupDir, today());
    QVERIFY(log.messages().contains(
        QStringLiteral("Error restore databases from backup file '%1' after fail moving new databases").arg(archive)));
    QVERIFY(QFileInfo::exists(archive));
    // The users database is missing from the folder at this point, and base is back at 1.0.0.6.
    // The archive checked above is what still holds the users.
    QVERIFY(!QFileInfo::exists(m_dbDir + "/users.dat"));
    QCOMPARE(value(m_dbDir + "/base.dat", "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
}

// The archive is made while the new files are built; when it cannot be kept (here its folder
// cannot be made: a file stands in its way) the run stops before any database file changes.
void TestDatabaseUpdater::failedBackupChangesNothing()
{
    QVERIFY(seed(m_dbDir, "1.0.0.6", m_dir->path()));
    const QString updates = m_dir->filePath("updates");
    QVERIFY(writeNextStep(updates, {QString(), QString(), QString(), QString::fromLatin1(UsersTransfer)}));
    // The backup path is backup/databases, so a plain file named backup makes it impossible to
    // create the folder.
    QFile blocker(m_dir->filePath("backup"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto before = fingerprint(m_dbDir);
    QVERIFY(!run(updates));
    QVERIFY2(m_errorText.startsWith(QStringLiteral("error updating databases: error backuping databases in directory '%1'")
                                        .arg(m_dbDir)),
             qPrintable(m_errorText));
    QCOMPARE(fingerprint(m_dbDir), before);
    QCOMPARE(value(m_dbDir + "/base.dat", "SELECT [version] FROM [version]").toString(), QString("1.0.0.6"));
    // The new files had been built in the temporary folder by then, and they must be cleared away
    // even though they were never used.
    QVERIFY(!QFileInfo::exists(m_dbDir + "/tempdatabaseupdater"));
}

// Rebuilding every database at the newest version keeps only what the last step's queries select.
void TestDatabaseUpdater::compression()
{
    QVERIFY(seed(m_dbDir, "1.0.0.6", m_dir->path()));
    QList<DatabaseTools::DatabaseUpdateFile> files;
    for (const auto& info : DatabaseTools::DatabaseUpdateFileDir(":/xml").entryInfoList()) {
        // Each update file is loaded here because compressDatabases() takes the list from its
        // caller. The order is the one in which the folder lists them.
        files << DatabaseTools::DatabaseUpdateFile(info);
        QString error;
        QVERIFY(files.last().load(error, true));
    }
    DatabaseTools::DatabaseUpdater updater;
    // The databases are already current, so this changes no rows. It gives the updater its
    // folders, among them the one for the backup made by the compression.
    QVERIFY(updater.initialize(m_dbDir, ":/xml", m_backupDir));
    // The caller makes and removes the temporary folder around compressDatabases(). An empty path
    // means that it could not be made.
    const QString tempDir = updater.initTempDir(m_dbDir);
    QVERIFY(!tempDir.isEmpty());
    QVERIFY2(updater.compressDatabases(files, DatabaseNames, m_dbDir, tempDir), qPrintable(updater.lastTextError()));
    updater.deinitTempDir(tempDir);
    QCOMPARE(column(m_dbDir + "/base.dat", "SELECT [ptId] FROM [payTransaction] ORDER BY 1"),
             QStringList({"1", "3", "5", "6", "7", "8"}));
    QCOMPARE(column(m_dbDir + "/static.dat", "SELECT [providerId] FROM [provider] ORDER BY 1"), QStringList({"100", "300"}));
    QCOMPARE(value(m_dbDir + "/command.dat", "SELECT COUNT(*) FROM [commandQueue]").toInt(), 20);
    QCOMPARE(value(m_dbDir + "/static.dat", "SELECT COUNT(*) FROM [requestResultCode]").toInt(), 32);
    QVERIFY(QFileInfo::exists(QStringLiteral("%1/1_databases_%2.zip").arg(m_backupDir, today())));
    QVERIFY(!QFileInfo::exists(tempDir));

    // A name that no update file describes is refused with its own error. The temporary folder is
    // already gone by now, and the refusal does not depend on it.
    QVERIFY(!updater.compressDatabases(files, {"nothing"}, m_dbDir, tempDir));
    QCOMPARE(updater.lastTextError(),
             QStringLiteral("not found rules for create databases(nothing) version '1.0.0.6' in update files"));
}

// One database from a newer program among older ones: nothing is rebuilt and the run says why.
void TestDatabaseUpdater::newerDatabaseKept()
{
    QVERIFY(seed(m_dbDir, "1.0.0.5", m_dir->path()));
    QCOMPARE(UpgradeFixture::exec(m_dbDir + "/users.dat", {"UPDATE [version] SET [version] = '1.0.0.9'"}), QString());
    const auto before = fingerprint(m_dbDir);
    QVERIFY(!run());
    QCOMPARE(m_errorText, QStringLiteral("database '%1/users.dat' has version '1.0.0.9', newer than the newest version "
                                         "'1.0.0.6' of the update files").arg(m_dbDir));
    QCOMPARE(fingerprint(m_dbDir), before);
    // The check comes before any work on the files, so there is no backup folder either.
    QVERIFY(!QFileInfo::exists(m_backupDir));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc file has to
// be included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDatabaseUpdater)
#include "tst_databaseupdater.moc"
