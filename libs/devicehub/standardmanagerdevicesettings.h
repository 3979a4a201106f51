// Stored devices kept in a QSettings object: group "devices", one sub-group per device name (see
// PortSystem::SettingsGroupName for names with a slash), one text value per key of its map.
// GUI thread only.
#pragma once

#include "devicehub_global.h"

#include "abstractmanagerdevicesettings.h"

#include <QObject>

class QSettings;

namespace DeviceHub {

class DEVICEHUB_EXPORT StandardManagerDeviceSettings : public QObject, public AbstractManagerDeviceSettings
{
    Q_OBJECT

public:
    // Null: the application's default QSettings, owned by the store.
    StandardManagerDeviceSettings(QSettings* settings, QObject* parent = nullptr);
    ~StandardManagerDeviceSettings() override;

    QStringList loadDevices() override;
    void removeDevice(const QString& name) override;
    bool saveDeviceSettings(const QHash<QString, QString>& settings, const QString& name) override;
    QHash<QString, QString> loadDeviceSettings(const QString& name) override;

    void setGroupName(const QString& name);
    QString groupName() const;

private:
    QString m_logger;
    QSettings* m_settings;
    QString m_groupName;
    bool m_ownSettings;
};

} // namespace DeviceHub
