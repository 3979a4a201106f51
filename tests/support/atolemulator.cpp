/*
 * Plays a fiscal registrator on the far side of a pseudo-terminal pair, at the pace of a real
 * serial line. The pair's responder stamps incoming bytes into an inbox; a thread of its own waits
 * there for ENQ, takes the command frame, runs it against the simulated shift, receipt and cash,
 * and then asks for the line to deliver the answer. Faults queued with cue() spoil chosen steps of
 * that exchange. m_mutex guards the state shared with the test's thread, and m_writeMutex keeps
 * outgoing writes whole.
 */
#include "atolemulator.h"

#include <QTextCodec>

#include <algorithm>
#include <vector>

namespace {

const char STX = 0x02;
const char ETX = 0x03;
const char EOT = 0x04;
const char ENQ = 0x05;
const char ACK = 0x06;
const char DLE = 0x10;
const char NAK = 0x15;

// Both are negative, so they cannot be mistaken for a byte, which readByte returns as 0 to 255;
// callers that treat both alike test for less than zero.
const int NoByte = -1;
const int Stopped = -2;

// The registrator's own waits: for the host's frame or EOT, for each byte of a frame, for the
// host's ACK of its ENQ (then asked again), and for the ACK of its answer frame (then sent again).
const int HostWaitMsecs = 2000;
const int ByteWaitMsecs = 500;
const int EnqRetryMsecs = 300;
// Ten tries of 300 ms make about three seconds of asking before the answer is dropped.
const int EnqTries = 10;
const int AnswerAckMsecs = 1000;
const int AnswerSends = 10;

const uchar ErrorMark = 0x85;
const uchar WrongMode = 0x66;
const uchar NoPaper = 0x67;
const uchar ShiftExpired = 0x88;
const uchar ReceiptClosed = 0x9A;
const uchar ReceiptOpen = 0x9B;
const uchar ShiftAlreadyOpen = 0x9C;
const uchar WrongPassword = 0x8C;

// modeAnswer shows these in place of the mode while a report is in progress.
const uchar XPrinting = 0x22;
const uchar ZPrinting = 0x23;
const uchar Clearing = 0x17;

// The length is given because the bytes start with zeros, at which a plain C string would end.
const QByteArray RegistrationPassword("\x00\x00\x00\x01", 4);
const QByteArray ReportPassword("\x00\x00\x00\x30", 4);

QByteArray answerOk()
{
    return QByteArray("\x85\x00", 2);
}

QByteArray answerError(uchar code)
{
    QByteArray answer;
    answer += char(ErrorMark);
    answer += char(code);
    return answer;
}

// Packed decimal: each byte's two hex digits are two decimal digits.
qint64 unpack(const QByteArray& bytes)
{
    qint64 value = 0;
    // Each byte shifts the value by two decimal digits: 0x01 0x50 gives 1, then 1 * 100 + 50 =
    // 150.
    for (const char byte : bytes)
        value = value * 100 + ((uchar(byte) >> 4) & 0x0F) * 10 + (uchar(byte) & 0x0F);
    return value;
}

// Fills from the last byte backwards, two digits a byte: 1234 in three bytes is 00 12 34. Leading
// digits that do not fit are lost, and zero or a negative value gives all zero bytes.
QByteArray pack(qint64 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0 && value > 0; --i) {
        bytes[i] = char((value % 10) | (((value / 10) % 10) << 4));
        value /= 100;
    }
    return bytes;
}

// Puts DLE before each DLE or ETX in the data, so that a bare ETX can mark the end. The check byte
// is the XOR of everything after STX, the added DLEs and the closing ETX included: the single byte
// 45 goes out as 02 45 03 46.
QByteArray framed(const QByteArray& message)
{
    QByteArray body;
    for (const char byte : message) {
        if (byte == DLE || byte == ETX)
            body += DLE;
        body += byte;
    }
    body += ETX;
    char check = 0;
    for (const char byte : body)
        check ^= byte;
    return STX + body + check;
}

} // namespace

