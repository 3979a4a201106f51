// The application controller: brings the system up in its fixed order (settings, logs, database
// upgrade, plug-ins, core services, devices, language, skin, help), answers the handler's errors
// and one-time code requests with modal windows, leads the operator through sign-in and ends the
// program through one quit step. Lives on the stack of main, on the GUI thread.
#pragma once

#include "disposablecoderesultcode.h"
#include "paymentresultcode.h"
#include "requestresultcode.h"
#include "userinfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace DatabaseTools {
class DatabaseUpdater;
}

class AbstractSetting;
class ArchLogs;
class AuthorizationProcess;
class CheckVersionProcess;
class DeskWindow;
class DialogWidget;
class HelpView;
class InitializationProcess;
class QApplication;
class QTranslator;
class SettingsWidget;
class UpdateProviderProcess;
class UserFlow;
class QWidget;
#ifdef VELTO_EDITION_MIREL
class Windowframe;
using StarterFrame = Windowframe;
#else
class WindowFrame;
using StarterFrame = WindowFrame;
#endif

class Starter : public QObject
{
    Q_OBJECT
public:
    explicit Starter(QApplication *application, QObject *parent = nullptr);
    ~Starter() override;

    // Why start-up could not bring the core services up (a core plug-in, the database upgrade,
    // the store's folder); empty when it could. start() returns false exactly when it is set.
    QString startError() const;
    // The blocking window with the start error (unless the operator saw it already); the program
    // quits once it is closed.
    void showStartError();

    // The program's end, after the Starter has gone and before the application object goes:
    // windows left open are deleted, then the registered services and plug-in objects released.
    static void releaseServices();

    // The timer of the handler's main tick, for the host and the tests.
    const QTimer &mainTimer() const { return m_mainTimer; }
    // The balance timer, started once the main window opens.
    const QTimer &balanceTimer() const { return m_balanceTimer; }

public slots:
    void setSkin(QString skinFileName);
    void showLoginForm();
    void quit();
    void setLanguage(QString lang);
    bool start();
    void onAuthorizationProcessActiveUserChanged(UserInfo userInfo);
    void setTemporaryUser(UserInfo info);
    void onAuthorizationProcessFinished(bool isSuccess);
    void showCheckVersionForm();
    void onCheckVersionProcessFinished(bool isSuccess);
    void onUpdateProviderProcessFinished(bool isSuccess);
    void onInitializationProcessFinished(bool isSuccess);
    void setActiveUser(UserInfo info);
    void showShortSettings();
    void closeSettings();
    void runAll();
    void onPaymentResultError(PaymentResultCode::CodeId code, QString message);
    void onRequestResultError(RequestResultCode::CodeId code, QString message);
#ifdef VELTO_EDITION_MIREL
    void onAskDisposableCode();
#else
    void onAskDisposableCode(DisposableCodeResultCode::CodeId codeId);
#endif
    void showErrorInfoWindow(QString message, QString title);
    void showBlockingWindow(QString message);
    void showUpdateProviderWindow(QString message);
    void showPopupWindow(DialogWidget *window, int *resultCode);
    void startUpdateProviders();
    void stopUpdateProviders(bool isSuccess);
#ifndef VELTO_EDITION_MIREL
    void showHelp(int helpPageId);
#endif

protected:
#ifndef VELTO_EDITION_MIREL
    bool eventFilter(QObject *object, QEvent *event) override;
#endif

private:
    void setUser(UserInfo info, bool active);
    // Empties the HTTP transport's queue and ends the cash requests it held.
    void clearTransportQueue();
    void closeCurrentFrame();
    void showInFrame(UserFlow *process, QWidget *widget, bool modal);
    // Starts a step of the chain and shows its window, unless the step ended inside its own start.
    template <typename Step>
    void startStep(Step *&member);
    void initLoggers();
    void addLogger(const QString &monthSubFolder, const QString &name);
    void protectDataFolder();
    void removeForUpdateDatabases();
    bool initDatabases();
    // The payments database could not be read and is kept aside: asks the operator whether new
    // books begin; true once the upgrader made them.
    bool decideNewBooks(DatabaseTools::DatabaseUpdater &updater);
    void applyLanguageAndSkin();
    bool loadCorePlugins();
    bool initCoreObjects();
    void initDeviceHub();
    void connectHandler();
    void fail(const QString &reason);
    // The code window's wait: shows it, hands the operator's choice to the handler.
    void askForDisposableCode();
    // The error window, with what the operator can do next under the message.
    void showErrorWindow(const QString &message, const QString &title, const QString &advice);

    void dropTranslators();

    QTranslator *m_translator = nullptr;
    QTranslator *m_qtTranslator = nullptr;
    ArchLogs *m_archLogs = nullptr;
    QApplication *m_application = nullptr;
    AuthorizationProcess *m_authorizationProcess = nullptr;
    UpdateProviderProcess *m_updateProviderProcess = nullptr;
    CheckVersionProcess *m_checkVersionProcess = nullptr;
    InitializationProcess *m_initializationProcess = nullptr;
    QPointer<StarterFrame> m_currentFrame;
    HelpView *m_helpView = nullptr;
    SettingsWidget *m_shortSettings = nullptr;
    bool m_errorWindowOpen = false;
    bool m_blockingWindowOpen = false;
    UserInfo *m_activeUser = nullptr;
    // Owned: it goes before the user it shows and before the plug-ins its schemes come from.
    QPointer<DeskWindow> m_deskWindow;
    QTimer m_mainTimer;
    QTimer m_balanceTimer;

    AbstractSetting *m_settings = nullptr;
    QString m_startError;
    bool m_startErrorShown = false;
};
