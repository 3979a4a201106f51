#include "standardmanagerdevicesettings.h"

#include "settingsgroupname.h"

#include "log.h"

#include <QSettings>

using PortSystem::SettingsGroupName;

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
        m_settings = new QSettings();
        m_ownSettings = true;
    }
}

StandardManagerDeviceSettings::~StandardManagerDeviceSettings()
{
    if (m_ownSettings)
        delete m_settings;
    Log::debug(m_logger, QStringLiteral("StandardManagerDeviceSettings: I'am Deleted"));
}

void StandardManagerDeviceSettings::setGroupName(const QString& name)
{
    if (name.isEmpty()) {
        Log::warn(m_logger, QStringLiteral("StandardManagerDeviceSettings: Uncorrect group name = %1.Use group name = %2")
                                .arg(name, m_groupName));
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
    m_settings->beginGroup(m_groupName);
    const QStringList groups = m_settings->childGroups();
    m_settings->endGroup();
    QStringList names;
    for (const QString& group : groups)
        names << SettingsGroupName::decode(group);
    return names;
}

void StandardManagerDeviceSettings::removeDevice(const QString& name)
{
    if (name.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerDeviceSettings: Fail remove device settings.Device name is empty"));
        return;
    }
    const QString group = SettingsGroupName::encode(name);
    m_settings->beginGroup(m_groupName);
    if (m_settings->childGroups().contains(group, Qt::CaseSensitive))
        m_settings->remove(group);
    m_settings->endGroup();
}

bool StandardManagerDeviceSettings::saveDeviceSettings(const QHash<QString, QString>& settings, const QString& name)
{
    if (settings.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerDeviceSettings: Fail save device settings for device %1. Hash is empty").arg(name));
        return false;
    }
    if (name.isEmpty()) {
        Log::error(m_logger, QStringLiteral("Fail save device settings. Device name is empty"));
        return false;
    }
    m_settings->beginGroup(m_groupName);
    m_settings->beginGroup(SettingsGroupName::encode(name));
    bool saved = true;
    for (auto entry = settings.constBegin(); entry != settings.constEnd(); ++entry) {
        if (entry.key().isEmpty()) {
            Log::error(m_logger, QStringLiteral("StandardManagerDeviceSettings: Fail save device settings for device %1. Key settings is empty").arg(name));
            saved = false;
            break;
        }
        m_settings->setValue(entry.key(), entry.value());
    }
    m_settings->endGroup();
    m_settings->endGroup();
    return saved;
}

QHash<QString, QString> StandardManagerDeviceSettings::loadDeviceSettings(const QString& name)
{
    QHash<QString, QString> settings;
    if (name.isEmpty())
        return settings;
    m_settings->beginGroup(m_groupName);
    m_settings->beginGroup(SettingsGroupName::encode(name));
    const QStringList keys = m_settings->childKeys();
    for (const QString& key : keys)
        settings.insert(key, m_settings->value(key).toString());
    m_settings->endGroup();
    m_settings->endGroup();
    return settings;
}

} // namespace DeviceHub
