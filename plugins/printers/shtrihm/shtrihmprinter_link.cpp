// The registrator's link: one message framed as STX LEN message LRC, every exchange opened with
// ENQ. A frame the registrator acknowledged has run, so once the ACK or the answer goes missing the
// driver asks with ENQ whether an answer is held before it ever writes the frame again.
#include "shtrihmprinter.h"

#include "log.h"

#include <QThread>

namespace {

const char ENQ = 0x05;
const char STX = 0x02;
const char ACK = 0x06;
const char NAK = 0x15;

const int EnqWaitMsecs = 100;
const int EnqTries = 5;
const int MaxAttempt = 10;
const int RetryPauseMsecs = 50;
const int StrayWaits = 10;
const int ByteWaitMsecs = 100;
const int FirstByteWaits = 10;
const int AckWaitMsecs = 500;
const int FrameWrites = 10;
// A line quiet this long holds no rest of an answer; bounded so a chattering line cannot hold us.
const int QuietMsecs = 50;
const int MaxDrainReads = 100;

// Indexed by code - 21; the only place the registrator's codes are known.
const DeviceHub::PrinterDevice::PrinterError ErrorTable[111] = {
#define E(x) DeviceHub::PrinterDevice::x
    E(SessionOpenedError), // 0x15
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x16-0x1B
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x1C-0x1F
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x20-0x27
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x28-0x2F
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x30-0x37
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x38-0x3B
    E(SessionOpenedError), // 0x3C
    E(UnknowError), E(UnknowError), E(UnknowError), // 0x3D-0x3F
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x40-0x44
    E(NoPaymentCompleted), E(NoPaymentCompleted), // 0x45-0x46
    E(UnknowError), E(UnknowError), // 0x47-0x48
    E(CheckOpenedError), E(CheckOpenedError), // 0x49-0x4A
    E(UnknowError), E(UnknowError), E(UnknowError), // 0x4B-0x4D
    E(SessionTimeoutError), // 0x4E
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x4F-0x54
    E(CheckClosedError), // 0x55
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x56-0x5D
    E(NotSupportedInCurrentMode), // 0x5E
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x5F-0x66
    E(ConnectionError), // 0x67
    E(UnknowError), E(UnknowError), E(UnknowError), // 0x68-0x6A
    E(NoPaperError), E(NoPaperError), // 0x6B-0x6C
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x6D-0x70
    E(CutterError), // 0x71
    E(NotSupportedInCurrentMode), E(NotSupportedInCurrentMode), // 0x72-0x73
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x74-0x7B
    E(UnknowError), E(UnknowError), E(UnknowError), E(UnknowError), // 0x7C-0x7F
    E(ConnectionError), E(ConnectionError), E(ConnectionError), E(ConnectionError), // 0x80-0x83
#undef E
};
const int FirstTableCode = 0x15;

char lrcOf(const QByteArray& lenAndMessage)
{
    char lrc = 0;
    for (char byte : lenAndMessage)
        lrc ^= byte;
    return lrc;
}

} // namespace

QByteArray ShtrihmPrinter::prepareShtrihmMessage(QByteArray message) const
{
    if (message.isEmpty() || message.size() > 255)
        return QByteArray();
    QByteArray body = QByteArray(1, char(message.size())) + message;
    return STX + body + lrcOf(body);
}

bool ShtrihmPrinter::writeControl(char byte)
{
    return port()->write(QByteArray(1, byte)) == 1;
}

QByteArray ShtrihmPrinter::waitByte(int msecs)
{
    if (!port()->waitForReadyRead(msecs))
        return QByteArray();
    return port()->readByte();
}

// ENQ until the registrator says whether it holds an answer; empty when it never does.
QByteArray ShtrihmPrinter::askState()
{
    for (int i = 0; i < EnqTries; ++i) {
        if (!writeControl(ENQ))
            return QByteArray(); // the line is gone
        const QByteArray reply = waitByte(EnqWaitMsecs);
        if (!reply.isEmpty())
            return reply;
    }
    return QByteArray();
}

void ShtrihmPrinter::drainLine()
{
    for (int i = 0; i < MaxDrainReads && port()->waitForReadyRead(QuietMsecs); ++i)
        port()->read(0);
}

