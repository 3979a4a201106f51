/*
 * Gives handler tests a world of their own: copied SQLite databases, a new store and handler made
 * from the loaded plug-ins, in-memory settings and, on request, a loopback gateway. The order of
 * use is open(), addOperator(), signIn(), then addPayment(), with runUntil() standing in for the
 * program's main timer. The transport is the one plug-in object shared by the whole process,
 * unlike the store and handler. Tests can also look into the database files behind the store's
 * back, through short-lived connections separate from the store's.
 */
#include "handlerfixture.h"

#include "databaseupdater.h"
#include "gatewaycrypto.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "testgateway.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

namespace HandlerFixture {

namespace {

const QStringList DatabaseNames = {QStringLiteral("users"), QStringLiteral("command"),
                                   QStringLiteral("base"), QStringLiteral("static")};

// Runs work on a temporary connection to one database file and hands back its result. The result
// must not depend on the connection, which is gone by the time the caller gets it.
template <typename Work>
auto withConnection(const QString &path, Work work)
{
    // A new name per call keeps a nested call from replacing the connection of the one around it,
    // as addDatabase() does with a name already in use.
    static int counter = 0;
    const QString name = QStringLiteral("handlerfixture_%1").arg(++counter);
    // The inner lambda exists for its scope: the QSqlDatabase handle must be destroyed before
    // removeDatabase(), or Qt warns that the connection is still in use.
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Waits up to 5 seconds for a lock held by another connection, such as the store's,
        // instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
        auto r = work(db);
        db.close();
        return r;
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

// The first call loads the plug-ins folder; later calls find the manager filled and return the
// object already loaded, so callers share it.
QSharedPointer<QObject> plugin(const QString &name)
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    if (manager->plugins().isEmpty()) {
        manager->setSearchDeep(1);
        manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        manager->loadPlugins();
    }
    return manager->plugin(name);
}

// Builds a second object of the plug-in's class through its meta-object, which needs an invokable
// constructor without arguments. The caller owns the result; it is null if the plug-in is missing
// or cannot be built this way.
QObject *freshInstance(const QString &name)
{
    const QSharedPointer<QObject> loaded = plugin(name);
    return loaded ? loaded->metaObject()->newInstance() : nullptr;
}

// Creates the databases once per process in a temporary folder, then copies the files for each
// environment, which spares every test the full creation.
bool createDatabases(const QString &folder, QString &error)
{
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
        // Set only after success, so a failed creation is tried again on the next call.
        ready = true;
    }
    QDir().mkpath(folder);
    for (const QString &name : DatabaseNames) {
        const QString file = QStringLiteral("/%1.dat").arg(name);
        // QFile::copy() does not overwrite, so a folder that already holds one of these files ends
        // in an error here.
        if (!QFile::copy(made.path() + QStringLiteral("/databases") + file, folder + file)) {
            error = QStringLiteral("cannot copy %1").arg(name);
            return false;
        }
    }
    return true;
}

bool isFinal(PaymentStateCode::CodeId state)
{
    switch (state) {
    case PaymentStateCode::PsOk:
    case PaymentStateCode::PsCheckError:
    case PaymentStateCode::PsPayError:
    case PaymentStateCode::PsCanceled:
    case PaymentStateCode::PsDeleted:
        return true;
    default:
        return false;
    }
}

// Signs in the first operator of the list; the others are only registered. An empty list succeeds
// with nobody signed in.
bool openWith(Environment &env, const QList<OperatorSpec> &operators, bool fullMode)
{
    QString error;
    if (!env.open(error)) {
        qWarning() << error;
        return false;
    }
    for (const OperatorSpec &op : operators) {
        if (!env.addOperator(op, error)) {
            qWarning() << error;
            return false;
        }
    }
    return operators.isEmpty() || env.signIn(operators.first().userId, fullMode);
}

Environment::Environment() = default;

Environment::~Environment()
{
    close();
}

bool Environment::open(QString &error, bool withGateway)
{
    // Redirects Qt's standard writable locations to test folders, away from the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    if (!m_root.isValid() || !createDatabases(databases(), error))
        return false;
    m_http = plugin(QStringLiteral("httpmanager")).dynamicCast<AbstractHttpManager>();
    m_store.reset(qobject_cast<AbstractDb *>(freshInstance(QStringLiteral("database"))));
    m_handler.reset(qobject_cast<AbstractHandler *>(freshInstance(QStringLiteral("handler"))));
    if (!m_http || !m_store || !m_handler) {
        error = QStringLiteral("the plug-ins \"httpmanager\", \"database\" and \"handler\" did not load");
        return false;
    }
    m_http->clearQueueReply();
    m_settings.reset(new MemorySettings);
    InstanceHolder *registry = InstanceHolder::instance();
    registry->put(QStringLiteral("settings"), m_settings);
    registry->put(QStringLiteral("database"), m_store);
    registry->put(QStringLiteral("httpmanager"), m_http);
    registry->put(QStringLiteral("handler"), m_handler);
    if (withGateway) {
        m_gateway.reset(new TestGateway);
        if (!m_gateway->listen()) {
            error = QStringLiteral("the test gateway does not listen");
            return false;
        }
        // Set after listen() has succeeded, so the settings name a gateway that is already
        // listening.
        m_settings->setValue(SettingKey::uri__gateUrl, m_gateway->url());
    }
    if (!m_store->connectDB(databases())) {
        error = QStringLiteral("the store does not connect to ") + databases();
        return false;
    }
    m_handler->setObjects();
    m_handler->setActiveUser(nullptr, false);
    m_open = true;
    return true;
}

void Environment::close()
{
    if (!m_open)
        return;
    // Cleared first, so the destructor's call does nothing after an explicit close(). The handler
    // is then disabled while the store is still connected, and the shared transport is cleared for
    // the next environment.
    m_open = false;
    m_handler->setDisable(true);
    m_http->clearQueueReply();
    m_store->disconnectDB();
}

// Describes one account twice, for the store and for the gateway, so that both sides agree on
// login, password and signing.
bool Environment::addOperator(const OperatorSpec &account, QString &error)
{
    auto user = std::make_shared<UserInfo>();
    user->userId = account.userId;
    // A point id of 0 means "derive it": operator 1 gets point 101.
    user->pointId = account.pointId ? account.pointId : 100 + account.userId;
    user->login = account.login;
    user->password = account.password;
    user->signType = account.signType;
    user->passPhrase = account.passPhrase;
    user->userName = QStringLiteral("Operator ") + account.login;
    user->hash = QStringLiteral("%1").arg(account.userId, 32, 10, QLatin1Char('0'));
    GatewayOperator op;
    op.pointId = user->pointId;
    op.login = account.login;
    op.password = account.password;
    op.signType = account.signType;
    op.passPhrase = account.passPhrase;
    op.userId = account.userId;
    // The private half goes to a file whose path the store's record carries, the public half to
    // the gateway. The file closes at the end of this block, before the store sees the path.
    if (account.signType.compare(QLatin1String("capi"), Qt::CaseInsensitive) == 0) {
        const TestKeyPair pair = GatewayCrypto::generateKeyPair();
        const QString path = root() + QStringLiteral("/key_%1.bin").arg(account.userId);
        QFile file(path);
        if (!pair.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pair.privateBlob) < 0) {
            error = QStringLiteral("no key for operator ") + account.login;
            return false;
        }
        user->privateKey = path;
        op.publicKeyPem = pair.publicPem;
        m_keyFiles.insert(account.userId, path);
    }
    if (!m_store->addNewUser(*user)) {
        error = QStringLiteral("the store refuses operator ") + account.login;
        return false;
    }
    if (m_gateway)
        m_gateway->addOperator(op);
    // Each operator numbers its payments in a range of its own.
    m_store->updateMaxId(qlonglong(m_operators++) * 100000, account.userId);
    // Reached only when the steps above succeeded, so a refused operator is not listed.
    m_users.insert(account.userId, user);
    return true;
}

