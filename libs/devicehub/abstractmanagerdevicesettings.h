// Where the devices manager keeps the stored devices: a small text map ("port", "plugin") per
// device name. The settings library is built apart: the order of the virtuals is fixed.
#pragma once

#include "devicehub_global.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace DeviceHub {

class DEVICEHUB_EXPORT AbstractManagerDeviceSettings
{
public:
    virtual ~AbstractManagerDeviceSettings();

    virtual QStringList loadDevices() = 0;
    virtual void removeDevice(const QString& name) = 0;
    virtual bool saveDeviceSettings(const QHash<QString, QString>& settings, const QString& name) = 0;
    virtual QHash<QString, QString> loadDeviceSettings(const QString& name) = 0;
};

} // namespace DeviceHub
