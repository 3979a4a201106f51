/*
 * Lists serial lines from a replaceable function or, when none is set, from Qt's view of the
 * machine.
 */
#include "serialenumerator.h"

#include <QSerialPortInfo>

namespace PortSystem {

namespace {

// A local static exists from its first use, whatever the order of start-up.
SerialEnumerator::Source& source()
{
    static SerialEnumerator::Source current;
    return current;
}

QList<SerialEnumerator::Line> machineLines()
{
    QList<SerialEnumerator::Line> lines;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        // A description "USB Serial" on ttyUSB0 reads "USB Serial (ttyUSB0)"; without one the port
        // name stands alone.
        const QString friendly = info.description().isEmpty()
                                     ? info.portName()
                                     : QStringLiteral("%1 (%2)").arg(info.description(), info.portName());
        lines << SerialEnumerator::Line{info.systemLocation(), friendly};
    }
    return lines;
}

} // namespace

QList<SerialEnumerator::Line> SerialEnumerator::getPorts()
{
    return source() ? source()() : machineLines();
}

void SerialEnumerator::setSource(const Source& replacement)
{
    source() = replacement;
}

} // namespace PortSystem
