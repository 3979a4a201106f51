/*
 * Emulates a fiscal registrator on a pty pair, with its framing, its timing and faults ordered by
 * a test. The pty's peer thread only stamps incoming bytes with a due time and queues them; a
 * worker thread takes them when due, runs them through the frame parser, executes whole messages
 * against the shift and receipt state, and queues the answer bytes with due times of their own.
 * One mutex guards all of that state. The last answer is held until the client acknowledges it, so
 * an ENQ can fetch it again without running the command twice.
 */
#include "shtrihmemulator.h"

#include <QTextCodec>

namespace {

const quint8 kEnq = 0x05;
const quint8 kStx = 0x02;
const quint8 kAck = 0x06;
const quint8 kNak = 0x15;
// ACK with its top bit set, so it equals none of the control bytes above.
const quint8 kGarbledAck = 0x86;

// The registrator drops a frame whose next byte is later than this.
const auto FrameGap = std::chrono::milliseconds(50);

// Error codes the registrator answers with.
const quint8 ErrShiftOpen = 0x3C;
const quint8 ErrShiftClosedForZ = 0x16;
const quint8 ErrNotPaid = 0x45;
const quint8 ErrReceiptOpen = 0x4A;
const quint8 ErrShiftExpired = 0x4E;
const quint8 ErrPassword = 0x4F;
const quint8 ErrReceiptClosed = 0x55;
const quint8 ErrNoPaper = 0x6B;
const quint8 ErrUnknownCommand = 0x37;
const quint8 ErrBadLength = 0x33;

const quint8 OperatorNumber = 30;

// Reads a little-endian field: 2C 01 gives 0x012C, which is 300. The caller must have checked the
// message length.
qint64 number(const QByteArray& bytes, int from, int width)
{
    qint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(from + i));
    return value;
}

// The reverse of number(): 300 in width 2 is stored as 2C 01. Higher bytes that don't fit the
// width are dropped, and the field must lie within the array.
void put(QByteArray& bytes, int at, qint64 value, int width)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes[at + i] = char(value & 0xFF);
}

QTextCodec* cp1251()
{
    return QTextCodec::codecForName("Windows-1251");
}

} // namespace

// The pair must outlive the emulator, which keeps a reference to it. The responder's own reply is
// always empty, because answers leave through the worker.
ShtrihmEmulator::ShtrihmEmulator(PtyPair& pty, int rate)
    : m_pty(pty)
    , m_rate(rate)
{
    m_pty.setResponder([this](QByteArray& pending, const PtyPair& line) {
        const bool atRate = line.lineSettings().baudRate == m_rate;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted before the rate and silence checks, so bytes the device ignores still show
            // in bytesIn().
            m_bytesIn += pending.size();
            if (atRate && !m_silent) {
                const Clock::time_point now = Clock::now();
                for (char byte : pending) {
                    Clock::time_point due = now;
                    if (m_paced) {
                        // Bytes that arrive in one read are spread out as on a real wire. At 9600
                        // baud three of them fall due about 1.04, 2.08 and 3.13 ms from now, or
                        // later if earlier bytes still occupy the line.
                        m_inFree = std::max(m_inFree, now) + byteTime();
                        due = m_inFree;
                    }
                    m_in.push_back({quint8(byte), due});
                }
            }
            pending.clear();
        }
        m_wake.notify_all();
        return PtyPair::Reply();
    });
    m_worker = std::thread([this] { run(); });
}

ShtrihmEmulator::~ShtrihmEmulator()
{
    // Must come first: setResponder() takes the pair's mutex, under which the responder runs, so
    // once it returns no call into this object is left or can start.
    m_pty.setResponder(PtyPair::silent());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

// Ten bits a byte, the start and stop bits included: 1041666 ns at 9600 baud. The rate must not be
// zero.
ShtrihmEmulator::Clock::duration ShtrihmEmulator::byteTime() const
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10LL * 1000000000LL / m_rate));
}

