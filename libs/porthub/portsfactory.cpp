/*
 * Builds a closed serial port with a settings object of its own, so changing one port's settings
 * leaves the others alone.
 */
#include "portsfactory.h"

#include "qextserialportwrapper.h"
#include "serialportsettings.h"

namespace PortSystem {

QSharedPointer<AbstractPort> PortsFactory::createSerialPort(const QString& name)
{
    if (name.isEmpty())
        return QSharedPointer<AbstractPort>();
    const QSharedPointer<AbstractPortSettings> settings(new SerialPortSettings());
    return QSharedPointer<AbstractPort>(new QextSerialPortWrapper(name, settings));
}

} // namespace PortSystem
