/*
 * Builds the surroundings of a payment test and gives short ways to change and query them. open()
 * starts the handler fixture, makes a program folder under its root the current one and sets the
 * operator's balance; close() undoes this in reverse. The other methods work on the store and
 * files of that environment, so they need a successful open() first. The provider list is kept
 * here because an update of the catalogue has to carry the earlier providers too.
 */
#include "schemeworld.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace SchemeWorld {

Field textField(const QString &name, const QString &caption, const QString &regExp, bool required)
{
    Field field;
    field.name = name;
    field.caption = caption;
    field.type = QStringLiteral("text");
    field.regExp = regExp;
    field.required = required;
    return field;
}

// The percentage, minimum and fixed part go into the commission, the amounts into the provider's
// own range. An online check is asked for by a "Check" tag that bears the scheme's name.
Provider makeProvider(const QString &id, const QString &name, const QString &scheme, const FieldList &fields,
                      double percent, double minimum, double fixed, double minAmount, double maxAmount,
                      bool onlineCheck)
{
    Provider provider;
    provider.providerId = id;
    provider.name = name;
    provider.active = true;
    provider.currencyId = 643;
    provider.minAmount = minAmount;
    provider.maxAmount = maxAmount;
    provider.fields = fields;
    provider.schemes = QStringList{scheme};
    // The commission carries the provider's id because addProvider() sends commissions as a
    // separate list.
    provider.commission.providerId = id;
    provider.commission.percent = percent;
    provider.commission.min = minimum;
    provider.commission.fix = fixed;
    if (onlineCheck)
        provider.tags.append(ProviderTag{scheme, QStringLiteral("Check")});
    return provider;
}

World::World() = default;

World::~World()
{
    close();
}

bool World::open(QString &error, double balance)
{
    if (!HandlerFixture::openWith(m_env, {HandlerFixture::Anna})) {
        error = QStringLiteral("the handler's world did not open");
        return false;
    }
    // The program runs in its own folder; templates lie beside it in "../templates".
    m_previousFolder = QDir::currentPath();
    const QString bin = m_env.root() + QStringLiteral("/bin");
    if (!QDir().mkpath(bin) || !QDir::setCurrent(bin)) {
        error = QStringLiteral("no program folder");
        return false;
    }
    // Set once the folder has changed, so close() restores it even when the balance below is
    // refused.
    m_open = true;
    if (!setBalance(balance)) {
        error = QStringLiteral("the store keeps no balance");
        return false;
    }
    return true;
}

void World::close()
{
    if (!m_open)
        return;
    // Cleared first, which makes a second close(), such as the destructor's after an explicit one,
    // do nothing.
    m_open = false;
    // The program folder lies under the environment's root, so the process leaves it before the
    // environment is closed.
    QDir::setCurrent(m_previousFolder);
    m_env.close();
}

bool World::setBalance(double balance, double overdraft)
{
    return store()->updateOperator(QStringLiteral("Dealer"), QStringLiteral("Point"), QStringLiteral("Anna"), 643,
                                   overdraft, balance, userId());
}

bool World::addProvider(const Provider &provider)
{
    // A catalogue update replaces the whole list: the providers added before go in again.
    for (int i = 0; i < m_providers.size(); ++i) {
        // Adding a known id replaces the old entry. The index steps back after a removal: with
        // entry 1 gone, i becomes 0 and the loop looks at 1 again, where the next entry now sits.
        if (m_providers.at(i).providerId == provider.providerId)
            m_providers.removeAt(i--);
    }
    m_providers.append(provider);
    ProviderList providers = m_providers;
    CommissionList commissions;
    for (const Provider &item : m_providers)
        commissions.append(item.commission);
    // Commissions are sent after the providers have been accepted; a refusal of either makes the
    // result false.
    return store()->updateProvider(providers, userId()) && store()->updateCommission(commissions, userId());
}

bool World::writeTemplate(const QString &language, const QString &fileName, const QString &text)
{
    const QString folder = m_env.root() + QStringLiteral("/templates/") + language;
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Compared in bytes, since one character such as "₽" takes several in UTF-8.
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

bool World::runUntilState(qlonglong ptId, PaymentStateCode::CodeId state, int timeoutMs)
{
    return m_env.runUntil([&] { return m_env.state(ptId, userId()) == state; }, timeoutMs);
}

int World::paymentRows()
{
    return m_env.value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM payTransaction")).toInt();
}

qlonglong World::lastPaymentId()
{
    // MAX over an empty table is NULL; IFNULL turns it into 0, which tests read as no payment.
    return m_env.value(QStringLiteral("base"), QStringLiteral("SELECT IFNULL(MAX(ptId), 0) FROM payTransaction"))
        .toLongLong();
}

QList<CashOperation> World::ledgerOf(qlonglong ptId)
{
    QList<CashOperation> rows;
    // A day on either side keeps rows in the window when a test runs across midnight.
    const QDateTime now = QDateTime::currentDateTime();
    for (const CashOperation &row : store()->getCashOperations(now.addDays(-1), now.addDays(1))) {
        if (row.ptId == ptId)
            rows.append(row);
    }
    return rows;
}

} // namespace SchemeWorld
