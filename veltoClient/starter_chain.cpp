// The ends of the sign-in chain that start-up needs: the sign-in form and the one quit step.
#include "starter.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "authorizationprocess.h"
#include "instanceholder.h"
#include "log.h"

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
    // The rest of the chain (version check, provider update, initialisation, main window) comes
    // with the sign-in work; until then a sign-in ends the program as a cancelled one does.
    Q_UNUSED(isSuccess)
    quit();
}

void Starter::startUpdateProviders()
{
    // The provider update process comes with the provider update work.
    LOG_FN(Log::DefaultLogger);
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
