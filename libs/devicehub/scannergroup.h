// The detection threads of one device type in a scan. The first device found stops the others,
// so one device of each type is found per scan. GUI thread.
#pragma once

#include "devicehub_global.h"

#include "abstractdevice.h"
#include "port.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <atomic>

class Scanner;

class DEVICEHUB_EXPORT ScannerGroup : public QObject
{
    Q_OBJECT

public:
    ScannerGroup(QList<QSharedPointer<Port> > ports, DeviceHub::AbstractDevice::DeviceType type, QObject* parent = nullptr);
    // Stops the threads and waits for them: a running thread must not be destroyed.
    ~ScannerGroup() override;

    void addDevice(QSharedPointer<DeviceHub::AbstractDevice> device);
    bool isRunning() const;

signals:
    void deviceDetected(QSharedPointer<DeviceHub::AbstractDevice> device);
    void progress(int count);

public slots:
    void stopScan();

private:
    QString m_logger;
    QList<Scanner*> m_threads;
    QList<QSharedPointer<Port> > m_ports;
    std::atomic<bool> m_done{false};
    DeviceHub::AbstractDevice::DeviceType m_type;
};
