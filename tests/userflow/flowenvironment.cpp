#include "flowenvironment.h"

#include "databaseupdater.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "pluginsmanager.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace FlowEnvironment {

namespace {

const QStringList DatabaseNames = {QStringLiteral("users"), QStringLiteral("command"),
                                   QStringLiteral("base"), QStringLiteral("static")};

// Upgraded databases are made once per process and copied for every case.
bool copyUpgradedDatabases(const QString &target, QString &error)
{
    static QTemporaryDir made;
    static bool ready = false;
    const QString source = made.path() + QStringLiteral("/databases");
    if (!ready) {
        QDir().mkpath(source);
        DatabaseTools::DatabaseUpdater updater;
        if (!updater.initialize(source, QStringLiteral(":/xml"), made.path() + QStringLiteral("/backup"))) {
            error = updater.lastTextError();
            return false;
        }
        ready = true;
    }
    QDir().mkpath(target);
    for (const QString &name : DatabaseNames) {
        const QString file = QStringLiteral("/%1.dat").arg(name);
        if (!QFile::copy(source + file, target + file)) {
            error = QStringLiteral("cannot copy %1").arg(name);
            return false;
        }
    }
    return true;
}

AbstractDb *newStore()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    if (manager->plugins().isEmpty()) {
        manager->setSearchDeep(1);
        manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        manager->loadPlugins();
    }
    const QSharedPointer<QObject> plugin = manager->plugin(QStringLiteral("database"));
    return plugin ? qobject_cast<AbstractDb *>(plugin->metaObject()->newInstance()) : nullptr;
}

template <typename Work>
auto withConnection(const QString &path, Work work)
{
    static int counter = 0;
    const QString name = QStringLiteral("flowtest_%1").arg(++counter);
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        auto r = work(query);
        query.finish();
        db.close();
        return r;
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

void useTemporaryWritableFolder()
{
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
}

QStringList texts(const QStringList &messages)
{
    QStringList result;
    for (const QString &message : messages) {
        const int cut = message.indexOf(QStringLiteral("]\n"));
        result << (cut < 0 ? message : message.mid(cut + 2));
    }
    return result;
}

void unregister(const QString &key)
{
    InstanceHolder::instance()->put(key, QSharedPointer<QObject>());
}

Services::~Services()
{
    close();
}

bool Services::open(QString &error)
{
    useTemporaryWritableFolder();
    const QString folder = m_root.path() + QStringLiteral("/databases");
    if (!copyUpgradedDatabases(folder, error))
        return false;
    AbstractDb *store = newStore();
    if (!store) {
        error = QStringLiteral("the database plug-in did not load");
        return false;
    }
    m_store = QSharedPointer<AbstractDb>(store, [](AbstractDb *db) {
        db->disconnectDB();
        delete db;
    });
    if (!m_store->connectDB(folder)) {
        error = QStringLiteral("connectDB failed");
        return false;
    }
    m_settings = QSharedPointer<AbstractSetting>(new IniSetting(m_root.path() + QStringLiteral("/Config.conf")));
    m_handler = QSharedPointer<RecordingHandler>::create();
    InstanceHolder::instance()->put(QStringLiteral("database"), m_store.staticCast<QObject>());
    InstanceHolder::instance()->put(QStringLiteral("settings"), m_settings.staticCast<QObject>());
    InstanceHolder::instance()->put(QStringLiteral("handler"), m_handler.staticCast<QObject>());
    return true;
}

QString Services::enterProgramFolder(const QString &language)
{
    const QString bin = m_root.path() + QStringLiteral("/bin");
    m_templates = m_root.path() + QStringLiteral("/templates/") + language;
    QDir().mkpath(bin);
    QDir().mkpath(m_templates);
    if (m_previousFolder.isEmpty())
        m_previousFolder = QDir::currentPath();
    QDir::setCurrent(bin);
    if (m_settings)
        m_settings->setValue(SettingKey::main__language, language);
    return m_templates;
}

bool Services::writeTemplate(const QString &fileName, const QByteArray &content) const
{
    QFile file(m_templates + QLatin1Char('/') + fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

void Services::close()
{
    if (!m_previousFolder.isEmpty()) {
        QDir::setCurrent(m_previousFolder);
        m_previousFolder.clear();
    }
    if (!m_store && !m_settings && !m_handler)
        return;
    unregister(QStringLiteral("database"));
    unregister(QStringLiteral("settings"));
    unregister(QStringLiteral("handler"));
    m_store.reset();
    m_settings.reset();
    m_handler.reset();
}

QString Services::databaseFile(const QString &name) const
{
    return m_root.path() + QStringLiteral("/databases/") + name + QStringLiteral(".dat");
}

bool Services::addActiveOperator(qint32 userId, double balance, double overdraft)
{
    UserInfo user;
    user.userId = userId;
    user.pointId = 700 + userId;
    user.dealerId = 1;
    user.userName = QStringLiteral("Operator %1").arg(userId);
    user.pointName = QStringLiteral("Point %1").arg(userId);
    user.dealerName = QStringLiteral("Dealer");
    user.login = QStringLiteral("login%1").arg(userId);
    user.signType = QStringLiteral("pwd");
    user.hash = QStringLiteral("hash%1").arg(userId);
    return m_store->addNewUser(user) && m_store->setActiveUser(userId)
           && m_store->updateBalance(643, overdraft, balance, userId);
}

QVariant Services::value(const QString &database, const QString &queryText, const QVariantList &values) const
{
    return withConnection(databaseFile(database), [&](QSqlQuery &query) {
        query.prepare(queryText);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    });
}

bool Services::exec(const QString &database, const QString &statement, const QVariantList &values) const
{
    return withConnection(databaseFile(database), [&](QSqlQuery &query) {
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    });
}

} // namespace FlowEnvironment
