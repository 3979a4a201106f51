// The settings object over the program's INI file "Config.conf" in the writable folder. A key
// "section__name" is the entry "name" of the group "section"; values are text, flags "1" and "0".
// The file is readable by its owner only: it holds the proxy and fiscal registrator passwords.
// It also keeps the stored devices (group "devices") and the port settings (group "ports").
// A file that does not read whole (cut, garbage, zeroed) is kept as it was in a copy beside it
// before anything writes the settings again, and no write leaves the file with less than was read.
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

    // The file did not read whole when this object read it: some settings took their defaults.
    bool isDamaged() const;
    // Where the damaged file was kept as it was ("Config.conf.damaged", then ".damaged.2" and on);
    // empty when it read whole or could not be kept, and then nothing is written to it.
    QString damagedCopy() const;

    QString valueByName(const QString &keyName) const override;
    bool setValueByName(const QString &keyName, const QString &value) override;

    PortSystem::AbstractManagerPortSettings *managerPortSettings() override;
    DeviceHub::AbstractManagerDeviceSettings *managerDeviceSettings() override;

private:
    // "section__name" -> "section/name"; empty for a name that is no key.
    static QString entryOf(const QString &keyName);
    bool createOwnerOnly() const;
    bool restrictToOwner() const;
    // The file as this object writes it: UTF-8 lines, each empty, a comment, a whole "[section]"
    // or "key=value"; the number of the first line that is none of them, or 0.
    static int firstDamagedLine(const QByteArray &content);
    void checkReadsWhole();
    QString keepCopy(const QByteArray &content) const;
    // The value reads back from the file, and every entry read before the write still does.
    bool writtenWhole(const QString &entry, const QString &value, const QStringList &before) const;
    void restore(const QByteArray &content) const;

    QSettings settings;
    bool damaged = false;
    QString keptCopy;
    // Children of this object, over the same QSettings.
    PortSystem::StandardManagerPortSettings *portStore;
    DeviceHub::StandardManagerDeviceSettings *deviceStore;
};
