// Construction, the start-up sequence and its logs. Core wiring, language, skin and help are in
// starter_wiring.cpp, the windows in starter_windows.cpp, the sign-in chain in starter_chain.cpp.
#include "starter.h"

#include "archlogs.h"
#include "attribute.h"
#include "authorizationprocess.h"
#include "clientedition.h"
#include "databaseupdater.h"
#include "deskwindow.h"
#include "devicesmanager.h"
#include "inisetting.h"
#include "instancelock.h"
#include "iplugin.h"
#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "instanceholder.h"
#include "log.h"
#include "payment.h"
#include "pluginsmanager.h"
#include "popupwindows.h"
#include "portsmanager.h"
#include "privatefiles.h"
#include "provider.h"
#include "reportitem.h"
#include "reportprovideritem.h"
#include "utillity.h"

#ifdef VELTO_EDITION_MIREL
#include "mirel/windowframe.h"
#else
#include "helpview.h"
#include "windowframe.h"
#endif

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSharedPointer>
#include <QTranslator>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QStringList CorePlugins = {QStringLiteral("database"), QStringLiteral("handler"),
                                 QStringLiteral("httpmanager")};

void makeDir(const QString &path)
{
    Utillity::createDir(path);
}

QString startBanner()
{
    const QString stars(64, QLatin1Char('*'));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
    return QStringList{stars, stars,
                       QStringLiteral("******          Program started at %1      ******").arg(now, 17),
                       QStringLiteral("******          Version: %1                       ******")
                           .arg(QString::fromLatin1(ClientEdition::Version), 10),
                       stars, stars}
        .join(QLatin1Char('\n'));
}

QString closingBanner()
{
    const QString stars(55, QLatin1Char('*'));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
    return QStringList{stars, stars, QStringLiteral("******    PROGRAM CLOSED at %1    ******").arg(now), stars, stars}
        .join(QLatin1Char('\n'));
}

// A core plug-in counts as there only when the registry hands it out as its interface.
bool corePluginUsable(const QString &name)
{
    InstanceHolder *holder = InstanceHolder::instance();
    if (name == QLatin1String("database"))
        return !holder->get<AbstractDb>(name).isNull();
    if (name == QLatin1String("handler"))
        return !holder->get<AbstractHandler>(name).isNull();
    return !holder->get<AbstractHttpManager>(name).isNull();
}

} // namespace

Starter::Starter(QApplication *application, QObject *parent)
    : QObject(parent)
    , m_application(application)
{
    // The windows' resources (":/error.png") live in the main window library.
    Q_INIT_RESOURCE(deskwindow);
    makeDir(Utillity::getWritablePath() + QStringLiteral("documents"));

    m_authorizationProcess = new AuthorizationProcess(this);
    connect(m_authorizationProcess, SIGNAL(processFinished(bool)), this, SLOT(onAuthorizationProcessFinished(bool)));
    connect(m_authorizationProcess, SIGNAL(authError(QString, QString)), this,
            SLOT(showErrorInfoWindow(QString, QString)));
    connect(m_authorizationProcess, SIGNAL(activeUserChanged(UserInfo)), this,
            SLOT(onAuthorizationProcessActiveUserChanged(UserInfo)));
    connect(m_authorizationProcess, SIGNAL(openSettings()), this, SLOT(showShortSettings()));
}

Starter::~Starter()
{
    LOG_INFO(Log::DefaultLogger, closingBanner());
    m_mainTimer.stop();
    m_balanceTimer.stop();
    if (m_currentFrame)
        m_currentFrame->closeFrame();
    delete m_deskWindow.data();
    if (m_archLogs) {
        // Its event loop runs until asked; a thread destroyed while running aborts the program.
        m_archLogs->quit();
        m_archLogs->wait();
    }
#ifndef VELTO_EDITION_MIREL
    // Closes its window (and so the window's frame) and stops the engine's indexing.
    delete m_helpView;
    m_helpView = nullptr;
#endif
    dropTranslators();
    delete m_activeUser;
    m_activeUser = nullptr;
}

QString Starter::startError() const
{
    return m_startError;
}

void Starter::fail(const QString &reason)
{
    LOG_ERROR(Log::DefaultLogger, reason);
    if (m_startError.isEmpty())
        m_startError = reason;
}

