#include "inisetting.h"

#include "log.h"
#include "standardmanagerdevicesettings.h"
#include "standardmanagerportsettings.h"
#include "standardsettingkey.h"
#include "utillity.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

const QString IniSetting::FileName = QStringLiteral("Config.conf");

IniSetting::IniSetting(QObject *parent)
    : IniSetting(Utillity::getWritablePath() + FileName, parent)
{
}

IniSetting::IniSetting(const QString &filePath, QObject *parent)
    : AbstractSetting(parent)
    , settings(filePath, QSettings::IniFormat)
    , portStore(new PortSystem::StandardManagerPortSettings(&settings, this))
    , deviceStore(new DeviceHub::StandardManagerDeviceSettings(&settings, this))
{
    settings.setIniCodec("UTF-8");
    if (createOwnerOnly())
        restrictToOwner();
}

IniSetting::~IniSetting()
{
    settings.sync();
}

QString IniSetting::filePath() const
{
    return settings.fileName();
}

QString IniSetting::valueByName(const QString &keyName) const
{
    const QString entry = entryOf(keyName);
    return entry.isEmpty() ? QString() : settings.value(entry).toString();
}

bool IniSetting::setValueByName(const QString &keyName, const QString &value)
{
    const QString entry = entryOf(keyName);
    if (entry.isEmpty()) {
        LOG_ERROR(Log::DefaultLogger, QString("Unknown setting '%1' not written").arg(keyName));
        return false;
    }
    if (!createOwnerOnly())
        return false;
    settings.setValue(entry, value);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot write setting '%1' to '%2'").arg(keyName, filePath()));
        return false;
    }
    return restrictToOwner();
}

PortSystem::AbstractManagerPortSettings *IniSetting::managerPortSettings()
{
    return portStore;
}

DeviceHub::AbstractManagerDeviceSettings *IniSetting::managerDeviceSettings()
{
    return deviceStore;
}

QString IniSetting::entryOf(const QString &keyName)
{
    if (StandardSettingKey::getId(keyName) == StandardSettingKey::noKey)
        return QString();
    const int separator = keyName.indexOf(QLatin1String("__"));
    return keyName.left(separator) + QLatin1Char('/') + keyName.mid(separator + 2);
}

bool IniSetting::createOwnerOnly() const
{
    const QString path = filePath();
    if (QFileInfo::exists(path))
        return true;
    if (!Utillity::createDir(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot create settings file '%1': %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    ::close(fd);
    return true;
}

bool IniSetting::restrictToOwner() const
{
    QFile file(filePath());
    if (!(file.permissions() & others))
        return true;
    if (file.setPermissions(ownerOnly))
        return true;
    LOG_ERROR(Log::DefaultLogger, QString("Cannot make settings file '%1' private: %2")
                                      .arg(filePath(), file.errorString()));
    return false;
}
