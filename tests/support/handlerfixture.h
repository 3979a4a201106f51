// What the handler's tests, its crash driver and its benchmark share: the real "database",
// "handler" and "httpmanager" plug-ins as the plug-in loader hands them out from the build's
// "plugins" folder, upgraded databases in a temporary folder, settings in memory, operators known
// to both the store and the loopback test gateway, and payments written through the store.
#pragma once

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "fieldshortinfo.h"
#include "paymentstatecode.h"
#include "userinfo.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TestGateway;

namespace HandlerFixture {

class MemorySettings : public AbstractSetting
{
    Q_OBJECT
public:
    QString valueByName(const QString &keyName) const override { return m_values.value(keyName); }
    bool setValueByName(const QString &keyName, const QString &value) override
    {
        m_values.insert(keyName, value);
        return true;
    }

private:
    QHash<QString, QString> m_values;
};

struct OperatorSpec
{
    qint32 userId = 0;
    QString login;
    QString password;
    QString signType = QStringLiteral("md5");
    QString passPhrase;
    int pointId = 0;
};

// Operators of the tests: md5 with a pass phrase, capi with a key made at test time.
inline const OperatorSpec Anna{1, QStringLiteral("anna"), QStringLiteral("pw-anna"), QStringLiteral("md5"),
                               QStringLiteral("phrase-anna")};
inline const OperatorSpec Boris{2, QStringLiteral("boris"), QStringLiteral("pw-boris"),
                                QStringLiteral("capi"), QString()};
inline const OperatorSpec Vera{3, QStringLiteral("vera"), QStringLiteral("pw-vera"), QStringLiteral("md5"),
                               QStringLiteral("phrase-vera")};

class Environment;
// Opens the environment with the operators and signs the first one in; warns why it could not.
bool openWith(Environment &env, const QList<OperatorSpec> &operators, bool fullMode = true);

// States a payment never leaves.
bool isFinal(PaymentStateCode::CodeId state);

// One test's world. The store and the handler are fresh objects of the loaded plug-ins; the
// transport is the plug-in's single instance.
class Environment
{
public:
    Environment();
    ~Environment();

    // Plug-ins, databases, settings and a store connected to them; the handler set up.
    bool open(QString &error, bool withGateway = true);
    // Disconnects the store (so that another process may use the files) and disables the handler.
    void close();

    // Registers the operator in the store and at the gateway; capi operators get a key made now.
    // Payment ids of the n-th operator start above n * 100000, so that they never meet.
    bool addOperator(const OperatorSpec &account, QString &error);
    // Makes the operator the store's and the handler's active user (full mode unless told).
    bool signIn(qint32 userId, bool fullMode = true);
    UserInfo *user(qint32 userId) { return m_users.value(userId).get(); }

    // A payment written through the store as the given operator; its local id, or -1.
    qlonglong addPayment(qint32 userId, double sum, double commission, bool onlyCheck = false,
                         const QString &account = QStringLiteral("9001234567"),
                         const QString &providerId = QStringLiteral("101"),
                         const FieldShortInfoList &serviceFields = FieldShortInfoList());
    PaymentStateCode::CodeId state(qlonglong ptId, qint32 userId);
    // Main ticks (and immediate sends of the transport) until done() or the time is up.
    bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000, int tickMs = 20);
    bool allFinal(const QList<QPair<qlonglong, qint32>> &payments);

    // Direct SQL on a database file ("base", "users", ...), for arranging and checking rows.
    QVariant value(const QString &database, const QString &query, const QVariantList &values = {});
    bool exec(const QString &database, const QString &statement, const QVariantList &values = {});

    QString root() const { return m_root.path(); }
    QString databases() const { return m_root.path() + QStringLiteral("/databases"); }
    QString file(const QString &database) const { return databases() + QLatin1Char('/') + database + QStringLiteral(".dat"); }
    TestGateway *gateway() const { return m_gateway.get(); }
    AbstractDb *store() const { return m_store.data(); }
    AbstractHandler *handler() const { return m_handler.data(); }
    AbstractHttpManager *http() const { return m_http.data(); }
    MemorySettings *settings() const { return m_settings.data(); }
    // Puts this environment's settings, store, transport and handler into the object registry (done
    // when it opens; again by users that share the registry with other environments).
    void registerServices() const;
    // The private key files and public keys of capi operators, by user id.
    QString keyFile(qint32 userId) const { return m_keyFiles.value(userId); }

private:
    QTemporaryDir m_root;
    std::unique_ptr<TestGateway> m_gateway;
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<AbstractHandler> m_handler;
    QSharedPointer<AbstractHttpManager> m_http;
    QSharedPointer<MemorySettings> m_settings;
    QMap<qint32, std::shared_ptr<UserInfo>> m_users;
    QMap<qint32, QString> m_keyFiles;
    qint32 m_active = -1;
    int m_operators = 0;
    bool m_open = false;
};

} // namespace HandlerFixture
