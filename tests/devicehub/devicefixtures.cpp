/*
 * Loads the fixture plug-ins through the process's plug-in manager and plays the device at the far
 * end of a pseudo-terminal. registerPlugins() has to come first, since plugin() and device() ask
 * the manager by name; device() gives null for an object that is no device. The call records are
 * reached by method name through the meta-object, so the fixtures' own classes are not needed
 * here.
 */
#include "devicefixtures.h"

#include "nullport.h"
#include "pluginsmanager.h"

#include <QMetaObject>

namespace DeviceFixtures {

void registerPlugins()
{
    PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
    if (plugins->plugins().contains(QStringLiteral("FixtureAlpha")))
        return;
    plugins->setSearchDeep(1);
    plugins->setPluginPath(QStringLiteral(FIXTURE_DIR));
    plugins->loadPlugins();
}

QSharedPointer<QObject> plugin(const QString& pluginName)
{
    return PluginsSystem::PluginsManager::instance()->plugin(pluginName);
}

QSharedPointer<DeviceHub::AbstractDevice> device(const QString& pluginName)
{
    return plugin(pluginName).dynamicCast<DeviceHub::AbstractDevice>();
}

PtyPair::Responder emulator(const QByteArray& pluginName, int rate, const QByteArray& deviceName)
{
    // Bytes after the last '\r' stay in pending until the rest arrives. A request at another line
    // rate is consumed but gets no answer.
    return [=](QByteArray& pending, const PtyPair& pty) {
        PtyPair::Reply reply;
        for (int end = pending.indexOf('\r'); end >= 0; end = pending.indexOf('\r')) {
            const QByteArray request = pending.left(end);
            pending.remove(0, end + 1);
            if (request == "WHO?" + pluginName && pty.lineSettings().baudRate == rate)
                reply.bytes += "I AM " + deviceName + "\r";
        }
        return reply;
    };
}

QStringList calls(const QSharedPointer<QObject>& fixture)
{
    QStringList recorded;
    QMetaObject::invokeMethod(fixture.data(), "calls", Qt::DirectConnection, Q_RETURN_ARG(QStringList, recorded));
    return recorded;
}

void clearCalls(const QSharedPointer<QObject>& fixture)
{
    QMetaObject::invokeMethod(fixture.data(), "clearCalls", Qt::DirectConnection);
}

void resetDevices()
{
    for (const char* name : {"FixtureAlpha", "FixtureBeta", "FixtureGamma"}) {
        const QSharedPointer<DeviceHub::AbstractDevice> fixture = device(QString::fromLatin1(name));
        if (!fixture)
            continue;
        // Stopped while it still has its old port, and cleared last, so that the calls made by
        // this reset are not left in the record.
        fixture->disable();
        fixture->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        clearCalls(fixture);
    }
}

int requests(const PtyPair& pty, const QByteArray& pluginName)
{
    return pty.received().count("WHO?" + pluginName + "\r");
}

} // namespace DeviceFixtures
