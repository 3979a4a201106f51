// The sign-in chain: the sign-in form, the version check, the provider update, and the one quit step.
#include "starter.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "authorizationprocess.h"
#include "checkversionprocess.h"
#include "instanceholder.h"
#include "log.h"
#include "settingkey.h"
#include "updateproviderprocess.h"

#ifdef VELTO_EDITION_MIREL
#include "mirel/windowframe.h"
#else
#include "windowframe.h"
#endif

#include <QApplication>

namespace {

StarterFrame *newFrame(bool modal)
{
#ifdef VELTO_EDITION_MIREL
    Q_UNUSED(modal)
    return new Windowframe();
#else
    return new WindowFrame(modal, nullptr);
#endif
}

} // namespace

void Starter::showLoginForm()
{
    LOG_FN(Log::DefaultLogger);
    InstanceHolder *holder = InstanceHolder::instance();
    if (const auto http = holder->get<AbstractHttpManager>(QStringLiteral("httpmanager")))
        http->clearQueueReply();
    if (const auto handler = holder->get<AbstractHandler>(QStringLiteral("handler")))
        handler->setActiveUser(nullptr, false);
    m_authorizationProcess->start();
    m_currentFrame = newFrame(false);
    m_currentFrame->setContent(m_authorizationProcess->loginWidget());
}

void Starter::onAuthorizationProcessFinished(bool isSuccess)
{
    if (m_currentFrame)
        m_currentFrame->closeFrame();
    m_currentFrame = nullptr;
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
    InstanceHolder *holder = InstanceHolder::instance();
    m_checkVersionProcess->setServices(holder->get<AbstractHttpManager>(QStringLiteral("httpmanager")).data(),
                                       m_settings);
#endif
    connect(m_checkVersionProcess, SIGNAL(processFinished(bool)), this, SLOT(onCheckVersionProcessFinished(bool)));
    m_checkVersionProcess->start();
    m_currentFrame = newFrame(false);
    m_currentFrame->setContent(m_checkVersionProcess->processWidget);
}

namespace {

UpdateProviderProcess *newUpdate(Starter *owner)
{
    auto *process = new UpdateProviderProcess(owner);
#ifdef VELTO_EDITION_MIREL
    InstanceHolder *holder = InstanceHolder::instance();
    process->setServices(holder->get<AbstractDb>(QStringLiteral("database")).data(),
                         holder->get<AbstractHttpManager>(QStringLiteral("httpmanager")).data(),
                         holder->get<AbstractHandler>(QStringLiteral("handler")).data());
#endif
    return process;
}

} // namespace

void Starter::onCheckVersionProcessFinished(bool isSuccess)
{
    if (m_currentFrame)
        m_currentFrame->closeFrame();
    m_currentFrame = nullptr;
    if (isSuccess) {
        const int update = m_settings ? m_settings->value(SettingKey::main__updateProviders).toInt() : 0;
        if (update < 0) {
            onUpdateProviderProcessFinished(true);
        } else {
            m_updateProviderProcess = newUpdate(this);
            connect(m_updateProviderProcess, SIGNAL(processFinished(bool)), this,
                    SLOT(onUpdateProviderProcessFinished(bool)));
            m_updateProviderProcess->start();
            m_currentFrame = newFrame(false);
            m_currentFrame->setContent(m_updateProviderProcess->processWidget);
        }
    } else {
        quit();
    }
    if (m_checkVersionProcess)
        m_checkVersionProcess->deleteLater();
    m_checkVersionProcess = nullptr;
}

void Starter::onUpdateProviderProcessFinished(bool isSuccess)
{
    if (m_currentFrame)
        m_currentFrame->closeFrame();
    m_currentFrame = nullptr;
    // The initialisation comes with the sign-in work; until then the chain ends here as a
    // cancelled sign-in does.
    Q_UNUSED(isSuccess)
    quit();
    if (m_updateProviderProcess)
        m_updateProviderProcess->deleteLater();
    m_updateProviderProcess = nullptr;
}

void Starter::startUpdateProviders()
{
    LOG_FN(Log::DefaultLogger);
    m_updateProviderProcess = newUpdate(this);
    connect(m_updateProviderProcess, SIGNAL(processFinished(bool)), this, SLOT(stopUpdateProviders(bool)));
    m_updateProviderProcess->start();
    m_currentFrame = newFrame(true);
    m_currentFrame->setContent(m_updateProviderProcess->processWidget);
}

void Starter::stopUpdateProviders(bool isSuccess)
{
    if (m_currentFrame)
        m_currentFrame->closeFrame();
    m_currentFrame = nullptr;
    if (m_updateProviderProcess)
        m_updateProviderProcess->deleteLater();
    m_updateProviderProcess = nullptr;
    // The main window reloads its catalogue on success once it exists.
    Q_UNUSED(isSuccess)
}

void Starter::quit()
{
    LOG_FN(Log::DefaultLogger);
    InstanceHolder *holder = InstanceHolder::instance();
    if (const auto handler = holder->get<AbstractHandler>(QStringLiteral("handler")))
        handler->setDisable(true);
    if (const auto store = holder->get<AbstractDb>(QStringLiteral("database")))
        store->disconnectDB();
    m_application->quit();
}
