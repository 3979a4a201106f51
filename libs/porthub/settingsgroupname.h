// Port and device names as QSettings group names. QSettings takes "/" as the separator of nested
// groups, so "/dev/ttyS0" would land as the groups "dev" and "ttyS0", list as "dev" and never be
// found again. A name keeps its group name as it is unless it holds "/" or "%": those two
// characters are written as "%2F" and "%25", and read back.
#pragma once

#include "porthub_global.h"

#include <QString>

namespace PortSystem {

class PORTHUB_EXPORT SettingsGroupName
{
public:
    static QString encode(const QString& name);
    static QString decode(const QString& group);
};

} // namespace PortSystem
