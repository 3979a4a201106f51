// A host for the flow tests, as the main window hosts schemes: it answers createSubProcess by
// loading the flow of that plug-in name through the plug-in loader from a fixture folder, gives it
// the operator id, connects its three signals and attaches it to the asking flow. Every signal it
// receives is written to a shared event list, so tests can check who heard what, in which order.
#pragma once

#include "iplugin.h"
#include "pluginsmanager.h"
#include "userflow.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class FlowHost : public QObject
{
    Q_OBJECT
public:
    FlowHost(const QString &pluginFolder, int userId, QStringList *events);

    // Connects the flow's three signals to this host.
    void host(UserFlow *flow);
    // The plug-in object of that name as a flow; null when there is no such flow plug-in.
    QSharedPointer<UserFlow> flow(const QString &name);

public slots:
    void onProcessFinished(bool ok);
    void onCreateSubProcess(QString processName);
    void onShowProcessWidget();

private:
    static QString nameOf(QObject *object);

    PluginsSystem::PluginsManager m_manager;
    int m_userId;
    QStringList *m_events;
};
