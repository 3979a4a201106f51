// The sign-in step: shows the login form, finds the operator in the store by a digest of login,
// password and key file (or registers a new one on this desk), makes the operator the handler's
// temporary user and queues an init command. The init answer ends the step: once the store's
// active operator has the gateway's id and names the operator is signed in; a failure or no
// answer resets the form for another try. The password is never kept or logged, only its digest.
#pragma once

#include "responsepointer.h"
#include "userflow.h"
#include "userinfo.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>

class AbstractDb;
class AbstractHandler;
class LoginWidget;

class AuthorizationProcess : public UserFlow
{
    Q_OBJECT
public:
    static const int WaitSeconds = 300;

    explicit AuthorizationProcess(QObject *parent = nullptr);
    ~AuthorizationProcess() override;

    bool start() override;
    bool stop() override;

    // The form, for the host's frame, which owns it once shown.
    LoginWidget *loginWidget() const;
    // The partner edition's host hands the services over; otherwise they come from the registry.
    void setServices(const QSharedPointer<AbstractDb> &store, const QSharedPointer<AbstractHandler> &handler);

    // Lower-case hex MD5 of the login, the password and the key file's content (the key text when
    // no file is there).
    static QString userHash(const QString &login, const QString &password, const QString &keyPath);
    // The stored form of a new operator's password: Base64 of SHA-1 of its Windows-1251 bytes.
    static QString passwordDigest(const QString &password);

signals:
    void activeUserChanged(UserInfo userInfo);
    void authError(QString message, QString title);
    void openSettings();

public slots:
    void onAuthTimerTimeout();
    void onLoginClick();
    void onModeClick();
    void onSingInButtonClicked();
    void onRegisterButtonClicked();
    void onCloseButtonClicked();
    void onSettingsClick();
    void checkCommandResponse(QString commandId, Response *response);

private slots:
    // A form destroyed while signing in (its frame closed by the window system) ends the process
    // as its close button does.
    void onFormDestroyed();

private:
    void createWidget();
    void sendInitCommand(UserInfo user);
    void resetSignIn();
    void refuse(const QString &message, const QString &title);
    QSharedPointer<AbstractDb> store() const;
    QSharedPointer<AbstractHandler> handler() const;

    QPointer<LoginWidget> m_form;
    // The same form as a plain object: the end compares it with this process's parent, which may be
    // the form itself, already destroyed down to its QWidget part.
    QPointer<QObject> m_formObject;
    QString m_commandId;
    // The key path typed for this attempt; stored for the operator once the sign-in succeeds.
    QString m_keyPath;
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<AbstractHandler> m_handler;
};
