// The schema that the update files build, read back from sqlite_master and PRAGMA table_info:
// the current version from an empty folder, and the earlier forms that later steps read.
#include "upgradefixture.h"

#include "databaseupdater.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using UpgradeFixture::rows;
using UpgradeFixture::value;

namespace {

// "name|type|notnull|default|pk" per column, in table order.
const QMap<QString, QStringList>& expectedTables()
{
    static const QMap<QString, QStringList> tables = {
        {"users", {"userId|INTEGER|1|0|1", "userName|VARCHAR(150)|0||0", "pointId|INTEGER|1|0|0",
                   "pointName|VARCHAR(100)|0||0", "dealerId|INTEGER|1|0|0", "dealerName|VARCHAR(100)|0||0",
                   "login|VARCHAR(32)|0||0", "password|VARCHAR(25)|0||0", "signType|CHAR(4)|1|'capi'|0",
                   "passPhrase|VARCHAR(255)|0||0", "privateKey|VARCHAR|0||0", "publicKey|VARCHAR|0||0",
                   "address|VARCHAR(255)|0||0", "currencyId|INTEGER|1|643|0", "overdraft|REAL|1|0|0",
                   "balance|REAL|1|0|0", "active|INTEGER|1|0|0", "hash|VARCHAR(32)|1||0", "lastLogin|DATETIME|0||0"}},
        {"commandQueue", {"id|char(36)|1||1", "params|VARCHAR(255)|0||0", "type|VARCHAR(255)|1||0",
                          "runOrder|INTEGER|1||0", "postDate|DATETIME|1||0", "stateUpdate|DATETIME|1||0",
                          "status|INTEGER|1|0|0", "who|varchar(32)|1||0", "whom|varchar(32)|1||0", "report|TEXT|0||0",
                          "reported|INTEGER|1|0|0", "resultCode|VARCHAR(32)|0||0"}},
        {"payTransaction", {"ptId|INTEGER|1||1", "stateId|VARCHAR(32)|1||0", "providerId|CHAR(4)|1||0",
                            "data|VARCHAR(2040)|1||0", "postDate|DATETIME|0||0", "toPay|REAL|1||0",
                            "commission|REAL|0|0|0", "dealerToPay|REAL|0||0", "dealerCommission|REAL|0||0",
                            "onlyCheck|INTEGER|1|0|0", "attributes|VARCHAR|0||0", "serverPtId|INTEGER|0|0|0",
                            "userId|INTEGER|1||2", "fatalError|INTEGER|1|1|0", "payResultCode|VARCHAR(32)|0||0",
                            "errorMsg|VARCHAR(255)|0||0", "stateUpdate|DATETIME|0||0", "hash|VARCHAR(40)|0||0",
                            "comment|VARCHAR(255)|0||0"}},
        // SQLite reports the standard type names upper-cased; the statement keeps "int".
        {"repay", {"ptId|INT|1||1", "userId|INT|1||2", "parentPtId|INT|1||0", "parentUserId|INT|1||0"}},
        {"reports", {"reportId|AUTOINC|1||1", "providerId|VARCHAR(4)|1||0", "providerName|VARCHAR(32)|0||0",
                     "type|VARCHAR(10)|1||0", "count|INT|0|0|0", "comission|DOUBLE|0|0|0", "bonus|DOUBLE|0|0|0",
                     "amount|DOUBLE|0|0|0", "date|DATE|1||0"}},
        {"cashbox", {"id|INTEGER|1||1", "amount|DOUBLE|1|0|0", "toBox|INT|1|1|0", "ptId|INTEGER|1||0",
                     "operationId|INTEGER|0||0", "encId|INTEGER|0||0", "userId|INT|1||0",
                     "postDate|DATETIME|1|CURRENT_TIMESTAMP|0", "balance|DOUBLE|1|0|0"}},
        {"encashment", {"ecId|INT|1||1", "amount|DOUBLE|1|0|0", "userId|INT|1||0", "inspector|VARCHAR|0||0",
                        "startCBop|INT|1||0", "endCBop|INT|1||0", "postDate|DATETIME|1|CURRENT_TIMESTAMP|0",
                        "serverEcId|INTEGER|0|0|0"}},
        {"toBoxOperation", {"id|INTEGER|1||1", "amount|DOUBLE|1|0|0", "userId|INT|1||0", "inspector|VARCHAR|0||0",
                            "postDate|DATETIME|1|CURRENT_TIMESTAMP|0", "serverId|INTEGER|0|0|0"}},
        {"fiscalPayment", {"ptId|INTEGER|1||1", "userId|INTEGER|1||2", "sessionNumber|INTEGER|1|0|0",
                           "documentNumber|INTEGER|1|0|0"}},
        {"provider", {"providerId|VARCHAR(4)|0||1", "name|VARCHAR(255)|0||0", "currencyId|INTEGER|0||0",
                      "minAmount|REAL|0|0|0", "maxAmount|REAL|0|0|0"}},
        {"prvUser", {"userId|INTEGER|1||1", "providerId|CHAR(4)|1||2", "active|INTEGER|0|0|0", "priority|INTEGER|0|0|0"}},
        {"prvGrp", {"providerId|CHAR(4)|1||1", "groupId|INTEGER|1||2"}},
        {"providerGroup", {"groupId|INTEGER|1||1", "name|VARCHAR(255)|1||0"}},
        {"grouprel", {"grouprelId|INTEGER|1||1", "groupId|INT|1||0", "parentGroupId|INT|0|0|0"}},
        {"payField", {"pfId|VARCHAR(32)|1||1", "providerId|VARCHAR(4)|1||2", "caption|VARCHAR(255)|1||0",
                      "required|INTEGER|1||0", "tabOrder|INTEGER|1||0", "default|VARCHAR(255)|0||0",
                      "regexp|VARCHAR(64)|0||0", "type|VARCHAR(32)|1||0", "minLength|INT|1||0",
                      "maxLength|INT|1||0", "format|VARCHAR(32)|0||0"}},
        {"payFieldVariant", {"pfId|VARCHAR(32)|1||1", "providerId|VARCHAR(4)|1||2", "key|VARCHAR(16)|1||3",
                             "value|VARCHAR(128)|1||0"}},
        {"providerPaySchemas", {"ppsId|INTEGER|1||1", "providerId|VARCHAR(4)|1||0", "paySchema|VARCHAR(32)|1||0",
                                "tabOrder|INT|0|0|0"}},
        {"providerTags", {"ptId|INTEGER|1||1", "providerId|VARCHAR(4)|1||0", "paySchema|VARCHAR(32)|0||0",
                          "flag|VARCHAR(128)|0||0"}},
        {"commission", {"providerId|VARCHAR(4)|1||1", "userId|INTEGER|0||2", "min|REAL|1||0", "percent|REAL|1||0",
                        "fix|REAL|0|0|0"}},
        {"rates", {"providerId|CHAR(4)|1||1", "userId|INTEGER|0||2", "provCurr|INTEGER|1||0", "provRate|REAL|1|1|0",
                   "dealerCurr|INTEGER|1||0", "dealerRate|REAL|1|1|0", "currForSend|INTEGER|0||0"}},
        {"ranges", {"rangeId|INT|1||1", "providerId|VARCHAR(4)|1||0", "fieldId|VARCHAR(32)|1||0",
                    "start|INT64|1||0", "end|INT64|1||0"}},
        {"logos", {"itemId|VARCHAR(4)|0||0", "isProvider|INTEGER|0||0", "url|TEXT|0||0", "hash|TEXT|0||0"}},
        {"requestResultCode", {"rrcId|VARCHAR(32)|0||1", "lang|VARCHAR(10)|0||2", "desc|VARCHAR(255)|1||0"}},
        {"paymentResultCode", {"prcId|VARCHAR(32)|0||1", "lang|VARCHAR(10)|0||2", "desc|VARCHAR(255)|1||0"}},
        {"payTransactionState", {"stateId|VARCHAR(32)|1||1", "lang|VARCHAR(10)|0||2",
                                 "description|VARCHAR(128)|1||0"}},
        {"version", {"version|VARCHAR(255)|0||0"}},
    };
    return tables;
}

// Keys are file names without ".dat". Each table named here needs an entry in expectedTables():
// value() gives an empty list for an unknown name, which is also what tableInfo() gives for an
// absent table, so the comparison in currentTables() would say nothing.
const QMap<QString, QStringList>& expectedDatabases()
{
    // "version" is listed under all four databases but has one entry in expectedTables(), so the
    // four copies must have the same form.
    static const QMap<QString, QStringList> databases = {
        {"users", {"users", "version"}},
        {"command", {"commandQueue", "version"}},
        {"base", {"payTransaction", "repay", "reports", "cashbox", "encashment", "toBoxOperation", "fiscalPayment",
                  "version"}},
        {"static", {"provider", "prvUser", "prvGrp", "providerGroup", "grouprel", "payField", "payFieldVariant",
                    "providerPaySchemas", "providerTags", "commission", "rates", "ranges", "logos",
                    "requestResultCode", "paymentResultCode", "payTransactionState", "version"}},
    };
    return databases;
}

// Tables whose key is a rowid alias carry no automatic index.
const QStringList RowidTables = {"users", "cashbox", "toBoxOperation", "providerGroup", "grouprel",
                                 "providerPaySchemas", "providerTags", "logos", "version"};

QStringList tableInfo(const QString& path, const QString& table)
{
    QStringList columns;
    for (const QVariantList& row : rows(path, QStringLiteral("PRAGMA table_info([%1])").arg(table))) {
        columns << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(row.at(1).toString(), row.at(2).toString(), row.at(3).toString(),
                            row.at(4).isNull() ? QString() : row.at(4).toString(), row.at(5).toString());
    }
    return columns;
}

// Names of one kind of schema object, sorted by SQLite. sqlite_sequence is left out because SQLite
// creates it by itself for AUTOINCREMENT keys, so it would turn up beside the tables that the
// expected lists name.
QStringList objects(const QString& path, const QString& type)
{
    QStringList names;
    for (const QVariantList& row :
         rows(path, QStringLiteral("SELECT [name] FROM sqlite_master WHERE [type] = '%1' AND [name] <> 'sqlite_sequence' "
                                   "ORDER BY [name]").arg(type)))
        names << row.first().toString();
    return names;
}

// Takes its list by value, so the shared expected lists keep their order. The sort is
// case-sensitive by character code, which for these ASCII names agrees with the ORDER BY in
// objects().
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The tests of the current schema share one set of databases, built once in initTestCase(). Qt
// Test runs the slots in the order of declaration, and constraints() leaves rows behind, so it has
// to stay after currentObjects(), which expects empty tables.
class TestDatabaseSchema : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots; when it fails, Qt Test skips them, so they may rely on the
    // four files being there.
    void initTestCase();
    void currentTables_data();
    void currentTables();
    void currentObjects_data();
    void currentObjects();
    void statementTexts();
    void codeTables();
    // Writes to the shared databases. A new test that counts rows in base, users or static belongs
    // above this one.
    void constraints();
    // Independent of the shared databases: each row builds its own folder, so its place among the
    // slots does not matter.
    void earlierForms_data();
    void earlierForms();

private:
    // Removed with its content when the test object is destroyed; holds both the databases and the
    // backup folder.
    QTemporaryDir m_dir;
    // Empty until initTestCase() sets it; the other tests add "/name.dat" to it.
    QString m_dbDir;
};

