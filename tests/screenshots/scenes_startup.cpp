// Windows of the main program under each of its three skins: the error, blocking and update
// windows, the one-time code window at its start and after its countdown, and the help window on
// a page. Each sits on a plain holder that carries the skin, as the frame and the application do.
#include "sceneregistry.h"

#include "dialogwidget.h"
#include "disposablecodewindow.h"
#include "helpview.h"
#include "popupwindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QVBoxLayout>

// Outside any namespace: the macro declares the library's initialiser where it stands.
static void initClientResources()
{
    Q_INIT_RESOURCE(deskwindow);
}

namespace {

const char *const Skins[] = {"new", "dark", "win8"};

QString skinText(const QString &skin)
{
    static bool fonts = false;
    if (!fonts) {
        initClientResources();
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/opensanslight.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DroidSansMono.ttf"));
        fonts = true;
    }
    QFile file(QStringLiteral(":/skins/%1.qs").arg(skin));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QWidget *holder(const QString &skin, QWidget *window)
{
    auto *box = new QWidget;
    box->setStyleSheet(skinText(skin));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    return box;
}

QWidget *codeWindow(const QString &skin, int ticks)
{
    auto *window = new DisposableCodeWindow(nullptr);
    for (int i = 0; i < ticks; ++i)
        window->onTimerTick();
    return holder(skin, window);
}

QWidget *helpWindow(const QString &skin)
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
    box->setStyleSheet(skinText(skin));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    return box;
}

bool registerAll()
{
    for (const char *name : Skins) {
        const QString skin = QString::fromLatin1(name);
        SceneRegistry::add(QStringLiteral("startup_error_%1").arg(skin), [skin] {
            return holder(skin, PopupWindows::errorWindow(
                                    QCoreApplication::translate("VeltoHandler", "IP address error."), QString()));
        });
        SceneRegistry::add(QStringLiteral("startup_blocking_%1").arg(skin), [skin] {
            return holder(skin, PopupWindows::blockingWindow(
                                    QCoreApplication::translate("RequestResultCode", "The operator is locked")));
        });
        SceneRegistry::add(QStringLiteral("startup_update_%1").arg(skin), [skin] {
            return holder(skin, PopupWindows::updateProviderWindow(
                                    QCoreApplication::translate("PaymentResultCode",
                                                                "The provider does not exist or is unavailable dealer")));
        });
        SceneRegistry::add(QStringLiteral("startup_code_start_%1").arg(skin), [skin] { return codeWindow(skin, 1); });
        SceneRegistry::add(QStringLiteral("startup_code_ended_%1").arg(skin),
                           [skin] { return codeWindow(skin, 180); });
        SceneRegistry::add(QStringLiteral("startup_help_%1").arg(skin), [skin] { return helpWindow(skin); });
    }
    return true;
}

const bool registered = registerAll();

} // namespace
