// Copying rows by transfer rules between real files: columns named by the query, values bound,
// all rules of one transfer committed together or not at all.
#include "databasedatatransfer.h"
#include "upgradefixture.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseTools;
using UpgradeFixture::exec;
using UpgradeFixture::rows;

// Each test gets a new folder with a filled source file and a destination with empty tables, runs
// a list of rules through one transfer object, and reads the destination back over separate helper
// calls. Source and destination paths are members shared by the tests and set anew before each
// one. Failures are judged by the error text as well as by what is left in the destination. After
// each test no SQL connection may remain registered.
class TestDatabaseDataTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copiesRows();
    void emptyRules();
    void missingSource();
    void failingSelect();
    void failingInsertRollsBackAll();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_source;
    QString m_destination;
};

void TestDatabaseDataTransfer::initTestCase()
{
    UpgradeFixture::startCapturingWarnings();
}

void TestDatabaseDataTransfer::init()
{
    // reset() deletes the previous QTemporaryDir, which removes its folder, so rows from one test
    // cannot reach the next.
    m_dir.reset(new QTemporaryDir);
    m_source = m_dir->filePath("old.dat");
    m_destination = m_dir->filePath("new.dat");
    // The helper returns the error text, so an empty result means success. The first row's text
    // holds a quote and a DROP statement, and its blob starts with a zero byte: pasting values
    // into SQL or treating the blob as text would damage them. The second row carries NULLs.
    QCOMPARE(exec(m_source, {"CREATE TABLE [pay] ([id] INT, [text] TEXT, [sum] REAL, [blob] BLOB)",
                             "INSERT INTO [pay] VALUES (1, 'x''); DROP TABLE [dst]; --', 1.5, x'00ff')",
                             "INSERT INTO [pay] VALUES (2, NULL, 2.25, NULL)"}),
             QString());
    // [flag] has a default and is not selected by the rules, while [zero] has none, which shows
    // which columns an insert really names.
    QCOMPARE(exec(m_destination, {"CREATE TABLE [dst] ([id] INT PRIMARY KEY, [text] TEXT, [sum] REAL, [blob] BLOB, "
                                  "[flag] INT DEFAULT 7, [zero] INT)",
                                  "CREATE TABLE [other] ([id] INT)"}),
             QString());
}

void TestDatabaseDataTransfer::cleanup()
{
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    for (const QString& warning : UpgradeFixture::capturedWarnings())
        QVERIFY2(!warning.contains("still in use"), qPrintable(warning));
}

void TestDatabaseDataTransfer::copiesRows()
{
    DatabaseDataTransfer transfer;
    // The alias in "0 AS [zero]" names the target column, so a constant can be copied too. The
    // second rule matches no row, since the ids are only 1 and 2, and still counts as success.
    const QList<TransferRule> rules = {
        {m_source, m_destination, "dst", "SELECT [id], [text], [sum], [blob], 0 AS [zero] FROM [pay]"},
        {m_source, m_destination, "other", "SELECT [id] FROM [pay] WHERE [id] > 5"}};
    QVERIFY2(transfer.transfer(rules), qPrintable(transfer.lastError()));
    const QList<QVariantList> copied =
        rows(m_destination, "SELECT [id], [text], [sum], hex([blob]), [flag], [zero] FROM [dst] ORDER BY [id]");
    QCOMPARE(copied.size(), 2);
    // The flag reads 7 because the insert leaves out columns the query does not return, so the
    // default applies. hex() turns the blob into comparable text and shows both bytes, 00 and FF.
    QCOMPARE(copied.at(0), QVariantList({1, "x'); DROP TABLE [dst]; --", 1.5, "00FF", 7, 0}));
    // A NULL must arrive as NULL and not as an empty text.
    QVERIFY(copied.at(1).at(1).isNull());
    QCOMPARE(copied.at(1).at(2).toDouble(), 2.25);
    QCOMPARE(UpgradeFixture::value(m_destination, "SELECT COUNT(*) FROM [other]").toInt(), 0);
    // The same object serves a second transfer.
    QVERIFY(transfer.transfer({{m_source, m_destination, "other", "SELECT [id] FROM [pay]"}}));
    QCOMPARE(UpgradeFixture::value(m_destination, "SELECT COUNT(*) FROM [other]").toInt(), 2);
}

void TestDatabaseDataTransfer::emptyRules()
{
    DatabaseDataTransfer transfer;
    // Unlike creation with no rules, a transfer with no rules is an error.
    QVERIFY(!transfer.transfer({}));
    QCOMPARE(transfer.lastError(), QStringLiteral("transfer rules is empty"));
}

void TestDatabaseDataTransfer::missingSource()
{
    DatabaseDataTransfer transfer;
    const QString missing = m_dir->filePath("missing.dat");
    QVERIFY(!transfer.transfer({{missing, m_destination, "dst", "SELECT 1 AS [id]"}}));
    QCOMPARE(transfer.lastError(), QStringLiteral("database '%1' not exists").arg(missing));
    // SQLite creates a missing file when it opens it, so the source has to be checked for
    // existence first; otherwise a mistyped path would leave an empty database behind.
    QVERIFY(!QFile::exists(missing));
}

void TestDatabaseDataTransfer::failingSelect()
{
    DatabaseDataTransfer transfer;
    QVERIFY(!transfer.transfer({{m_source, m_destination, "dst", "SELECT * FROM [nothing]"}}));
    // The message names the query and both files, source first; the driver's own text follows and
    // is not compared.
    QVERIFY2(transfer.lastError().startsWith(QStringLiteral("error in query 'SELECT * FROM [nothing]' for database '%1' to '%2': '")
                                                 .arg(m_source, m_destination)),
             qPrintable(transfer.lastError()));
}

void TestDatabaseDataTransfer::failingInsertRollsBackAll()
{
    DatabaseDataTransfer transfer;
    // The first rule can copy its two rows. The second fails because [dst] has no [password],
    // [passPhrase] or [privateKey] column, and this must undo the first rule's rows as well.
    const QList<TransferRule> rules = {
        {m_source, m_destination, "other", "SELECT [id] FROM [pay]"},
        {m_source, m_destination, "dst", "SELECT 1 AS [id], 'a' AS [password], 'b' AS [passPhrase], 'c' AS [privateKey], "
                                         "'d' AS [text] FROM [pay]"}};
    QVERIFY(!transfer.transfer(rules));
    // section() keeps the part before the first ". '", where the driver's text begins, so the
    // check does not depend on the driver's wording.
    QCOMPARE(transfer.lastError().section(". '", 0, 0),
             QStringLiteral("error in query 'INSERT INTO [dst] ([id],[password],[passPhrase],[privateKey],[text]) VALUES "
                            "(:id, :password, :passPhrase, :privateKey, :text)' for database '%1' to '%2'")
                 .arg(m_source, m_destination));
    // The values are listed in column order, with those of the three secret-looking columns left
    // blank: 1, three empty places, then d. Their contents must not reach an error message.
    QVERIFY2(transfer.lastError().endsWith("': values 1,,,,d"), qPrintable(transfer.lastError()));
    QCOMPARE(UpgradeFixture::value(m_destination, "SELECT COUNT(*) FROM [other]").toInt(), 0);
    QCOMPARE(UpgradeFixture::value(m_destination, "SELECT COUNT(*) FROM [dst]").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestDatabaseDataTransfer)
#include "tst_databasedatatransfer.moc"
