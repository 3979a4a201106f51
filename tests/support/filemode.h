// The permission bits of what a test made, as the file system keeps them: the checks that the
// desk's files stay the operator's read them.
#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The bits of path (links followed), as 0600; -1 when there is no such entry.
inline int modeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}
