// The one place serial port objects are made.
#pragma once

#include "porthub_global.h"

#include "abstractport.h"

#include <QSharedPointer>
#include <QString>

namespace PortSystem {

class PORTHUB_EXPORT PortsFactory
{
public:
    // A closed serial port on the device path, with new settings (all unset, time-out 100 ms);
    // null for an empty name.
    static QSharedPointer<AbstractPort> createSerialPort(const QString& name);
};

} // namespace PortSystem