// Runs the whole chain of compiled-in update files once. The result is the input of every test up
// to constraints().
void TestDatabaseSchema::initTestCase()
{
    UpgradeFixture::startCapturingWarnings();
    QVERIFY(m_dir.isValid());
    // Nothing here creates this sub-folder, so the updater starts with no database file at all and
    // has to take each step from the first version on.
    m_dbDir = m_dir.filePath(QStringLiteral("databases"));
    DatabaseTools::DatabaseUpdater updater;
    QVERIFY2(updater.initialize(m_dbDir, QStringLiteral(":/xml"), m_dir.filePath(QStringLiteral("backup"))),
             qPrintable(updater.lastTextError()));
    // The list is exact, so a missing database fails here and so does any extra file left beside
    // the four, such as a journal.
    QCOMPARE(sorted(QDir(m_dbDir).entryList(QDir::Files)),
             QStringList({"base.dat", "command.dat", "static.dat", "users.dat"}));
}

// One row per database and table, 29 in all: 2 for users, 2 for command, 8 for base and 17 for
// static. The database name in the row's tag keeps the four version tables apart, as in
// "base.version".
void TestDatabaseSchema::currentTables_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    for (auto it = expectedDatabases().cbegin(); it != expectedDatabases().cend(); ++it) {
        for (const QString& table : it.value())
            QTest::newRow(qPrintable(it.key() + QLatin1Char('.') + table)) << it.key() << table;
    }
}

