#include "paymenthashkey.h"

#include "log.h"
#include "paymentmac.h"
#include "utillity.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

const qint64 QuietNanoseconds = qint64(2) * 1000000000;

// What tells one version of the key file from another without reading it.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    static FileStamp of(const QString &path)
    {
        FileStamp stamp;
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        return stamp;
    }

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && modified == other.modified && changed == other.changed;
    }
};

} // namespace

struct PaymentHashKey::Entry
{
    FileStamp stamp;
    // File times are coarse: a file changed moments before it was read may change again within
    // the same time stamp. Such an entry is checked against the file's content on every call
    // until the file has been quiet for a while.
    bool recent = false;
    QByteArray key;
    QSharedPointer<const PaymentMac> mac;
};

QString PaymentHashKey::keyFilePath()
{
    return Utillity::getWritablePath() + QStringLiteral("payment.key");
}

QByteArray PaymentHashKey::key()
{
    return current().key;
}

QSharedPointer<const PaymentMac> PaymentHashKey::mac()
{
    return current().mac;
}

// A look at the file's stamp per call; the file is read only when the stamp differs from the one
// it was read with (or the file is fresh), and the key is worked out again only when it differs.
PaymentHashKey::Entry PaymentHashKey::current()
{
    const QString path = keyFilePath();
    const FileStamp stamp = FileStamp::of(path);
    // One key per file path: tests and tools may switch the writable folder.
    static QMutex mutex;
    static QHash<QString, Entry> cache;
    QMutexLocker locker(&mutex);
    const auto it = cache.constFind(path);
    if (it != cache.constEnd() && it->stamp == stamp && !it->recent)
        return it.value();
    const qint64 readAt = QDateTime::currentMSecsSinceEpoch() * 1000000;
    Entry entry;
    entry.key = loadOrCreate(path);
    if (entry.key.isEmpty()) {
        cache.remove(path);
        return entry;
    }
    // The stamp from before the read: a change made meanwhile is caught by the next call.
    entry.stamp = stamp.exists ? stamp : FileStamp::of(path);
    entry.recent = entry.stamp.changed > readAt - QuietNanoseconds;
    if (it != cache.constEnd() && it->key == entry.key && it->mac) {
        entry.mac = it->mac;
    } else {
        const QSharedPointer<const PaymentMac> mac(new PaymentMac(entry.key));
        if (mac->isValid())
            entry.mac = mac;
    }
    cache.insert(path, entry);
    return entry;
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
