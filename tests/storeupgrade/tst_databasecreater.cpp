// Creating databases from create rules, all or none, and the named connections behind it.
#include "databaseconnectionslist.h"
#include "databasecreater.h"
#include "upgradefixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseTools;

// Runs create rules against temporary folders and checks the resulting files, the rows in them and
// the exact error texts, then exercises the connection list directly. Qt keeps SQL connections in
// one registry for the whole process, so a connection left behind by one test would be seen by the
// next. For that reason warnings are captured from the start, and after each test the registry
// must be empty and no connection may have been removed while in use. Every query or database
// handle in a test therefore has to be gone before its connection is removed.
class TestDatabaseCreater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void emptyRules();
    void sameNameSharesTransaction();
    void failingStatement();
    void folderCannotBeMade();
    void connectionOpenedOnce();
    void connectionsSyncTheFolder();
    void connectionErrors();
};

void TestDatabaseCreater::initTestCase()
{
    UpgradeFixture::startCapturingWarnings();
}

void TestDatabaseCreater::cleanup()
{
    // Qt only prints a warning when a connection is removed while a handle to it still exists, so
    // the registry alone would not reveal that mistake; the captured messages do.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    for (const QString& warning : UpgradeFixture::capturedWarnings())
        QVERIFY2(!warning.contains("still in use"), qPrintable(warning));
}

void TestDatabaseCreater::emptyRules()
{
    QTemporaryDir dir;
    // Neither "a" nor "b" exists yet, so creation has to make the whole path. Having no rules is a
    // success that leaves an empty folder.
    const QString target = dir.filePath("a/b");
    DatabaseCreater creater;
    QString error;
    QVERIFY(creater.create({}, target, error));
    QVERIFY(QDir(target).exists());
    QVERIFY(QDir(target).entryList(QDir::Files).isEmpty());
}

void TestDatabaseCreater::sameNameSharesTransaction()
{
    QTemporaryDir dir;
    // Both "x" rules write to one file. The third rule inserts into the table made by the first,
    // so the rules must run in list order and the file must not be started afresh for the second
    // "x".
    const QList<DatabaseCreateRule> rules = {
        {"x", {"CREATE TABLE [t] ([n] INT)"}, {"INSERT INTO [t] VALUES (2)"}},
        {"y", {"CREATE TABLE [u] ([n] INT)"}, {}},
        {"x", {"INSERT INTO [t] VALUES (3)"}, {"INSERT INTO [t] VALUES (4)"}}};
    DatabaseCreater creater;
    QString error;
    QVERIFY2(creater.create(rules, dir.path(), error), qPrintable(error));
    const QList<QVariantList> rows = UpgradeFixture::rows(dir.filePath("x.dat"), "SELECT [n] FROM [t] ORDER BY rowid");
    // The order 2, 3, 4 shows that a rule's second list runs before the next rule begins; running
    // all first lists up front would give 3, 2, 4.
    QCOMPARE(rows, QList<QVariantList>({{2}, {3}, {4}}));
    QVERIFY(QFile::exists(dir.filePath("y.dat")));
    // The object serves a second creation.
    QVERIFY(creater.create({{"z", {"CREATE TABLE [v] ([n] INT)"}, {}}}, dir.path(), error));
    QVERIFY(QFile::exists(dir.filePath("z.dat")));
}

