/*
 * Checks and logs the arguments of port settings calls, then hands them to SettingsGroups together
 * with the QSettings object and the current group name. The object is chosen once, at
 * construction, while the group name may change between calls and applies from the next call on.
 */
#include "standardmanagerportsettings.h"

#include "settingsgroups.h"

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
        // A default QSettings takes its location from the application's organization and
        // application names, so these must be set before this runs. It gets no parent;
        // m_ownSettings alone decides its deletion.
        m_settings = new QSettings();
        m_ownSettings = true;
    }
}

StandardManagerPortSettings::~StandardManagerPortSettings()
{
    // A QSettings object that was passed in stays the caller's and must outlive this store.
    if (m_ownSettings)
        delete m_settings;
    Log::debug(m_logger, QStringLiteral("StandardManagerPortSettings: I'am deleted"));
}

void StandardManagerPortSettings::setGroupName(const QString& name)
{
    // An empty name would put the ports at the current level of the QSettings object, so the
    // former group name stays in force.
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
    return SettingsGroups::names(m_settings, m_groupName);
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
    // False means an empty key in the hash. QSettings writes to its storage later, so true does
    // not mean that the values are on disk.
    if (!SettingsGroups::write(m_settings, m_groupName, portName, settings)) {
        Log::error(m_logger, QStringLiteral("StandardManagerPortSettings: Fail save port settings for port %1.Key settings is empty").arg(portName));
        return false;
    }
    return true;
}

void StandardManagerPortSettings::removePortSettings(const QString& portName)
{
    if (portName.isEmpty()) {
        Log::error(m_logger, QStringLiteral("StandardManagerPortSettings: Fail remove port settings.Port name is empty"));
        return;
    }
    SettingsGroups::remove(m_settings, m_groupName, portName);
}

QHash<QString, QString> StandardManagerPortSettings::loadPortSettings(const QString& portName)
{
    // Without this check an empty name would read the keys lying directly in the ports group.
    if (portName.isEmpty())
        return QHash<QString, QString>();
    return SettingsGroups::read(m_settings, m_groupName, portName);
}

} // namespace PortSystem
