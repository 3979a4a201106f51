// The detection thread of one candidate device: tries the device on each port of the scan once,
// skipping ports another thread holds, until it is found, its list runs empty or it is stopped.
// The thread object lives on the GUI thread, so its signals arrive there queued.
#pragma once

#include "devicehub_global.h"

#include "abstractdevice.h"
#include "port.h"

#include <QList>
#include <QSharedPointer>
#include <QThread>

#include <atomic>

class DEVICEHUB_EXPORT Scanner : public QThread
{
    Q_OBJECT

public:
    // done: the group's flag, set when any device of the group was found or the group stopped.
    Scanner(std::atomic<bool>* done, QSharedPointer<DeviceHub::AbstractDevice> device,
            QList<QSharedPointer<Port> > ports, QObject* parent = nullptr);
    ~Scanner() override;

    // From the GUI thread: the try in progress ends after its current settings entry.
    void stopScan();
    // Drops the record from this thread's list (counted as done); answers the index to go on with.
    int removePort(int index);

signals:
    void progress(int count);
    void deviceDetected(QSharedPointer<DeviceHub::AbstractDevice> device);

protected:
    void run() override;

private:
    bool tryPort(const QSharedPointer<Port>& record);

    std::atomic<bool> m_stop{false};
    QString m_logger;
    std::atomic<bool>* m_done;
    QSharedPointer<DeviceHub::AbstractDevice> m_device;
    QList<QSharedPointer<Port> > m_ports;
};
