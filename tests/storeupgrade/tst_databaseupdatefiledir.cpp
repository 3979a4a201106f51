// Listing a folder of update files in chain order, the name rule with its logged errors, the
// filters and the chain check.
#include "databaseupdatefiledir.h"
#include "memoryappender.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseTools;

namespace {

// Makes empty files, which is enough because listing goes by name. QVERIFY in a helper leaves just
// the helper: the test is marked as failed, but the caller runs on.
void touch(const QString& dir, const QStringList& names)
{
    for (const QString& name : names) {
        QFile file(dir + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

QStringList steps(const DatabaseUpdateFileInfoList& list)
{
    QStringList result;
    for (const DatabaseUpdateFileInfo& info : list)
        result << info.oldVersion().toString() + QLatin1Char('-') + info.newVersion().toString();
    return result;
}

} // namespace

// Each test lists either the compiled-in folder or a temporary one of its own, so they do not
// affect one another.
class TestDatabaseUpdateFileDir : public QObject
{
    Q_OBJECT

private slots:
    void compiledChain();
    void missingOrEmptyFolder();
    void badNames();
    void versionOrder();
    void filters();
    void integrity_data();
    void integrity();
};

// A new update file changes both this list and the version checks at the end.
void TestDatabaseUpdateFileDir::compiledChain()
{
    const DatabaseUpdateFileInfoList list = DatabaseUpdateFileDir(QStringLiteral(":/xml")).entryInfoList();
    QCOMPARE(steps(list), QStringList({"0.0.0.0-1.0.0.0", "1.0.0.0-1.0.0.1", "1.0.0.1-1.0.0.2", "1.0.0.2-1.0.0.3",
                                       "1.0.0.3-1.0.0.4", "1.0.0.4-1.0.0.5", "1.0.0.5-1.0.0.6"}));
    QCOMPARE(list.first().absolutePath(), QStringLiteral(":/xml/0.0.0.0_1.0.0.0.xml"));
    QString error;
    QVERIFY(list.isIntegrity(error));
    QVERIFY(list.isContainsOldVersion(DatabaseVersion(QStringLiteral("1.0.0.5"))));
    QVERIFY(!list.isContainsOldVersion(DatabaseVersion(QStringLiteral("1.0.0.6"))));
    QVERIFY(list.isContainsNewVersion(DatabaseVersion(QStringLiteral("1.0.0.6"))));
}

void TestDatabaseUpdateFileDir::missingOrEmptyFolder()
{
    QTemporaryDir dir;
    QVERIFY(DatabaseUpdateFileDir(dir.filePath(QStringLiteral("missing"))).entryInfoList().isEmpty());
    const DatabaseUpdateFileInfoList empty = DatabaseUpdateFileDir(dir.path()).entryInfoList();
    QVERIFY(empty.isEmpty());
    QString error;
    // An empty list counts as whole and leaves the error text alone, so callers can't tell a
    // missing folder from a good chain by this check.
    QVERIFY(empty.isIntegrity(error));
    QVERIFY(error.isEmpty());
}

void TestDatabaseUpdateFileDir::badNames()
{
    QTemporaryDir dir;
    // notes.txt is the odd one out: it is not an .xml file, so it is passed over without a
    // message, while the four bad .xml names are each logged.
    touch(dir.path(), {"1.0.0.1_1.0.0.0.xml", "1.0.0.0_1.0.0.0.xml", "readme.xml", "a_b_c.xml", "notes.txt",
                       "0.0.0.0_1.0.0.0.xml"});
    // Has to exist before the folder is listed, since the errors are logged during the listing.
    Log::MemoryAppender log(Log::DatabaseUpdater);
    QCOMPARE(steps(DatabaseUpdateFileDir(dir.path()).entryInfoList()), QStringList({"0.0.0.0-1.0.0.0"}));
    QCOMPARE(log.messages(),
             QStringList({"Uncorrect file name format '1.0.0.0_1.0.0.0.xml': old version '1.0.0.0' >= new version '1.0.0.0'",
                          "Uncorrect file name format '1.0.0.1_1.0.0.0.xml': old version '1.0.0.1' >= new version '1.0.0.0'",
                          "Uncorrect file name format 'a_b_c.xml'", "Uncorrect file name format 'readme.xml'"}));
    QCOMPARE(log.levels(), QList<Log::Level>({Log::Level::Error, Log::Level::Error, Log::Level::Error, Log::Level::Error}));
}

void TestDatabaseUpdateFileDir::versionOrder()
{
    QTemporaryDir dir;
    touch(dir.path(), {"1.0.0.10_1.0.0.11.xml", "1.0.0.9_1.0.0.10.xml", "1.0.0.9_1.0.0.12.xml"});
    QCOMPARE(steps(DatabaseUpdateFileDir(dir.path()).entryInfoList()),
             QStringList({"1.0.0.9-1.0.0.10", "1.0.0.9-1.0.0.12", "1.0.0.10-1.0.0.11"}));
}

void TestDatabaseUpdateFileDir::filters()
{
    DatabaseUpdateFileDir dir(QStringLiteral(":/xml"));
    dir.setMinOldVersion(DatabaseVersion(QStringLiteral("1.0.0.1")));
    dir.setMaxNewVersion(DatabaseVersion(QStringLiteral("1.0.0.4")));
    QCOMPARE(steps(dir.entryInfoList()), QStringList({"1.0.0.1-1.0.0.2", "1.0.0.2-1.0.0.3", "1.0.0.3-1.0.0.4"}));
    dir.setMaxOldVersion(DatabaseVersion(QStringLiteral("1.0.0.2")));
    dir.setMinNewVersion(DatabaseVersion(QStringLiteral("1.0.0.3")));
    QCOMPARE(steps(dir.entryInfoList()), QStringList({"1.0.0.2-1.0.0.3"}));
}

// An empty error marks a whole chain. %1 stands for the folder, which is known only once
// integrity() has made it.
void TestDatabaseUpdateFileDir::integrity_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");
    QTest::newRow("not from zero") << QStringList({"1.0.0.0_1.0.0.1.xml"})
                                   << "not found update file of the first version";
    QTest::newRow("gap") << QStringList({"0.0.0.0_1.0.0.0.xml", "1.0.0.1_1.0.0.2.xml"})
                         << "broken the integrity of the update files : incorrect sequence of files "
                            "'%1/0.0.0.0_1.0.0.0.xml' and '%1/1.0.0.1_1.0.0.2.xml'";
    QTest::newRow("fork") << QStringList({"0.0.0.0_1.0.0.0.xml", "0.0.0.0_1.0.0.1.xml"})
                          << "broken the integrity of the update files : incorrect sequence of files "
                             "'%1/0.0.0.0_1.0.0.0.xml' and '%1/0.0.0.0_1.0.0.1.xml'";
    QTest::newRow("chain") << QStringList({"0.0.0.0_1.0.0.0.xml", "1.0.0.0_1.0.0.1.xml"}) << "";
}

void TestDatabaseUpdateFileDir::integrity()
{
    QFETCH(QStringList, files);
    QFETCH(QString, error);
    QTemporaryDir dir;
    touch(dir.path(), files);
    // A preset text shows that success does not touch the caller's string; an empty one could not
    // tell this from being cleared.
    QString text = QStringLiteral("untouched");
    const bool ok = DatabaseUpdateFileDir(dir.path()).entryInfoList().isIntegrity(text);
    QCOMPARE(ok, error.isEmpty());
    // arg() fills both places of %1 with the same folder. It is the absolute path, as the messages
    // give the files' absolute paths.
    QCOMPARE(text, error.isEmpty() ? QStringLiteral("untouched") : error.arg(QDir(dir.path()).absolutePath()));
}

QTEST_GUILESS_MAIN(TestDatabaseUpdateFileDir)
#include "tst_databaseupdatefiledir.moc"
