/*
 * Stands in for the main window: it creates flows by plug-in name, connects their signals to its
 * own slots, and records what they ask for and how they finish. A flow that requests a sub-process
 * gets one made, connected and attached in the same signal call, so a chain of flows can run from
 * a single start. Flows are cached by name until the host is destroyed, which lets a test read the
 * output of one that has finished.
 */
#include "schemehost.h"

#include "devicesmanager.h"
#include "dialogwidget.h"
#include "iplugin.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

SchemeHost::SchemeHost(const QString &fixtureFolder)
{
    if (!fixtureFolder.isEmpty()) {
        m_fixtures.setSearchDeep(1);
        m_fixtures.setPluginPath(fixtureFolder);
        m_fixtures.loadPlugins();
    }
    connect(DeviceHub::DevicesManager::instance(), SIGNAL(showWindow(DialogWidget*,int*)), this,
            SLOT(onShowWindow(DialogWidget*,int*)));
}

SchemeHost::~SchemeHost()
{
    // Disconnected first, so a flow that still emits while it is torn down cannot call into a
    // half-destroyed host.
    for (const QSharedPointer<UserFlow> &flow : qAsConst(m_flows))
        flow->disconnect(this);
    // A widget already deleted elsewhere has left a null pointer here, and deleting null does
    // nothing.
    for (const QPointer<QWidget> &widget : qAsConst(m_widgets))
        delete widget.data();
}

QSharedPointer<UserFlow> SchemeHost::flow(const QString &name)
{
    if (m_flows.contains(name))
        return m_flows.value(name);
    // A fixture takes precedence over a build plug-in of the same name.
    PluginsSystem::PluginsManager *manager = m_fixtures.plugins().contains(name)
                                                 ? &m_fixtures
                                                 : PluginsSystem::PluginsManager::instance();
    const QSharedPointer<QObject> root = manager->plugin(name);
    if (!root)
        return QSharedPointer<UserFlow>();
    // Works only for a class with an invokable constructor without arguments; otherwise it returns
    // null.
    QObject *made = root->metaObject()->newInstance();
    QSharedPointer<UserFlow> flow(qobject_cast<UserFlow *>(made ? made : nullptr));
    if (!flow) {
        delete made;
        // A fixture without an invokable constructor: its one plug-in object serves.
        flow = root.dynamicCast<UserFlow>();
    }
    if (flow)
        m_flows.insert(name, flow);
    return flow;
}

bool SchemeHost::run(const QString &name, const QVariant &input)
{
    const QSharedPointer<UserFlow> process = flow(name);
    if (!process)
        return false;
    process->setUserId(1);
    // Connected before start(), because a flow may show its form or ask for a sub-process while
    // still inside that call.
    host(process.data());
    process->setInputData(input);
    return process->start();
}

void SchemeHost::host(UserFlow *flow)
{
    // Unique connections let the same cached flow be hosted again without its signals being
    // handled twice.
    connect(flow, &UserFlow::processFinished, this, &SchemeHost::onProcessFinished, Qt::UniqueConnection);
    connect(flow, &UserFlow::createSubProcess, this, &SchemeHost::onCreateSubProcess, Qt::UniqueConnection);
    connect(flow, &UserFlow::showProcessWidget, this, &SchemeHost::onShowProcessWidget, Qt::UniqueConnection);
}

QString SchemeHost::nameOf(QObject *object) const
{
    const auto *plugin = dynamic_cast<PluginsSystem::IPlugin *>(object);
    return plugin ? plugin->pluginName() : object->objectName();
}

DialogWidget *SchemeHost::form() const
{
    return qobject_cast<DialogWidget *>(m_shown.data());
}

QString SchemeHost::formName() const
{
    return m_shown ? m_shown->objectName() : QString();
}

void SchemeHost::onProcessFinished(bool ok)
{
    finished << QStringLiteral("%1 %2").arg(nameOf(sender()), ok ? "true" : "false");
}

void SchemeHost::onCreateSubProcess(QString processName)
{
    // Recorded before the lookup, so a name without a plug-in is listed too.
    asked << processName;
    auto *parent = qobject_cast<UserFlow *>(sender());
    const QSharedPointer<UserFlow> child = flow(processName);
    if (!parent || !child)
        return;
    child->setUserId(1);
    // The child's signals are connected before the parent receives it, so nothing it emits from
    // then on is missed.
    host(child.data());
    parent->setSubProcess(child);
}

void SchemeHost::onShowProcessWidget()
{
    auto *flow = qobject_cast<UserFlow *>(sender());
    QWidget *widget = flow ? flow->processWidget : nullptr;
    if (!widget || widget == m_shown)
        return;
    if (!m_widgets.contains(widget))
        m_widgets << widget;
    QPointer<QWidget> previous = m_shown;
    m_shown = widget;
    // The new form appears before the old one is hidden, so there is no moment without a visible
    // form.
    widget->show();
    if (previous)
        previous->hide();
}

void SchemeHost::onShowWindow(DialogWidget *window, int *result)
{
    ++scannerWindows;
    window->show();
    // Queued before exec(), which blocks: the click is delivered by the dialog's own event loop
    // and ends it.
    QTimer::singleShot(0, window, [window] {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    });
    *result = window->exec();
    window->hide();
}
