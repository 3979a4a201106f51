// The "database" plug-in as the loader hands it out, and its four connections to upgraded files.
#include "iplugin.h"
#include "memoryappender.h"
#include "pluginsmanager.h"
#include "storefixture.h"

#include <QDateTime>
#include <QFile>
#include <QPluginLoader>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace StoreFixture;

// Covers the way from loading the plug-in to closing its connections. Qt keeps the connection
// names "users", "command", "base" and "static" for the whole process, so tests that connect a
// store of their own also disconnect it; a name left behind would be visible to the next test.
// Databases are made in temporary folders, and several tests alter them before connecting to
// provoke one particular outcome.
class TestSqliteWrkConnection : public QObject
{
    Q_OBJECT

private slots:
    void pluginLoadsWithMetadataAndInterfaces();
    void connectLogsEveryDatabaseAndListsTables();
    void connectTwiceKeepsOneTableListPerFile();
    void connectMakesFilesOwnerOnly();
    void connectionsSyncTheFolderAfterEachCommit();
    void missingFileStopsConnecting_data();
    void missingFileStopsConnecting();
    void connectDeletesCommandsOlderThanThreeDays();
    void failedCleanUpFailsTheConnect();
    void disconnectWithoutConnectionSaysNothing();
};

void TestSqliteWrkConnection::pluginLoadsWithMetadataAndInterfaces()
{
    const QSharedPointer<QObject> plugin = loadedPlugin();
    QVERIFY(plugin);
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    // The manager finds the plug-in by the type and name in its metadata, "core" and "database";
    // the number 20 from pluginType() is a separate value.
    QVERIFY(manager->findWithType(QStringLiteral("core")).contains(QStringLiteral("database")));
    QCOMPARE(manager->plugin(QStringLiteral("database")).data(), plugin.data());

    QCOMPARE(QString::fromLatin1(plugin->metaObject()->className()), QStringLiteral("SqlPlugin"));
    QCOMPARE(plugin->objectName(), QStringLiteral("sqliteWrk"));
    // These casts succeed only if the plug-in class declares both interfaces to Qt's meta-object
    // system; inheriting from them is not enough.
    auto *db = qobject_cast<AbstractDb *>(plugin.data());
    auto *iface = qobject_cast<PluginsSystem::IPlugin *>(plugin.data());
    QVERIFY(db);
    QVERIFY(iface);
    // Asking by interface id must return the address of the IPlugin part, which can differ from
    // the address of the object itself under multiple inheritance. The comparison is therefore
    // with iface here and with plugin on the next line.
    QCOMPARE(plugin->qt_metacast("Velto.IPlugin"), static_cast<void *>(iface));
    QCOMPARE(plugin->qt_metacast("SqlPlugin"), static_cast<void *>(plugin.data()));
    QCOMPARE(iface->pluginName(), QStringLiteral("database"));
    QCOMPARE(iface->pluginType(), 20);
    QCOMPARE(db->getVersion(), QStringLiteral("v2.0.2.1"));
    QVERIFY(db->getTables().isEmpty());

    // The library's instance entry hands out the same object again.
    const QString file = QStringLiteral(VELTO_PLUGIN_DIR "/libplugin-database.so");
    QPluginLoader loader(file);
    // Qt reads the metadata from the library without creating the plug-in object: the interface id
    // stands under "IID", the plug-in's own JSON under "MetaData".
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral("Velto.IPlugin"));
    const QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
    QCOMPARE(meta.value(QStringLiteral("name")).toString(), QStringLiteral("database"));
    QCOMPARE(meta.value(QStringLiteral("type")).toString(), QStringLiteral("core"));
    QCOMPARE(loader.instance(), plugin.data());
}

void TestSqliteWrkConnection::connectLogsEveryDatabaseAndListsTables()
{
    QString error;
    QTemporaryDir root;
    QVERIFY2(createDatabases(root.path(), error), qPrintable(error));
    // Declared after root and so destroyed before it: the store is gone by the time the temporary
    // folder is removed.
    QScopedPointer<AbstractDb> db(newStore());
    QVERIFY(db);

    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(db->connectDB(root.path() + QStringLiteral("/databases")));
    const QStringList logged = texts(capture.messages());
    // The order of these lines is the order of connecting, which also decides what is left open
    // when a later file is missing.
    QCOMPARE(logged.mid(0, 4), QStringList({QStringLiteral("Success connect to database 'users'"),
                                            QStringLiteral("Success connect to database 'command'"),
                                            QStringLiteral("Success connect to database 'base'"),
                                            QStringLiteral("Success connect to database 'static'")}));
    const QStringList tables = db->getTables();
    // The fifth line repeats getTables() in the same order, each name in single quotes.
    QCOMPARE(logged.value(4), QStringLiteral("Existing tables: '%1'").arg(tables.join(QStringLiteral("', '"))));
    // Names are not merged across databases: each of the four has a version table, so the name
    // appears four times.
    QCOMPARE(tables.count(QStringLiteral("version")), 4);
    // The two tables of "users" lead the list because that database is connected first. They are
    // sorted here since their order within the database is not part of the check.
    QStringList first = tables.mid(0, 2);
    first.sort();
    QCOMPARE(first, QStringList({"users", "version"}));
    for (const char *table : {"commandQueue", "payTransaction", "provider", "prvUser", "logos"})
        QVERIFY2(tables.contains(QString::fromLatin1(table)), table);
    db->disconnectDB();
    // Disconnecting must remove the connection name from Qt's registry, not merely close the
    // database.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("static")));
}

