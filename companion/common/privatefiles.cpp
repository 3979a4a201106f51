/*
 * Creates folders with restricted access and narrows the access of existing entries. makeFolder
 * and makeOwnerOnly set a fixed mode, while makeTreeOwnerOnly only takes bits away and keeps the
 * owner's own.
 */
#include "privatefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

namespace {

const QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
const QFileDevice::Permissions OthersWriting = QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Only the owner's bits say what an entry keeps: the "user" flags repeat them for the caller.
QFileDevice::Permissions ownBits(const QFileInfo &entry)
{
    return entry.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | Others);
}

bool narrow(const QFileInfo &entry, QFileDevice::Permissions taken)
{
    const QFileDevice::Permissions now = ownBits(entry);
    if (!(now & taken))
        return true;
    // Clears the given bits and adds none: 0754 without Others becomes 0700.
    return QFile::setPermissions(entry.absoluteFilePath(), now & ~taken);
}

} // namespace

bool makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    QStringList missing;
    // Climbs to the nearest existing folder. With only /a present, /a/b/c gives /a/b, then /a/b/c:
    // parents first, because mkdir makes one level at a time.
    for (QString folder = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent, so the climb has to stop here.
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : qAsConst(missing)) {
        // Another thread or process may make it meanwhile; then it is theirs to have made.
        if (QDir().mkdir(folder))
            QFile::setPermissions(folder, FolderMode);
    }
    return QFileInfo(path).isDir();
}

bool makeOwnerOnly(const QString &path)
{
    const QFileInfo entry(path);
    if (!entry.exists())
        return false;
    return QFile::setPermissions(path, entry.isDir() ? FolderMode : FileMode);
}

QStringList makeTreeOwnerOnly(const QString &root, const QStringList &sharedFolders)
{
    QStringList failed;
    const QFileInfo top(root);
    // A missing or linked root gives an empty list, just as full success does.
    if (!top.isDir() || top.isSymLink())
        return failed;
    if (!narrow(top, Others))
        failed << top.absoluteFilePath();
    QStringList shared;
    for (const QString &folder : sharedFolders)
        shared << QDir::cleanPath(QDir(folder).absolutePath());
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        // Changing a link's permissions would change its target, which may lie outside the tree.
        if (entry.isSymLink())
            continue;
        // Applies to files directly in a shared folder: there 0644 stays as it is, elsewhere it
        // becomes 0600.
        const bool inShared = !entry.isDir() && shared.contains(QDir::cleanPath(entry.absolutePath()));
        // A failure is noted and the walk goes on.
        if (!narrow(entry, inShared ? OthersWriting : Others))
            failed << entry.absoluteFilePath();
    }
    return failed;
}

} // namespace PrivateFiles
