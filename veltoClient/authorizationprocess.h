// STAND-IN until the sign-in work lands: the least sign-in process that start-up needs to show a
// form and to end. The sign-in work replaces this file pair with the real process (login form,
// registration, init command); the Starter already uses its interface.
#pragma once

#include "userflow.h"
#include "userinfo.h"

#include <QPointer>
#include <QString>

class DialogWidget;

class AuthorizationProcess : public UserFlow
{
    Q_OBJECT
public:
    explicit AuthorizationProcess(QObject *parent = nullptr);
    ~AuthorizationProcess() override;

    bool start() override;
    bool stop() override;
    // The form to show; the host's frame owns it.
    QWidget *loginWidget() const;

signals:
    void activeUserChanged(UserInfo userInfo);
    void authError(QString message, QString title);
    void openSettings();

private slots:
    void onFormClosed();

private:
    QPointer<DialogWidget> m_form;
};
