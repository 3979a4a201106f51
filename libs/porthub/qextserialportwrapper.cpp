#include "qextserialportwrapper.h"

#include "serialportsettings.h"

#include "log.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <termios.h>

namespace PortSystem {

namespace {

// The step of every wait: bounds the added latency and the polling load.
const int WaitSlice = 10;

int lineRate(int rate)
{
    switch (rate) {
    case 1200: case 1800: case 2400: case 4800: case 9600: case 14400: case 38400: case 56000:
    case 57600: case 76800: case 115200: case 128000: case 256000:
        return rate;
    case BaudUnset:
        return 1200;
    default:
        return 19200;
    }
}

} // namespace

QextSerialPortWrapper::QextSerialPortWrapper(const QString& name, const QSharedPointer<AbstractPortSettings>& settings)
    : AbstractPort(name, settings)
{
}

QextSerialPortWrapper::~QextSerialPortWrapper()
{
    close();
}

void QextSerialPortWrapper::adoptDevice()
{
    if (m_device && (m_device->thread() == QThread::currentThread() || m_device->isOpen()))
        return;
    // A closed device of another thread has no children left and can go from here.
    m_device.reset(new QSerialPort());
}

bool QextSerialPortWrapper::applySettings()
{
    const auto serial = settings().dynamicCast<SerialPortSettings>();
    if (!serial) {
        Log::error(m_logger, QStringLiteral("QextSerialPortWrapper: Fail open port %1.Don't cast settings to SerialPortSettings").arg(name()));
        return false;
    }
    if (serial->isEmpty()) {
        Log::error(m_logger, QStringLiteral("QextSerialPortWrapper: Fail open port %1. Settings is empty").arg(name()));
        return false;
    }
    adoptDevice();
    m_appliedRate = lineRate(serial->baudRate());
    m_device->setBaudRate(m_appliedRate);

    switch (serial->parity()) {
    case ParityUnset: case ParityNone: m_device->setParity(QSerialPort::NoParity); break;
    case ParityOdd: m_device->setParity(QSerialPort::OddParity); break;
    case ParityEven: m_device->setParity(QSerialPort::EvenParity); break;
    case ParityMark: m_device->setParity(QSerialPort::MarkParity); break;
    case ParitySpace: m_device->setParity(QSerialPort::SpaceParity); break;
    default: break;
    }
    // Linux lines have no one and a half stop bits: that choice leaves the stop bits unchanged,
    // as any unknown value does.
    switch (serial->stopBits()) {
    case StopUnset: case StopOne: m_device->setStopBits(QSerialPort::OneStop); break;
    case StopTwo: m_device->setStopBits(QSerialPort::TwoStop); break;
    default: break;
    }
    switch (serial->dataBits()) {
    case DataUnset: case Data5: m_device->setDataBits(QSerialPort::Data5); break;
    case Data6: m_device->setDataBits(QSerialPort::Data6); break;
    case Data7: m_device->setDataBits(QSerialPort::Data7); break;
    case Data8: m_device->setDataBits(QSerialPort::Data8); break;
    default: break;
    }
    switch (serial->flowControl()) {
    case FlowUnset: case FlowOff: m_device->setFlowControl(QSerialPort::NoFlowControl); break;
    case FlowHardware: m_device->setFlowControl(QSerialPort::HardwareControl); break;
    case FlowXonXoff: m_device->setFlowControl(QSerialPort::SoftwareControl); break;
    default: break;
    }
    // The time-out of the settings has no counterpart: reads never block, and every wait is
    // bounded by its caller.
    m_device->setPortName(name());
    return true;
}

bool QextSerialPortWrapper::open()
{
    if (!applySettings())
        return false;
    // An open line takes the settings as they are set and stays open: open() may be called again
    // without a close, and answers whether the line is still open.
    if (m_device->isOpen())
        return lineAlive();
    if (!m_device->open(QIODevice::ReadWrite)) {
        // Qt takes a lock file for the line beside opening it: the reason tells the two apart.
        Log::error(m_logger, QStringLiteral("QextSerialPortWrapper: Fail open port %1: %2")
                                 .arg(name(), m_device->errorString()));
        m_device->clearError();
        return false;
    }
    return true;
}

void QextSerialPortWrapper::close()
{
    if (m_device && m_device->isOpen())
        m_device->close();
}

bool QextSerialPortWrapper::isOpen() const
{
    return m_device && m_device->isOpen();
}

bool QextSerialPortWrapper::lineAlive()
{
    switch (m_device->error()) {
    case QSerialPort::NoError:
        return true;
    case QSerialPort::TimeoutError:
    case QSerialPort::NotOpenError:
    case QSerialPort::UnsupportedOperationError:
        m_device->clearError();
        return true;
    case QSerialPort::ResourceError:
        // Qt reports a write the line will not take at that moment (EAGAIN: the device holds the
        // line) as it reports a line that is gone: one whose terminal still answers is still there.
        if (terminalAnswers()) {
            m_device->clearError();
            return true;
        }
        m_device->clearError();
        m_device->close();
        return false;
    default:
        m_device->clearError();
        m_device->close();
        return false;
    }
}

bool QextSerialPortWrapper::terminalAnswers() const
{
    termios line;
    return m_device->handle() >= 0 && ::tcgetattr(int(m_device->handle()), &line) == 0;
}

void QextSerialPortWrapper::flush()
{
    if (!isOpen())
        return;
    m_device->flush();
    lineAlive();
}

int QextSerialPortWrapper::writeLimitMsecs(int size) const
{
    // Twice the time the bytes take on the line (ten bits a byte), and a second to spare.
    return 1000 + int(qint64(size) * 10 * 1000 * 2 / m_appliedRate);
}

int QextSerialPortWrapper::write(const QByteArray& data)
{
    if (!isOpen())
        return -1;
    if (data.isEmpty())
        return 0;
    if (m_device->write(data) != data.size()) {
        m_device->clear(QSerialPort::Output);
        lineAlive();
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    const int limit = writeLimitMsecs(data.size());
    while (m_device->bytesToWrite() > 0) {
        if (clock.elapsed() >= limit) {
            // Nobody takes the bytes off the line: what did not leave is dropped, not sent later.
            const qint64 sent = data.size() - m_device->bytesToWrite();
            m_device->clear(QSerialPort::Output);
            return sent > 0 ? int(sent) : -1;
        }
        if (!m_device->waitForBytesWritten(WaitSlice) && !lineAlive())
            return -1;
    }
    return lineAlive() ? data.size() : -1;
}

void QextSerialPortWrapper::takeWaiting()
{
    // Qt's count of waiting bytes grows only inside its own wait.
    if (!m_device->waitForReadyRead(0))
        lineAlive();
}

QByteArray QextSerialPortWrapper::read(qint64 maxSize)
{
    if (!isOpen())
        return QByteArray();
    takeWaiting();
    if (!isOpen())
        return QByteArray();
    const qint64 size = maxSize == 0 ? m_device->bytesAvailable() : maxSize;
    if (size <= 0)
        return QByteArray();
    const QByteArray data = m_device->read(size);
    lineAlive();
    return data;
}

bool QextSerialPortWrapper::waitForReadyRead(int msecs)
{
    if (msecs <= 0 || !isOpen())
        return false;
    if (m_device->bytesAvailable() > 0)
        return true;
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = msecs; left > 0; left = msecs - clock.elapsed()) {
        if (m_device->waitForReadyRead(int(qMin<qint64>(left, WaitSlice))))
            return true;
        if (!lineAlive())
            return false;
    }
    return false;
}

QByteArray QextSerialPortWrapper::readByte()
{
    return read(1);
}

void QextSerialPortWrapper::moveToThread(QThread* thread)
{
    if (m_device && m_device->thread() == QThread::currentThread())
        m_device->moveToThread(thread);
}

} // namespace PortSystem
