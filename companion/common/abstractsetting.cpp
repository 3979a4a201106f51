/*
 * Supplies the default for settings that keep no devices: both store getters return null until a
 * subclass overrides them.
 */
#include "abstractsetting.h"

AbstractSetting::AbstractSetting(QObject *parent)
    : QObject(parent)
{
}

AbstractSetting::~AbstractSetting() = default;

PortSystem::AbstractManagerPortSettings *AbstractSetting::managerPortSettings()
{
    return nullptr;
}

DeviceHub::AbstractManagerDeviceSettings *AbstractSetting::managerDeviceSettings()
{
    return nullptr;
}
