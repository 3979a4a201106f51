// The core services tied together once they are in the registry (store, transport, handler,
// timers), the device settings, and the language, skin and context help of the program.
#include "starter.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "devicesmanager.h"
#include "helpevent.h"
#include "instanceholder.h"
#include "log.h"
#include "portsmanager.h"
#include "utillity.h"

#ifndef VELTO_EDITION_MIREL
#include "helpview.h"
#include "windowframe.h"
#endif

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The interval when the setting holds no positive number: a timer of 0 ms would run the handler's
// tick on every pass of the event loop.
const int FallbackTimerInterval = 1000;

// Accepts only a whole decimal number above zero: "500" gives 500, while "0", "-5" and "1s" are
// logged and give 1000.
int mainTimerInterval(const AbstractSetting &settings)
{
    const QString text = settings.value(SettingKey::main__timerInterval);
    bool ok = false;
    const int interval = text.toInt(&ok, 10);
    if (ok && interval > 0)
        return interval;
    LOG_WARN(Log::DefaultLogger, QStringLiteral("Main timer interval '%1' is not a positive number of "
                                                "milliseconds; %2 ms used")
                                     .arg(text)
                                     .arg(FallbackTimerInterval));
    return FallbackTimerInterval;
}

} // namespace

// Opens the store, then sets up transport and handler, and starts the main timer last, so no tick
// reaches a handler that is not set up. m_settings and the three registered services must exist by
// now, as they are used without a check. On false, fail() has been given the reason for the
// operator.
bool Starter::initCoreObjects()
{
    InstanceHolder *holder = InstanceHolder::instance();
    const QString databases = Utillity::getWritablePath() + QStringLiteral("databases");
    const QSharedPointer<AbstractDb> store = holder->get<AbstractDb>(QStringLiteral("database"));
    if (!store->connectDB(databases)) {
        LOG_ERROR(Log::DefaultLogger, tr("DataBase in '%1' not found").arg(databases));
        fail(tr("The local databases in \"%1\" cannot be opened.").arg(databases));
        return false;
    }

    LOG_INFO(Log::DefaultLogger, QStringLiteral("tuning httpManager"));
    const QSharedPointer<AbstractHandler> handler = holder->get<AbstractHandler>(QStringLiteral("handler"));
    const int interval = mainTimerInterval(*m_settings);
    const QSharedPointer<AbstractHttpManager> http = holder->get<AbstractHttpManager>(QStringLiteral("httpmanager"));
    // toInt gives 0 for text that is no number, so an unreadable switch means no proxy and an
    // unreadable port becomes 0.
    http->setProxy(m_settings->value(SettingKey::proxy__useProxy).toInt(nullptr, 10) != 0,
                   m_settings->value(SettingKey::proxy__host),
                   m_settings->value(SettingKey::proxy__port).toInt(nullptr, 10),
                   m_settings->value(SettingKey::proxy__user), m_settings->value(SettingKey::proxy__pwd));
    LOG_INFO(Log::DefaultLogger, QStringLiteral("tuning httpManager end"));

    LOG_INFO(Log::DefaultLogger, QStringLiteral("tuning handler"));
    handler->setObjects();
    // Nobody has signed in yet; showLoginForm and setUser change this later.
    handler->setActiveUser(nullptr, false);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("tuning handler end"));

    // Needs the store opened above, and comes before the main timer starts, so it is done before
    // the handler's first tick.
    store->setOldCommandToError();

    m_mainTimer.stop();
    m_balanceTimer.stop();
    // Queued, so a tick runs from the event loop and not inside the timer's own signal.
    connect(&m_mainTimer, SIGNAL(timeout()), handler.data(), SLOT(timerMainFunc()), Qt::QueuedConnection);
    connect(&m_balanceTimer, SIGNAL(timeout()), handler.data(), SLOT(timerBalanceFunc()), Qt::QueuedConnection);
    // Only the main timer starts here; the balance timer waits for
    // onInitializationProcessFinished.
    m_mainTimer.start(interval);
    return true;
}

