/*
 * Builds and drives a complete payment environment for tests: a fresh store and handler, the
 * shared transport, settings in memory and, if wanted, a local gateway. An Environment is opened
 * first, then operators are added, one is signed in and payments are written through the store.
 * After that runUntil turns the handler's main function by hand and processes events until a
 * condition holds. The operator's data goes to both store and gateway, so the two sides agree on
 * credentials and keys.
 */
#include "handlerfixture.h"

#include "gatewaycrypto.h"
#include "instanceholder.h"
#include "storefixture.h"
#include "testgateway.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace HandlerFixture {

using StoreFixture::copyDatabases;
using StoreFixture::freshInstance;
using StoreFixture::loadedPlugin;

// A state not listed here counts as unfinished, so a wait built on allFinal would go on until its
// time is up.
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

// The first operator in the list becomes the active one. With an empty list the environment opens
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

// Does nothing more if close was already called or open did not finish, because both leave m_open
// false.
Environment::~Environment()
{
    close();
}

// The order matters: files are copied before the store connects to them, and the registry, the
// gateway address and the connected store are in place before the handler gets setObjects.
bool Environment::open(QString &error, bool withGateway)
{
    QStandardPaths::setTestModeEnabled(true);
    if (!m_root.isValid() || !copyDatabases(databases(), error))
        return false;
    // A plug-in of the wrong type casts to null just as a missing one does, so the single test
    // below covers both.
    m_http = loadedPlugin(QStringLiteral("httpmanager")).dynamicCast<AbstractHttpManager>();
    m_store.reset(qobject_cast<AbstractDb *>(freshInstance(QStringLiteral("database"))));
    m_handler.reset(qobject_cast<AbstractHandler *>(freshInstance(QStringLiteral("handler"))));
    if (!m_http || !m_store || !m_handler) {
        error = QStringLiteral("the plug-ins \"httpmanager\", \"database\" and \"handler\" did not load");
        return false;
    }
    // The transport is shared with earlier environments in the same process, so replies they left
    // queued are cleared first.
    m_http->clearQueueReply();
    m_settings.reset(new MemorySettings);
    registerServices();
    if (withGateway) {
        m_gateway.reset(new TestGateway);
        if (!m_gateway->listen()) {
            error = QStringLiteral("the test gateway does not listen");
            return false;
        }
        m_settings->setValue(SettingKey::uri__gateUrl, m_gateway->url());
    }
    if (!m_store->connectDB(databases())) {
        error = QStringLiteral("the store does not connect to ") + databases();
        return false;
    }
    m_handler->setObjects();
    m_handler->setActiveUser(nullptr, false);
    // Set last, so that close does not touch a store or handler that was only partly set up.
    m_open = true;
    return true;
}

// The flag is cleared first, which makes a second call harmless. The handler is disabled while the
// store is still connected, and the store is disconnected last.
void Environment::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_handler->setDisable(true);
    m_http->clearQueueReply();
    m_store->disconnectDB();
}

// Needs an open environment. The first operator added numbers payments from 0, the second from
// 100000, the third from 200000, which leaves room for 100000 ids each.
bool Environment::addOperator(const OperatorSpec &account, QString &error)
{
    auto user = std::make_shared<UserInfo>();
    user->userId = account.userId;
    // A point id of 0 means none was given: user 1 then gets point 101.
    user->pointId = account.pointId ? account.pointId : 100 + account.userId;
    user->login = account.login;
    user->password = account.password;
    user->signType = account.signType;
    user->passPhrase = account.passPhrase;
    user->userName = QStringLiteral("Operator ") + account.login;
    // Pads the user id with zeros to 32 characters, which gives every user id a distinct hash.
    user->hash = QStringLiteral("%1").arg(account.userId, 32, 10, QLatin1Char('0'));
    GatewayOperator op;
    op.pointId = user->pointId;
    op.login = account.login;
    op.password = account.password;
    op.signType = account.signType;
    op.passPhrase = account.passPhrase;
    op.userId = account.userId;
    // The private key goes to a file the user record points to, and the matching public key to the
    // gateway. The file object ends with this block, so the key is fully written and closed before
    // the store receives the user.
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
    // The store comes first, so an operator it refuses is never made known to the gateway.
    if (!m_store->addNewUser(*user)) {
        error = QStringLiteral("the store refuses operator ") + account.login;
        return false;
    }
    if (m_gateway)
        m_gateway->addOperator(op);
    // Each operator numbers its payments in a range of its own.
    m_store->updateMaxId(qlonglong(m_operators++) * 100000, account.userId);
    // Keeps the record alive, because signIn passes its raw pointer to the handler.
    m_users.insert(account.userId, user);
    return true;
}

// The user must have come through addOperator; an unknown id fails before the store is asked.
// m_active changes only once the store has accepted the switch.
bool Environment::signIn(qint32 userId, bool fullMode)
{
    UserInfo *record = user(userId);
    if (!record || !m_store->setActiveUser(userId))
        return false;
    m_active = userId;
    m_handler->setActiveUser(record, fullMode);
    return true;
}

// Writes a prepared payment with a single text field named account. Only the store's active user
// is switched for this; the handler's stays as it is.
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
    // Restores the signed-in operator: with user 1 active and a payment for user 2, the store goes
    // to 2 and back to 1. When nobody has signed in, m_active is -1 and there is nobody to return
    // to.
    if (userId != m_active && m_active > 0)
        m_store->setActiveUser(m_active);
    return id;
}

PaymentStateCode::CodeId Environment::state(qlonglong ptId, qint32 userId)
{
    return m_store->getPaymentState(ptId, userId);
}

// The condition is tested before the clock, so one that already holds succeeds without a tick.
// Time is checked only between ticks, so a call can last somewhat longer than timeoutMs. tickMs
// must be above 0, or the inner loop is skipped and no events are processed.
bool Environment::runUntil(const std::function<bool()> &done, int timeoutMs, int tickMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        m_handler->timerMainFunc();
        m_http->sendNow();
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < tickMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, tickMs);
            // Gives up the processor briefly so that the wait does not spin at full load.
            QThread::msleep(1);
        }
    }
    return true;
}

// Each pair is payment id, then user id. An empty list counts as final.
bool Environment::allFinal(const QList<QPair<qlonglong, qint32>> &payments)
{
    for (const auto &payment : payments) {
        if (!isFinal(state(payment.first, payment.second)))
            return false;
    }
    return true;
}

// Works on the file by its path instead of going through m_store; "base" becomes base.dat in the
// databases folder.
QVariant Environment::value(const QString &database, const QString &query, const QVariantList &values)
{
    return StoreFixture::value(file(database), query, values);
}

bool Environment::exec(const QString &database, const QString &statement, const QVariantList &values)
{
    return StoreFixture::execBound(file(database), statement, values);
}

// Expects all four pointers to be set, which is why open calls it only after creating the
// settings.
void Environment::registerServices() const
{
    InstanceHolder *registry = InstanceHolder::instance();
    registry->put(QStringLiteral("settings"), m_settings);
    registry->put(QStringLiteral("database"), m_store);
    registry->put(QStringLiteral("httpmanager"), m_http);
    registry->put(QStringLiteral("handler"), m_handler);
}

} // namespace HandlerFixture
