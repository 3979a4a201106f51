// The registrator's link: one exchange per command (ENQ handshake, the stuffed frame until it is
// acknowledged, EOT, then the registrator's answer frame), and how an answer reports an error.
// The registrator executes a command once per exchange: a copy written again before EOT is the
// same command, so repeating the frame never registers anything twice.
#include "atolprinter.h"

#include "log.h"

#include <QThread>

namespace {

const char STX = 0x02;
const char ETX = 0x03;
const char EOT = 0x04;
const char ENQ = 0x05;
const char ACK = 0x06;
const char DLE = 0x10;
const char NAK = 0x15;

const int NoByte = -1;

const int EnqWaitMsecs = 500;
const int EnqTries = 5;
const int EnqCycles = 100;
const int RefusalPauseMsecs = 500;
const int AckWaitMsecs = 500;
const int FrameWrites = 10;
const int AnswerStartWaits = 100;
const int AnswerStxWaitMsecs = 2000;
const int AnswerSkippedBytes = 100;
const int AnswerByteWaitMsecs = 500;
// The answer counter runs from 0 to this.
const int AnswerRepeats = 9;
// No answer of the registrator comes near this; a longer body is a babbling line.
const int MaxAnswerBytes = 1024;

const uchar ErrorAnswer = 0x85;

// Factory access password of the registrator, sent while the operator set none.
const char DefaultAccessPassword[] = "0000";
const int PasswordFieldSize = 2;

QByteArray unstuffed(const QByteArray& stored)
{
    QByteArray message;
    message.reserve(stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        if (stored.at(i) == DLE && i + 1 < stored.size())
            ++i;
        message += stored.at(i);
    }
    return message;
}

} // namespace

QByteArray AtolPrinter::passwordField() const
{
    const QString password = m_accessPassword.isEmpty() ? QString::fromLatin1(DefaultAccessPassword) : m_accessPassword;
    QByteArray digits;
    for (const QChar c : password) {
        const char digit = c.toLower().toLatin1();
        if ((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))
            digits += digit;
    }
    if (digits.size() % 2)
        digits.prepend('0');
    QByteArray field = QByteArray::fromHex(digits);
    if (field.size() < PasswordFieldSize)
        field.prepend(QByteArray(PasswordFieldSize - field.size(), '\0'));
    return field;
}

char AtolPrinter::crc(const QByteArray& bytes) const
{
    char check = 0;
    for (const char byte : bytes)
        check ^= byte;
    return check;
}

QByteArray AtolPrinter::prepareAtolMessage(QByteArray message) const
{
    // DLE first, so that the DLE put before an ETX is not doubled.
    message.replace(QByteArray(1, DLE), QByteArray(2, DLE));
    message.replace(QByteArray(1, ETX), QByteArray(1, DLE) + ETX);
    message += ETX;
    const char check = crc(message);
    return STX + message + check;
}

QByteArray AtolPrinter::send(const QByteArray& data, int timeout)
{
    m_lineLost = false;
    m_frameWritten = false;
    const QByteArray frame = prepareAtolMessage(passwordField() + data);
    QByteArray answer;
    int answerCounter = 0;
    bool answerStarted = false;
    if (!askForLine() || !writeFrame(frame, answerCounter, answerStarted)) {
        if (!m_lineLost)
            writeBytes(QByteArray(1, EOT));
    } else if (answerStarted || waitForAnswerStart(timeout, answerCounter)) {
        answer = readAnswer(answerCounter);
    }
    if (m_lineLost && m_enabled) {
        // The port closed itself: the line is gone, and a new start has to open it again.
        m_enabled = false;
        logPrinterError(QStringLiteral("Line lost on port %1").arg(port()->name()));
    }
    return answer;
}

int AtolPrinter::readByteWithin(int msecs)
{
    if (!port()->waitForReadyRead(msecs)) {
        m_lineLost = m_lineLost || !port()->isOpen();
        return NoByte;
    }
    const QByteArray byte = port()->readByte();
    return byte.isEmpty() ? NoByte : int(uchar(byte.at(0)));
}

bool AtolPrinter::writeBytes(const QByteArray& bytes)
{
    if (port()->write(bytes) == bytes.size())
        return true;
    m_lineLost = true;
    return false;
}

bool AtolPrinter::askForLine()
{
    int cycles = EnqCycles;
    int enqs = EnqTries;
    for (;;) {
        if (!writeBytes(QByteArray(1, ENQ)))
            return false;
        const int byte = readByteWithin(EnqWaitMsecs);
        if (byte == ACK)
            return true;
        if (m_lineLost)
            return false;
        if (byte == NoByte || byte == NAK) {
            if (byte == NAK)
                QThread::msleep(RefusalPauseMsecs);
            if (--enqs == 0)
                return false;
            continue;
        }
        // The registrator wants to deliver an answer of its own, or the line carries noise.
        if (byte == ENQ)
            QThread::msleep(RefusalPauseMsecs);
        if (--cycles == 0)
            return false;
        enqs = EnqTries;
    }
}

