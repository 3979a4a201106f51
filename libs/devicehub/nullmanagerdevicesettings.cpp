/*
 * Answers every call with an empty or false result, so a manager without a real store loads
 * nothing, sees each save fail and needs no null check.
 */
#include "nullmanagerdevicesettings.h"

namespace DeviceHub {

NullManagerDeviceSettings::NullManagerDeviceSettings(QObject* parent)
    : QObject(parent)
{
}

QStringList NullManagerDeviceSettings::loadDevices() { return QStringList(); }
void NullManagerDeviceSettings::removeDevice(const QString&) {}
bool NullManagerDeviceSettings::saveDeviceSettings(const QHash<QString, QString>&, const QString&) { return false; }
QHash<QString, QString> NullManagerDeviceSettings::loadDeviceSettings(const QString&) { return QHash<QString, QString>(); }

} // namespace DeviceHub
