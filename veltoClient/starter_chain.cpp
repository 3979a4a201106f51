// The sign-in chain: sign-in, version check, provider update, initialisation, the hand-over to the
// main window, the provider update asked for from it, the short settings, and the one quit step
// every end goes through.
#include "starter.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "authorizationprocess.h"
#include "cashcommands.h"
#include "cashhandler.h"
#include "checkversionprocess.h"
#include "deskwindow.h"
#include "initializationprocess.h"
#include "instanceholder.h"
#include "log.h"
#include "loginwidget.h"
#include "settingkey.h"
#include "settingswidget.h"
#include "updateproviderprocess.h"

#ifdef VELTO_EDITION_MIREL
#include "mirel/windowframe.h"
#else
#include "windowframe.h"
#endif

#include <QApplication>
#include <QScreen>

namespace {

// QTimer takes milliseconds, so 300000 is one balance tick every five minutes.
const int BalanceInterval = 300000;

// The MIREL frame takes no modality argument, so in that edition modal has no effect.
StarterFrame *newFrame(bool modal)
{
#ifdef VELTO_EDITION_MIREL
    Q_UNUSED(modal)
    return new Windowframe();
#else
    return new WindowFrame(modal, nullptr);
#endif
}

// The three lookups below go by registry name on every call and can come back null, which is why
// most callers test the result before using it.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QSharedPointer<AbstractHandler> handler()
{
    return InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

QSharedPointer<AbstractHttpManager> transport()
{
    return InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager"));
}

// Shared by the sign-in chain and the main window's own update, which differ only in the slot they
// connect and the frame they show. The services go in as raw pointers, so the process does not
// keep them alive.
UpdateProviderProcess *newUpdate(Starter *owner)
{
    auto *process = new UpdateProviderProcess(owner);
#ifdef VELTO_EDITION_MIREL
    process->setServices(store().data(), transport().data(), handler().data());
#endif
    return process;
}

} // namespace

// May be called with no frame open: the QPointer reads null if the frame has already deleted
// itself or if a step ended before it was shown. The finish slots call it before they go on, so
// the next step starts without a frame.
void Starter::closeCurrentFrame()
{
    if (m_currentFrame)
        m_currentFrame->closeFrame();
    m_currentFrame = nullptr;
}

// Overwrites m_currentFrame without closing what it named, so an earlier frame has to be closed
// first or closeCurrentFrame can no longer reach it.
void Starter::showInFrame(UserFlow *process, QWidget *widget, bool modal)
{
    Q_UNUSED(process)
    m_currentFrame = newFrame(modal);
    m_currentFrame->setContent(widget);
}

template <typename Step>
void Starter::startStep(Step *&member)
{
    // A step may end inside its own start(), when its answer comes on the loopback while the
    // transport sends: the chain has gone on by then (the member names another run or none), and
    // the step's window is not shown.
    UserFlow *step = member;
    step->start();
    // member is a reference to the Starter's field, so a finish slot that ran inside start() is
    // seen here as null or as another object. Those slots release the step with deleteLater, so
    // the local pointer still names a live object for this comparison.
    if (step == member)
        showInFrame(step, step->processWidget, false);
}

// Sign-in begins with an empty transport queue and a handler without a user. After sign-in has
// ended m_authorizationProcess is null, and a further call does only this clearing and shows no
// window.
void Starter::showLoginForm()
{
    LOG_FN(Log::DefaultLogger);
    clearTransportQueue();
    if (const auto gate = handler())
        gate->setActiveUser(nullptr, false);
    if (!m_authorizationProcess)
        return;
#ifdef VELTO_EDITION_MIREL
    m_authorizationProcess->setServices(store(), handler());
#endif
    m_authorizationProcess->start();
    showInFrame(m_authorizationProcess, m_authorizationProcess->loginWidget(), false);
}

void Starter::clearTransportQueue()
{
    if (const auto http = transport())
        http->clearQueueReply();
    // The cash requests among them get no reply now: they end as failed, so that the cash box and
    // the next initialisation go on.
    CashCommands::instance()->abandonQueue();
}

void Starter::onAuthorizationProcessActiveUserChanged(UserInfo userInfo)
{
    setTemporaryUser(userInfo);
}

void Starter::setTemporaryUser(UserInfo info)
{
    setUser(info, false);
}

// Keeps its own copy of info and hands the handler a pointer to that copy, since the parameter
// dies with the call. active is false for the user of a sign-in under way and true only when it
// comes from setActiveUser, after the initialisation.
void Starter::setUser(UserInfo info, bool active)
{
    delete m_activeUser;
    m_activeUser = new UserInfo(info);
    clearTransportQueue();
    if (const auto gate = handler())
        gate->setActiveUser(m_activeUser, active);
}

void Starter::onAuthorizationProcessFinished(bool isSuccess)
{
    LOG_FN(Log::DefaultLogger);
    closeCurrentFrame();
    // It may be inside the handler's getResponse: released once that has returned.
    if (m_authorizationProcess)
        m_authorizationProcess->deleteLater();
    // Cleared at once although the object lives until the event loop deletes it, so nothing later
    // in the chain can reach the finished process.
    m_authorizationProcess = nullptr;
    if (isSuccess)
        showCheckVersionForm();
    else
        quit();
}

void Starter::showCheckVersionForm()
{
    LOG_FN(Log::DefaultLogger);
    m_checkVersionProcess = new CheckVersionProcess(this);
#ifdef VELTO_EDITION_MIREL
    m_checkVersionProcess->setServices(transport().data(), m_settings);
#endif
    // Connected before startStep, because the step may finish inside its own start() and its
    // result would otherwise be lost. The two later steps keep the same order.
    connect(m_checkVersionProcess, SIGNAL(processFinished(bool)), this, SLOT(onCheckVersionProcessFinished(bool)));
    startStep(m_checkVersionProcess);
}

void Starter::onCheckVersionProcessFinished(bool isSuccess)
{
    LOG_FN(Log::DefaultLogger);
    closeCurrentFrame();
    if (m_checkVersionProcess)
        m_checkVersionProcess->deleteLater();
    m_checkVersionProcess = nullptr;
    if (!isSuccess) {
        quit();
        return;
    }
    // Only a negative setting skips the update: -1 goes straight to the initialisation, while 0,
    // 1, text that is no number or missing settings all run it.
    const int update = m_settings ? m_settings->value(SettingKey::main__updateProviders).toInt() : 0;
    if (update < 0) {
        // No update process exists on this path, so the slot is called as if one had succeeded;
        // its null checks let it pass on to the initialisation.
        onUpdateProviderProcessFinished(true);
        return;
    }
    m_updateProviderProcess = newUpdate(this);
    connect(m_updateProviderProcess, SIGNAL(processFinished(bool)), this, SLOT(onUpdateProviderProcessFinished(bool)));
    startStep(m_updateProviderProcess);
}

void Starter::onUpdateProviderProcessFinished(bool isSuccess)
{
    LOG_FN(Log::DefaultLogger);
    closeCurrentFrame();
    if (m_updateProviderProcess)
        m_updateProviderProcess->deleteLater();
    m_updateProviderProcess = nullptr;
    if (!isSuccess) {
        quit();
        return;
    }
    m_initializationProcess = new InitializationProcess(this);
#ifdef VELTO_EDITION_MIREL
    m_initializationProcess->setServices(store(), handler());
#endif
    connect(m_initializationProcess, SIGNAL(processFinished(bool)), this, SLOT(onInitializationProcessFinished(bool)));
    startStep(m_initializationProcess);
}

void Starter::onInitializationProcessFinished(bool isSuccess)
{
    LOG_FN(Log::DefaultLogger);
    closeCurrentFrame();
    if (m_initializationProcess)
        m_initializationProcess->deleteLater();
    m_initializationProcess = nullptr;
    if (!isSuccess) {
        quit();
        return;
    }
    // initCoreObjects connected this timer but left it stopped, so no balance tick reaches the
    // handler during sign-in.
    m_balanceTimer.start(BalanceInterval);
    UserInfo user;
    const auto db = store();
    // The main window is opened only for an operator the gateway has confirmed.
    if (!db || !db->getActiveUser(user) || user.userId == 0) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("No active user after the initialisation"));
        quit();
        return;
    }
    setActiveUser(user);
}

