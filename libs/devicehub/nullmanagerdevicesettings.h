// The store of a devices manager nobody gave a real one: keeps nothing, refuses every save.
#pragma once

#include "devicehub_global.h"

#include "abstractmanagerdevicesettings.h"

#include <QObject>

namespace DeviceHub {

class DEVICEHUB_EXPORT NullManagerDeviceSettings : public QObject, public AbstractManagerDeviceSettings
{
    Q_OBJECT

public:
    explicit NullManagerDeviceSettings(QObject* parent = nullptr);

    QStringList loadDevices() override;
    void removeDevice(const QString& name) override;
    bool saveDeviceSettings(const QHash<QString, QString>& settings, const QString& name) override;
    QHash<QString, QString> loadDeviceSettings(const QString& name) override;
};

} // namespace DeviceHub
