/*
 * Holds what drivers share: the bound port, the name, the enabled flag and the search for working
 * port settings. The search goes through the driver's own enable(), disable() and
 * availablePortSettings(). Its stop flag is atomic because another thread may set it.
 */
#include "abstractdevice.h"

#include "nullport.h"

#include "log.h"

#include <QMetaEnum>

namespace DeviceHub {

AbstractDevice::AbstractDevice(QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_port(new PortSystem::NullPort(nullptr))
{
    Log::debug(m_logger, QStringLiteral("AbstractDevice: I'am Created"));
}

AbstractDevice::~AbstractDevice()
{
    Log::debug(m_logger, QStringLiteral("AbstractDevice: I'am Deleted"));
}

QString AbstractDevice::toString()
{
    const QSharedPointer<PortSystem::AbstractPortSettings> settings = m_port->settings();
    return QStringLiteral("%1 - %2(%3)").arg(m_deviceName, m_port->name(), settings ? settings->toString() : QString());
}

bool AbstractDevice::isEnable() const
{
    return m_enabled;
}

// On success the port keeps the settings that worked and the device stays enabled. False means
// that every entry failed, that the list was empty, or that the scan was stopped.
bool AbstractDevice::scanOnCurrentPort()
{
    // Clears an earlier stop, so a request made before this point does not end the new scan.
    m_stopScan = false;
    const QList<QSharedPointer<PortSystem::AbstractPortSettings> > entries = availablePortSettings();
    for (const QSharedPointer<PortSystem::AbstractPortSettings>& entry : entries) {
        if (m_stopScan)
            break;
        // Has to come before enable(), which opens the port with its current settings.
        m_port->setSettings(entry);
        const QString settingsText = entry ? entry->toString() : QString();
        if (enable()) {
            Log::info(m_logger, QStringLiteral("Device started on port %1 with settings %2").arg(m_port->name(), settingsText));
            return true;
        }
        Log::error(m_logger, QStringLiteral("Device fail start on port %1 with settings %2").arg(m_port->name(), settingsText));
        // Each failed attempt is shut down before the port gets the next entry's settings.
        disable();
    }
    return false;
}

void AbstractDevice::stopScanOnCurrentPort()
{
    m_stopScan = true;
}

QSharedPointer<PortSystem::AbstractPort> AbstractDevice::port() const
{
    return m_port;
}

void AbstractDevice::setPort(const QSharedPointer<PortSystem::AbstractPort>& port)
{
    // port() is never null: callers read its name and settings without a check.
    m_port = port ? port : QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort(nullptr));
}

QString AbstractDevice::deviceName() const
{
    return m_deviceName;
}

QString AbstractDevice::deviceTypeText() const
{
    // Gives the enumerator's name, such as "BillValidator" for 1. For a value outside the enum
    // valueToKey() returns null, and the result is an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<DeviceType>().valueToKey(deviceType()));
}

} // namespace DeviceHub