bool Starter::start()
{
    qRegisterMetaType<UserInfo>("UserInfo");
    qRegisterMetaType<Payment>("Payment");
    qRegisterMetaType<Provider>("Provider");
    qRegisterMetaType<AttributeList>("AttributeList");
    qRegisterMetaType<Attribute>("Attribute");
    qRegisterMetaType<ReportItem>("ReportItem");
    qRegisterMetaType<ReportProviderItem>("ReportProviderItem");
    qRegisterMetaType<ReportProviderItemList>("ReportProviderItemList");
    qRegisterMetaType<PaymentResultCode::CodeId>("PaymentResultCode::CodeId");
    qRegisterMetaType<RequestResultCode::CodeId>("RequestResultCode::CodeId");

    delete m_activeUser;
    m_activeUser = nullptr;
    m_deskWindow = nullptr;
    m_startError.clear();
    m_startErrorShown = false;

    // A second copy on the data folder would share its databases, command queue and logs with the
    // first: it stops before it touches any of them, with only the settings read for its language.
    QString lockWarning;
    const bool alone = InstanceLock::acquire(Utillity::getWritablePath(), &lockWarning);

    auto *settings = new IniSetting();
    m_settings = settings;
    InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>(m_settings));
    if (!alone) {
        applyLanguageAndSkin();
        const QString folder = QDir::toNativeSeparators(QFileInfo(Utillity::getWritablePath()).absoluteFilePath());
        fail(QStringLiteral("The program is already running with the data folder %1: this copy quits").arg(folder));
        showPopupWindow(PopupWindows::alreadyRunningWindow(folder), nullptr);
        m_startErrorShown = true;
        return false;
    }

    initLoggers();
    LOG_INFO(Log::DefaultLogger, startBanner());
    if (!lockWarning.isEmpty())
        LOG_WARN(Log::DefaultLogger, QStringLiteral("A second copy on this data folder is not stopped: %1").arg(lockWarning));
    // The loggers were not there yet when the settings object found it.
    if (settings->isDamaged() && settings->damagedCopy().isEmpty())
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Settings file '%1' does not read whole and cannot be kept: no "
                                                     "setting is written").arg(settings->filePath()));
    else if (settings->isDamaged())
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Settings file '%1' does not read whole, kept as '%2'")
                                          .arg(settings->filePath(), settings->damagedCopy()));
    protectDataFolder();
    removeForUpdateDatabases();
    const bool upgraded = initDatabases();

    PluginsSystem::PluginsManager *plugins = PluginsSystem::PluginsManager::instance();
    plugins->setSearchDeep(1);
    plugins->setPluginPath(QStringLiteral("plugins"));
    plugins->loadPlugins();
    const bool pluginsLoaded = loadCorePlugins();

    // Every later step calls the core services unchecked, and the store must not open files the
    // upgrade gave up on: without both, start-up stops here and the program ends.
    if (upgraded && pluginsLoaded && initCoreObjects()) {
        initDeviceHub();
    }

    connect(m_settings, SIGNAL(changeLanguage(QString)), this, SLOT(setLanguage(QString)));
    applyLanguageAndSkin();
    if (settings->isDamaged()) {
        showPopupWindow(PopupWindows::damagedSettingsWindow(QDir::toNativeSeparators(settings->filePath()),
                                                            QDir::toNativeSeparators(settings->damagedCopy())),
                        nullptr);
    }
    if (!m_startError.isEmpty())
        return false;

    connectHandler();

    const QString root = Utillity::getWritablePath();
    m_archLogs = new ArchLogs(root + QStringLiteral("logs"), root + QStringLiteral("documents"), this);
    m_archLogs->start();

#ifndef VELTO_EDITION_MIREL
    m_helpView = new HelpView(QStringLiteral("../language/Help_ru.qhc"));
    m_application->installEventFilter(this);
#endif
    return true;
}

bool Starter::loadCorePlugins()
{
    PluginsSystem::PluginsManager *plugins = PluginsSystem::PluginsManager::instance();
    const QStringList found = plugins->findWithType(QStringLiteral("core"));
    for (const QString &name : found)
        InstanceHolder::instance()->put(name, plugins->plugin(name));
    bool complete = true;
    for (const QString &name : CorePlugins) {
        if (corePluginUsable(name))
            continue;
        fail(tr("The core plug-in \"%1\" is missing or cannot be loaded from the folder \"%2\".")
                 .arg(name, QFileInfo(plugins->pluginPath()).absoluteFilePath()));
        complete = false;
    }
    return complete;
}

void Starter::initLoggers()
{
    const QString logs = Utillity::getWritablePath() + QStringLiteral("logs");
    makeDir(logs);
    addLogger(QStringLiteral("/gate"), QString::fromLatin1(Log::GateLogger));
    addLogger(QStringLiteral("/sql"), QString::fromLatin1(Log::SqlLogger));
    addLogger(QStringLiteral("/device"), QString::fromLatin1(Log::DeviceHub));
    addLogger(QString(), QString::fromLatin1(Log::DefaultLogger));
#ifdef VELTO_EDITION_MIREL
    const QString debug = logs + QStringLiteral("/debug");
    makeDir(debug);
    Log::captureQtMessages(debug + QStringLiteral("/log.txt"), 1048576);
#endif
}

// The day's file below the month folder, and from midnight on the next day's, owner-only: the
// lines hold what the desk sent, so no other account of the machine reads or changes them.
void Starter::addLogger(const QString &monthSubFolder, const QString &name)
{
    Log::addDailyFileAppender(name, Utillity::getWritablePath() + QStringLiteral("logs"), monthSubFolder);
}

