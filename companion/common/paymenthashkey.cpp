#include "paymenthashkey.h"

#include "log.h"
#include "utillity.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QMutex &cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

// One key per file path: tests and tools may switch the writable folder.
QHash<QString, QByteArray> &cache()
{
    static QHash<QString, QByteArray> keys;
    return keys;
}

} // namespace

QString PaymentHashKey::keyFilePath()
{
    return Utillity::getWritablePath() + QStringLiteral("payment.key");
}

QByteArray PaymentHashKey::key()
{
    const QString path = keyFilePath();
    QMutexLocker locker(&cacheMutex());
    const auto it = cache().constFind(path);
    if (it != cache().constEnd())
        return it.value();
    const QByteArray key = loadOrCreate(path);
    if (!key.isEmpty())
        cache().insert(path, key);
    return key;
}

QByteArray PaymentHashKey::loadOrCreate(const QString &path)
{
    if (QFileInfo::exists(path))
        return readKeyFile(path);
    const QByteArray created = createKeyFile(path);
    // Another process may have won the race to create it.
    return created.isEmpty() && QFileInfo::exists(path) ? readKeyFile(path) : created;
}

QByteArray PaymentHashKey::readKeyFile(const QString &path)
{
    QFile file(path);
    if (file.permissions() & others) {
        LOG_WARN(Log::DefaultLogger, QString("Payment key file '%1' was readable by others; access narrowed "
                                             "to its owner").arg(path));
        file.setPermissions(ownerOnly);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot read payment key file '%1': %2").arg(path, file.errorString()));
        return QByteArray();
    }
    const QByteArray key = file.readAll();
    if (key.size() != KeySize) {
        LOG_ERROR(Log::DefaultLogger, QString("Payment key file '%1' is damaged: %2 bytes instead of %3")
                                          .arg(path)
                                          .arg(key.size())
                                          .arg(KeySize));
        return QByteArray();
    }
    return key;
}

QByteArray PaymentHashKey::createKeyFile(const QString &path)
{
    if (!Utillity::createDir(QFileInfo(path).absolutePath()))
        return QByteArray();
    QByteArray key(KeySize, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(key.data()),
                                         reinterpret_cast<quint32 *>(key.data() + KeySize));
    // Created owner-only from the start and never over an existing file.
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot create payment key file '%1': %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return QByteArray();
    }
    const ssize_t written = ::write(fd, key.constData(), static_cast<size_t>(key.size()));
    const bool closed = ::close(fd) == 0;
    if (written != key.size() || !closed) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot write payment key file '%1'").arg(path));
        QFile::remove(path);
        return QByteArray();
    }
    LOG_INFO(Log::DefaultLogger, QString("Payment key file '%1' created").arg(path));
    return key;
}