// The destructor still calls into the pair, so pty must outlive the emulator.
AtolEmulator::AtolEmulator(PtyPair& pty, int baudRate)
    : m_pty(pty)
    , m_baudRate(baudRate)
{
    m_pty.setResponder([this](QByteArray& pending, const PtyPair& line) {
        // At another line speed the bytes are counted but not heard, as if the host talked at the
        // wrong rate.
        const bool heard = line.lineSettings().baudRate == m_baudRate;
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bytesIn += pending.size();
            if (heard) {
                for (const char byte : pending)
                    m_inbox.push_back({byte, now});
            }
        }
        pending.clear();
        m_changed.notify_all();
        // The reply is left empty because answers go out from the emulator's own thread, paced by
        // write().
        return PtyPair::Reply();
    });
    m_thread = std::thread([this] { run(); });
}

AtolEmulator::~AtolEmulator()
{
    // The responder holds this, so it is taken off before anything is torn down. The flag is then
    // set under the mutex, so that a thread about to wait cannot miss it, and join() lets run()
    // finish before the members go.
    m_pty.setResponder(PtyPair::Responder());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::chrono::nanoseconds AtolEmulator::byteTime() const
{
    // Ten bits a byte: start, eight data bits, stop.
    return std::chrono::nanoseconds(qint64(10) * 1000000000 / m_baudRate);
}

// A command of -1 fits any command. What value means depends on how the fault is taken: a
// parameter, such as a delay or an error code, or the number of times to strike.
void AtolEmulator::cue(Fault fault, int command, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cues.append({fault, command, value});
}

// Takes the oldest cue that fits. With a value pointer the cue's value is handed over as a
// parameter and the cue is spent at once; without one the value counts uses, so 3 strikes three
// times, and 0 or 1 strikes once.
bool AtolEmulator::takeCue(Fault fault, int command, int* value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_cues.size(); ++i) {
        Cue& cue = m_cues[i];
        if (cue.fault != fault || (cue.command != -1 && cue.command != command))
            continue;
        if (value) {
            *value = cue.value;
            m_cues.removeAt(i);
        } else if (--cue.value <= 0) {
            m_cues.removeAt(i);
        }
        return true;
    }
    return false;
}

// Returns the next byte once it would have crossed the line, NoByte after msecs, or Stopped when
// the emulator is going away. A negative msecs waits without limit.
int AtolEmulator::readByte(int msecs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(std::max(msecs, 0));
    for (;;) {
        if (m_stopping)
            return Stopped;
        const Clock::time_point now = Clock::now();
        if (!m_inbox.empty()) {
            // Heard once the byte has crossed the line after the one before it.
            const Clock::time_point due = std::max(m_inbox.front().at, m_lastHeard) + byteTime();
            if (due <= now) {
                m_lastHeard = due;
                const char byte = m_inbox.front().byte;
                m_inbox.pop_front();
                return uchar(byte);
            }
            // A byte still on its way at the limit counts as a timeout but stays in the inbox for
            // the next read.
            if (msecs >= 0 && due > limit && now >= limit)
                return NoByte;
            m_changed.wait_until(lock, msecs >= 0 ? std::min(due, limit) : due);
            continue;
        }
        if (msecs >= 0) {
            if (now >= limit)
                return NoByte;
            // The condition is also signalled for ledger changes, so each wake goes round the loop
            // and checks again.
            m_changed.wait_until(lock, limit);
        } else {
            m_changed.wait(lock);
        }
    }
}

