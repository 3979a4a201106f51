// One program per data folder: the kernel's lock on a file of the folder, held for as long as the
// process lives. However a copy ends (killed, a power cut) the lock goes with it, so no copy that
// died can stop the next start, and the file itself means nothing once no process holds it.
#pragma once

#include <QString>

class InstanceLock
{
public:
    // The lock file of a data folder ("instance.lock" in it).
    static QString fileOf(const QString &folder);
    // True when this process holds the folder's lock, taken now or earlier; false when another
    // process holds it. A folder whose lock file cannot be opened is not guarded: true, with the
    // reason in warning.
    static bool acquire(const QString &folder, QString *warning = nullptr);
};