QByteArray ShtrihmPrinter::send(QByteArray message, int attempt)
{
    if (attempt > MaxAttempt)
        return QByteArray();
    const QByteArray frame = prepareShtrihmMessage(message);
    if (frame.isEmpty())
        return QByteArray();
    const QByteArray reply = askState();
    if (reply.isEmpty())
        return QByteArray();
    if (reply.at(0) == ACK) {
        // An earlier exchange's answer: fetched and thrown away.
        receive();
        QThread::msleep(RetryPauseMsecs);
        return send(message, attempt + 1);
    }
    if (reply.at(0) == NAK)
        return writeCommand(frame);
    QThread::msleep(RetryPauseMsecs);
    QByteArray stray;
    for (int i = 0; i < StrayWaits && stray.isEmpty(); ++i) {
        if (port()->waitForReadyRead(ByteWaitMsecs))
            stray = port()->read(0);
    }
    if (stray.isEmpty())
        return QByteArray();
    writeControl(ACK);
    QThread::msleep(RetryPauseMsecs);
    return send(message, attempt + 1);
}

// Each round either writes the frame (at most ten times) or asks for the answer of a frame that
// may have run: an ACK to ENQ means the answer held is this command's, a NAK that it never ran.
QByteArray ShtrihmPrinter::writeCommand(QByteArray frame)
{
    int writes = 0;
    bool writeFrame = true;
    for (int round = 0; round < 2 * FrameWrites; ++round) {
        if (writeFrame) {
            if (writes == FrameWrites)
                return QByteArray();
            if (port()->write(frame) != frame.size())
                return QByteArray();
            m_frameWritten = true;
            ++writes;
            const QByteArray reply = waitByte(AckWaitMsecs);
            if (reply.size() == 1 && reply.at(0) == ACK) {
                const QByteArray answer = receive();
                if (!answer.isEmpty())
                    return answer;
            }
        }
        drainLine();
        const QByteArray state = askState();
        if (state.isEmpty())
            return QByteArray();
        if (state.at(0) == ACK) {
            const QByteArray answer = receive();
            if (!answer.isEmpty())
                return answer;
            writeFrame = false;
        } else {
            // NAK: the frame never ran. Anything else is noise: ask again.
            writeFrame = state.at(0) == NAK;
        }
    }
    return QByteArray();
}

QByteArray ShtrihmPrinter::receive()
{
    QByteArray first;
    for (int i = 0; i < FirstByteWaits && first.isEmpty(); ++i) {
        if (!port()->isOpen())
            return QByteArray();
        first = waitByte(ByteWaitMsecs);
    }
    if (first.isEmpty() || first.at(0) != STX)
        return QByteArray();
    const QByteArray len = waitByte(ByteWaitMsecs);
    if (len.isEmpty())
        return QByteArray();
    const int size = quint8(len.at(0));
    QByteArray message;
    message.reserve(size);
    while (message.size() < size) {
        if (!port()->waitForReadyRead(ByteWaitMsecs))
            return QByteArray(); // nothing is written back
        message += port()->read(size - message.size());
    }
    const QByteArray lrc = waitByte(ByteWaitMsecs);
    if (lrc.isEmpty())
        return QByteArray();
    if (lrcOf(len + message) != lrc.at(0)) {
        writeControl(NAK);
        return QByteArray();
    }
    writeControl(ACK);
    return message;
}

bool ShtrihmPrinter::checkCommandResult(QByteArray answer)
{
    if (answer.size() < 2) {
        m_lastPrinterError = UnknowError;
        logPrinterError(printerErrorDescription(UnknowError));
        return false;
    }
    const int code = quint8(answer.at(1));
    if (code == 0)
        return true;
    m_lastPrinterError = printerErrorFromCode(code);
    logPrinterError(printerErrorDescription(m_lastPrinterError));
    return false;
}

DeviceHub::PrinterDevice::PrinterError ShtrihmPrinter::printerErrorFromCode(int code) const
{
    const int index = code - FirstTableCode;
    if (index < 0 || index >= int(sizeof ErrorTable / sizeof ErrorTable[0]))
        return UnknowError;
    return ErrorTable[index];
}

void ShtrihmPrinter::logPrinterError(QString text)
{
    Log::error(m_logger, QStringLiteral("Shtrihm KKM Driver error - %1").arg(text));
}
