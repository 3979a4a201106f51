// A headless stand-in for the program's main loop, for the crash test: loads the "database",
// "handler" and "httpmanager" plug-ins from a plug-ins folder, connects the store to a databases
// folder, signs an operator in and runs main ticks until no payment is waiting or under way.
//
//   handlerdriver <plugins folder> <databases folder> <gateway url> <user id> <application name>
//                 [tick ms] [max seconds]
//
// The application name selects the writable folder, and with it the payment integrity key, of
// the process that wrote the payments. Prints "done" and exits 0 when every payment is final.
#include "handlerfixture.h"

#include "instanceholder.h"
#include "pluginsmanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

const QList<PaymentStateCode::CodeId> Waiting = {
    PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking, PaymentStateCode::PsChecked,
    PaymentStateCode::PsPaying,   PaymentStateCode::PsStatus,   PaymentStateCode::PsStatusChecking};

template <typename T>
QSharedPointer<T> load(const QString &name)
{
    const QSharedPointer<QObject> object = PluginsSystem::PluginsManager::instance()->plugin(name);
    InstanceHolder::instance()->put(name, object);
    return object.dynamicCast<T>();
}

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        say(QStringLiteral("usage: handlerdriver <plugins> <databases> <url> <user id> <application name> "
                           "[tick ms] [max seconds]"));
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(args.at(5));
    const int tick = args.size() > 6 ? args.at(6).toInt() : 50;
    const int maxSeconds = args.size() > 7 ? args.at(7).toInt() : 120;

    PluginsSystem::PluginsManager *plugins = PluginsSystem::PluginsManager::instance();
    plugins->setSearchDeep(1);
    plugins->setPluginPath(args.at(1));
    plugins->loadPlugins();
    QSharedPointer<HandlerFixture::MemorySettings> settings(new HandlerFixture::MemorySettings);
    settings->setValue(SettingKey::uri__gateUrl, args.at(3));
    InstanceHolder::instance()->put(QStringLiteral("settings"), settings);
    const QSharedPointer<AbstractDb> store = load<AbstractDb>(QStringLiteral("database"));
    const QSharedPointer<AbstractHttpManager> http = load<AbstractHttpManager>(QStringLiteral("httpmanager"));
    const QSharedPointer<AbstractHandler> handler = load<AbstractHandler>(QStringLiteral("handler"));
    if (!store || !http || !handler || !store->connectDB(args.at(2))) {
        say(QStringLiteral("plug-ins or databases missing"));
        return 3;
    }
    handler->setObjects();
    UserInfo user;
    const qint32 userId = args.at(4).toInt();
    if (!store->getUserInfo(userId, user) || !store->setActiveUser(userId)) {
        say(QStringLiteral("no operator %1").arg(userId));
        return 4;
    }
    handler->setActiveUser(&user, true);

    QElapsedTimer running;
    running.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        QList<PaymentStateCode::CodeId> states = Waiting;
        if (store->findPaymentByStatus(states, true, 0).isEmpty()) {
            say(QStringLiteral("done"));
            app.exit(0);
            return;
        }
        if (running.elapsed() > maxSeconds * 1000) {
            say(QStringLiteral("timed out"));
            app.exit(5);
            return;
        }
        // The transport posts on its own timer, as in the program.
        handler->timerMainFunc();
    });
    timer.start(tick);
    say(QStringLiteral("running"));
    const int result = app.exec();
    handler->setDisable(true);
    store->disconnectDB();
    return result;
}
