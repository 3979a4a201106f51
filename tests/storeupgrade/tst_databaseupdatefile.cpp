// Reading update files: the rules of the compiled-in chain, and the reader's error texts.
#include "databaseupdatefile.h"
#include "databaseupdatefiledir.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseTools;

namespace {

// Gives the path, or an empty string when the file can't be opened or was written short. The name
// is fixed, so a second call with the same folder replaces the first file.
QString write(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("0.0.0.0_1.0.0.0.xml"));
    QFile file(path);
    // The file is closed by its destructor on return, so the content is on disk before a reader
    // opens the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

DatabaseUpdateFileInfo infoOf(const QString& path)
{
    return DatabaseUpdateFileInfo(path, DatabaseVersion(QStringLiteral("0.0.0.0")), DatabaseVersion(QStringLiteral("1.0.0.0")));
}

} // namespace

// The tests share no state; each one makes its own reader and, where needed, its own folder.
class TestDatabaseUpdateFile : public QObject
{
    Q_OBJECT

private slots:
    void compiledFiles();
    void lastStepRules();
    void readingRules();
    void errors_data();
    void errors();
    void unreadable();
};

// Applies to every file of the chain, so a new update file is held to these rules without a change
// here, unless it touches other databases than the two lists below allow.
void TestDatabaseUpdateFile::compiledFiles()
{
    for (const DatabaseUpdateFileInfo& info : DatabaseUpdateFileDir(QStringLiteral(":/xml")).entryInfoList()) {
        DatabaseUpdateFile file(info);
        QString error;
        // The second argument asks for the backup part too. Without it backupRules() would be
        // empty in any case and the check below would prove nothing.
        QVERIFY2(file.load(error, true), qPrintable(error));
        QVERIFY(!file.transferRules().isEmpty());
        QVERIFY(file.backupRules().isEmpty());
        const QStringList expected = info.oldVersion() == DatabaseVersion(QStringLiteral("0.0.0.0"))
            ? QStringList({"base"})
            : QStringList({"base", "static", "command", "users"});
        QCOMPARE(file.updatingDatabases(), expected);
        // Version rows are written as single-quoted text, never as a double-quoted identifier.
        for (const DatabaseCreateRule& rule : file.createRules()) {
            const QString versionRow = QStringLiteral("INSERT INTO [version] ([version]) VALUES ('%1')")
                                           .arg(info.newVersion().toString());
            // dmlSteps is a list, so contains() wants a whole step equal to this text. A
            // differently spaced statement or one with a semicolon added would fail, and so would
            // a database without its own version row.
            QVERIFY2(rule.dmlSteps.contains(versionRow), qPrintable(rule.name + " " + info.absolutePath()));
            // Covers each data statement of the rule, not just the version row.
            for (const QString& statement : rule.dmlSteps)
                QVERIFY(!statement.contains(QLatin1Char('"')));
        }
    }
}

// Pins which tables carry their rows into the current version. There is no rule for version,
// reports or the three code tables, so this step copies none of their rows.
void TestDatabaseUpdateFile::lastStepRules()
{
    DatabaseUpdateFile file(infoOf(QStringLiteral(":/xml/1.0.0.5_1.0.0.6.xml")));
    QString error;
    QVERIFY(file.load(error, false));
    QStringList tables;
    // One text per rule, such as "base>base.repay": the source database, the destination database
    // and the table filled there.
    for (const TransferRule& rule : file.transferRules())
        tables << rule.source + QLatin1Char('>') + rule.destination + QLatin1Char('.') + rule.destinationTable;
    // All 21 rules in the order of the file. A table added to the last step needs its line here at
    // the matching place.
    QCOMPARE(tables, QStringList({"base>base.payTransaction", "base>base.repay", "base>base.encashment",
                                  "base>base.cashbox", "base>base.toBoxOperation", "base>base.fiscalPayment",
                                  "static>static.provider", "static>static.prvUser", "static>static.prvGrp",
                                  "static>static.providerPaySchemas", "static>static.providerTags",
                                  "static>static.payFieldVariant", "static>static.payField", "static>static.rates",
                                  "static>static.commission", "static>static.logos", "static>static.providerGroup",
                                  "static>static.grouprel", "static>static.ranges", "command>command.commandQueue",
                                  "users>users.users"}));
}

