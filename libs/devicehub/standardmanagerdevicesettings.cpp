/*
 * Keeps device settings as text maps in a QSettings object, leaving the layout of groups and keys
 * to PortSystem::SettingsGroups. Each operation works under the current group name, so changing it
 * redirects later calls and moves nothing already stored. Empty device names are turned away
 * before the store is touched.
 */
#include "standardmanagerdevicesettings.h"

#include "settingsgroups.h"

#include "log.h"

#include <QSettings>

namespace DeviceHub {

StandardManagerDeviceSettings::StandardManagerDeviceSettings(QSettings* settings, QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_settings(settings)
    , m_groupName(QStringLiteral("devices"))
    , m_ownSettings(false)
{
    Log::debug(m_logger, QStringLiteral("StandardManagerDeviceSettings: I'am Created"));
    if (!m_settings) {
        Log::warn(m_logger, QStringLiteral("StandardManagerDeviceSettings: Uncorrect QSettings object.Use default QSettings object."));
        // Created without a parent, so the flag below is what makes the destructor delete it.
        m_settings = new QSettings();
        m_ownSettings = true;
    }
}

StandardManagerDeviceSettings::~StandardManagerDeviceSettings()
{
    // A QSettings object passed in stays the caller's and must live as long as calls are made
    // here.
    if (m_ownSettings)
        delete m_settings;
    Log::debug(m_logger, QStringLiteral("StandardManagerDeviceSettings: I'am Deleted"));
}

void StandardManagerDeviceSettings::setGroupName(const QString& name)
{
    if (name.isEmpty()) {
        Log::warn(m_logger, QStringLiteral("StandardManagerDeviceSettings: Uncorrect group name = %1.Use group name = %2")
                                .arg(name, m_groupName));
        // The name in use is kept: "devices" unless another was set before.
        return;
    }
    m_groupName = name;
}

QString StandardManagerDeviceSettings::groupName() const
{
    return m_groupName;
}

QStringList StandardManagerDeviceSettings::loadDevices()
{
    return PortSystem::SettingsGroups::names(m_settings, m_groupName);
}

void StandardManagerDeviceSettings::removeDevice(const QString& name)
{
    if (name.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerDeviceSettings: Fail remove device settings.Device name is empty"));
        return;
    }
    PortSystem::SettingsGroups::remove(m_settings, m_groupName, name);
}

bool StandardManagerDeviceSettings::saveDeviceSettings(const QHash<QString, QString>& settings, const QString& name)
{
    // An empty map is refused, so saving one does not clear a device; removeDevice() is the call
    // for that.
    if (settings.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerDeviceSettings: Fail save device settings for device %1. Hash is empty").arg(name));
        return false;
    }
    if (name.isEmpty()) {
        Log::error(m_logger, QStringLiteral("Fail save device settings. Device name is empty"));
        return false;
    }
    if (!PortSystem::SettingsGroups::write(m_settings, m_groupName, name, settings)) {
        Log::error(m_logger, QStringLiteral("StandardManagerDeviceSettings: Fail save device settings for device %1. Key settings is empty").arg(name));
        return false;
    }
    return true;
}

QHash<QString, QString> StandardManagerDeviceSettings::loadDeviceSettings(const QString& name)
{
    // An empty name gives an empty map without a log line, unlike saving and removing.
    if (name.isEmpty())
        return QHash<QString, QString>();
    return PortSystem::SettingsGroups::read(m_settings, m_groupName, name);
}

} // namespace DeviceHub
