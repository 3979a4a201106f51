// Brings the local catalogue up to date: the provider list, the commissions and the rates, one
// command at a time through the store's queue, then the logos, while a window asks the operator
// to wait. Runs after the version check and from the main window.
#pragma once

#include "command.h"
#include "userflow.h"

#include <QList>
#include <QPointer>
#include <QString>

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "dialogwidget.h"
#include "logodownloader.h"
class Response;

class UpdateProviderProcess : public UserFlow
{
    Q_OBJECT
public:
    explicit UpdateProviderProcess(QObject *parent = nullptr);
    ~UpdateProviderProcess() override;

    // The partner edition's start-up hands the services over; otherwise the registry's are used.
    void setServices(AbstractDb *store, AbstractHttpManager *http, AbstractHandler *handler);

    bool start() override;
    bool stop() override;

    // The waiting window of start(), shown through showWidget.
    void showUpdateForm();
    DialogWidget *dialog() const { return m_dialog; }
    QString currentCommandId() const { return m_currentCommandId; }

public slots:
    void onUpdateTimerTimeout();
    void onDialogWidgetCloseButtonClicked();
    void onLogosDownloaded();
    void startLogoDownloader();
    void checkCommandResponse(QString commandId, Response *response);

private:
    void finish(bool result);
    bool queueNextCommand();
    AbstractDb *store() const;
    AbstractHandler *handler() const;

    QPointer<DialogWidget> m_dialog;
    QPointer<LogoDownloader> m_logoDownloader;
    QString m_currentCommandId;
    QList<Command> m_pendingCommands;
    bool m_finished = false;
    QPointer<AbstractDb> m_store;
    QPointer<AbstractHttpManager> m_http;
    QPointer<AbstractHandler> m_handler;
};