// What an earlier run left open to other users (it shared its logs with every account) is narrowed
// at the start, and whatever this run writes is made owner-only: logs, archives, databases,
// settings, kept documents, temporary files. Logos may be read by others, never changed.
void Starter::protectDataFolder()
{
#ifdef Q_OS_UNIX
    ::umask(S_IRWXG | S_IRWXO);
#endif
    const QString root = Utillity::getWritablePath();
    const QStringList failed = PrivateFiles::makeTreeOwnerOnly(root, {root + QStringLiteral("logos")});
    for (const QString &path : failed)
        LOG_WARN(Log::DefaultLogger, QStringLiteral("Cannot make %1 owner-only").arg(path));
}

void Starter::removeForUpdateDatabases()
{
    const QString folder = Utillity::getWritablePath() + QStringLiteral("forUpdate/databases");
    if (!QFileInfo(folder).isDir())
        return;
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Deleting databases in forUpdate folder"));
    Utillity::removeDirRecursively(QFileInfo(folder).absoluteFilePath());
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Databases in forUpdadate folder deleted"));
}

bool Starter::initDatabases()
{
    const QString root = Utillity::getWritablePath();
    const QString file = root + QStringLiteral("logs/databaseupdater.log");
    Log::addPlainFileAppender(QString::fromLatin1(Log::DatabaseUpdater), file, false);

    DatabaseTools::DatabaseUpdater updater;
    LOG_INFO(Log::DatabaseUpdater, tr("Start initialize databases"));
    bool ok = updater.initialize(QFileInfo(root + QStringLiteral("databases")).absoluteFilePath(),
                                 QStringLiteral(":/xml"),
                                 QFileInfo(root + QStringLiteral("backup/databases")).absoluteFilePath());
    if (!ok && !updater.undecidedKeptFile().isEmpty()) {
        LOG_ERROR(Log::DatabaseUpdater, QStringLiteral("Error initialize databases: %1").arg(updater.lastTextError()));
        if (!decideNewBooks(updater))
            return false;
        ok = updater.run();
    }
    if (ok) {
        LOG_INFO(Log::DatabaseUpdater, QStringLiteral("Success initialize databases"));
        return true;
    }
    LOG_ERROR(Log::DatabaseUpdater, QStringLiteral("Error initialize databases: %1").arg(updater.lastTextError()));
    fail(tr("The local databases could not be brought to the current version: %1").arg(updater.lastTextError()));
    return false;
}

// The payments in the kept file never reached the gateway and leave the books if new ones begin:
// every start says so and goes no further until the operator decides, and the decision is logged
// with the kept file's name.
bool Starter::decideNewBooks(DatabaseTools::DatabaseUpdater &updater)
{
    const QString kept = updater.undecidedKeptFile();
    // The operator reads the question in the language of the settings, set here before its turn.
    applyLanguageAndSkin();
    int result = 2;
    showPopupWindow(PopupWindows::unreadableBooksWindow(QDir::toNativeSeparators(kept)), &result);
    if (result != 0) {
        LOG_INFO(Log::DatabaseUpdater,
                 QStringLiteral("New books not begun: the unreadable payments database stays kept as '%1'").arg(kept));
        fail(tr("The payments database could not be read; it is kept as \"%1\".").arg(QDir::toNativeSeparators(kept)));
        m_startErrorShown = true;
        return false;
    }
    const QString confirmed =
        QStringLiteral("The operator confirmed that new books begin; the unreadable payments database stays kept as '%1'")
            .arg(kept);
    LOG_INFO(Log::DatabaseUpdater, confirmed);
    LOG_INFO(Log::DefaultLogger, confirmed);
    updater.confirmNewBooks(kept);
    return true;
}

void Starter::applyLanguageAndSkin()
{
    setLanguage(m_settings->value(SettingKey::main__language));
    setSkin(m_settings->value(SettingKey::main__skin));
}

void Starter::releaseServices()
{
    // Shutdown runs in the reverse of start-up. The windows left go first, while the services and
    // the plug-ins their forms come from still exist: frames close themselves with deleteLater,
    // whatever is still open is deleted now. A plug-in object that is a widget (the scanner driver)
    // is the plug-in loader's and goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> left;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!qobject_cast<PluginsSystem::IPlugin *>(widget))
            left << widget;
    }
    for (const QPointer<QWidget> &widget : qAsConst(left))
        delete widget.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The managers hold the settings object's stores, which go with it.
    PortSystem::PortsManager::instance()->setManagerSettings(nullptr);
    DeviceHub::DevicesManager::instance()->setManagerSettings(nullptr);
    DeviceHub::DevicesManager::instance()->releaseDevices();
    InstanceHolder::instance()->clear();
    PluginsSystem::PluginsManager::instance()->releasePlugins();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