// Ports get their settings before the devices do. The register's password is passed on only when
// its switch is a non-zero number.
void Starter::initDeviceHub()
{
    LOG_FN(Log::DefaultLogger);
    PortSystem::PortsManager::instance()->setManagerSettings(m_settings->managerPortSettings());
    DeviceHub::DevicesManager *devices = DeviceHub::DevicesManager::instance();
    devices->setManagerSettings(m_settings->managerDeviceSettings());
    if (m_settings->value(SettingKey::printers__useKKMPassword).toInt(nullptr, 10) != 0)
        devices->setFiscalRegistratorAccessPassword(m_settings->value(SettingKey::printers__KKMPassword));
    // The signal carries a pointer for the result. Emitted on the Starter's thread, it returns
    // only after the dialog has closed and showPopupWindow has written the result there.
    connect(devices, SIGNAL(showWindow(DialogWidget *, int *)), this, SLOT(showPopupWindow(DialogWidget *, int *)));
}

// These connections are matched as text at run time, so a changed name or parameter type on either
// side still compiles and only logs a warning, and the handler's errors would then open no window.
// The handler must already be registered.
void Starter::connectHandler()
{
    const QSharedPointer<AbstractHandler> handler = InstanceHolder::instance()->get<AbstractHandler>(
        QStringLiteral("handler"));
    connect(handler.data(), SIGNAL(paymentResultError(PaymentResultCode::CodeId, QString)), this,
            SLOT(onPaymentResultError(PaymentResultCode::CodeId, QString)));
    connect(handler.data(), SIGNAL(requestResultError(RequestResultCode::CodeId, QString)), this,
            SLOT(onRequestResultError(RequestResultCode::CodeId, QString)));
#ifdef VELTO_EDITION_MIREL
    connect(handler.data(), SIGNAL(askDisposableCode()), this, SLOT(onAskDisposableCode()));
#else
    connect(handler.data(), SIGNAL(askDisposableCode(DisposableCodeResultCode::CodeId)), this,
            SLOT(onAskDisposableCode(DisposableCodeResultCode::CodeId)));
#endif
}

// Can be called again at any time, as the earlier pair of translators is removed first. For "de"
// it looks for qtbase_de in Qt's own translations folder and for lang_de in the program's.
void Starter::setLanguage(QString lang)
{
    dropTranslators();
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Change language to ") + lang.toUpper());
    // Qt's own texts first (the standard buttons and the file dialog), so that ours win where
    // both know a text.
    m_qtTranslator = new QTranslator();
    // Installed only if Qt has texts for the language; the object is kept either way and
    // dropTranslators frees it.
    if (m_qtTranslator->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator);
    m_translator = new QTranslator();
    // A relative path, so it is resolved against the current working directory and not the
    // program's folder.
    m_translator->load(QStringLiteral("../language/lang_") + lang);
    QCoreApplication::installTranslator(m_translator);
}

void Starter::dropTranslators()
{
    // Goes through the addresses of the two fields so that each can be set to null as well as
    // deleted; a second call then finds nothing to do.
    for (QTranslator **translator : {&m_translator, &m_qtTranslator}) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            delete *translator;
            *translator = nullptr;
        }
    }
}

// An empty name or a file that cannot be opened leaves the sheet empty, which takes off the
// previous skin instead of keeping it.
void Starter::setSkin(QString skinFileName)
{
    QString styleSheet;
    if (!skinFileName.isEmpty()) {
        QFile file(skinFileName);
        if (file.open(QIODevice::ReadOnly)) {
            styleSheet = QString::fromUtf8(file.readAll());
            file.close();
        }
    }
    m_application->setStyleSheet(styleSheet);
}

#ifndef VELTO_EDITION_MIREL

// A help event with a negative id opens nothing but is accepted too. The base class returns false,
// so every event, help events included, still goes on to its target.
bool Starter::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == HelpEvent::HelpEventType) {
        const int id = static_cast<HelpEvent *>(event)->helpId;
        if (id >= 0)
            showHelp(id);
        event->accept();
    }
    return QObject::eventFilter(object, event);
}

void Starter::showHelp(int helpPageId)
{
    if (!m_helpView)
        return;
    // An open help window is reused and only changes its page; otherwise a new one is made, given
    // its page and put in a frame that is not modal, so the operator can go on working beside it.
    if (m_helpView->haveWindow()) {
        m_helpView->openHelpPage(helpPageId);
        return;
    }
    QWidget *window = m_helpView->createWindow();
    m_helpView->openHelpPage(helpPageId);
    auto *frame = new WindowFrame(false, nullptr);
    frame->setContent(window);
}

#endif
