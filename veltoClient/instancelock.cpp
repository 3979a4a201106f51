#include "instancelock.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The descriptors stay open until the process ends: closing one would let the lock go. Close on
// exec, so that a program this one starts never carries the lock past it.
QHash<QString, int> &heldLocks()
{
    static QHash<QString, int> held;
    return held;
}

} // namespace

QString InstanceLock::fileOf(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("instance.lock")));
}

bool InstanceLock::acquire(const QString &folder, QString *warning)
{
    const QString path = fileOf(folder);
    if (heldLocks().contains(path))
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (warning)
            *warning = QStringLiteral("cannot open '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            return false;
        if (warning)
            *warning = QStringLiteral("cannot lock '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(reason)));
        return true;
    }
    // Who holds it, for whoever looks at the folder.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0 && warning)
        *warning = QStringLiteral("cannot write '%1'").arg(path);
    heldLocks().insert(path, fd);
    return true;
}
