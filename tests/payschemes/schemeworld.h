// The world of the payment scheme tests: the real store, handler and HTTP transport plug-ins
// against the loopback test gateway (HandlerFixture), one operator signed in in full mode with
// money on the balance, the program folder with its receipt templates, and providers put into the
// catalogue the way a provider update leaves them. Shared by the scheme tests of every family.
#pragma once

#include "cashoperation.h"
#include "handlerfixture.h"
#include "provider.h"
#include "testgateway.h"

#include <QString>

namespace SchemeWorld {

// A text field; an empty rule accepts anything.
Field textField(const QString &name, const QString &caption, const QString &regExp = QString(),
                bool required = true);
// A provider of the given scheme with a commission, a range and, when asked, an online check.
Provider makeProvider(const QString &id, const QString &name, const QString &scheme, const FieldList &fields,
                      double percent, double minimum, double fixed, double minAmount, double maxAmount,
                      bool onlineCheck);

class World
{
public:
    World();
    ~World();

    // Plug-ins, databases and gateway; operator Anna signed in with the balance given.
    bool open(QString &error, double balance = 100000.0);
    void close();

    HandlerFixture::Environment &env() { return m_env; }
    AbstractDb *store() const { return m_env.store(); }
    TestGateway *gateway() const { return m_env.gateway(); }
    HandlerFixture::MemorySettings *settings() const { return m_env.settings(); }
    qint32 userId() const { return HandlerFixture::Anna.userId; }

    // The dealer's money as the store reports it to the schemes.
    bool setBalance(double balance, double overdraft = 0.0);
    // Puts the provider with its commission into the catalogue, beside those added before.
    bool addProvider(const Provider &provider);
    // <root>/templates/<language>/<fileName>, read by the schemes as "../templates/...".
    bool writeTemplate(const QString &language, const QString &fileName, const QString &text);
    // The handler's main ticks until the payment reaches the state, or the time is up.
    bool runUntilState(qlonglong ptId, PaymentStateCode::CodeId state, int timeoutMs = 20000);

    // The payments the store holds (check-only ones included) and the cash-box ledger rows of one.
    int paymentRows();
    qlonglong lastPaymentId();
    QList<CashOperation> ledgerOf(qlonglong ptId);

private:
    HandlerFixture::Environment m_env;
    QString m_previousFolder;
    ProviderList m_providers;
    bool m_open = false;
};

} // namespace SchemeWorld
