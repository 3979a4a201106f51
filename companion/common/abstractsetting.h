// The settings object: values read and written as text by key; flags are "1" and "0".
// Values are kept by key name, so that both editions' key numbers reach the same entries.
#pragma once

#include "common_global.h"
#include "settingkey.h"

#include <QObject>
#include <QString>

namespace DeviceHub {
class AbstractManagerDeviceSettings;
}
namespace PortSystem {
class AbstractManagerPortSettings;
}

class COMMON_EXPORT AbstractSetting : public QObject
{
    Q_OBJECT
public:
    explicit AbstractSetting(QObject *parent = nullptr);
    ~AbstractSetting() override;

    // Compiled into the caller, so the key numbers are those of the caller's edition.
    QString value(SettingKey::Id key) const { return valueByName(SettingKey::getName(key)); }
    bool setValue(SettingKey::Id key, const QString &value) { return setValueByName(SettingKey::getName(key), value); }

    // By key name ("proxy__host"); an empty or unknown name reads as empty and is not written.
    virtual QString valueByName(const QString &keyName) const = 0;
    virtual bool setValueByName(const QString &keyName, const QString &value) = 0;

    // The stores of port settings and of stored devices over this object's file, owned by it;
    // null where the settings keep no devices.
    virtual PortSystem::AbstractManagerPortSettings *managerPortSettings();
    virtual DeviceHub::AbstractManagerDeviceSettings *managerDeviceSettings();

signals:
    void changeLanguage(QString language);
};