void ShtrihmEmulator::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        while (!m_in.empty() && m_in.front().due <= now) {
            const Timed next = m_in.front();
            m_in.pop_front();
            // Passes the due time rather than the current one, so a late wake-up of this thread
            // doesn't shift the emulated timing.
            take(next.byte, next.due);
        }
        // The index stays put after a removal, because the next entry has moved into its place.
        for (int i = 0; i < m_later.size();) {
            if (m_later.at(i).at <= now) {
                const Later due = m_later.takeAt(i);
                transmit(due.bytes, due.at);
            } else {
                ++i;
            }
        }
        QByteArray chunk;
        while (!m_out.empty() && m_out.front().due <= now) {
            chunk += char(m_out.front().byte);
            m_out.pop_front();
        }
        if (!chunk.isEmpty()) {
            m_bytesOut += chunk.size();
            // The pair calls the responder under its own mutex, and that takes m_mutex. Sending
            // with m_mutex held would lock the two in the opposite order and could deadlock.
            lock.unlock();
            m_pty.send(chunk);
            lock.lock();
            // Time has passed and bytes may have come in while unlocked, so the queues are looked
            // at afresh.
            continue;
        }
        // Waits for the output queue to drain, so that an ACK already queued still reaches the
        // client before the line goes.
        if (m_unplug && m_out.empty()) {
            m_unplug = false;
            m_in.clear();
            m_later.clear();
            lock.unlock();
            m_pty.unplug();
            lock.lock();
            continue;
        }
        // The maximum stands for nothing scheduled; the thread then sleeps until the responder or
        // the destructor notifies it.
        Clock::time_point wake = Clock::time_point::max();
        if (!m_in.empty())
            wake = std::min(wake, m_in.front().due);
        if (!m_out.empty())
            wake = std::min(wake, m_out.front().due);
        for (const Later& later : m_later)
            wake = std::min(wake, later.at);
        if (wake == Clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, wake);
    }
}

// Queues bytes to leave no earlier than the given time; when paced, each one also waits for the
// byte before it. Called with the mutex held.
void ShtrihmEmulator::transmit(const QByteArray& bytes, Clock::time_point at)
{
    for (char byte : bytes) {
        Clock::time_point due = at;
        if (m_paced) {
            m_outFree = std::max(m_outFree, at) + byteTime();
            due = m_outFree;
        }
        m_out.push_back({quint8(byte), due});
    }
}

// Looks for an ordered fault and spends one use of it, so it has to be asked just where the fault
// takes effect. A fault added with times 2 matches twice and is then removed, one with Always
// stays. Older entries are found first.
bool ShtrihmEmulator::cue(quint8 command, Fault fault, int* value)
{
    for (int i = 0; i < m_cues.size(); ++i) {
        Cue& c = m_cues[i];
        if (c.fault != fault || (c.command != command && c.command != AnyCommand))
            continue;
        if (value)
            *value = c.value;
        if (c.times != Always && --c.times == 0)
            m_cues.removeAt(i);
        return true;
    }
    return false;
}

void ShtrihmEmulator::take(quint8 byte, Clock::time_point at)
{
    // Raw mode bypasses the framing: with a count of 4 and a reply of 10, four bytes are
    // swallowed, the fourth sets off ten R characters, and parsing resumes.
    if (m_rawCount >= 0) {
        if (--m_rawCount == 0) {
            m_rawCount = -1;
            transmit(QByteArray(m_rawReply, 'R'), at);
        }
        return;
    }
    // The late byte itself is not lost: it is judged below as a possible start of something new.
    if (m_rx != Idle && at - m_lastRx > FrameGap)
        m_rx = Idle;
    m_lastRx = at;
    switch (m_rx) {
    case Idle:
        if (byte == kEnq)
            onEnq(at);
        else if (byte == kStx)
            m_rx = Len;
        else if (byte == kAck)
            m_held.clear(); // the answer arrived
        // NAK: the answer arrived damaged; it stays held until asked for. Noise is dropped.
        break;
    case Len:
        m_len = byte;
        m_frame.clear();
        // A zero length goes straight to the checksum and is then refused as an empty frame.
        m_rx = m_len > 0 ? Data : Lrc;
        break;
    case Data:
        m_frame += char(byte);
        if (m_frame.size() == m_len)
            m_rx = Lrc;
        break;
    case Lrc: {
        m_rx = Idle;
        // The checksum is the XOR of the length and the data, without the STX: length 01 and data
        // FC give FD.
        quint8 lrc = quint8(m_len);
        for (char b : m_frame)
            lrc ^= quint8(b);
        if (lrc != byte || m_frame.isEmpty())
            transmit(QByteArray(1, char(kNak)), at);
        else
            onFrame(m_frame, at);
        break;
    }
    }
}

// Depending on the state, an ENQ gets silence, a bare ACK while a slow answer is pending, an ACK
// with the held answer once more, or a NAK when nothing is held.
void ShtrihmEmulator::onEnq(Clock::time_point at)
{
    if (at < m_quietUntil)
        return;
    if (cue(AnyCommand, StrayOnEnq))
        transmit(QByteArray("\xFF\x13\x7E", 3), at);
    if (at < m_busyUntil)
        transmit(QByteArray(1, char(kAck)), at); // the answer follows once it is ready
    else if (!m_held.isEmpty())
        transmit(char(kAck) + answerFrame(m_held), at);
    else
        transmit(QByteArray(1, char(kNak)), at);
}