void TestDatabaseSchema::currentTables()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    const QString path = m_dbDir + QStringLiteral("/%1.dat").arg(database);
    // The lists are compared in order, so a column that moved fails just like one that changed its
    // type, default or place in the key.
    QCOMPARE(tableInfo(path, table), expectedTables().value(table));
}

void TestDatabaseSchema::currentObjects_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& name : expectedDatabases().keys())
        QTest::newRow(qPrintable(name)) << name;
}

// Complements currentTables(): that test looks up known names and would not notice a surplus
// table, while this one compares the full list of objects in each file.
void TestDatabaseSchema::currentObjects()
{
    QFETCH(QString, database);
    const QString path = m_dbDir + QStringLiteral("/%1.dat").arg(database);
    const QStringList tables = expectedDatabases().value(database);
    QCOMPARE(objects(path, QStringLiteral("table")), sorted(tables));
    QStringList indexes;
    for (const QString& table : tables) {
        // A key that is not a rowid alias makes SQLite create an index named after the table. For
        // command this leaves sqlite_autoindex_commandQueue_1 alone, since version is in
        // RowidTables. encashment is not in that list: its key is declared INT, and only the exact
        // type INTEGER makes an alias.
        if (!RowidTables.contains(table))
            indexes << QStringLiteral("sqlite_autoindex_%1_1").arg(table);
    }
    // An index made by an explicit CREATE INDEX would appear here as well and fail the comparison.
    QCOMPARE(objects(path, QStringLiteral("index")), sorted(indexes));
    QVERIFY(objects(path, QStringLiteral("trigger")).isEmpty());
    QVERIFY(objects(path, QStringLiteral("view")).isEmpty());
    // The whole result is compared, so a second row left over from an earlier step fails too, not
    // just a wrong number.
    QCOMPARE(rows(path, QStringLiteral("SELECT [version] FROM [version]")), QList<QVariantList>({{"1.0.0.6"}}));
    // static is left out because the update files fill its code tables; codeTables() checks those
    // counts. The version table is skipped below since it holds its one row.
    if (database != QLatin1String("static")) {
        for (const QString& table : tables) {
            if (table != QLatin1String("version"))
                QCOMPARE(value(path, QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt(), 0);
        }
    }
}

// The forms that the table information does not show: bracketed names, lower-case types, the
// named key constraints.
void TestDatabaseSchema::statementTexts()
{
    const QString base = m_dbDir + QStringLiteral("/base.dat");
    const QString command = m_dbDir + QStringLiteral("/command.dat");
    // Reads the CREATE statement as SQLite stored it. The name alone is enough to find it, because
    // the automatic indexes have names of their own.
    const auto sql = [](const QString& path, const QString& table) {
        return value(path, QStringLiteral("SELECT [sql] FROM sqlite_master WHERE [name] = '%1'").arg(table)).toString();
    };
    // contains() is case-sensitive, so this tells the "int" of the statement from the "INT" that
    // expectedTables() holds for the same column.
    QVERIFY(sql(base, "repay").contains("[ptId] int NOT NULL"));
    // The constraint bears the same name that SQLite gives the automatic index, the one
    // currentObjects() expects for repay.
    QVERIFY(sql(base, "repay").contains("CONSTRAINT [sqlite_autoindex_repay_1] PRIMARY KEY ([ptId], [userId])"));
    // The line break, the four spaces and the missing brackets are part of the expected text, so
    // reformatting this column in the update files breaks the test even though the table works the
    // same.
    QVERIFY(sql(base, "encashment").contains("\n    serverEcId INTEGER DEFAULT 0"));
    QVERIFY(sql(base, "encashment").contains("[ecId] INT NOT NULL PRIMARY KEY"));
    QVERIFY(sql(base, "toBoxOperation").contains(" serverId INTEGER DEFAULT 0"));
    QVERIFY(sql(base, "payTransaction").contains("[providerId] CHAR(4) NOT NULL ON CONFLICT ROLLBACK"));
    QVERIFY(sql(command, "commandQueue").contains("[id] char(36) NOT NULL"));
    QVERIFY(sql(command, "commandQueue").contains("[whom] varchar(32) NOT NULL"));
}

void TestDatabaseSchema::codeTables()
{
    const QString path = m_dbDir + QStringLiteral("/static.dat");
    // These are rows, not codes: the key is the code plus the language. 32 rows are 16 codes in
    // "ru" and "en", so OFFSET 16 below lands on the first "en" row.
    QCOMPARE(value(path, "SELECT COUNT(*) FROM [requestResultCode]").toInt(), 32);
    QCOMPARE(value(path, "SELECT COUNT(*) FROM [paymentResultCode]").toInt(), 20);
    QCOMPARE(value(path, "SELECT COUNT(*) FROM [payTransactionState]").toInt(), 28);
    // The catalogue itself starts empty; the update files bring rows for the code tables but no
    // providers.
    QCOMPARE(value(path, "SELECT COUNT(*) FROM [provider]").toInt(), 0);
    // "ru" rows of every code first, then "en" rows; states code by code.
    QCOMPARE(rows(path, "SELECT [rrcId], [lang], [desc] FROM [requestResultCode] ORDER BY rowid LIMIT 1 OFFSET 16"),
             QList<QVariantList>({{"Success", "en", "The request was successfully processed XML gateway"}}));
    QCOMPARE(value(path, "SELECT [desc] FROM [requestResultCode] WHERE [rrcId] = 'EdsError' AND [lang] = 'ru'").toString(),
             QString::fromUtf8("Ошибка ЭЦП"));
    QCOMPARE(value(path, "SELECT [desc] FROM [paymentResultCode] WHERE [prcId] = 'PaymentNotCheck' AND [lang] = 'ru'")
                 .toString(),
             QString::fromUtf8("Оплата платежа невозможна, т.к. не выполнен шаг проверки"));
    // The text keys leave the hidden rowid to follow the order of insertion. Two languages of
    // PsInputData come before the first row of PsPrepared, which shows the order by code, unlike
    // requestResultCode.
    QCOMPARE(rows(path, "SELECT [stateId], [lang] FROM [payTransactionState] ORDER BY rowid LIMIT 3"),
             QList<QVariantList>({{"PsInputData", "ru"}, {"PsInputData", "en"}, {"PsPrepared", "ru"}}));
    QCOMPARE(value(path, "SELECT [description] FROM [payTransactionState] WHERE [stateId] = 'PsNone' AND [lang] = 'en'")
                 .toString(),
             QStringLiteral("Unknown state payment"));
}

// exec() gives an empty string on success and an error text otherwise, so a comparison with
// QString() expects the statements to work and !isEmpty() expects a refusal. The steps build on
// each other's rows, so their order counts.
void TestDatabaseSchema::constraints()
{
    const QString base = m_dbDir + QStringLiteral("/base.dat");
    const QString stat = m_dbDir + QStringLiteral("/static.dat");
    const QString users = m_dbDir + QStringLiteral("/users.dat");
    // Neither key generates a value.
    QVERIFY(!UpgradeFixture::exec(base, {"INSERT INTO [reports] ([providerId], [type], [date]) VALUES ('1', 't', '2026-01-01')"}).isEmpty());
    // ecId is left out. Being INT and not INTEGER it is an ordinary column, so it becomes NULL and
    // NOT NULL refuses the row.
    QVERIFY(!UpgradeFixture::exec(base, {"INSERT INTO [encashment] ([userId], [startCBop], [endCBop]) VALUES (1, 1, 2)"}).isEmpty());
    // Here the id is an INTEGER key, so SQLite supplies it. The other NOT NULL columns left out,
    // such as amount and postDate, have defaults.
    QCOMPARE(UpgradeFixture::exec(base, {"INSERT INTO [cashbox] ([ptId], [userId]) VALUES (0, 1)",
                                         "INSERT INTO [toBoxOperation] ([userId]) VALUES (1)"}), QString());
    // userId is declared with the default 0, but as a rowid alias it gets a generated number
    // instead. Were the default used, the second insert would clash with the first.
    QCOMPARE(UpgradeFixture::exec(users, {"INSERT INTO [users] ([hash]) VALUES ('h1')",
                                          "INSERT INTO [users] ([hash]) VALUES ('h2')"}), QString());
    // The table was empty before, so the two rows got 1 and 2.
    QCOMPARE(value(users, "SELECT MAX([userId]) FROM [users]").toInt(), 2);
    // A NULL in these columns rolls the whole transaction back.
    const QString rolledBack = UpgradeFixture::exec(base, {
        "BEGIN", "INSERT INTO [repay] VALUES (1, 1, 2, 2)",
        "INSERT INTO [payTransaction] ([ptId], [stateId], [providerId], [data], [toPay], [userId]) "
        "VALUES (1, 'PsOk', NULL, '<f/>', 1, 1)"});
    QVERIFY(!rolledBack.isEmpty());
    // The repay row was valid and came before the failing statement. It is gone because ON
    // CONFLICT ROLLBACK on providerId ends the transaction opened by BEGIN, not just the one
    // statement.
    QCOMPARE(value(base, "SELECT COUNT(*) FROM [repay]").toInt(), 0);
    // The same for payField, where the NULL is in minLength and the logos row is the valid one
    // that must vanish.
    QVERIFY(!UpgradeFixture::exec(stat, {"BEGIN", "INSERT INTO [logos] VALUES ('1', 1, 'u', 'h')",
        "INSERT INTO [payField] ([pfId], [providerId], [caption], [required], [tabOrder], [type], [minLength], "
        "[maxLength]) VALUES ('f', '1', 'c', 1, 1, 't', NULL, 5)"}).isEmpty());
    // Has to come before the inserts below, which put two rows into logos for good.
    QCOMPARE(value(stat, "SELECT COUNT(*) FROM [logos]").toInt(), 0);
    // Keys: logos takes duplicates, fields and variants do not.
    QCOMPARE(UpgradeFixture::exec(stat, {"INSERT INTO [logos] VALUES ('1', 1, 'u', 'h')",
                                         "INSERT INTO [logos] VALUES ('1', 1, 'u', 'h')"}), QString());
    // The columns not named here, default, regexp and format, accept NULL. minLength is 0, which
    // is a value and passes where the NULL above did not.
    const QString field = "INSERT INTO [payField] ([pfId], [providerId], [caption], [required], [tabOrder], [type], "
                          "[minLength], [maxLength]) VALUES ('f', '1', 'c', 1, 1, 't', 0, 5)";
    QCOMPARE(UpgradeFixture::exec(stat, {field}), QString());
    // The same pfId and providerId again: the pair is the key, so the repeat is refused.
    QVERIFY(!UpgradeFixture::exec(stat, {field}).isEmpty());
    // Values go by table order: pfId, providerId, key, value. The first three form the key, so a
    // field may have several variants as long as "key" differs.
    const QString variant = "INSERT INTO [payFieldVariant] VALUES ('f', '1', 'k', 'v')";
    QCOMPARE(UpgradeFixture::exec(stat, {variant}), QString());
    QVERIFY(!UpgradeFixture::exec(stat, {variant}).isEmpty());
}

// Each row names the version at which the upgrade stops, the database file, the table and its
// columns at that point. An empty column list states that the table must not be there.
void TestDatabaseSchema::earlierForms_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    const QStringList command = {"commandType|VARCHAR(16)|1||1", "description|VARCHAR(255)|1||0"};
    const QStringList foreignStatus = {"fsId|INTEGER|1||1", "pointId|INTEGER|1||0", "userId|INTEGER|1||0",
                                       "tranId|INTEGER|1||0", "tranServId|INTEGER|0||0", "status|VARCHAR(32)|0||0",
                                       "desc|VARCHAR(255)|0||0", "stateUpdate|DATETIME|0||0"};
    const QStringList hwstatus = {"hwid|VARCHAR(32)|1||1", "error|VARCHAR(32)|1||0", "ready|BOOL|1||0",
                                  "description|VARCHAR(255)|0||0", "version|VARCHAR(32)|0||0",
                                  "stateUpdate|DATETIME|0||0"};
    const QStringList pin = {"ppnId|INTEGER|1||1", "providerId|char(4)|1||0", "nominals|VARCHAR(255)|0||0",
                             "state|VARCHAR(32)|1|'undefine'|0", "stateUpdate|DATETIME|1|CURRENT_TIMESTAMP|0",
                             "userId|INTEGER|0||0"};
    QTest::newRow("1.0.0.0 command") << "1.0.0.0" << "base" << "command" << command;
    QTest::newRow("1.0.0.0 users") << "1.0.0.0" << "base" << "users" << expectedTables().value("users");
    QTest::newRow("1.0.0.1 command") << "1.0.0.1" << "command" << "command" << command;
    QTest::newRow("1.0.0.5 foreignStatus") << "1.0.0.5" << "command" << "foreignStatus" << foreignStatus;
    QTest::newRow("1.0.0.5 hwstatus") << "1.0.0.5" << "command" << "hwstatus" << hwstatus;
    QTest::newRow("1.0.0.5 pinProviderNominal") << "1.0.0.5" << "base" << "pinProviderNominal" << pin;
    // The lists are joined in table order, so parentId has to be the last column at this version;
    // the rest equals the current table.
    QTest::newRow("1.0.0.2 payTransaction") << "1.0.0.2" << "base" << "payTransaction"
                                            << (expectedTables().value("payTransaction")
                                                + QStringList({"parentId|INTEGER|1|0|0"}));
    // Two balances, paymentBalance and transferBalance, stand where the current table has one
    // balance at the end, and encId is not there yet.
    QTest::newRow("1.0.0.4 cashbox") << "1.0.0.4" << "base" << "cashbox"
        << QStringList({"id|INTEGER|1||1", "amount|DOUBLE|1|0|0", "toBox|INT|1|1|0", "ptId|INTEGER|1||0",
                        "operationId|INTEGER|0||0", "userId|INT|1||0", "postDate|DATETIME|1|CURRENT_TIMESTAMP|0",
                        "paymentBalance|DOUBLE|1|0|0", "transferBalance|DOUBLE|1|0|0"});
    // Differs from the current form by isCloseSession in third place and by the lack of
    // serverEcId.
    QTest::newRow("1.0.0.4 encashment") << "1.0.0.4" << "base" << "encashment"
        << QStringList({"ecId|INT|1||1", "amount|DOUBLE|1|0|0", "isCloseSession|INT|1|0|0", "userId|INT|1||0",
                        "inspector|VARCHAR|0||0", "startCBop|INT|1||0", "endCBop|INT|1||0",
                        "postDate|DATETIME|1|CURRENT_TIMESTAMP|0"});
    // Has forTransfer, which the current table lacks, and no serverId yet.
    QTest::newRow("1.0.0.4 toBoxOperation") << "1.0.0.4" << "base" << "toBoxOperation"
        << QStringList({"id|INTEGER|1||1", "amount|DOUBLE|1|0|0", "userId|INT|1||0", "inspector|VARCHAR|0||0",
                        "forTransfer|INT|1|1|0", "postDate|DATETIME|1|CURRENT_TIMESTAMP|0"});
    QTest::newRow("1.0.0.5 cashbox") << "1.0.0.5" << "base" << "cashbox" << expectedTables().value("cashbox");
    // The one row for which no file may exist; earlierForms() returns before it uses the empty
    // column list.
    QTest::newRow("1.0.0.0 no static") << "1.0.0.0" << "static" << "provider" << QStringList();
    // Here the file exists and the empty list means that provider is no longer in base after the
    // step to 1.0.0.1.
    QTest::newRow("1.0.0.1 base catalogue gone") << "1.0.0.1" << "base" << "provider" << QStringList();
    QTest::newRow("1.0.0.1 static code table") << "1.0.0.1" << "static" << "requestResultCode"
                                               << expectedTables().value("requestResultCode");
    QTest::newRow("1.0.0.3 repay") << "1.0.0.3" << "base" << "repay" << expectedTables().value("repay");
    QTest::newRow("1.0.0.3 no cashbox") << "1.0.0.3" << "base" << "cashbox" << QStringList();
}

void TestDatabaseSchema::earlierForms()
{
    QFETCH(QString, version);
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    // A fresh folder per row, since each row stops the upgrade at its own version.
    QTemporaryDir dir;
    const QString dbDir = dir.filePath(QStringLiteral("databases"));
    QVERIFY(UpgradeFixture::createDatabases(dbDir, version, dir.path()));
    const QString path = dbDir + QStringLiteral("/%1.dat").arg(database);
    if (version == QLatin1String("1.0.0.0") && database != QLatin1String("base")) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    // Comes before the columns on purpose: once the version reads back, an empty column list can
    // only mean that the table is absent, not that the file could not be read.
    QCOMPARE(value(path, "SELECT [version] FROM [version]").toString(), version);
    QCOMPARE(tableInfo(path, table), columns);
}

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatabaseSchema)
#include "tst_databaseschema.moc"
