// The last step before the main window: asks the cash service for the last cash-in and
// encashment, then loads the configured devices (the first available printer becomes the default)
// and names those that failed in its window, where the operator goes on without them or closes.
// The partner edition first fetches the gateway's highest payment id.
#pragma once

#include "responsepointer.h"
#include "userflow.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class AbstractDb;
class AbstractHandler;
class DialogWidget;

class InitializationProcess : public UserFlow
{
    Q_OBJECT
public:
    static const int WaitSeconds = 300;

    explicit InitializationProcess(QObject *parent = nullptr);
    ~InitializationProcess() override;

    bool start() override;
    bool stop() override;

    // The partner edition's host hands the services over; otherwise they come from the registry.
    void setServices(const QSharedPointer<AbstractDb> &store, const QSharedPointer<AbstractHandler> &handler);

    DialogWidget *dialog() const { return m_dialog; }
    // The waiting window, handed to the host; then the same window naming the failed devices.
    void showInitWidget();
    void showDeviceLoadError(QStringList names);

public slots:
    void onInitTimeout();
    void initEncashment();
    void onInitEncashmentComplete(bool isSuccess);
    void initPayments();
    void initDevices();
    void onInitComplete();
    void checkCommandResponse(QString commandId, Response *response);

private:
    void finish(bool ok);
    QSharedPointer<AbstractDb> store() const;
    QSharedPointer<AbstractHandler> handler() const;

    QString m_commandId;
    QPointer<DialogWidget> m_dialog;
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<AbstractHandler> m_handler;
    bool m_finished = false;
};