// A frame that is ignored or meets an unplug before the run is neither executed nor recorded. A
// lost or garbled ACK doesn't stop the command, so the client has to find out by ENQ that it ran.
void ShtrihmEmulator::onFrame(const QByteArray& message, Clock::time_point at)
{
    const quint8 command = quint8(message.at(0));
    if (cue(command, IgnoredFrame))
        return;
    if (cue(command, UnplugBeforeRun)) {
        m_unplug = true;
        return;
    }
    if (cue(command, LostAck)) {
    } else if (cue(command, GarbledAck)) {
        transmit(QByteArray(1, char(kGarbledAck)), at);
    } else {
        transmit(QByteArray(1, char(kAck)), at);
    }
    m_messages << message;
    // Held before any answer fault is applied, so an answer spoiled on its way can still be asked
    // for.
    m_held = execute(message);
    int keep = 0;
    if (cue(command, ClippedAnswer, &keep))
        m_held = m_held.left(keep);
    // The command has changed the ledger by now, but its answer never leaves.
    if (cue(command, UnplugAfterRun)) {
        m_unplug = true;
        return;
    }
    int delay = 0;
    if (cue(command, SlowAnswer, &delay)) {
        // With a delay of 300, an ENQ after 100 ms gets only an ACK, and the answer follows at 300
        // ms. The busy fault below has the same delay but leaves the ENQ unanswered.
        m_busyUntil = at + std::chrono::milliseconds(delay);
        m_later << Later{m_busyUntil, answerFrame(m_held)};
        return;
    }
    if (cue(command, BusyAnswer, &delay)) {
        m_quietUntil = at + std::chrono::milliseconds(delay);
        m_later << Later{m_quietUntil, answerFrame(m_held)};
        return;
    }
    transmit(answerFrame(m_held), at);
}

// Builds STX, length, data and checksum: the answer 17 00 1E becomes 02 03 17 00 1E 0A. Faults
// touch only this copy, so a repeat is whole again once they are spent. The answer must not be
// empty, since its first byte selects the faults.
QByteArray ShtrihmEmulator::answerFrame(const QByteArray& answer)
{
    const quint8 command = quint8(answer.at(0));
    quint8 lrc = quint8(answer.size());
    for (char b : answer)
        lrc ^= quint8(b);
    QByteArray frame;
    if (cue(command, StrayBytes))
        frame += QByteArray("\xA5\x5A\x13", 3);
    frame += char(kStx);
    // Announces three bytes more than follow, while the checksum is still that of the real length.
    if (cue(command, LenPastData))
        frame += char(answer.size() + 3);
    else
        frame += char(answer.size());
    if (cue(command, Truncated))
        return frame + answer.left(2);
    frame += answer;
    frame += char(cue(command, BadLrc) ? lrc ^ 0x5A : lrc);
    return frame;
}

// An open receipt hides the state of the shift, and an expired shift shows only while it is open.
int ShtrihmEmulator::mode() const
{
    if (m_receipt != 0)
        return 8;
    if (!m_shiftOpen)
        return 4;
    return m_shiftExpired ? 3 : 2;
}