void AtolEmulator::write(const QByteArray& bytes)
{
    // Held for the whole transfer, so bytes sent through transmit() from another thread cannot
    // land inside a frame.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Each byte leaves the line one byte time after the one before it, on absolute deadlines.
    std::vector<Clock::time_point> due;
    // A write that follows closely continues from the last byte's deadline, so two writes never
    // overlap on the line.
    Clock::time_point at = std::max(Clock::now(), m_lastSent);
    for (int i = 0; i < bytes.size(); ++i) {
        at += byteTime();
        due.push_back(at);
    }
    m_lastSent = at;
    int sent = 0;
    while (sent < bytes.size()) {
        const Clock::time_point now = Clock::now();
        int ready = sent;
        // After a late wake all bytes already due go out together, so a delay is caught up and
        // does not stretch the rest of the frame.
        while (ready < bytes.size() && due[size_t(ready)] <= now)
            ++ready;
        if (ready == sent) {
            std::this_thread::sleep_until(due[size_t(sent)]);
            continue;
        }
        if (!m_pty.send(bytes.mid(sent, ready - sent)))
            return;
        {
            std::lock_guard<std::mutex> state(m_mutex);
            m_bytesOut += ready - sent;
        }
        sent = ready;
    }
}

void AtolEmulator::transmit(const QByteArray& bytes)
{
    write(bytes);
}

void AtolEmulator::run()
{
    for (;;) {
        // deliver() may already have read the ENQ that opens the next exchange; the flag replays
        // it here, since the byte is gone from the inbox.
        const int byte = m_hostAsked ? ENQ : readByte(-1);
        m_hostAsked = false;
        if (byte == Stopped)
            return;
        if (byte != ENQ)
            continue; // noise between exchanges
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Checked when an ENQ comes in, so silence set during an exchange takes hold from the
            // next one.
            if (m_silent)
                continue;
        }
        // No command is known yet at this point, so these faults match only cues queued with
        // command -1.
        if (takeCue(Fault::Silence, -1))
            continue;
        if (takeCue(Fault::RefusedEnq, -1)) {
            write(QByteArray(1, NAK));
            continue;
        }
        int stale = 0;
        // The value is the number of host ENQs that are met with an ENQ in place of an ACK.
        if (takeCue(Fault::StaleAnswer, -1, &stale))
            m_staleEnqs = stale;
        if (m_staleEnqs > 0) {
            // Still trying to deliver an old answer: it asks for the line itself.
            --m_staleEnqs;
            write(QByteArray(1, ENQ));
            continue;
        }
        write(QByteArray(1, ACK));
        receiveCommand();
    }
}

bool AtolEmulator::readFrame(QByteArray& message)
{
    // Starts after STX. The body is collected as sent, with its DLEs and ETX, because the check
    // byte covers them; the escape flag keeps an ETX that follows a DLE from ending the frame.
    QByteArray body;
    bool escape = false;
    for (;;) {
        const int byte = readByte(ByteWaitMsecs);
        // A negative byte is a timeout or a stop; the size limit ends a frame whose ETX never
        // comes.
        if (byte < 0 || body.size() > 4096)
            return false;
        body += char(byte);
        if (escape)
            escape = false;
        else if (byte == DLE)
            escape = true;
        else if (byte == ETX)
            break;
    }
    const int check = readByte(ByteWaitMsecs);
    if (check < 0)
        return false;
    char sum = 0;
    for (const char byte : body)
        sum ^= byte;
    if (sum != char(check))
        return false;
    body.chop(1);
    message.clear();
    // Removes the stuffing: 10 03 becomes 03. A DLE before anything but DLE or ETX makes the frame
    // invalid even when the check byte matches.
    for (int i = 0; i < body.size(); ++i) {
        if (body.at(i) == DLE) {
            if (++i >= body.size() || (body.at(i) != DLE && body.at(i) != ETX))
                return false;
        }
        message += body.at(i);
    }
    return true;
}

