/*
 * Sorts the candidate devices into one scanner group per device type, hands every group the same
 * port records and then watches the groups from a timer. What a group detects comes back as a
 * signal, is collected in m_found and is passed on to the detector's own listeners. When a poll
 * tick finds no group running, the reports still queued are delivered, the result is logged and
 * finished() is emitted. A stop request only tells the groups; the end is still noticed by the
 * next tick.
 */
#include "devicedetector.h"

#include "port.h"
#include "scannergroup.h"

#include "log.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const int PollMsecs = 1000;

} // namespace

DeviceDetector::DeviceDetector(QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_timer(new QTimer(this))
{
    Log::debug(m_logger, QStringLiteral("DeviceDetector: I'am Created"));
    connect(m_timer, &QTimer::timeout, this, &DeviceDetector::isRunning);
}

DeviceDetector::~DeviceDetector()
{
    // One running group is enough to ask for a stop, since stopScan() reaches all of them.
    for (ScannerGroup* group : qAsConst(m_groups)) {
        if (group->isRunning()) {
            stopScan();
            break;
        }
    }
    // The groups, children of the detector, wait for their threads as they go.
    Log::debug(m_logger, QStringLiteral("DeviceDetector: I'am Deleted"));
}

int DeviceDetector::scan(QList<QSharedPointer<PortSystem::AbstractPort> >& ports,
                         QList<QSharedPointer<DeviceHub::AbstractDevice> >& devices)
{
    Log::info(m_logger, QStringLiteral("DeviceDetector: START SCAN"));
    if (ports.isEmpty()) {
        Log::info(m_logger, QStringLiteral("DeviceDetector: STOP SCAN. PORTS IS EMPTY"));
        return 0;
    }
    if (devices.isEmpty()) {
        Log::info(m_logger, QStringLiteral("DeviceDetector: STOP SCAN. DEVICES IS EMPTY"));
        return 0;
    }
    m_found.clear();

    Log::info(m_logger, QStringLiteral("DeviceDetector: PORTS:"));
    QList<QSharedPointer<Port> > records;
    for (const QSharedPointer<PortSystem::AbstractPort>& port : ports) {
        Log::info(m_logger, QStringLiteral("DeviceDetector: %1").arg(port->name()));
        // One record per port, made once: all groups share its mutex and taken flag, so devices of
        // different types cannot use a port at the same time.
        records << QSharedPointer<Port>::create(port);
    }
    Log::info(m_logger, QStringLiteral("DeviceDetector: DEVICES:"));
    for (const QSharedPointer<DeviceHub::AbstractDevice>& device : devices)
        Log::info(m_logger, QStringLiteral("DeviceDetector: %1").arg(device->deviceName()));

    m_clock.start();
    for (const QSharedPointer<DeviceHub::AbstractDevice>& device : devices) {
        const DeviceHub::AbstractDevice::DeviceType type = device->deviceType();
        // The first device of a type creates the group and its connections; later ones only join
        // it. Three devices of two types make two groups.
        ScannerGroup* group = m_groups.value(type);
        if (!group) {
            group = new ScannerGroup(records, type, this);
            // Queued delivery from another thread needs the argument type registered under this
            // name.
            qRegisterMetaType<QSharedPointer<DeviceHub::AbstractDevice> >("QSharedPointer<DeviceHub::AbstractDevice>");
            // Connected before the outward deviceDetected: slots run in connection order, so
            // m_found already holds the device when a listener hears of it.
            connect(group, &ScannerGroup::deviceDetected, this, &DeviceDetector::onDetected);
            connect(group, &ScannerGroup::progress, this, &DeviceDetector::progress);
            connect(group, &ScannerGroup::deviceDetected, this, &DeviceDetector::deviceDetected);
            m_groups.insert(type, group);
        }
        group->addDevice(device);
    }
    m_timer->start(PollMsecs);
    // Three ports and four devices give 12 pairs.
    return ports.size() * devices.size();
}

void DeviceDetector::stopScan()
{
    Log::info(m_logger, QStringLiteral("DeviceDetector: STOPING SCAN"));
    for (ScannerGroup* group : qAsConst(m_groups))
        group->stopScan();
}

void DeviceDetector::isRunning()
{
    // One group still at work is enough to wait for the next tick.
    for (ScannerGroup* group : qAsConst(m_groups)) {
        if (group->isRunning())
            return;
    }
    // What the threads reported before they ended is taken in first, so finished() comes last.
    for (ScannerGroup* group : qAsConst(m_groups))
        QCoreApplication::sendPostedEvents(group, QEvent::MetaCall);
    // Stopped before finished() goes out, so no later tick can announce the same scan again.
    m_timer->stop();
    Log::info(m_logger, QStringLiteral("DeviceDetector: STOP SCAN. %1 sec.").arg(m_clock.elapsed() / 1000));
    if (m_found.isEmpty()) {
        Log::info(m_logger, QStringLiteral("DeviceDetector: DEVICES NOT FOUND"));
    } else {
        Log::info(m_logger, QStringLiteral("DeviceDetector: FINDED DEVICES:"));
        for (const QSharedPointer<DeviceHub::AbstractDevice>& device : qAsConst(m_found))
            Log::info(m_logger, QStringLiteral("DeviceDetector: %1").arg(device->toString()));
    }
    emit finished();
}

void DeviceDetector::onDetected(QSharedPointer<DeviceHub::AbstractDevice> device)
{
    m_found << device;
}
