/*
 * Registers one port object per serial line under its name, and moves line settings between those
 * objects and a store. The constructor fills the map from the enumerator and then reads stored
 * settings into the ports it found. Saving and loading work on the settings object the port itself
 * holds, so whoever shares the port sees a load at once. The manager's own null store serves until
 * a real one is set, which is why the store is used without a null check.
 */
#include "portsmanager.h"

#include "nullmanagerportsettings.h"
#include "portsfactory.h"
#include "serialenumerator.h"

#include "log.h"

namespace PortSystem {

PortsManager* PortsManager::instance()
{
    // Built on the first call, which also enumerates the lines: a replacement source must be set
    // before that.
    static PortsManager manager(nullptr);
    return &manager;
}

PortsManager::PortsManager(QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
{
    Log::debug(m_logger, QStringLiteral("PortsManager: I'am created"));
    // Freed with the manager, as its child. Both pointers start on it, so m_store is valid when
    // updateSettings() reads it below.
    auto nullStore = new NullManagerPortSettings(this);
    m_nullStore = nullStore;
    m_store = nullStore;
    // Ports come first, because updateSettings() deletes the stored settings of each name missing
    // from the map. The store is still the null one here, so nothing is read yet: after
    // setManagerSettings() a call to updateSettings() brings the stored values in.
    initialize();
    updateSettings();
}

PortsManager::~PortsManager()
{
    // Devices may still share these ports, so dropping the map alone would not close the lines.
    for (const QSharedPointer<AbstractPort>& port : qAsConst(m_ports)) {
        if (port->isOpen())
            port->close();
    }
    Log::debug(m_logger, QStringLiteral("PortsManager: I'am deleted"));
}

void PortsManager::setManagerSettings(AbstractManagerPortSettings* store)
{
    m_store = store ? store : m_nullStore;
}

AbstractManagerPortSettings* PortsManager::managerSettings() const
{
    return m_store;
}

QStringList PortsManager::ports() const
{
    return m_ports.keys();
}

QSharedPointer<AbstractPort> PortsManager::port(const QString& name) const
{
    // An unknown name gives a null pointer and adds no entry.
    return m_ports.value(name);
}

QStringList PortsManager::avaiblePorts() const
{
    QStringList names;
    for (auto entry = m_ports.constBegin(); entry != m_ports.constEnd(); ++entry) {
        if (!entry.value()->isOpen())
            names << entry.key();
    }
    return names;
}

// Makes new, closed port objects on each call: they are not the registered ones, even where the
// names match.
QList<QSharedPointer<AbstractPort> > PortsManager::avaibleSerialPorts() const
{
    QList<QSharedPointer<AbstractPort> > ports;
    const QList<SerialEnumerator::Line> lines = SerialEnumerator::getPorts();
    for (const SerialEnumerator::Line& line : lines) {
        const QSharedPointer<AbstractPort> port = PortsFactory::createSerialPort(line.physName);
        if (!port)
            continue;
        Log::info(m_logger, QStringLiteral("PortsManager: Registred port %1").arg(line.friendName));
        ports << port;
    }
    return ports;
}

QList<QSharedPointer<AbstractPort> > PortsManager::avaibleParallelPorts() const
{
    return QList<QSharedPointer<AbstractPort> >();
}

void PortsManager::initialize()
{
    Log::info(m_logger, QStringLiteral("PortsManager: Start load ports"));
    const QList<QSharedPointer<AbstractPort> > found = avaibleSerialPorts() + avaibleParallelPorts();
    for (const QSharedPointer<AbstractPort>& port : found) {
        // A repeated name replaces the earlier port, so a second initialize() swaps the registered
        // objects while devices keep the old ones.
        if (port)
            m_ports.insert(port->name(), port);
    }
    Log::info(m_logger, QStringLiteral("PortsManager: Stop load ports"));
}

void PortsManager::updateSettings()
{
    Log::info(m_logger, QStringLiteral("PortsManager: Start update port settings"));
    // The list is the loop's own copy of the names, so removing settings from the store does not
    // disturb it.
    const QStringList stored = m_store->loadPorts();
    for (const QString& name : stored) {
        const QSharedPointer<AbstractPort> port = m_ports.value(name);
        if (!port) {
            Log::warn(m_logger, QStringLiteral("PortsManager: Removed unused settings for port %1").arg(name));
            m_store->removePortSettings(name);
            continue;
        }
        // A successful load logs the settings it kept.
        if (!loadPortSettings(name)) {
            Log::warn(m_logger, QStringLiteral("PortsManager: Removed incorrect settings for port %1").arg(name));
            m_store->removePortSettings(name);
        }
    }
    Log::info(m_logger, QStringLiteral("PortsManager: Stop update ports settings"));
}

bool PortsManager::savePortSettings(const QString& name) const
{
    const QSharedPointer<AbstractPort> port = m_ports.value(name);
    if (!port) {
        Log::error(m_logger, QStringLiteral("PortsManager: Fail save port settings for port %1.Port unregistred.").arg(name));
        return false;
    }
    const QSharedPointer<AbstractPortSettings> settings = port->settings();
    if (!settings) {
        Log::error(m_logger, QStringLiteral("PortsManager: Fail save port settings for port %1.Uncorrect settings object.").arg(name));
        return false;
    }
    if (settings->isEmpty()) {
        Log::error(m_logger, QStringLiteral("PortsManager: Fail save port settings for port %1.Settings is empty.").arg(name));
        return false;
    }
    const bool saved = m_store->savePortSettings(settings->toHash(), name);
    if (saved)
        Log::info(m_logger, QStringLiteral("PortsManager: Saved settings %1 for port %2").arg(settings->toString(), name));
    return saved;
}

bool PortsManager::loadPortSettings(const QString& name)
{
    const QSharedPointer<AbstractPort> port = m_ports.value(name);
    if (!port) {
        Log::error(m_logger, QStringLiteral("PortsManager: Fail load port settings for port %1.Port unregistred.").arg(name));
        return false;
    }
    const QSharedPointer<AbstractPortSettings> settings = port->settings();
    if (!settings) {
        Log::error(m_logger, QStringLiteral("PortsManager: Fail load port settings for port %1.Uncorrect settings object.").arg(name));
        return false;
    }
    // An empty map, as the null store returns, is refused by SerialPortSettings::fromHash, and the
    // port keeps the settings it had.
    const bool loaded = settings->fromHash(m_store->loadPortSettings(name));
    if (loaded)
        Log::info(m_logger, QStringLiteral("PortsManager: Loaded settings %1 for port %2").arg(settings->toString(), name));
    return loaded;
}

} // namespace PortSystem