bool AtolPrinter::writeFrame(const QByteArray& frame, int& answerCounter, bool& answerStarted)
{
    for (int attempt = 1; attempt <= FrameWrites; ++attempt) {
        if (!writeBytes(frame))
            return false;
        m_frameWritten = true;
        const int byte = readByteWithin(AckWaitMsecs);
        if (byte == ACK)
            return true;
        if (m_lineLost)
            return false;
        if (byte == ENQ && attempt > 1) {
            // An earlier copy was taken (its ACK was lost) and the answer is starting.
            answerCounter = 0;
            answerStarted = true;
            return writeBytes(QByteArray(1, ACK));
        }
    }
    return false;
}

bool AtolPrinter::waitForAnswerStart(int timeout, int& answerCounter)
{
    if (!writeBytes(QByteArray(1, EOT)))
        return false;
    for (int wait = 0; wait < AnswerStartWaits; ++wait) {
        if (readByteWithin(timeout) == ENQ) {
            answerCounter = 0;
            return writeBytes(QByteArray(1, ACK));
        }
        if (m_lineLost)
            return false;
    }
    return false;
}

QByteArray AtolPrinter::readAnswer(int& answerCounter)
{
    for (;;) {
        // Waiting for the frame to begin.
        int skipped = AnswerSkippedBytes;
        bool begun = false;
        while (!begun) {
            const int byte = readByteWithin(AnswerStxWaitMsecs);
            if (byte == NoByte)
                return QByteArray();
            if (byte == ENQ) {
                if (++answerCounter > AnswerRepeats || !writeBytes(QByteArray(1, ACK)))
                    return QByteArray();
                skipped = AnswerSkippedBytes;
                continue;
            }
            begun = byte == STX || --skipped == 0;
        }
        QByteArray stored;
        switch (readAnswerFrame(stored, answerCounter)) {
        case Step::Ok:
            return unstuffed(stored);
        case Step::GiveUp:
            return QByteArray();
        case Step::Retry:
            // The registrator sends its frame again after a NAK or a missing ACK.
            if (++answerCounter > AnswerRepeats)
                return QByteArray();
            break;
        }
    }
}

AtolPrinter::Step AtolPrinter::readAnswerFrame(QByteArray& stored, int& answerCounter)
{
    for (;;) {
        stored.clear();
        if (answerCounter > AnswerRepeats)
            return Step::Retry;
        bool escape = false;
        bool intact = true;
        for (;;) {
            const int byte = readByteWithin(AnswerByteWaitMsecs);
            if (byte == NoByte)
                return m_lineLost ? Step::GiveUp : Step::Retry;
            if (stored.size() >= MaxAnswerBytes)
                intact = false;
            else
                stored += char(byte);
            if (escape) {
                // Only DLE and ETX are ever escaped: anything else is a damaged frame.
                intact = intact && (byte == DLE || byte == ETX);
                escape = false;
            } else if (byte == DLE) {
                escape = true;
            } else if (byte == ETX) {
                stored.chop(1);
                break;
            }
        }
        const int check = readByteWithin(AnswerByteWaitMsecs);
        if (check == NoByte)
            return m_lineLost ? Step::GiveUp : Step::Retry;
        if (!intact || char(check) != crc(stored + ETX)) {
            writeBytes(QByteArray(1, NAK));
            return m_lineLost ? Step::GiveUp : Step::Retry;
        }
        if (!writeBytes(QByteArray(1, ACK)))
            return Step::Ok; // the answer arrived whole; the lost line shows at the next command
        const int next = readByteWithin(AnswerByteWaitMsecs);
        if (next == NoByte || next == EOT)
            return Step::Ok;
        if (next == STX) {
            // Our ACK did not reach the registrator: the same answer comes again.
            ++answerCounter;
            continue;
        }
        if (!port()->waitForReadyRead(AnswerByteWaitMsecs))
            return Step::Ok;
        port()->readByte();
        return Step::Retry;
    }
}

bool AtolPrinter::checkCommandResult(QByteArray answer)
{
    if (answer.size() < 2)
        return failWith(UnknowError, printerErrorDescription(UnknowError));
    if (uchar(answer.at(0)) != ErrorAnswer || answer.at(1) == 0)
        return true;
    const PrinterError error = printerErrorFromCode(uchar(answer.at(1)));
    return failWith(error, printerErrorDescription(error));
}

DeviceHub::PrinterDevice::PrinterError AtolPrinter::printerErrorFromCode(int code) const
{
    switch (code) {
    case 0x66: return NotSupportedInCurrentMode;
    case 0x67: return NoPaperError;
    case 0x68: return ConnectionError;
    case 0x71: case 0x72: case 0x73: return NoPaymentCompleted;
    case 0x82: return CheckOpenedError;
    case 0x86: return NoPaymentCompleted;
    case 0x87: return CheckOpenedError;
    case 0x88: return SessionTimeoutError;
    case 0x89: return CheckOpenedError;
    case 0x9A: return CheckClosedError;
    case 0x9B: return CheckOpenedError;
    case 0x9C: return SessionOpenedError;
    case 0xC9: return ConnectionError;
    case 0xD1: return Overheat;
    default: return UnknowError;
    }
}

void AtolPrinter::logPrinterError(QString text)
{
    Log::error(m_logger, QStringLiteral("Atol KKM Driver error - %1").arg(text));
}

bool AtolPrinter::failWith(PrinterError error, const QString& text)
{
    m_lastPrinterError = error;
    logPrinterError(text);
    return false;
}
