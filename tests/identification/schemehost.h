// A host for the identification tests, as the main window hosts schemes: flows are made from the
// plug-ins the plug-in loader hands out (a test folder's fixtures first, then the build's
// "plugins"), one fresh object per name and test case; a flow's widget is shown in place of the
// one before, sub-processes are created and attached on request, and the scanner's windows are
// answered as an operator would (the main button).
#pragma once

#include "pluginsmanager.h"
#include "userflow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class DialogWidget;
class QWidget;

class SchemeHost : public QObject
{
    Q_OBJECT
public:
    explicit SchemeHost(const QString &fixtureFolder = QString());
    ~SchemeHost() override;

    // A fresh object of the flow plug-in of that name, kept for this host's life; null without one.
    QSharedPointer<UserFlow> flow(const QString &name);
    // Hosts and starts the flow with the input, as the main window starts a process.
    bool run(const QString &name, const QVariant &input = QVariant());

    QWidget *shown() const { return m_shown; }
    DialogWidget *form() const;
    QString formName() const;
    // Each finished flow as "name true" or "name false", in order.
    QStringList finished;
    // Names asked for as sub-processes, in order.
    QStringList asked;
    int scannerWindows = 0;

public slots:
    void onProcessFinished(bool ok);
    void onCreateSubProcess(QString processName);
    void onShowProcessWidget();
    void onShowWindow(DialogWidget *window, int *result);

private:
    void host(UserFlow *flow);
    QString nameOf(QObject *object) const;

    PluginsSystem::PluginsManager m_fixtures;
    QHash<QString, QSharedPointer<UserFlow>> m_flows;
    QPointer<QWidget> m_shown;
    QList<QPointer<QWidget>> m_widgets;
};