void TestSqliteWrkConnection::connectTwiceKeepsOneTableListPerFile()
{
    StoreCase store;
    QString error;
    QVERIFY2(store.open(error), qPrintable(error));
    const QStringList first = store.store()->getTables();
    // A second connect without a disconnect in between has to rebuild the list. If it appended,
    // "version" would be counted eight times instead of four.
    QVERIFY(store.store()->connectDB(store.folder()));
    QCOMPARE(store.store()->getTables(), first);
}

void TestSqliteWrkConnection::connectMakesFilesOwnerOnly()
{
    QString error;
    QTemporaryDir root;
    QVERIFY2(createDatabases(root.path(), error), qPrintable(error));
    const QString folder = root.path() + QStringLiteral("/databases");
    const QStringList names = {"users", "command", "base", "static"};
    // Starts from files that group and others can read, and others can write, so the narrower
    // rights checked below must come from connectDB.
    for (const QString &name : names)
        QVERIFY(QFile::setPermissions(folder + "/" + name + ".dat",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::ReadOther | QFile::WriteOther));
    QScopedPointer<AbstractDb> db(newStore());
    QVERIFY(db->connectDB(folder));
    // On Unix, permissions() also reports the rights of the current user. As the owner of the
    // files, that user adds ReadUser and WriteUser to the expected set.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                         | QFile::WriteUser;
    for (const QString &name : names)
        QCOMPARE(QFile::permissions(folder + "/" + name + ".dat"), ownerOnly);
    db->disconnectDB();
}

// A commit survives a power cut only at SQLite's "EXTRA" (3) in the rollback-journal mode: the folder
// is synced once the journal is removed. Read back through the store's own four connections.
void TestSqliteWrkConnection::connectionsSyncTheFolderAfterEachCommit()
{
    StoreCase store;
    QString error;
    QVERIFY2(store.open(error), qPrintable(error));
    for (const char *name : {"users", "command", "base", "static"}) {
        // The synchronous setting belongs to a connection and is not stored in the database, so a
        // fresh connection would show its own default. The false argument keeps Qt from opening
        // the connection if it is closed.
        QSqlQuery pragma(QSqlDatabase::database(QString::fromLatin1(name), false));
        QVERIFY2(pragma.exec(QStringLiteral("PRAGMA synchronous")) && pragma.next(), name);
        QCOMPARE(pragma.value(0).toInt(), 3);
        QSqlQuery journal(QSqlDatabase::database(QString::fromLatin1(name), false));
        QVERIFY(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
        QCOMPARE(journal.value(0).toString(), QStringLiteral("delete"));
    }
}

// Files are connected in the order users, command, base, static, and the first missing one ends
// the attempt. Without "command", for instance, "users" stays open while the other three names are
// never left registered.
void TestSqliteWrkConnection::missingFileStopsConnecting_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("users") << "users" << QStringList() << QStringList({"users", "command", "base", "static"});
    QTest::newRow("command") << "command" << QStringList({"users"}) << QStringList({"command", "base", "static"});
    QTest::newRow("static") << "static" << QStringList({"users", "command", "base"}) << QStringList({"static"});
}