// The order matters: runAll reads m_activeUser, which setUser has just replaced.
void Starter::setActiveUser(UserInfo info)
{
    setUser(info, true);
    runAll();
}

void Starter::runAll()
{
    if (!m_activeUser) {
        quit();
        return;
    }
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Set active user %1(%2) login=%3")
                                     .arg(m_activeUser->userName, QString::number(m_activeUser->userId),
                                          m_activeUser->login));
    // The window receives the Starter's own UserInfo, not a copy made here, so that object has to
    // outlive the window.
    m_deskWindow = new DeskWindow(m_activeUser);
    m_deskWindow->show();
    // Fits the shown window to the screen. The excess is measured on the outer frame but taken off
    // the inner size, as resize() does not count the frame: a 1400x760 frame on a 1366x728 area
    // loses 34 and 32 pixels.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QRect frame = m_deskWindow->frameGeometry();
        const int wider = qMax(0, frame.width() - area.width());
        const int taller = qMax(0, frame.height() - area.height());
        if (wider > 0 || taller > 0)
            m_deskWindow->resize(m_deskWindow->width() - wider, m_deskWindow->height() - taller);
        // Read again after the resize, so that centring uses the new size; move() places the outer
        // frame, hence its top left corner.
        QRect placed = m_deskWindow->frameGeometry();
        placed.moveCenter(area.center());
        m_deskWindow->move(placed.topLeft());
    }
    m_deskWindow->activateWindow();
    connect(m_deskWindow, SIGNAL(closeWindow()), this, SLOT(quit()));
    connect(m_deskWindow, SIGNAL(startUpdateProviders()), this, SLOT(startUpdateProviders()));
}

