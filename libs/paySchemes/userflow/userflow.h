// Base of every interactive flow: a flow never shows a window itself. It hands its widget to a
// host, asks the host for sub-processes by plug-in name and tells the host when it has ended.
// GUI thread only.
#pragma once

#include "userflow_global.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

class QWidget;

class USERFLOW_EXPORT UserFlow : public QObject
{
    Q_OBJECT

public:
    explicit UserFlow(QObject *parent = nullptr);
    // Releases the sub-process without stopping it: a parent that must end its child does so in stop().
    ~UserFlow() override;

    // False: the flow has not started.
    virtual bool start() = 0;
    // False: the flow cannot be stopped now and stays.
    virtual bool stop() = 0;
    virtual void initialize();

    int userId() const;
    void setUserId(int userId);
    bool isActive() const;

    void setInputData(const QVariant &data);
    QVariant getOutputData() const;

    void showWidget(QWidget *widget);
    // Ends the flow with success from the event loop, ms later: stop() is called, its answer ignored.
    void delayedFinish(int ms);
    void addProcess(QString processName);
    // The host's answer to createSubProcess.
    void setSubProcess(QSharedPointer<UserFlow> process);

    // Called right after a sub-process is attached: hand it its input and start it here.
    virtual void startSubProcess();
    // Called with the sub-process's result while it is still held, so its output can be read.
    virtual void finishSubProcess(bool ok);

    // The widget the flow wants shown; hosts read it directly. Not owned through this member.
    QWidget *processWidget = nullptr;

signals:
    void processFinished(bool isSuccess);
    void createSubProcess(QString processName);
    void showProcessWidget();

public slots:
    void onSubProcessFinished(bool ok);
    void onDelayedFinishProcess();

protected:
    bool active = false;
    QSharedPointer<UserFlow> subProcess;
    QVariant inputData;
    QVariant outputData;

private:
    int m_userId = -1;
    // Counts attachments, so that a sub-process attached inside finishSubProcess survives.
    quint64 m_attachCount = 0;
};
