/*
 * Plays the host's side of the flow signals. host() wires a flow to the three slots, and a request
 * for a sub-process looks the child up with flow() and wires it the same way, so nested requests
 * come back here too. The slots identify the emitter through sender() and append to the caller's
 * event list, which has to outlive this object.
 */
#include "flowhost.h"

#include <QWidget>

FlowHost::FlowHost(const QString &pluginFolder, int userId, QStringList *events)
    : m_userId(userId), m_events(events)
{
    m_manager.setSearchDeep(1);
    m_manager.setPluginPath(pluginFolder);
    m_manager.loadPlugins();
}

void FlowHost::host(UserFlow *flow)
{
    connect(flow, &UserFlow::processFinished, this, &FlowHost::onProcessFinished);
    connect(flow, &UserFlow::createSubProcess, this, &FlowHost::onCreateSubProcess);
    connect(flow, &UserFlow::showProcessWidget, this, &FlowHost::onShowProcessWidget);
}

QSharedPointer<UserFlow> FlowHost::flow(const QString &name)
{
    if (!m_manager.plugins().contains(name))
        return QSharedPointer<UserFlow>();
    // The cast yields null for a plug-in that is not a UserFlow.
    return m_manager.plugin(name).dynamicCast<UserFlow>();
}

QString FlowHost::nameOf(QObject *object)
{
    const auto *plugin = qobject_cast<PluginsSystem::IPlugin *>(object);
    return plugin ? plugin->pluginName() : object->objectName();
}

void FlowHost::onProcessFinished(bool ok)
{
    m_events->append(QStringLiteral("host: %1 finished %2").arg(nameOf(sender()), ok ? "true" : "false"));
}

void FlowHost::onCreateSubProcess(QString processName)
{
    auto *parent = qobject_cast<UserFlow *>(sender());
    // Logged before the lookup, so a request that cannot be answered still leaves its entry.
    m_events->append(QStringLiteral("host: %1 asks for %2").arg(nameOf(sender()), processName));
    const QSharedPointer<UserFlow> child = flow(processName);
    if (!parent || !child)
        return;
    child->setUserId(m_userId);
    host(child.data());
    parent->setSubProcess(child);
}

void FlowHost::onShowProcessWidget()
{
    auto *flow = qobject_cast<UserFlow *>(sender());
    QWidget *widget = flow ? flow->processWidget : nullptr;
    m_events->append(QStringLiteral("host: %1 shows %2")
                         .arg(nameOf(sender()), widget ? widget->metaObject()->className() : "nothing"));
}
