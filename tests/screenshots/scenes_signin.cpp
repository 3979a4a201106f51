// Windows of the sign-in chain: the login form in both modes, the initialisation window while it
// waits, and the same window naming devices that did not load.
#include "sceneregistry.h"

#include "authorizationprocess.h"
#include "initializationprocess.h"
#include "loginwidget.h"

#include "dialogwidget.h"

namespace {

// Made by the sign-in process, as the program shows it: settings button and help in the header.
// The process lives as long as its form.
LoginWidget *loginForm(bool registration)
{
    auto *process = new AuthorizationProcess;
    LoginWidget *form = process->loginWidget();
    process->setParent(form);
    form->addKeyPaths({QStringLiteral("/home/operator/keys/anna_private.key"),
                       QStringLiteral("/media/usb/keys/boris_private.key")});
    if (registration) {
        form->setRegisterMode();
        form->setLogin(QStringLiteral("boris"));
    } else {
        form->setLogin(QStringLiteral("anna"));
        form->setPassword(QStringLiteral("secret"));
        form->setKeyPath(QStringLiteral("/home/operator/keys/anna_private.key"));
    }
    form->adjustSize();
    return form;
}

// The process lives as long as its window.
DialogWidget *initializationWindow(const QStringList &failed)
{
    auto *process = new InitializationProcess;
    process->showInitWidget();
    DialogWidget *window = process->dialog();
    process->setParent(window);
    if (!failed.isEmpty())
        process->showDeviceLoadError(failed);
    window->adjustSize();
    return window;
}

} // namespace

static const bool signIn = SceneRegistry::add(QStringLiteral("signin_login"), {"LoginWidgetContent", "Path to key"}, [] { return loginForm(false); });
static const bool registration = SceneRegistry::add(QStringLiteral("signin_register"), {"pointNumber", "Point number"}, [] { return loginForm(true); });
static const bool initialization = SceneRegistry::add(QStringLiteral("signin_initialization"), {"waitIndicator", "Program initialization"},
                                                      [] { return initializationWindow({}); });
static const bool deviceError = SceneRegistry::add(QStringLiteral("signin_device_error"), {"labelText", "Citizen_PPU_700, Citizen_S2000"}, [] {
    return initializationWindow({QStringLiteral("Citizen_PPU_700"), QStringLiteral("Citizen_S2000")});
});
