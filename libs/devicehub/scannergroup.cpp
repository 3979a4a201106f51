/*
 * Runs one scanning thread per device added, all given the same port records and one done flag. A
 * find comes back as a signal, which first stops the threads and is then passed on.
 */
#include "scannergroup.h"

#include "scanner.h"

#include "log.h"

ScannerGroup::ScannerGroup(QList<QSharedPointer<Port> > ports, DeviceHub::AbstractDevice::DeviceType type, QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_ports(ports)
    , m_type(type)
{
    Log::debug(m_logger, QStringLiteral("ScannerGroup: I'am Created"));
}

ScannerGroup::~ScannerGroup()
{
    if (isRunning())
        stopScan();
    // The threads point at m_done and are deleted only later, as child objects, so they must have
    // ended before the members go.
    for (Scanner* thread : qAsConst(m_threads))
        thread->wait();
    Log::debug(m_logger, QStringLiteral("ScannerGroup: I'am Deleted"));
}

void ScannerGroup::addDevice(QSharedPointer<DeviceHub::AbstractDevice> device)
{
    auto thread = new Scanner(&m_done, device, m_ports, this);
    m_threads << thread;
    // Queued signals between threads can carry only registered types.
    qRegisterMetaType<QSharedPointer<DeviceHub::AbstractDevice> >("QSharedPointer<DeviceHub::AbstractDevice>");
    connect(thread, &Scanner::progress, this, &ScannerGroup::progress);
    connect(thread, &Scanner::deviceDetected, this, &ScannerGroup::stopScan);
    connect(thread, &Scanner::deviceDetected, this, &ScannerGroup::deviceDetected);
    thread->start();
}

bool ScannerGroup::isRunning() const
{
    for (const Scanner* thread : m_threads) {
        if (thread->isRunning())
            return true;
    }
    return false;
}

void ScannerGroup::stopScan()
{
    // Set before the loop, so threads it has not reached yet also start no new try.
    m_done = true;
    for (Scanner* thread : qAsConst(m_threads))
        thread->stopScan();
}