bool Environment::signIn(qint32 userId, bool fullMode)
{
    UserInfo *record = user(userId);
    if (!record || !m_store->setActiveUser(userId))
        return false;
    m_active = userId;
    m_handler->setActiveUser(record, fullMode);
    return true;
}

// Stores a prepared payment, switching the store's active operator for the moment if needed; the
// handler is not told. Returns -1 if the switch fails.
qlonglong Environment::addPayment(qint32 userId, double sum, double commission, bool onlyCheck,
                                  const QString &account, const QString &providerId,
                                  const FieldShortInfoList &serviceFields)
{
    // The store numbers a new payment after its active operator's last one.
    if (userId != m_active && !m_store->setActiveUser(userId))
        return -1;
    Provider provider;
    provider.providerId = providerId;
    Field field;
    field.name = QStringLiteral("account");
    field.type = QStringLiteral("text");
    field.value = account;
    provider.appendField(field);
    const qlonglong id = m_store->addPayment(provider, serviceFields, sum, commission, userId, false,
                                             PaymentStateCode::PsPrepared,
                                             PaymentResultCode::Success, onlyCheck, QString(), 0, 0);
    // Restores the signed-in operator; with nobody signed in, the store stays on userId.
    if (userId != m_active && m_active > 0)
        m_store->setActiveUser(m_active);
    return id;
}

PaymentStateCode::CodeId Environment::state(qlonglong ptId, qint32 userId)
{
    return m_store->getPaymentState(ptId, userId);
}

// Tests the condition before the timeout, so one met during the last round still counts, and one
// already met costs no tick. The timeout is looked at once per round, so a call can overrun it by
// about a round.
bool Environment::runUntil(const std::function<bool()> &done, int timeoutMs, int tickMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        m_handler->timerMainFunc();
        // Sends what the tick queued now, without waiting for the transport's own timer.
        m_http->sendNow();
        QElapsedTimer pause;
        pause.start();
        // Replies and timers are delivered only while events are processed, so tickMs must be
        // above 0 for answers to arrive; the short sleep keeps the loop from spinning.
        while (pause.elapsed() < tickMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, tickMs);
            QThread::msleep(1);
        }
    }
    return true;
}

// Takes pairs of payment id and operator id; an empty list counts as final.
bool Environment::allFinal(const QList<QPair<qlonglong, qint32>> &payments)
{
    for (const auto &payment : payments) {
        if (!isFinal(state(payment.first, payment.second)))
            return false;
    }
    return true;
}

// Returns the first column of the first row, with values bound to the placeholders in order. A
// failed query and an empty result both give an invalid QVariant.
QVariant Environment::value(const QString &database, const QString &query, const QVariantList &values)
{
    const QString path = databases() + QLatin1Char('/') + database + QStringLiteral(".dat");
    return withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(query);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    });
}

// True means the statement ran, even if it changed no row.
bool Environment::exec(const QString &database, const QString &statement, const QVariantList &values)
{
    const QString path = databases() + QLatin1Char('/') + database + QStringLiteral(".dat");
    return withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(statement);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    });
}

} // namespace HandlerFixture