// One document that uses each part of the format, with the oddities a reader must bear: a byte
// order mark, a root element of any name, comments, repeated DDL elements and an empty database.
void TestDatabaseUpdateFile::readingRules()
{
    QTemporaryDir dir;
    // The mark is joined on as bytes, because the raw string that follows holds plain text.
    const QString path = write(dir, QByteArray("\xEF\xBB\xBF") + R"(<?xml version="1.0" encoding="UTF-8"?>
<anything>
  <!-- comments carry no meaning -->
  <database name="a">
    <DDL><step><![CDATA[CREATE TABLE [t] (
    [x] INT)]]></step></DDL>
    <DDL><step><![CDATA[S2]]></step></DDL>
    <DML><step><![CDATA[S3]]></step>
      <step>
        <![CDATA[ S4 ]]>
      </step>
    </DML>
  </database>
  <database name="b"/>
  <transfer>
    <sourcedatabase name="a"><destinationdatabase name="b">
      <query destinationTable="t"><![CDATA[SELECT 1]]></query>
      <query destinationTable="u"><![CDATA[SELECT 2]]></query>
    </destinationdatabase></sourcedatabase>
  </transfer>
  <backup><database name="c"><query destinationTable="v"><![CDATA[SELECT 3]]></query></database></backup>
</anything>)");
    DatabaseUpdateFile file(infoOf(path));
    QString error;
    QVERIFY2(file.load(error, true), qPrintable(error));
    // a and b come from their database elements and c from the backup part. The transfer names a
    // and b again, which must not list them twice.
    QCOMPARE(file.updatingDatabases(), QStringList({"a", "b", "c"}));
    // Steps of both DDL elements end up in one list, in document order. The line break and the
    // indent within the first statement are kept.
    QCOMPARE(file.createRules().first().ddlSteps, QStringList({"CREATE TABLE [t] (\n    [x] INT)", "S2"}));
    // White space between the elements is no node; inside the CDATA section it is the statement's.
    QCOMPARE(file.createRules().first().dmlSteps, QStringList({"S3", " S4 "}));
    // A database element without children still makes a rule, with empty step lists.
    QVERIFY(file.createRules().at(1).ddlSteps.isEmpty());
    // Two queries under one pair of source and destination make two rules, so both share the
    // source a and the destination b.
    QCOMPARE(file.transferRules().size(), 2);
    QCOMPARE(file.transferRules().at(1).destinationTable, QStringLiteral("u"));
    QCOMPARE(file.transferRules().at(1).query, QStringLiteral("SELECT 2"));
    QCOMPARE(file.backupRules().size(), 1);
    // A backup names one database, which the reader enters as source and as destination.
    QCOMPARE(file.backupRules().first().source, QStringLiteral("c"));
    QCOMPARE(file.backupRules().first().destination, QStringLiteral("c"));
    // A second reading replaces the first; without the backup part its rules stay empty.
    QVERIFY(file.load(error, false));
    // Were the rules added to those of the first load, there would be 4.
    QCOMPARE(file.transferRules().size(), 2);
    QVERIFY(file.backupRules().isEmpty());
}

// Each row is a document with one mistake and the exact error text. The numbers in square brackets
// count from 1: in the second row the bad step is the 2nd, inside the 3rd database.
void TestDatabaseUpdateFile::errors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("no name") << QByteArray("<xml><database/></xml>") << "not found attribute 'name' into [1]<database>";
    QTest::newRow("comment instead of CDATA")
        << QByteArray("<xml><database name='a'/><database name='b'/><database name='c'><DDL>"
                      "<step><![CDATA[S]]></step><step><!-- x --><![CDATA[S]]></step></DDL></database></xml>")
        << "incorrect CDATA section into [2]<step> into [3]<database> [1]<DDL>";
    // The step holds the statement as plain text. The message for DML ends with "in file", unlike
    // the one for DDL above, and the comparison is exact.
    QTest::newRow("text in DML") << QByteArray("<xml><database name='a'><DML><step>S</step></DML></database></xml>")
                                 << "incorrect CDATA section into [1]<step> into [1]<database> [1]<DML> in file";
    // Messages from the transfer part name the element without its position.
    QTest::newRow("source without name") << QByteArray("<xml><transfer><sourcedatabase/></transfer></xml>")
                                         << "not found attribute 'name' into <sourcedatabase>";
    QTest::newRow("destination without name")
        << QByteArray("<xml><transfer><sourcedatabase name='a'><destinationdatabase/></sourcedatabase></transfer></xml>")
        << "not found attribute 'name' into <destinationdatabase>";
    QTest::newRow("query without table")
        << QByteArray("<xml><transfer><sourcedatabase name='a'><destinationdatabase name='b'><query/>"
                      "</destinationdatabase></sourcedatabase></transfer></xml>")
        << "not found attribute 'destinationTable' into <query>";
    // The table attribute is present here, so reading gets past that check and stops at the plain
    // text.
    QTest::newRow("query without CDATA")
        << QByteArray("<xml><transfer><sourcedatabase name='a'><destinationdatabase name='b'><query destinationTable='t'>"
                      "SELECT 1</query></destinationdatabase></sourcedatabase></transfer></xml>")
        << "is not CDATA section";
    // Needs the load with the backup part, which is why errors() passes true; the count starts
    // anew inside the backup element.
    QTest::newRow("backup database without name") << QByteArray("<xml><backup><database/></backup></xml>")
                                                  << "not found attribute 'name' into [1]<database>";
}

void TestDatabaseUpdateFile::errors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // The folder is declared first, so it outlives the reader and the file is still there when
    // load() opens it.
    DatabaseUpdateFile file(infoOf(write(dir, content)));
    QString text;
    QVERIFY(!file.load(text, true));
    QCOMPARE(text, error);
}

// Failures whose text ends with a message from the system or the XML parser. That part varies, so
// only the fixed beginning is compared.
void TestDatabaseUpdateFile::unreadable()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("1.0.0.0_1.0.0.1.xml"));
    QString text;
    QVERIFY(!DatabaseUpdateFile(infoOf(missing)).load(text, true));
    // The path is part of the fixed beginning, so the message must name the file that was asked
    // for.
    QVERIFY2(text.startsWith(QStringLiteral("error open file '%1': ").arg(missing)), qPrintable(text));
    QVERIFY(!DatabaseUpdateFile(infoOf(write(dir, "<xml><database></xml>"))).load(text, true));
    // The prefix is 23 characters long; a longer text means that the parser's own message follows
    // it.
    QVERIFY2(text.startsWith(QStringLiteral("error in XML document: ")) && text.size() > 23, qPrintable(text));
}

QTEST_GUILESS_MAIN(TestDatabaseUpdateFile)
#include "tst_databaseupdatefile.moc"
