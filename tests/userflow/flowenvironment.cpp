/*
 * Builds and tears down the services one flow test case runs on. open() copies the databases under
 * a temporary root owned by the object, connects a store to them and puts store, settings and
 * handler into the process-wide registry; close() undoes this. addActiveOperator() works through
 * the store and so needs a successful open(), while value() and exec() reach the copied files by
 * path. enterProgramFolder() has to run before writeTemplate(), which builds its path from the
 * folder remembered there.
 */
#include "flowenvironment.h"

#include "inisetting.h"
#include "instanceholder.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>

namespace FlowEnvironment {

void useTemporaryWritableFolder()
{
    // The static is built on the first call and lives until the process ends, so later calls set
    // the same path again.
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
}

void unregister(const QString &key)
{
    InstanceHolder::instance()->put(key, QSharedPointer<QObject>());
}

Services::~Services()
{
    // Runs before the members are destroyed, so the process has left m_root by the time that
    // folder is removed.
    close();
}

bool Services::open(QString &error)
{
    useTemporaryWritableFolder();
    const QString folder = m_root.path() + QStringLiteral("/databases");
    if (!StoreFixture::copyDatabases(folder, error))
        return false;
    AbstractDb *store = StoreFixture::newStore();
    if (!store) {
        error = QStringLiteral("the database plug-in did not load");
        return false;
    }
    // The deleter runs when the last reference goes, wherever that is held, and disconnects before
    // deleting.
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
    // staticCast shares the reference count, so the registry and the member own the same object.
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
    // Only the first call records the folder; a second one, for another language, would otherwise
    // record <root>/bin as the place to return to.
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
    // Done ahead of the early return, so a changed folder is restored even when no service was
    // created.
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
    // The user has to exist before it can be made active, and the first failure skips the rest.
    // updateBalance() takes the overdraft before the balance, the reverse of this method's
    // parameters.
    return m_store->addNewUser(user) && m_store->setActiveUser(userId)
           && m_store->updateBalance(643, overdraft, balance, userId);
}

QVariant Services::value(const QString &database, const QString &query, const QVariantList &values) const
{
    return StoreFixture::value(databaseFile(database), query, values);
}

bool Services::exec(const QString &database, const QString &statement, const QVariantList &values) const
{
    return StoreFixture::execBound(databaseFile(database), statement, values);
}

} // namespace FlowEnvironment
