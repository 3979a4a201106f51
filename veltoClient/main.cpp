// The program's entry: the application object and the process-wide singletons, then the Starter
// brings the system up and shows the sign-in form. No options; of the environment it sets only TZ.
#include "clientedition.h"
#include "devicesmanager.h"
#include "pluginsmanager.h"
#include "portsmanager.h"
#include "starter.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QTextCodec>

#ifdef VELTO_STARTUP_HOOK
#include "startuphook.h"
#endif

int main(int argc, char *argv[])
{
    // Without TZ the C library checks the zone file on every local-time conversion, and a report
    // converts hundreds of thousands of stored dates; named, the file is read once. A zone changed
    // on the machine while the program runs therefore counts from its next start.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication application(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    DeviceHub::DevicesManager::instance();
    PluginsSystem::PluginsManager::instance();
    PortSystem::PortsManager::instance();

    const QString programFolder = QCoreApplication::applicationDirPath();
    QCoreApplication::addLibraryPath(programFolder);
    QCoreApplication::addLibraryPath(programFolder + QStringLiteral("/plugins"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/opensanslight.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DroidSansMono.ttf"));
    QCoreApplication::setApplicationName(QString::fromLatin1(ClientEdition::ApplicationName));
    QDir::setCurrent(programFolder);
    // Qt 5 has no Motif style any more: the platform's default style stays.
    QApplication::setStyle(QStringLiteral("motif"));
    application.setQuitOnLastWindowClosed(false);
#ifdef VELTO_STARTUP_HOOK
    StartupHook::install(&application);
#endif

    int result = 0;
    {
        Starter starter(&application);
        if (starter.start()) {
            starter.showLoginForm();
            result = application.exec();
        } else {
            // Start-up could not bring the core services up: the operator learns why, then the
            // program ends without a sign-in form, with a failure code.
            starter.showStartError();
            application.exec();
            result = EXIT_FAILURE;
        }
    }
    Starter::releaseServices();
    return result;
}
