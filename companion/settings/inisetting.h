// The settings object over the program's INI file "Config.conf" in the writable folder. A key
// "section__name" is the entry "name" of the group "section"; values are text, flags "1" and "0".
// The file is readable by its owner only: it holds the proxy and fiscal registrator passwords.
// It also keeps the stored devices (group "devices") and the port settings (group "ports").
#pragma once

#include "settings_global.h"

#include "abstractsetting.h"

#include <QSettings>
#include <QString>

namespace DeviceHub {
class StandardManagerDeviceSettings;
}
namespace PortSystem {
class StandardManagerPortSettings;
}

class SETTINGS_EXPORT IniSetting : public AbstractSetting
{
    Q_OBJECT
public:
    static const QString FileName;

    // The file of the program: Utillity::getWritablePath() + "Config.conf".
    explicit IniSetting(QObject *parent = nullptr);
    explicit IniSetting(const QString &filePath, QObject *parent = nullptr);
    ~IniSetting() override;

    QString filePath() const;

    QString valueByName(const QString &keyName) const override;
    bool setValueByName(const QString &keyName, const QString &value) override;

    PortSystem::AbstractManagerPortSettings *managerPortSettings() override;
    DeviceHub::AbstractManagerDeviceSettings *managerDeviceSettings() override;

private:
    // "section__name" -> "section/name"; empty for a name that is no key.
    static QString entryOf(const QString &keyName);
    bool createOwnerOnly() const;
    bool restrictToOwner() const;

    QSettings settings;
    // Children of this object, over the same QSettings.
    PortSystem::StandardManagerPortSettings *portStore;
    DeviceHub::StandardManagerDeviceSettings *deviceStore;
};