void AtolEmulator::receiveCommand()
{
    QByteArray command;
    bool cued = false;
    bool acksLost = false;
    bool framesLost = false;
    for (;;) {
        // The loop gathers as many copies of the frame as the host sends, and the command runs
        // once after it, so a repeat caused by a lost ACK does not register a sale twice.
        const int byte = readByte(HostWaitMsecs);
        if (byte == Stopped)
            return;
        if (byte == NoByte || byte == EOT) {
            // A host that stops writing after a taken frame still gets the command run.
            if (command.isEmpty())
                return;
            break;
        }
        if (byte == ENQ) {
            write(QByteArray(1, ACK));
            continue;
        }
        if (byte != STX)
            continue;
        QByteArray message;
        // A frame needs two leading bytes and a command code.
        if (!readFrame(message) || message.size() < 3) {
            write(QByteArray(1, NAK));
            continue;
        }
        const int code = uchar(message.at(2));
        // These two are taken once, at the first good frame, and then hold for all its repeats.
        // The single-shot faults further down are asked again for each copy.
        if (!cued) {
            cued = true;
            acksLost = takeCue(Fault::LostAcks, code);
            framesLost = takeCue(Fault::LostFrames, code);
        }
        // Treated as never received: the frame is not recorded and command stays empty, so nothing
        // runs when the host gives up.
        if (framesLost)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames.append({message.left(2), message.mid(2)});
            m_currentCommand = code;
        }
        command = message;
        // Leaves without an ACK, so the host next sees the registrator's ENQ.
        if (takeCue(Fault::EarlyAnswer, code))
            break;
        if (acksLost || takeCue(Fault::LostAck, code))
            continue;
        if (takeCue(Fault::GarbledAck, code)) {
            // This is the ACK byte with its top bit set.
            write(QByteArray(1, char(0x86)));
            continue;
        }
        write(QByteArray(1, ACK));
    }
    deliver(execute(command.mid(2)));
}

bool AtolEmulator::waitForHostAck(int msecs)
{
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(msecs);
    for (;;) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count());
        // The time left is held at zero because a negative value would make readByte wait without
        // limit.
        const int byte = readByte(std::max(left, 0));
        if (byte == ACK)
            return true;
        if (byte < 0)
            return false;
        if (byte == STX) {
            // A copy of the host's frame written before it saw our ENQ: the same command.
            QByteArray copy;
            // The copy is read to its end so that a 06 inside it is not taken for the host's ACK;
            // its content does not matter.
            readFrame(copy);
        }
    }
}

void AtolEmulator::deliver(const QByteArray& answer)
{
    const int code = m_currentCommand;
    int slow = 0;
    if (takeCue(Fault::SlowAnswer, code, &slow))
        std::this_thread::sleep_for(std::chrono::milliseconds(slow));
    if (takeCue(Fault::Unplug, code)) {
        m_pty.unplug();
        return;
    }
    bool taken = false;
    for (int i = 0; i < EnqTries && !taken; ++i) {
        write(QByteArray(1, ENQ));
        taken = waitForHostAck(EnqRetryMsecs);
    }
    // In the LostAnswer case the host has acknowledged the ENQ and then waits for a frame that is
    // not sent.
    if (!taken || takeCue(Fault::LostAnswer, code))
        return;
    const QByteArray frame = framed(answer);
    for (int send = 0; send < AnswerSends; ++send) {
        // Faults are asked for at each send, so a cue with count 1 spoils the first copy and the
        // repeat goes out intact.
        write(damaged(frame, code));
        const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(AnswerAckMsecs);
        int byte = NoByte;
        while (byte != ACK && byte != NAK) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count());
            byte = readByte(std::max(left, 0));
            if (byte == Stopped)
                return;
            if (byte == NoByte)
                break;
            // The ACK is dropped and the wait goes on to its limit, after which the same answer is
            // sent again.
            if (byte == ACK && takeCue(Fault::IgnoredAck, code))
                byte = NoByte;
            if (byte == ENQ) {
                // The host starts its next exchange: it had the answer, only our ACK was lost.
                m_hostAsked = true;
                return;
            }
        }
        // A NAK or a timeout falls through to the next send; when all sends are used up, EOT gives
        // the line back.
        if (byte == ACK) {
            write(QByteArray(1, EOT));
            return;
        }
    }
    write(QByteArray(1, EOT));
}

