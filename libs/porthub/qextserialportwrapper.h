// A serial line driven through Qt SerialPort, synchronously on the caller's thread.
// The QSerialPort is made on the thread that opens the line (it makes notifier children when it
// opens); a thread that leaves the line open for another hands it over with moveToThread().
// Once the line fails (unplugged, the far end gone) the port closes itself: waits answer false
// and writes -1 at once, and a new open() is needed.
#pragma once

#include "porthub_global.h"

#include "abstractport.h"

#include <memory>

class QSerialPort;
class QThread;

namespace PortSystem {

class PORTHUB_EXPORT QextSerialPortWrapper : public AbstractPort
{
public:
    QextSerialPortWrapper(const QString& name, const QSharedPointer<AbstractPortSettings>& settings);
    ~QextSerialPortWrapper() override;

    void flush() override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    // What reached the line, or -1: the bytes are written out before the call returns.
    int write(const QByteArray& data) override;
    QByteArray read(qint64 maxSize) override;
    // Waits in slices of at most 10 ms, waking when a byte arrives.
    bool waitForReadyRead(int msecs) override;
    QByteArray readByte() override;

    // Call on the thread that opened the line, before that thread lets go of it.
    void moveToThread(QThread* thread);

private:
    // Makes the device object on the calling thread unless it already lives there or is open.
    void adoptDevice();
    bool applySettings();
    // Takes in what the system holds for the line, without waiting.
    void takeWaiting();
    // False, and the line closed, once the device reported a failure of the line.
    bool lineAlive();
    // The line's terminal still takes requests: a line unplugged or hung up does not.
    bool terminalAnswers() const;
    int writeLimitMsecs(int size) const;

    std::unique_ptr<QSerialPort> m_device;
    int m_appliedRate = 1200;
};

} // namespace PortSystem
