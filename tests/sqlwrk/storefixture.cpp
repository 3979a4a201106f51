/*
 * Gives each test a throwaway SQLite store and a side door to its files. DatabaseUpdater makes the
 * databases once per process in a static temporary directory, and later stores start from copies
 * of them. StoreCase::open() copies the files, creates a store from the plug-in and connects it,
 * in that order; close() takes the store down again. The statement helpers go round the store:
 * each call opens a short-lived connection of its own through withConnection().
 */
#include "storefixture.h"

#include "databaseupdater.h"
#include "pluginsmanager.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace StoreFixture {

namespace {

const QStringList DatabaseNames = {QStringLiteral("users"), QStringLiteral("command"),
                                   QStringLiteral("base"), QStringLiteral("static")};

// Runs `work` on a connection of its own to the file, removed again afterwards.
template <typename Work>
auto withConnection(const QString &path, Work work)
{
    // Each instantiation of the template has its own counter, so exec() and rows() can both arrive
    // at "fixture_1". That works because a call removes its connection before it returns.
    static int counter = 0;
    const QString name = QStringLiteral("fixture_%1").arg(++counter);
    // The inner lambda ends the life of `db` before removeDatabase() runs; Qt warns that a
    // connection is still in use while a QSqlDatabase copy exists.
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        auto r = work(db);
        db.close();
        return r;
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

QSharedPointer<QObject> loadedPlugin()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    if (manager->plugins().isEmpty()) {
        manager->setSearchDeep(1);
        manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        manager->loadPlugins();
    }
    return manager->plugin(QStringLiteral("database"));
}

AbstractDb *newStore()
{
    const QSharedPointer<QObject> plugin = loadedPlugin();
    if (!plugin)
        return nullptr;
    // newInstance() makes a fresh object for each call, owned by the caller; the result is null if
    // the object is no AbstractDb.
    return qobject_cast<AbstractDb *>(plugin->metaObject()->newInstance());
}

bool createDatabases(const QString &root, QString &error)
{
    // Set only after a successful build, `ready` lets a later call try again after a failure.
    static QTemporaryDir made;
    static bool ready = false;
    if (!ready) {
        DatabaseTools::DatabaseUpdater updater;
        const QString dir = made.path() + QStringLiteral("/databases");
        QDir().mkpath(dir);
        if (!updater.initialize(dir, QStringLiteral(":/xml"), made.path() + QStringLiteral("/backup"))) {
            error = updater.lastTextError();
            return false;
        }
        ready = true;
    }
    const QString target = root + QStringLiteral("/databases");
    QDir().mkpath(target);
    for (const QString &name : DatabaseNames) {
        const QString file = QStringLiteral("/%1.dat").arg(name);
        // QFile::copy() never overwrites, so a second call with the same root fails.
        if (!QFile::copy(made.path() + QStringLiteral("/databases") + file, target + file)) {
            error = QStringLiteral("cannot copy %1").arg(name);
            return false;
        }
    }
    return true;
}

// Returns an empty string on success. It stops at the first failing statement, and those before it
// stay applied.
QString exec(const QString &path, const QStringList &statements)
{
    return withConnection(path, [&](QSqlDatabase &db) {
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                return statement + QStringLiteral(": ") + query.lastError().text();
        }
        return QString();
    });
}

bool execBound(const QString &path, const QString &statement, const QVariantList &values)
{
    return withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    });
}

// A failing query gives the same empty list as one without rows.
QList<QVariantList> rows(const QString &path, const QString &queryText, const QVariantList &values)
{
    return withConnection(path, [&](QSqlDatabase &db) {
        QList<QVariantList> result;
        QSqlQuery query(db);
        query.prepare(queryText);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    });
}

QVariant value(const QString &path, const QString &query, const QVariantList &values)
{
    const QList<QVariantList> found = rows(path, query, values);
    return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
}

// Cuts a leading "[...]" line: in "[f]\nNot found" the "]\n" is at 2, so the text from 4 on
// remains.
QStringList texts(const QStringList &messages)
{
    QStringList result;
    for (const QString &message : messages) {
        const int cut = message.startsWith(QLatin1Char('[')) ? message.indexOf(QStringLiteral("]\n")) : -1;
        result << (cut < 0 ? message : message.mid(cut + 2));
    }
    return result;
}

StoreCase::~StoreCase()
{
    close();
}

// If connectDB() fails, m_store stays set and the destructor releases it.
bool StoreCase::open(QString &error)
{
    if (!createDatabases(m_root.path(), error))
        return false;
    m_store = newStore();
    if (!m_store) {
        error = QStringLiteral("the database plug-in did not load");
        return false;
    }
    if (!m_store->connectDB(folder())) {
        error = QStringLiteral("connectDB failed");
        return false;
    }
    return true;
}

void StoreCase::close()
{
    if (m_store) {
        m_store->disconnectDB();
        delete m_store;
        m_store = nullptr;
    }
}

} // namespace StoreFixture