QByteArray AtolEmulator::damaged(const QByteArray& frame, int code)
{
    QByteArray sent = frame;
    if (takeCue(Fault::BadCrc, code)) {
        // XOR with a non-zero value changes the check byte whatever it was.
        sent[sent.size() - 1] = char(sent.at(sent.size() - 1) ^ 0x5A);
    } else if (takeCue(Fault::Truncated, code)) {
        sent = frame.left(frame.size() / 2);
    } else if (takeCue(Fault::BrokenStuffing, code)) {
        // Body without STX and check byte. The inserted DLE is followed by 0x41, an illegal pair,
        // and the check byte is worked out again so that the stuffing alone is wrong.
        QByteArray body = frame.mid(1, frame.size() - 2);
        body.insert(1, QByteArray("\x10\x41", 2));
        char check = 0;
        for (const char byte : body)
            check ^= byte;
        sent = STX + body + check;
    } else if (takeCue(Fault::StrayBytes, code)) {
        sent.prepend(QByteArray("\xFF\x00\x7E\x81", 4));
    }
    return sent;
}

QByteArray AtolEmulator::execute(const QByteArray& data)
{
    if (data.isEmpty())
        return answerError(0x01);
    const int code = uchar(data.at(0));
    int error = 0;
    // A cued error answers without running the command, so neither the executed list nor the state
    // changes.
    if (takeCue(Fault::ErrorCode, code, &error))
        return answerError(uchar(error));
    // Cues are taken before the lock because takeCue locks the same non-recursive mutex. The paper
    // runs out after this command has done its work, so it still succeeds and the next printing
    // one fails.
    const bool paperRunsOut = takeCue(Fault::PaperRunsOut, code);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_executed += char(code);
    const QByteArray answer = executeLocked(data);
    if (paperRunsOut)
        m_paperOut = true;
    m_changed.notify_all();
    return answer;
}

