/*
 * Runs payment flows through calls and signals and records what comes back, so that tests can
 * compare it. Starting, repeating and duplicating a payment all go through prepare(), which takes
 * the shared flow object of a name from flow() and hands it the currency and provider. The flow's
 * signals then reach the slots, which sort finishes into main and sub-process lists, collect
 * receipts and swap the shown widget. Flow objects sit in the global registry and can outlast a
 * host, so flow() renews their connections whenever it is asked for one.
 */
#include "schemehost.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "iplugin.h"
#include "pluginsmanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <QWidget>

SchemeHost::SchemeHost(const QStringList &pluginFolders, qint32 userId, int currencyId)
    : m_userId(userId), m_currencyId(currencyId)
{
    // Started before the plug-ins load, so the finish times include the loading and are useful as
    // differences between two readings.
    clock.start();
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    for (const QString &folder : pluginFolders) {
        manager->setPluginPath(folder);
        manager->loadPlugins();
    }
    // A test folder's stand-in wins over the build's plug-in of the same name, which the loader may
    // have registered first: the registry hands out the stand-in.
    for (const QString &folder : pluginFolders) {
        // The build's folder is left to the loader alone; putting its objects here as well would
        // let them replace the test folder's ones.
        if (QDir(folder) == QDir(QStringLiteral(SCHEME_PLUGIN_DIR)))
            continue;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(file.absoluteFilePath()))
                continue;
            // The loader going out of scope does not unload the library, so the root object stays
            // valid after this loop.
            QPluginLoader loader(file.absoluteFilePath());
            QObject *root = loader.instance();
            auto *plugin = qobject_cast<PluginsSystem::IPlugin *>(root);
            auto *standIn = qobject_cast<UserFlow *>(root);
            // The loader owns the root object; the registry only points at it.
            if (plugin && standIn)
                InstanceHolder::instance()->put(plugin->pluginName(), QSharedPointer<QObject>(root, [](QObject *) {}));
        }
    }
}

SchemeHost::~SchemeHost()
{
    delete m_current;
}

QSharedPointer<UserFlow> SchemeHost::flow(const QString &name)
{
    InstanceHolder *registry = InstanceHolder::instance();
    QSharedPointer<UserFlow> process = registry->get<UserFlow>(name);
    if (!process) {
        process = PluginsSystem::PluginsManager::instance()->plugin(name).dynamicCast<UserFlow>();
        if (!process)
            return process;
        registry->put(name, process);
    }
    // A name yields the same object again and again. Without dropping the old connections, a
    // second run would deliver each signal twice and record two receipts for one.
    process->disconnect(this);
    process->setUserId(m_userId);
    connect(process.data(), &UserFlow::processFinished, this, &SchemeHost::onProcessFinished);
    connect(process.data(), &UserFlow::createSubProcess, this, &SchemeHost::onCreateSubProcess);
    connect(process.data(), &UserFlow::showProcessWidget, this, &SchemeHost::onShowProcessWidget);
    return process;
}

QSharedPointer<AbstractPaymentProcess> SchemeHost::prepare(const QString &name, const Provider &provider)
{
    const QSharedPointer<AbstractPaymentProcess> process = flow(name).dynamicCast<AbstractPaymentProcess>();
    if (!process)
        return process;
    process->setUserCurrencyId(m_currencyId);
    process->setProvider(provider);
    // Connected after flow() has cleared this host's connections, which keeps it to one connection
    // however often a scheme is prepared.
    connect(process.data(), &AbstractPaymentProcess::printReceipt, this, &SchemeHost::onPrintReceipt);
    return process;
}

QSharedPointer<AbstractPaymentProcess> SchemeHost::createProcess(const QString &name, const Provider &provider)
{
    const QSharedPointer<AbstractPaymentProcess> process = prepare(name, provider);
    // False both when the name gives no payment process and when the process refuses to start; the
    // returned pointer tells the two apart.
    m_lastStart = process && process->start();
    return process;
}

Provider SchemeHost::storedProvider(qlonglong ptId, qint32 userId, Payment &payment)
{
    const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    const FindedPayment stored = db->findPaymentById(ptId, userId);
    Provider provider = db->getProvider(stored.providerId, m_userId);
    provider.commission = db->getCommissionById(stored.providerId, m_userId);
    for (const FieldShortInfo &field : stored.fields)
        provider.setFieldValue(field.name, field.value);
    payment.ptId = stored.ptId;
    payment.userId = stored.userId;
    payment.provider = provider;
    // The store keeps the two parts, while a payment carries the whole: 98.70 to pay and 1.40
    // commission give a sum of 100.10.
    payment.sum = stored.toPay + stored.commission;
    payment.commission = stored.commission;
    payment.state = stored.state;
    return provider;
}

bool SchemeHost::retryPayment(qlonglong ptId, qint32 userId)
{
    Payment old;
    const Provider provider = storedProvider(ptId, userId, old);
    // value(0) yields an empty name for a provider without schemes instead of reading past the end
    // of the list.
    const QSharedPointer<AbstractPaymentProcess> process = prepare(provider.schemes.value(0), provider);
    return process && process->repeatPayment(old);
}

bool SchemeHost::duplicatePayment(qlonglong ptId, qint32 userId)
{
    Payment old;
    const Provider provider = storedProvider(ptId, userId, old);
    const QSharedPointer<AbstractPaymentProcess> process = prepare(provider.schemes.value(0), provider);
    return process && process->duplicatePayment(old);
}

// The sender decides the list: a flow once asked for as a sub-process counts as one for the rest
// of this host's life.
void SchemeHost::onProcessFinished(bool ok)
{
    (m_subFlows.contains(sender()) ? subFinishes : finishes).append({ok, clock.elapsed()});
}

void SchemeHost::onCreateSubProcess(QString name)
{
    subProcesses.append(name);
    auto *parent = qobject_cast<UserFlow *>(sender());
    const QSharedPointer<UserFlow> child = flow(name);
    if (child && !m_subFlows.contains(child.data()))
        m_subFlows.append(child.data());
    if (parent && child)
        parent->setSubProcess(child);
}

void SchemeHost::onShowProcessWidget()
{
    auto *process = qobject_cast<UserFlow *>(sender());
    QWidget *widget = process ? process->processWidget : nullptr;
    if (!widget)
        return;
    // Counts showings, not widgets: the same widget shown again adds one more, though it is not
    // replaced below.
    ++widgetsShown;
    // The host owns what it shows; the form it replaces goes.
    if (m_current && m_current != widget)
        m_current->deleteLater();
    m_current = widget;
    widget->resize(800, 600);
    widget->show();
    // Keys go to the focused editor of the active window, as on a desk.
    QApplication::setActiveWindow(widget);
}

void SchemeHost::onPrintReceipt(PrintablePaymentReceipt receipt)
{
    receipts.append(receipt);
}