void TestSqliteWrkConnection::missingFileStopsConnecting()
{
    QFETCH(QString, missing);
    QFETCH(QStringList, open);
    QFETCH(QStringList, absent);
    QString error;
    QTemporaryDir root;
    QVERIFY2(createDatabases(root.path(), error), qPrintable(error));
    const QString folder = root.path() + QStringLiteral("/databases");
    const QString path = folder + "/" + missing + ".dat";
    QVERIFY(QFile::remove(path));

    QScopedPointer<AbstractDb> db(newStore());
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db->connectDB(folder));
    QCOMPARE(texts(capture.messages()).last(), QStringLiteral("database '%1' not found").arg(path));
    QCOMPARE(capture.levels().last(), Log::Level::Error);
    // Stays empty even with three databases open, as in the "static" row: the table list is filled
    // once all four are connected.
    QVERIFY(db->getTables().isEmpty());
    for (const QString &name : open)
        QVERIFY2(QSqlDatabase::database(name, false).isOpen(), qPrintable(name));
    for (const QString &name : absent)
        QVERIFY2(!QSqlDatabase::contains(name), qPrintable(name));
    // A failed connectDB does not undo what it had opened. Operators can be listed, added and read
    // while the rest of the store is unavailable.
    if (open.contains(QStringLiteral("users"))) {
        QStringList ids;
        QVERIFY(db->getRegisteredUserIds(ids));
        // Registering an operator, secrets and all, works on the open "users" connection.
        UserInfo user;
        user.userId = 4;
        user.password = QStringLiteral("pw");
        user.passPhrase = QStringLiteral("phrase");
        user.hash = QStringLiteral("abc");
        QVERIFY(db->addNewUser(user));
        UserInfo read;
        QVERIFY(db->getUserInfo(4, read));
        // Password and pass phrase have to come back exactly as given, whatever form the row holds
        // them in.
        QCOMPARE(read.password, user.password);
        QCOMPARE(read.passPhrase, user.passPhrase);
    }
    db->disconnectDB();
}

void TestSqliteWrkConnection::connectDeletesCommandsOlderThanThreeDays()
{
    QString error;
    QTemporaryDir root;
    QVERIFY2(createDatabases(root.path(), error), qPrintable(error));
    const QString command = root.path() + QStringLiteral("/databases/command.dat");
    // The age goes into postDate while stateUpdate is set to now, so the test fails if the
    // clean-up judges by the last state change.
    const QString insert = QStringLiteral(
        "INSERT INTO commandQueue (id, type, runOrder, postDate, stateUpdate, status, who, whom) "
        "VALUES (?, 'ProviderList', 1, datetime('now', 'localtime', ?), "
        "datetime('now', 'localtime'), ?, 'a', 'b')");
    QVERIFY(execBound(command, insert, {"old", "-4 days", 1}));
    // Status 3 next to the 1 of "old": age alone decides, and unfinished commands are deleted as
    // well as finished ones.
    QVERIFY(execBound(command, insert, {"older", "-4 days", 3}));
    QVERIFY(execBound(command, insert, {"recent", "-2 days", 1}));
    // One second past the limit by the time the store looks.
    QVERIFY(execBound(command, insert, {"edge", "-259201 seconds", 1}));

    QScopedPointer<AbstractDb> db(newStore());
    QVERIFY(db->connectDB(root.path() + QStringLiteral("/databases")));
    db->disconnectDB();
    QCOMPARE(rows(command, "SELECT id FROM commandQueue ORDER BY id"),
             QList<QVariantList>({{QStringLiteral("recent")}}));
}

void TestSqliteWrkConnection::failedCleanUpFailsTheConnect()
{
    QString error;
    QTemporaryDir root;
    QVERIFY2(createDatabases(root.path(), error), qPrintable(error));
    // Without its table the clean-up's DELETE cannot run, although the database itself opens
    // normally.
    QCOMPARE(exec(root.path() + QStringLiteral("/databases/command.dat"), {"DROP TABLE commandQueue"}), QString());
    QScopedPointer<AbstractDb> db(newStore());
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db->connectDB(root.path() + QStringLiteral("/databases")));
    QVERIFY(texts(capture.messages()).last().startsWith("Error delete command: \""));
    QVERIFY(texts(capture.messages()).last().contains("\"\nDELETE FROM commandQueue"));
    // The clean-up runs after all four connections are made and the tables are listed. A false
    // from connectDB can therefore leave everything open, and the caller still has to call
    // disconnectDB.
    for (const char *name : {"users", "command", "base", "static"})
        QVERIFY2(QSqlDatabase::database(QString::fromLatin1(name), false).isOpen(), name);
    QVERIFY(!db->getTables().isEmpty());
    db->disconnectDB();
}

void TestSqliteWrkConnection::disconnectWithoutConnectionSaysNothing()
{
    QScopedPointer<AbstractDb> db(newStore());
    Log::MemoryAppender capture(Log::SqlLogger);
    // Must be harmless on a store that never connected, so callers need not track whether
    // connectDB was ever reached.
    db->disconnectDB();
    QVERIFY(capture.messages().isEmpty());
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("users")));
}

QTEST_GUILESS_MAIN(TestSqliteWrkConnection)
#include "tst_sqlitewrkconnection.moc"