// An answer starts with the command and an error code, zero for success. The checks run from the
// general to the particular, and each failing one returns before the command changes any state.
QByteArray ShtrihmEmulator::execute(const QByteArray& message)
{
    const quint8 command = quint8(message.at(0));
    QByteArray answer(2, '\0');
    answer[0] = char(command);
    auto fail = [&](quint8 code) {
        answer[1] = char(code);
        return answer;
    };
    int code = 0;
    if (cue(command, ErrorCode, &code))
        return fail(quint8(code));
    if (cue(command, ShortAnswer))
        return answer.left(1);
    // Answered ahead of the password check, so the device can be identified without one.
    if (command == 0xFC) {
        // Type, subtype, protocol version and subversion, model, language; then the name.
        QByteArray reply = answer + QByteArray("\x00\x00\x01\x00\x00\x00", 6);
        reply[6] = char(m_model);
        return reply + cp1251()->fromUnicode(m_name);
    }
    // One command byte and four password bytes are the least any other command needs.
    if (message.size() < 5)
        return fail(ErrBadLength);
    if (quint32(number(message, 1, 4)) != m_password)
        return fail(ErrPassword);
    // From here on refusals carry the operator too and are three bytes long; the earlier ones have
    // two.
    answer += char(OperatorNumber);
    const bool printing = command == 0x17 || command == 0x40 || command == 0x41 || command == 0x80
                          || command == 0x82 || command == 0x85 || command == 0x88 || command == 0x8D || command == 0xE0;
    if (printing && !m_paper)
        return fail(ErrNoPaper);
    // Returns zero when a receipt of this type is open afterwards. A closed shift is opened on the
    // way, so the ledger shows "open-session" before "open"; a receipt of the same type simply
    // goes on.
    auto openReceipt = [&](int type) -> quint8 {
        if (m_shiftExpired)
            return ErrShiftExpired;
        if (m_receipt != 0 && m_receipt != type)
            return ErrReceiptOpen;
        if (m_receipt == 0) {
            if (!m_shiftOpen) {
                m_shiftOpen = true;
                m_ledger << QStringLiteral("open-session");
            }
            m_receipt = type;
            m_receiptTotal = 0;
            m_ledger << QStringLiteral("open");
        }
        return 0;
    };
    switch (command) {
    case 0x10: {
        QByteArray reply = answer + QByteArray(13, '\0');
        reply[3] = char(m_paper ? 0x02 : 0x00);
        reply[5] = char(mode());
        int submode = m_paper ? 0 : 2;
        // After setSubmode(3, 2) two state queries report 3, and the third goes back to the value
        // derived from the paper.
        if (m_submodeQueries > 0) {
            submode = m_submode;
            --m_submodeQueries;
        }
        reply[6] = char(submode);
        return reply;
    }
    case 0x11: {
        QByteArray reply = answer + QByteArray(45, '\0');
        put(reply, 11, m_documentNumber, 2);
        reply[15] = char(mode());
        put(reply, 36, m_lastClosedShift, 2);
        return reply;
    }
    case 0xAD: {
        QByteArray reply = answer + QByteArray(21, '\0');
        // With both a receipt and the shift open the byte is 0x60.
        reply[21] = char((m_receipt != 0 ? 0x20 : 0) | (m_shiftOpen ? 0x40 : 0));
        return reply;
    }
    case 0xAE: {
        QByteArray reply = answer + QByteArray(19, '\0');
        put(reply, 4, m_cashIn, 6);
        put(reply, 16, m_cashOut, 6);
        return reply;
    }
    case 0x17:
        // The text starts at offset 6 and must have at least one character.
        if (message.size() < 7)
            return fail(ErrBadLength);
        m_printed << cp1251()->toUnicode(message.mid(6));
        return answer;
    case 0x25:
    case 0x29:
        return answer;
    case 0xB0:
        // Ends an ordered submode 3 before its queries are used up; other submodes run on.
        if (m_submodeQueries > 0 && m_submode == 3)
            m_submodeQueries = 0;
        return answer;
    case 0x40:
    case 0x41:
        if (m_receipt != 0)
            return fail(ErrReceiptOpen);
        // Only 0x41 closes the shift, which also lifts the expiry and advances the shift number.
        // Both reports take a document number.
        if (command == 0x41) {
            if (!m_shiftOpen)
                return fail(ErrShiftClosedForZ);
            m_shiftOpen = false;
            m_shiftExpired = false;
            ++m_lastClosedShift;
        }
        ++m_documentNumber;
        m_ledger << QString::fromLatin1(command == 0x40 ? "x-report" : "z-report");
        return answer;
    case 0xE0:
        if (m_shiftOpen)
            return fail(ErrShiftOpen);
        m_shiftOpen = true;
        ++m_documentNumber;
        m_ledger << QStringLiteral("open-session");
        return answer;
    case 0x8D: {
        if (message.size() != 6)
            return fail(ErrBadLength);
        // Stricter than openReceipt(), which would accept an open receipt of the same type.
        if (m_receipt != 0)
            return fail(ErrReceiptOpen);
        if (const quint8 error = openReceipt(message.at(5) == 0 ? 1 : 2))
            return fail(error);
        return answer;
    }
    case 0x80:
    case 0x82: {
        // 20 bytes of head and fields, then 40 bytes of text padded with zeros.
        if (message.size() != 60)
            return fail(ErrBadLength);
        if (const quint8 error = openReceipt(command == 0x80 ? 1 : 2))
            return fail(error);
        const qint64 quantity = number(message, 5, 5);
        const qint64 price = number(message, 10, 5);
        QByteArray text = message.mid(20, 40);
        const int end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
        // Quantity counts in thousandths and halves round up: price 999 times 1500 is 1498500,
        // which makes 1499.
        m_receiptTotal += (price * quantity + 500) / 1000;
        m_ledger << QStringLiteral("%1 %2 %3 %4")
                        .arg(QString::fromLatin1(command == 0x80 ? "sale" : "refund"), cp1251()->toUnicode(text))
                        .arg(quantity)
                        .arg(price);
        return answer;
    }
    case 0x85: {
        if (message.size() != 71)
            return fail(ErrBadLength);
        if (m_receipt == 0)
            return fail(ErrReceiptClosed);
        const qint64 cash = number(message, 5, 5);
        // Too little cash leaves the receipt open, so the client can close it again with more.
        if (cash < m_receiptTotal)
            return fail(ErrNotPaid);
        (m_receipt == 1 ? m_cashIn : m_cashOut) += m_receiptTotal;
        m_ledger << QStringLiteral("close %1").arg(cash);
        m_receipt = 0;
        ++m_documentNumber;
        QByteArray reply = answer + QByteArray(5, '\0');
        // The change: cash 5000 against a total of 1499 gives 3501. The total is reset only when
        // the next receipt opens.
        put(reply, 3, cash - m_receiptTotal, 5);
        return reply;
    }
    case 0x88:
        if (m_receipt == 0)
            return fail(ErrReceiptClosed);
        // A cancelled receipt leaves the cash sums alone but still uses up a document number.
        m_receipt = 0;
        ++m_documentNumber;
        m_ledger << QStringLiteral("cancel");
        return answer;
    default:
        return fail(ErrUnknownCommand);
    }
}