// Called with m_mutex held. Each case checks mode and receipt state before it changes anything, so
// a refused command leaves the state as it was.
QByteArray AtolEmulator::executeLocked(const QByteArray& data)
{
    const uchar code = uchar(data.at(0));
    const QByteArray args = data.mid(1);
    const bool registering = m_mode == 1;
    const bool printing = QByteArray("LRWJgZu\x92\x9A").contains(char(code));
    // Comes before the mode checks, so without paper a printing command reports NoPaper even in
    // the wrong mode.
    if (printing && m_paperOut)
        return answerError(NoPaper);
    switch (code) {
    case 0xA5: {
        QByteArray answer("\x00\x02\x01", 3);
        answer += char(m_modelCode);
        answer += QByteArray("\x00\x00\x03\x00\x30\x12\x34", 7);
        return answer + m_name + '\0';
    }
    case '?':
        return stateAnswer();
    case 'E':
        return modeAnswer();
    case 'M':
        return 'M' + pack(m_cash, 7);
    case 'H':
        m_mode = 0;
        return answerOk();
    case 'V': {
        // A mode is entered from mode 0 only, so the host must send H before it changes from one
        // mode to another.
        if (m_mode != 0)
            return answerError(WrongMode);
        const int mode = args.isEmpty() ? -1 : uchar(args.at(0));
        const QByteArray password = args.mid(1);
        // Mode 0 is accepted with whatever password; a missing mode byte becomes -1 and is refused
        // like a wrong password.
        if ((mode == 1 && password != RegistrationPassword) || ((mode == 2 || mode == 3) && password != ReportPassword)
            || mode < 0 || mode > 3)
            return answerError(WrongPassword);
        m_mode = mode;
        return answerOk();
    }
    case 'L':
        m_printed << QTextCodec::codecForName("IBM 866")->toUnicode(args);
        return answerOk();
    case 'u':
        return answerOk();
    case 0x9A: {
        if (!registering)
            return answerError(WrongMode);
        if (m_shiftOpen)
            return answerError(ShiftAlreadyOpen);
        // A non-zero first byte is a trial run: the checks above answer as usual, but nothing is
        // opened.
        if (args.isEmpty() || args.at(0) == 0) {
            m_shiftOpen = true;
            ++m_shiftNumber;
            m_ledger << QStringLiteral("open shift");
        }
        return answerOk();
    }
    case 0x92: {
        if (!registering)
            return answerError(WrongMode);
        if (m_receipt)
            return answerError(ReceiptOpen);
        if (m_shiftExpired)
            return answerError(ShiftExpired);
        if (args.isEmpty() || args.at(0) == 0) {
            // A sale opens the shift by itself when none is open, without an entry for it in the
            // ledger.
            if (!m_shiftOpen) {
                m_shiftOpen = true;
                ++m_shiftNumber;
            }
            // m_receipt is 0 with no receipt open, 1 for a sale and 2 for a refund.
            m_receipt = 1;
            m_receiptTotal = m_receiptPaid = 0;
            ++m_receiptNumber;
            m_ledger << QStringLiteral("open sale");
        }
        return answerOk();
    }
    case 'R':
    case 'W': {
        if (!registering)
            return answerError(WrongMode);
        if (args.size() < 11)
            return answerError(0x01);
        // After one leading byte come five bytes of price and five of quantity, the latter in
        // thousandths: price 5000 with quantity 2000 adds 5000 * 2000 / 1000 = 10000.
        const qint64 price = unpack(args.mid(1, 5));
        const qint64 quantity = unpack(args.mid(6, 5));
        // A sale line needs an open sale: during a refund it gets ReceiptOpen, with no receipt
        // ReceiptClosed.
        if (code == 'R' && m_receipt != 1)
            return answerError(m_receipt ? ReceiptOpen : ReceiptClosed);
        if (code == 'W') {
            if (m_shiftExpired)
                return answerError(ShiftExpired);
            // A refund line needs no opening command; the first one starts a refund receipt.
            if (!m_receipt) {
                m_receipt = 2;
                m_receiptTotal = m_receiptPaid = 0;
                ++m_receiptNumber;
                m_ledger << QStringLiteral("open refund");
            }
        }
        // A refund line in a sale receipt takes its sum off the receipt.
        m_receiptTotal += (code == 'W' && m_receipt == 1 ? -1 : 1) * price * quantity / 1000;
        m_ledger << QStringLiteral("%1 %2 x %3").arg(code == 'R' ? "sale" : "refund").arg(price).arg(quantity);
        return answerOk();
    }
    case 0x99: {
        if (!registering)
            return answerError(WrongMode);
        if (!m_receipt)
            return answerError(ReceiptClosed);
        const qint64 sum = unpack(args.mid(2, 5));
        m_receiptPaid += sum;
        m_ledger << QStringLiteral("payment %1").arg(sum);
        return answerOk();
    }
    case 'J':
        if (!registering)
            return answerError(WrongMode);
        if (!m_receipt)
            return answerError(ReceiptClosed);
        // Cash moves when the receipt closes: a sale adds its total, a refund takes it out. A
        // cancelled receipt leaves cash alone.
        m_cash += m_receipt == 1 ? m_receiptTotal : -m_receiptTotal;
        m_receipt = 0;
        m_ledger << QStringLiteral("close");
        return answerOk();
    case 'Y':
        if (!registering)
            return answerError(WrongMode);
        if (!m_receipt)
            return answerError(ReceiptClosed);
        m_receipt = 0;
        m_ledger << QStringLiteral("cancel");
        return answerOk();
    case 'g':
        if (m_mode != 2)
            return answerError(WrongMode);
        m_reportMode = XPrinting;
        m_reportPolls = m_printingPolls;
        // An X report has no clearing phase, so a count left from an earlier Z report is reset.
        m_clearingPolls = 0;
        m_ledger << QStringLiteral("x report");
        return answerOk();
    case 'Z':
        if (m_mode != 3)
            return answerError(WrongMode);
        if (m_receipt)
            return answerError(ReceiptOpen);
        m_reportMode = ZPrinting;
        m_reportPolls = m_printingPolls;
        m_clearingPolls = m_clearingSetting;
        // The shift is closed at once, while the poll counts keep the mode answer on printing and
        // then clearing for a while.
        m_shiftOpen = false;
        m_shiftExpired = false;
        m_ledger << QStringLiteral("z report");
        return answerOk();
    default:
        return answerError(0x01);
    }
}