// Asked for by the main window or by the update prompt. Unlike the step in the chain it runs in a
// modal frame and reports to stopUpdateProviders, so a failure does not end the program.
void Starter::startUpdateProviders()
{
    LOG_FN(Log::DefaultLogger);
    m_updateProviderProcess = newUpdate(this);
    connect(m_updateProviderProcess, SIGNAL(processFinished(bool)), this, SLOT(stopUpdateProviders(bool)));
    m_updateProviderProcess->start();
    showInFrame(m_updateProviderProcess, m_updateProviderProcess->processWidget, true);
}

void Starter::stopUpdateProviders(bool isSuccess)
{
    closeCurrentFrame();
    if (m_updateProviderProcess)
        m_updateProviderProcess->deleteLater();
    m_updateProviderProcess = nullptr;
    // After a failed update the main window stays open and is not told to reload its data.
    if (isSuccess && m_deskWindow)
        m_deskWindow->updateProvidersData();
}

void Starter::showShortSettings()
{
    LOG_FN(Log::DefaultLogger);
    if (m_shortSettings)
        return;
    m_shortSettings = new SettingsWidget(false);
#ifdef VELTO_EDITION_MIREL
    // showPopupWindow returns only when the dialog has closed, so the pointer can be cleared right
    // after it and the settings opened again later.
    int result = 0;
    showPopupWindow(m_shortSettings, &result);
    m_shortSettings = nullptr;
#else
    connect(m_shortSettings, SIGNAL(closeSettings()), this, SLOT(closeSettings()));
    // This call returns while the settings are still open; m_shortSettings then blocks a second
    // window until closeSettings clears it. The frame is kept out of m_currentFrame, so the
    // chain's steps do not close it.
    StarterFrame *frame = newFrame(false);
    frame->setContent(m_shortSettings);
#endif
}

void Starter::closeSettings()
{
    if (m_shortSettings)
        m_shortSettings->close();
    m_shortSettings = nullptr;
}

void Starter::quit()
{
    LOG_FN(Log::DefaultLogger);
    // The service's answer to a cash operation still out is recorded before the store closes; the
    // transport's own limit ends the wait.
    if (CashHandler *cash = CashHandler::operationOut()) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("The program ends once the cash operation still out is answered"));
        // Unique, so that repeated quit requests do not pile up connections; queued, so that quit
        // runs again only after the cash handler's signal has returned, and then checks afresh
        // whether an operation is out.
        const auto type = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(cash, &CashHandler::cashinComplete, this, &Starter::quit, type);
        connect(cash, &CashHandler::encashmentComplete, this, &Starter::quit, type);
        return;
    }
    // The handler is disabled before the store it works with is disconnected, and only then is the
    // event loop told to end.
    if (const auto gate = handler())
        gate->setDisable(true);
    if (const auto db = store())
        db->disconnectDB();
    m_application->quit();
}