void ShtrihmEmulator::addFault(quint8 command, Fault fault, int times, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cues << Cue{command, fault, times, value};
}

void ShtrihmEmulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cues.clear();
}

void ShtrihmEmulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

// Applies to bytes queued from now on; those already queued keep their due times.
void ShtrihmEmulator::setPaced(bool paced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paced = paced;
}

void ShtrihmEmulator::setPassword(quint32 password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = password;
}

void ShtrihmEmulator::setName(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_name = name;
}

void ShtrihmEmulator::setModel(quint8 model)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model = model;
}

void ShtrihmEmulator::setPaper(bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paper = present;
}

void ShtrihmEmulator::setSubmode(int submode, int stateQueries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_submode = submode;
    m_submodeQueries = stateQueries;
}

void ShtrihmEmulator::setShiftOpen(bool open)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shiftOpen = open;
}

// An expired shift refuses sales, refunds and new receipts until a Z report clears the flag or it
// is reset here.
void ShtrihmEmulator::setShiftExpired(bool expired)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shiftExpired = expired;
}

void ShtrihmEmulator::setCash(qint64 inKopecks, qint64 outKopecks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cashIn = inKopecks;
    m_cashOut = outKopecks;
}

void ShtrihmEmulator::setNumbers(int lastClosedShift, int documentNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastClosedShift = lastClosedShift;
    m_documentNumber = documentNumber;
}

// Leaves a successful answer to command 0x17, operator 30, as if from an earlier session; an ENQ
// returns it until an ACK drops it.
void ShtrihmEmulator::holdStaleAnswer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = QByteArray("\x17\x00\x1E", 3);
}

void ShtrihmEmulator::setRawEcho(int count, int reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawCount = count;
    m_rawReply = reply;
}

QStringList ShtrihmEmulator::ledger() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ledger;
}

QStringList ShtrihmEmulator::printed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_printed;
}

QList<QByteArray> ShtrihmEmulator::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

// Counts executed messages, those refused with an error included.
int ShtrihmEmulator::count(quint8 command) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const QByteArray& message : m_messages)
        n += quint8(message.at(0)) == command;
    return n;
}

bool ShtrihmEmulator::receiptOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receipt != 0;
}

bool ShtrihmEmulator::shiftOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shiftOpen;
}

qint64 ShtrihmEmulator::bytesIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesIn;
}

qint64 ShtrihmEmulator::bytesOut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesOut;
}

void ShtrihmEmulator::resetCounters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytesIn = 0;
    m_bytesOut = 0;
}

// Idle means no queued byte and no delayed answer; a frame received only in part doesn't count as
// work. The queues are polled, as nothing signals that they have run empty.
bool ShtrihmEmulator::waitIdle(int msecs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(msecs);
    while (!(m_in.empty() && m_out.empty() && m_later.isEmpty())) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        lock.lock();
        if (Clock::now() > until)
            return false;
    }
    return true;
}
