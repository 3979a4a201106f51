/*
 * Gives fixed answers in place of a line. AbstractPort::sendCommand takes the 0 from write as
 * success, and readCommand goes straight on to an empty read.
 */
#include "nullport.h"

namespace PortSystem {

const QString NullPort::Name = QStringLiteral("emptyport(nullport)");

NullPort::NullPort(QObject* parent)
    : QObject(parent)
    , AbstractPort(Name)
{
}

void NullPort::flush() {}
bool NullPort::open() { return false; }
void NullPort::close() {}
bool NullPort::isOpen() const { return false; }
int NullPort::write(const QByteArray&) { return 0; }
QByteArray NullPort::read(qint64) { return QByteArray(); }
bool NullPort::waitForReadyRead(int msecs) { return msecs != 0; }
QByteArray NullPort::readByte() { return QByteArray(); }

} // namespace PortSystem