QByteArray AtolEmulator::stateAnswer() const
{
    // The answer has a fixed length of 30 bytes. Each replace() puts in as many bytes as it
    // removes, so the later offsets hold; bytes not set stay zero.
    QByteArray answer(30, '\0');
    answer[0] = 'D';
    answer[1] = 0x01;
    answer[2] = 0x01;
    answer.replace(3, 6, QByteArray("\x26\x12\x17\x12\x00\x00", 6));
    answer[9] = char(m_shiftOpen ? 0x02 : 0x00);
    answer.replace(10, 4, QByteArray("\x00\x12\x34\x56", 4));
    answer[14] = char(m_modelCode);
    answer[17] = char(m_mode);
    // Two packed bytes hold four digits, so number 12345 is shown as 2345.
    answer.replace(18, 2, pack(m_receiptNumber, 2));
    answer.replace(20, 2, pack(m_shiftNumber, 2));
    answer[22] = char(m_receipt);
    answer.replace(23, 5, pack(m_receiptTotal, 5));
    answer[28] = 2;
    answer[29] = 1;
    return answer;
}

QByteArray AtolEmulator::modeAnswer()
{
    // Each call is one poll and uses up one count. With 2 printing and 1 clearing polls a Z report
    // shows printing twice, clearing once, and then the plain mode. A negative count is not used
    // up, so that phase lasts.
    int shown = m_mode;
    if (m_reportMode) {
        if (m_reportPolls != 0) {
            shown = m_reportMode;
            if (m_reportPolls > 0)
                --m_reportPolls;
        } else if (m_clearingPolls != 0) {
            shown = Clearing;
            if (m_clearingPolls > 0)
                --m_clearingPolls;
        } else {
            m_reportMode = 0;
        }
    }
    QByteArray answer("U");
    answer += char(shown);
    answer += char(m_paperOut ? 0x01 : 0x00);
    return answer;
}

void AtolEmulator::setModel(int code, const QByteArray& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modelCode = code;
    m_name = name;
}

void AtolEmulator::setShiftOpen(bool open)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sets the flag alone; the shift number and the ledger stay as they are.
    m_shiftOpen = open;
}

void AtolEmulator::setShiftExpired(bool expired)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shiftExpired = expired;
}

void AtolEmulator::setPaperOut(bool out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paperOut = out;
}

void AtolEmulator::setCash(qint64 kopecks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cash = kopecks;
}

void AtolEmulator::setReportPolls(int printing, int clearing)
{
    // The counts are copied when a report starts, so they apply to the next report and not to one
    // in progress.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_printingPolls = printing;
    m_clearingSetting = clearing;
}

void AtolEmulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

QStringList AtolEmulator::ledger() const
{
    // The getters return copies made under the lock, so a test can read them while the emulator's
    // thread goes on working.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ledger;
}

QStringList AtolEmulator::printed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_printed;
}

QList<AtolEmulator::Command> AtolEmulator::frames() const
{
    // Holds each accepted copy of a frame, repeats included, whereas executed() lists a command
    // once for each run.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

QByteArray AtolEmulator::executed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_executed;
}

int AtolEmulator::mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode;
}

bool AtolEmulator::receiptOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receipt != 0;
}

bool AtolEmulator::shiftOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shiftOpen;
}

qint64 AtolEmulator::cash() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cash;
}

int AtolEmulator::receiptNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receiptNumber;
}

int AtolEmulator::shiftNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shiftNumber;
}

bool AtolEmulator::waitForLedger(int count, int msecs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // execute() signals after each command it runs. If enough entries are there already this
    // returns true at once; on timeout it returns false.
    return m_changed.wait_for(lock, std::chrono::milliseconds(msecs), [&] { return m_ledger.size() >= count; });
}

qint64 AtolEmulator::bytesIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesIn;
}

qint64 AtolEmulator::bytesOut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesOut;
}

void AtolEmulator::resetCounters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytesIn = 0;
    m_bytesOut = 0;
}
