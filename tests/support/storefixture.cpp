/*
 * Prepares a working store for a test and tears it down again. StoreCase::open() fills a temporary
 * folder with copies of databases that the upgrader built once per process, creates a store object
 * through the plug-in's meta-object and connects it to that folder; close() undoes the last two
 * steps. Plug-ins are loaded on first demand and shared by the whole process, while stores and
 * database files belong to one case. The remaining helpers damage and repair the ledger table and
 * shape expected texts.
 */
#include "storefixture.h"

#include "databaseupdater.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace StoreFixture {

namespace {

const QStringList DatabaseNames = {QStringLiteral("users"), QStringLiteral("command"),
                                   QStringLiteral("base"), QStringLiteral("static")};

} // namespace

QSharedPointer<QObject> loadedPlugin(const QString &name)
{
    // The static's initialiser runs once, on the first call, so the post routine is registered a
    // single time however often plug-ins are asked for. Qt runs it while the application object is
    // being destroyed.
    static const bool released = (qAddPostRoutine(releasePlugins), true);
    Q_UNUSED(released)
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    if (manager->plugins().isEmpty()) {
        manager->setSearchDeep(1);
        manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        manager->loadPlugins();
    }
    return manager->plugin(name);
}

void releasePlugins()
{
    InstanceHolder::instance()->clear();
    PluginsSystem::PluginsManager::instance()->releasePlugins();
}

QObject *freshInstance(const QString &name)
{
    const QSharedPointer<QObject> plugin = loadedPlugin(name);
    // newInstance() without arguments needs a Q_INVOKABLE default constructor and gives null when
    // the class has none.
    return plugin ? plugin->metaObject()->newInstance() : nullptr;
}

AbstractDb *newStore()
{
    return qobject_cast<AbstractDb *>(freshInstance(QStringLiteral("database")));
}

bool copyDatabases(const QString &folder, QString &error)
{
    static QTemporaryDir made;
    static bool ready = false;
    // ready is set only after a successful upgrade, so a failed one is tried again by the next
    // call instead of leaving half-made files to copy.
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
    QDir().mkpath(folder);
    for (const QString &name : DatabaseNames) {
        const QString file = QStringLiteral("/%1.dat").arg(name);
        // QFile::copy() does not overwrite: a folder that already holds users.dat fails here with
        // "cannot copy users".
        if (!QFile::copy(made.path() + QStringLiteral("/databases") + file, folder + file)) {
            error = QStringLiteral("cannot copy %1").arg(name);
            return false;
        }
    }
    return true;
}

bool createDatabases(const QString &root, QString &error)
{
    return copyDatabases(root + QStringLiteral("/databases"), error);
}

namespace {

// The trigger lists its NEW values in this same order, so a column added or moved here must change
// there too.
const QString LedgerColumns = QStringLiteral("id, amount, toBox, ptId, operationId, encId, userId, postDate, balance");

} // namespace

QString spoilLedgerBalance(const QString &baseFile)
{
    // abs() of the smallest 64-bit integer is an error SQLite raises while it steps the read.
    return exec(baseFile, {QStringLiteral("ALTER TABLE cashbox RENAME TO cashbox_rows"),
                           QStringLiteral("CREATE VIEW cashbox AS SELECT id, amount, toBox, ptId, operationId, encId, "
                                          "userId, postDate, abs(-9223372036854775807 - 1) AS balance FROM cashbox_rows"),
                           QStringLiteral("CREATE TRIGGER cashbox_rows_insert INSTEAD OF INSERT ON cashbox BEGIN "
                                          "INSERT INTO cashbox_rows (%1) VALUES (NEW.id, NEW.amount, NEW.toBox, "
                                          "NEW.ptId, NEW.operationId, NEW.encId, NEW.userId, NEW.postDate, "
                                          "NEW.balance); END")
                               .arg(LedgerColumns)});
}

// Undoes spoilLedgerBalance() backwards: the view has to go before the table can take the name
// cashbox again.
QString restoreLedger(const QString &baseFile)
{
    return exec(baseFile, {QStringLiteral("DROP TRIGGER cashbox_rows_insert"), QStringLiteral("DROP VIEW cashbox"),
                           QStringLiteral("ALTER TABLE cashbox_rows RENAME TO cashbox")});
}

QStringList texts(const QStringList &messages)
{
    QStringList result;
    for (const QString &message : messages) {
        // Only a message that starts with a bracket is cut, just after the first "]\n": in
        // "[ab]\nPaid" that is found at 3, and mid(5) leaves "Paid".
        const int cut = message.startsWith(QLatin1Char('[')) ? message.indexOf(QStringLiteral("]\n")) : -1;
        result << (cut < 0 ? message : message.mid(cut + 2));
    }
    return result;
}

// The body runs before m_root is destroyed, so the store lets go of its files before the temporary
// folder is removed.
StoreCase::~StoreCase()
{
    close();
}

bool StoreCase::open(QString &error)
{
    // A second open() on the same case stops here, since the files from the first are still in the
    // folder.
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
    // The null check and the reset below let a test close early and the destructor close again.
    if (m_store) {
        m_store->disconnectDB();
        delete m_store;
        m_store = nullptr;
    }
}

QString handBackNote(qint64 cents)
{
    // The sum as every screen writes roubles: its sign after a no-break space.
    return QString::fromUtf8("The payment was deleted before it was sent: hand %1\u00A0₽ back to the customer.")
        .arg(QString::number(double(cents) / 100, 'f', 2));
}

} // namespace StoreFixture