void TestDatabaseCreater::failingStatement()
{
    QTemporaryDir dir;
    // The failing rule stands in the middle: "a" has already succeeded, "b" fails on its second
    // list, and "c" comes after it. None of the three files may remain.
    const QList<DatabaseCreateRule> rules = {{"a", {"CREATE TABLE [t] ([n] INT)"}, {}},
                                             {"b", {"CREATE TABLE [t] ([n] INT)"}, {"INSERT INTO [nowhere] VALUES (1)"}},
                                             {"c", {"CREATE TABLE [t] ([n] INT)"}, {}}};
    DatabaseCreater creater;
    QString error;
    QVERIFY(!creater.create(rules, dir.path(), error));
    // Only the start is compared exactly, because the rest of the message comes from the database
    // driver.
    QVERIFY2(error.startsWith(QStringLiteral("error in query 'INSERT INTO [nowhere] VALUES (1)' for database '%1/b.dat': ")
                                  .arg(dir.path())),
             qPrintable(error));
    QVERIFY(error.contains("no such table"));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestDatabaseCreater::folderCannotBeMade()
{
    QTemporaryDir dir;
    // A plain file stands where the parent folder would have to be, so making "file/sub" fails
    // whatever rights the test runs with.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DatabaseCreater creater;
    QString error;
    QVERIFY(!creater.create({{"a", {}, {}}}, dir.filePath("file/sub"), error));
    QCOMPARE(error, QStringLiteral("error creating directory '%1'").arg(dir.filePath("file/sub")));
}

void TestDatabaseCreater::connectionOpenedOnce()
{
    QTemporaryDir dir;
    DatabaseConnectionsList list;
    QString error;
    QVERIFY(list.createAndOpenConnection("one", dir.filePath("first.dat"), error));
    // A name already in the list is accepted and keeps its first file; the second path is ignored
    // without an error.
    QVERIFY(list.createAndOpenConnection("one", dir.filePath("second.dat"), error));
    QCOMPARE(list.connections(), QStringList({"one"}));
    // The false argument stops Qt from opening the connection merely to look at its file name.
    QCOMPARE(QSqlDatabase::database("one", false).databaseName(), dir.filePath("first.dat"));
    // Nothing has begun a transaction on this connection, so there is nothing to commit and the
    // call reports failure.
    QVERIFY(!list.commitConnection("one", error));
    QCOMPARE(error, QStringLiteral("error commiting for connection 'one'"));
    list.closeAndRemoveConnections();
    QVERIFY(list.connections().isEmpty());
    QVERIFY(!QSqlDatabase::contains("one"));
}

// SQLite's "EXTRA" (3): the folder is synced once the journal is gone, so a power cut cannot bring
// the journal back over a commit. A connection registered before keeps its file and gets it too.
void TestDatabaseCreater::connectionsSyncTheFolder()
{
    QTemporaryDir dir;
    {
        QSqlDatabase before = QSqlDatabase::addDatabase("QSQLITE", "registered");
        before.setDatabaseName(dir.filePath("registered.dat"));
    }
    DatabaseConnectionsList list;
    QString error;
    for (const QString& name : {QStringLiteral("fresh"), QStringLiteral("registered")}) {
        QVERIFY2(list.createAndOpenConnection(name, dir.filePath(name + ".dat"), error), qPrintable(error));
        // The query is declared inside the loop so that it is destroyed before the connections are
        // closed and removed.
        QSqlQuery pragma(QSqlDatabase::database(name, false));
        QVERIFY(pragma.exec("PRAGMA synchronous") && pragma.next());
        QCOMPARE(pragma.value(0).toInt(), 3);
    }
    list.closeAndRemoveConnections();
}

void TestDatabaseCreater::connectionErrors()
{
    DatabaseConnectionsList list;
    QString error;
    QVERIFY(!list.createAndOpenConnection(QString(), "x.dat", error));
    QCOMPARE(error, QStringLiteral("connection name is empty"));
    // SQLite takes an empty file name as a request for a temporary database and would open it, so
    // the empty path has to be refused beforehand.
    QVERIFY(!list.createAndOpenConnection("n", QString(), error));
    QCOMPARE(error, QStringLiteral("database path is empty"));
    QTemporaryDir dir;
    // SQLite can create a missing file but not a missing folder, so opening fails. The name must
    // then vanish from Qt's registry and from the list, or a later attempt would find a dead
    // connection.
    QVERIFY(!list.createAndOpenConnection("n", dir.filePath("missing/folder/x.dat"), error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QSqlDatabase::contains("n"));
    QVERIFY(list.connections().isEmpty());
}

QTEST_GUILESS_MAIN(TestDatabaseCreater)
#include "tst_databasecreater.moc"
