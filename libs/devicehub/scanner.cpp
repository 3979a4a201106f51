/*
 * Walks the port list in passes, trying the device on each port this thread can lock and dropping
 * a port once it was tried or taken. The group's done flag and each port's mutex and taken mark
 * are shared with the other threads. However the run ends, the progress it reports adds up to the
 * number of ports it was given.
 */
#include "scanner.h"

#include "qextserialportwrapper.h"

#include "log.h"

namespace {

const unsigned long PassPauseMsecs = 200;

} // namespace

Scanner::Scanner(std::atomic<bool>* done, QSharedPointer<DeviceHub::AbstractDevice> device,
                 QList<QSharedPointer<Port> > ports, QObject* parent)
    : QThread(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_done(done)
    , m_device(device)
    , m_ports(ports)
{
    Log::debug(m_logger, QStringLiteral("Scanner: I'am Created"));
}

Scanner::~Scanner()
{
    Log::debug(m_logger, QStringLiteral("Scanner: I'am Deleted"));
}

void Scanner::stopScan()
{
    // The flag keeps further tries from starting; the device call ends the one already in
    // progress.
    m_stop = true;
    m_device->stopScanOnCurrentPort();
}

int Scanner::removePort(int index)
{
    if (index < 0 || index >= m_ports.size())
        return -1;
    emit progress(1);
    m_ports.removeAt(index);
    // One less, because the caller's loop adds one: removing index 0 answers -1 and the loop goes
    // on at 0, where the next record now stands.
    return index - 1;
}

void Scanner::run()
{
    Log::info(m_logger, QStringLiteral("Scanner: Start detect %1").arg(m_device->deviceName()));
    m_stop = false;
    if (m_ports.isEmpty())
        return;
    // A started device answers enable() at once and would be "found" on whatever port it is
    // given: it is not tried.
    if (m_device->isEnable()) {
        Log::warn(m_logger, QStringLiteral("Scanner: %1 is already started. Not tried").arg(m_device->deviceName()));
    } else {
        while (!*m_done) {
            for (int i = 0; i < m_ports.size(); ++i) {
                const QSharedPointer<Port> record = m_ports.at(i);
                if (record->taken) {
                    i = removePort(i);
                    continue;
                }
                // A port locked by another thread stays in the list and is looked at again on the
                // next pass.
                if (m_stop || !record->mutex.tryLock())
                    continue;
                if (tryPort(record))
                    return;
                i = removePort(i);
            }
            // Without the pause the thread would spin while others hold its remaining ports.
            QThread::msleep(PassPauseMsecs);
            if (m_ports.isEmpty())
                return;
            if (m_stop)
                break;
        }
    }
    while (!m_ports.isEmpty())
        removePort(0);
}

// Called with the record's mutex held; releases it.
bool Scanner::tryPort(const QSharedPointer<Port>& record)
{
    const QString portName = record->port->name();
    Log::info(m_logger, QStringLiteral("Scanner: %1 TRY start on port %2").arg(m_device->deviceName(), portName));
    m_device->setPort(record->port);
    // The flags are read again because either may have changed since the pass began.
    const bool found = !m_stop && !*m_done && m_device->scanOnCurrentPort();
    if (!found) {
        Log::error(m_logger, QStringLiteral("Scanner: %1 FAIL start on port %2").arg(m_device->deviceName(), portName));
        record->mutex.unlock();
        return false;
    }
    Log::info(m_logger, QStringLiteral("Scanner: %1 SUCCESS start on port %2").arg(m_device->deviceName(), portName));
    *m_done = true;
    record->taken = true;
    // The line stays open for the GUI thread, which goes on using it after this thread is gone.
    if (auto serial = record->port.dynamicCast<PortSystem::QextSerialPortWrapper>())
        serial->moveToThread(thread());
    record->mutex.unlock();
    // Counts this port and the untried rest: of 3 ports with one failed before, 1 + 2 gives 3.
    emit progress(m_ports.size());
    emit deviceDetected(m_device);
    return true;
}
