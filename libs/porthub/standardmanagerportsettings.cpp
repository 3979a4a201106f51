#include "standardmanagerportsettings.h"

#include "settingsgroupname.h"

#include "log.h"

#include <QSettings>

namespace PortSystem {

StandardManagerPortSettings::StandardManagerPortSettings(QSettings* settings, QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_settings(settings)
    , m_ownSettings(false)
    , m_groupName(QStringLiteral("ports"))
{
    Log::debug(m_logger, QStringLiteral("StandardManagerPortSettings: I'am created"));
    if (!m_settings) {
        Log::warn(m_logger, QStringLiteral("StandardManagerPortSettings: Incorrect QSettings object.Use default QSettings object."));
        m_settings = new QSettings();
        m_ownSettings = true;
    }
}

StandardManagerPortSettings::~StandardManagerPortSettings()
{
    if (m_ownSettings)
        delete m_settings;
    Log::debug(m_logger, QStringLiteral("StandardManagerPortSettings: I'am deleted"));
}

void StandardManagerPortSettings::setGroupName(const QString& name)
{
    if (name.isEmpty()) {
        Log::warn(m_logger, QStringLiteral("StandardManagerPortSettings: Incorrect group name = %1.Use group name = %2")
                                .arg(name, m_groupName));
        return;
    }
    m_groupName = name;
}

QString StandardManagerPortSettings::groupName() const
{
    return m_groupName;
}

QStringList StandardManagerPortSettings::loadPorts()
{
    m_settings->beginGroup(m_groupName);
    const QStringList groups = m_settings->childGroups();
    m_settings->endGroup();
    QStringList names;
    for (const QString& group : groups)
        names << SettingsGroupName::decode(group);
    return names;
}

bool StandardManagerPortSettings::savePortSettings(const QHash<QString, QString>& settings, const QString& portName)
{
    if (settings.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerPortSettings: Fail save port settings for port %1.Hash is empty").arg(portName));
        return false;
    }
    if (portName.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerPortSettings: Fail save port settings.Port name is empty"));
        return false;
    }
    m_settings->beginGroup(m_groupName);
    m_settings->beginGroup(SettingsGroupName::encode(portName));
    bool saved = true;
    for (auto entry = settings.constBegin(); entry != settings.constEnd(); ++entry) {
        if (entry.key().isEmpty()) {
            Log::error(m_logger, QStringLiteral("StandardManagerPortSettings: Fail save port settings for port %1.Key settings is empty").arg(portName));
            saved = false;
            break;
        }
        m_settings->setValue(entry.key(), entry.value());
    }
    m_settings->endGroup();
    m_settings->endGroup();
    return saved;
}

void StandardManagerPortSettings::removePortSettings(const QString& portName)
{
    if (portName.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerPortSettings: Fail remove port settings.Port name is empty"));
        return;
    }
    const QString group = SettingsGroupName::encode(portName);
    m_settings->beginGroup(m_groupName);
    if (m_settings->childGroups().contains(group, Qt::CaseSensitive))
        m_settings->remove(group);
    m_settings->endGroup();
}

QHash<QString, QString> StandardManagerPortSettings::loadPortSettings(const QString& portName)
{
    QHash<QString, QString> settings;
    if (portName.isEmpty())
        return settings;
    m_settings->beginGroup(m_groupName);
    m_settings->beginGroup(SettingsGroupName::encode(portName));
    const QStringList keys = m_settings->childKeys();
    for (const QString& key : keys)
        settings.insert(key, m_settings->value(key).toString());
    m_settings->endGroup();
    m_settings->endGroup();
    return settings;
}

} // namespace PortSystem
