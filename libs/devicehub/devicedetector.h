// Finds on which port, with which line settings, candidate devices answer: one thread per
// device, grouped by device type, all sharing the ports. Polls its threads every second on the
// GUI thread and emits finished() once they have all ended. One detector serves one scan.
#pragma once

#include "devicehub_global.h"

#include "abstractdevice.h"
#include "abstractport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>

class QTimer;
class ScannerGroup;

class DEVICEHUB_EXPORT DeviceDetector : public QObject
{
    Q_OBJECT

public:
    explicit DeviceDetector(QObject* parent = nullptr);
    // Destroyed mid-scan it stops the scan and waits for its threads (each finishes its try).
    ~DeviceDetector() override;

    // The number of device-port pairs to work through; 0: nothing started, no finished() follows.
    int scan(QList<QSharedPointer<PortSystem::AbstractPort> >& ports,
             QList<QSharedPointer<DeviceHub::AbstractDevice> >& devices);

signals:
    void finished();
    void progress(int count);
    void deviceDetected(QSharedPointer<DeviceHub::AbstractDevice> device);

public slots:
    void stopScan();
    // The poll tick.
    void isRunning();

private slots:
    void onDetected(QSharedPointer<DeviceHub::AbstractDevice> device);

private:
    QString m_logger;
    QList<QSharedPointer<DeviceHub::AbstractDevice> > m_found;
    QHash<DeviceHub::AbstractDevice::DeviceType, ScannerGroup*> m_groups;
    QElapsedTimer m_clock;
    QTimer* m_timer;
};
