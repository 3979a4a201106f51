// Windows of the main program under each of its three skins: the error, blocking and update
// windows, the question over a payments database that could not be read, the notice of a settings
// file that did not read whole, a second copy on a data folder in use, the one-time code window at
// its start and after its countdown, and the help window on a page, each under the skin its name
// gives, set on the application as the program sets it.
#include "sceneregistry.h"

#include "dialogwidget.h"
#include "disposablecodewindow.h"
#include "helpview.h"
#include "popupwindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHelpContentWidget>
#include <QVBoxLayout>

namespace {

QWidget *codeWindow(int ticks)
{
    auto *window = new DisposableCodeWindow(nullptr);
    for (int i = 0; i < ticks; ++i)
        window->onTimerTick();
    return window;
}

QWidget *helpWindow()
{
    auto *box = new QWidget;
    // The help view goes with the holder, before the window it built.
    auto *help = new HelpView(QStringLiteral(VELTO_HELP_COLLECTION));
    help->setParent(box);
    QElapsedTimer clock;
    clock.start();
    while (!help->indexReady() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QWidget *window = help->createWindow();
    help->openHelpPage(90);
    // The contents are made on a thread of the engine; they follow the page once made.
    auto *contents = window->findChild<QHelpContentWidget *>();
    while (contents && !contents->currentIndex().isValid() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    return box;
}

bool registerAll()
{
    SceneRegistry::addSkinned("startup_error", {"labelText", "IP address error."}, [] {
        return PopupWindows::errorWindow(QCoreApplication::translate("VeltoHandler", "IP address error."), QString(),
                                         PopupWindows::requestAdvice());
    });
    SceneRegistry::addSkinned("startup_blocking", {"labelText", "The operator is locked"}, [] {
        return PopupWindows::blockingWindow(QCoreApplication::translate("RequestResultCode", "The operator is locked"));
    });
    SceneRegistry::addSkinned("startup_update", {"labelText", "The provider does not exist"}, [] {
        return PopupWindows::updateProviderWindow(QCoreApplication::translate(
            "PaymentResultCode", "The provider does not exist or is unavailable dealer"));
    });
    SceneRegistry::addSkinned("startup_unreadable_books", {"pushButtonLeft", "Begin new books", "Начать новый учёт"}, [] {
        return PopupWindows::unreadableBooksWindow(
            QStringLiteral("/home/operator/.local/share/Brivo_client/databases/base.dat.unreadable"));
    });
    SceneRegistry::addSkinned("startup_damaged_settings", {"labelText", "The settings file could not be read whole.",
                                                           "Файл настроек прочитан не целиком."}, [] {
        return PopupWindows::damagedSettingsWindow(QStringLiteral("/home/operator/.local/share/Brivo_client/Config.conf"),
                                                   QStringLiteral("/home/operator/.local/share/Brivo_client/Config.conf.damaged"));
    });
    SceneRegistry::addSkinned("startup_damaged_settings_unkept", {"labelText", "could not be kept aside", "сохранить его копию"}, [] {
        return PopupWindows::damagedSettingsWindow(QStringLiteral("/home/operator/.local/share/Brivo_client/Config.conf"),
                                                   QString());
    });
    SceneRegistry::addSkinned("startup_already_running", {"labelText", "The program is already running",
                                                          "Программа уже запущена"}, [] {
        return PopupWindows::alreadyRunningWindow(QStringLiteral("/home/operator/.local/share/Brivo_client"));
    });
    SceneRegistry::addSkinned("startup_code_start", {"pushButtonLeft", "(02:59) Send password again"}, [] { return codeWindow(1); });
    SceneRegistry::addSkinned("startup_code_ended", {"pushButtonLeft", "Send password again"}, [] { return codeWindow(180); });
    SceneRegistry::addSkinned("startup_help", {"backButton", "Форма платежа"}, [] { return helpWindow(); });
    return true;
}

const bool registered = registerAll();

} // namespace
