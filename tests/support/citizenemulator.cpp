/*
 * Plays a receipt printer on a pty: respond() is installed as the pair's responder, cuts the
 * incoming bytes into commands with commandLength(), and either answers them through answerTo() or
 * passes them to parse(), which records them as raw data and readable items. Setters choose the
 * statuses, answer faults and pacing that respond() applies; getters and waits read back what was
 * recorded. One mutex guards the state both sides share, and respond() releases it before it
 * sleeps for a slow answer or for line time.
 */
#include "citizenemulator.h"

#include <QTextCodec>

#include <thread>

namespace {

const char DLE = 0x10;
const char EOT = 0x04;
const char ESC = 0x1b;
const char GS = 0x1d;

// Falls back to Latin-1 when Qt has no codec of that name, so ASCII text still reads correctly.
QString decode(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("IBM 866");
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

// The rate is the one at which requests are answered; at another rate they are counted but get no
// reply.
CitizenEmulator::CitizenEmulator(int rate)
    : m_rate(rate)
{
    m_pty.setResponder([this](QByteArray& pending, const PtyPair& pty) { return respond(pending, pty); });
}

CitizenEmulator::~CitizenEmulator()
{
    // The installed lambda captures this, so it is replaced with an empty responder before the
    // members are destroyed.
    m_pty.setResponder(PtyPair::Responder());
}

PtyPair& CitizenEmulator::pty() { return m_pty; }
QString CitizenEmulator::slavePath() const { return m_pty.slavePath(); }

void CitizenEmulator::setPrinterStatus(char status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_printerStatus = status;
}

void CitizenEmulator::setPaperStatus(char status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paperStatus = status;
}

void CitizenEmulator::setPaperAnswered(bool answered)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paperAnswered = answered;
}

void CitizenEmulator::setModelId(char id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modelId = id;
}

void CitizenEmulator::setFirmware(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_firmware = text;
}

void CitizenEmulator::setAnswers(Answers answers, int delayMsecs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers = answers;
    m_delayMsecs = delayMsecs;
}

// The count covers recorded printing data, without status or ID requests, and is checked after a
// command is parsed, so it can be overshot: with a limit of 10 and 9 bytes held, a three-byte
// command triggers it at 12. A negative value turns it off; otherwise it stays armed.
void CitizenEmulator::hangUpAfterData(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hangUpAfter = bytes;
}

// Works once, on the same count as the hang-up. When it fires, paperStatus replaces the current
// paper status, so later paper requests report the new value.
void CitizenEmulator::holdLineAfterData(int bytes, char paperStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdAfter = bytes;
    m_holdPaperStatus = paperStatus;
}

void CitizenEmulator::setPaced(bool paced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paced = paced;
    // Starting from now drops any busy time left over from an earlier paced spell.
    m_lineFree = std::chrono::steady_clock::now();
}

QByteArray CitizenEmulator::data() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_data;
}

QStringList CitizenEmulator::items() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList all = m_items;
    // Text still being collected is shown as a finished item, but m_textRun is left alone so that
    // following bytes can extend it.
    if (!m_textRun.isEmpty())
        all << QStringLiteral("text:") + decode(m_textRun);
    return all;
}

// Takes no lock itself because items() does, and the mutex is not recursive. Runs split by style
// commands join up again; carriage returns and other commands add nothing.
QString CitizenEmulator::text() const
{
    QString printed;
    for (const QString& item : items()) {
        if (item.startsWith(QLatin1String("text:")))
            printed += item.mid(5);
        else if (item == QLatin1String("LF"))
            printed += QLatin1Char('\n');
    }
    return printed;
}

int CitizenEmulator::statusRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusRequests;
}

int CitizenEmulator::idRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idRequests;
}

// Emptying m_data also restarts the counts for hanging up and holding the line. m_left stays: it
// describes bytes still waiting in the pending buffer, which would otherwise be counted twice.
void CitizenEmulator::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data.clear();
    m_items.clear();
    m_textRun.clear();
    m_statusRequests = 0;
    m_idRequests = 0;
    m_bytesIn = 0;
    m_bytesOut = 0;
    m_lineFeeds = 0;
}

qint64 CitizenEmulator::bytesIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesIn;
}

qint64 CitizenEmulator::bytesOut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesOut;
}

// Returns at once if the count is already reached, and false on timeout. Status and ID requests
// are not part of this count; waitForBytesIn() includes them.
bool CitizenEmulator::waitForData(int count, int msecs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(msecs), [&] { return m_data.size() >= count; });
}

bool CitizenEmulator::waitForBytesIn(qint64 count, int msecs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(msecs), [&] { return m_bytesIn >= count; });
}

bool CitizenEmulator::waitForLineFeeds(int count, int msecs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(msecs), [&] { return m_lineFeeds >= count; });
}

// Ten bits a byte on the line, the line busy from where it last stood free: absolute deadlines, so
// that waking late never stretches the rate.
void CitizenEmulator::lineTime(qint64 bytes, int rate)
{
    // Kept outside the locked block so that the sleep happens with the mutex free.
    std::chrono::steady_clock::time_point until;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_paced || rate <= 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        // An idle line earns no credit: a deadline in the past moves up to now, while one in the
        // future makes these bytes queue behind it.
        if (m_lineFree < now)
            m_lineFree = now;
        // For example, 96 bytes at 9600 baud are 960 bits and take 100 ms.
        m_lineFree += std::chrono::nanoseconds(bytes * 10 * 1000000000LL / rate);
        until = m_lineFree;
    }
    std::this_thread::sleep_until(until);
}

// Gives the length of the command at the front, or 0 while it is incomplete. pending must not be
// empty. A DLE followed by something other than EOT counts as a single byte, as do plain
// characters.
int CitizenEmulator::commandLength(const QByteArray& pending)
{
    const char first = pending.at(0);
    int length = 1;
    if (first == DLE && pending.size() >= 2 && pending.at(1) == EOT)
        length = 3;
    else if (first == DLE && pending.size() < 2)
        return 0;
    else if (first == GS)
        length = pending.size() >= 2 && pending.at(1) == 'L' ? 4 : 3;
    else if (first == ESC)
        length = pending.size() >= 2 && pending.at(1) == 'm' ? 2 : 3;
    return pending.size() >= length ? length : 0;
}

// Needs a complete three-byte request, as respond() ensures. The firmware text goes out with a
// closing NUL; the other answers are one byte.
QByteArray CitizenEmulator::answerTo(const QByteArray& request) const
{
    if (request.at(0) == DLE)
        return QByteArray(1, request.at(2) == 4 ? m_paperStatus : m_printerStatus);
    if (request.at(2) == 'A')
        return m_firmware + '\0';
    return QByteArray(1, m_modelId);
}

PtyPair::Reply CitizenEmulator::respond(QByteArray& pending, const PtyPair& pty)
{
    const int lineRate = pty.lineSettings().baudRate;
    // The front of pending may be a command left incomplete last time, already counted.
    const int fresh = pending.size() - m_left;
    // Input time is spent before anything is recorded, so waiting callers see the data no earlier
    // than a real line would deliver it.
    lineTime(fresh, lineRate);
    PtyPair::Reply reply;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bytesIn += fresh;
    for (int length = commandLength(pending); length > 0; length = pending.isEmpty() ? 0 : commandLength(pending)) {
        const QByteArray command = pending.left(length);
        pending.remove(0, length);
        const bool status = command.size() == 3 && command.at(0) == DLE && command.at(1) == EOT;
        const bool id = command.size() == 3 && command.at(0) == GS && command.at(1) == 'I';
        if (!status && !id) {
            parse(command);
            if (m_hangUpAfter >= 0 && m_data.size() >= m_hangUpAfter)
                reply.unplug = true;
            if (m_holdAfter >= 0 && m_data.size() >= m_holdAfter) {
                m_holdAfter = -1;
                m_paperStatus = m_holdPaperStatus;
                m_pty.holdLine();
            }
            continue;
        }
        (status ? m_statusRequests : m_idRequests)++;
        // Garbage at any other rate: the printer understands nothing.
        if (lineRate != m_rate || m_answers == Answers::Silent)
            continue;
        if (status && command.at(2) == 4 && !m_paperAnswered)
            continue;
        QByteArray answer = answerTo(command);
        if (m_answers == Answers::Garbled) {
            for (char& byte : answer)
                byte = char(~byte);
        }
        reply.bytes += answer;
    }
    // What remains is an incomplete command; the next call subtracts it from the pending size.
    m_left = pending.size();
    m_changed.notify_all();
    if (reply.bytes.isEmpty())
        return reply;
    const bool slow = m_answers == Answers::Slow;
    // Copied under the lock, since the sleep below runs without it.
    const int delay = m_delayMsecs;
    m_bytesOut += reply.bytes.size();
    lock.unlock();
    if (slow)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    lineTime(reply.bytes.size(), lineRate);
    return reply;
}

// Expects the caller to hold the mutex and to pass one complete command.
void CitizenEmulator::parse(const QByteArray& command)
{
    m_data += command;
    QString item;
    const char first = command.at(0);
    // Printable bytes arrive singly and gather in a run, which becomes one item when the next
    // command or line end comes: "AB" and LF give "text:AB", then "LF".
    if (command.size() == 1 && first != '\n' && first != '\r') {
        m_textRun += command;
        return;
    }
    if (first == '\n') {
        item = QStringLiteral("LF");
        ++m_lineFeeds;
    } else if (first == '\r')
        item = QStringLiteral("CR");
    else if (command == QByteArray("\x1b\x6d", 2))
        item = QStringLiteral("cut");
    else if (first == GS && command.at(1) == 'L')
        item = QStringLiteral("margin %1").arg(uchar(command.at(2)) + 256 * uchar(command.at(3)));
    else if (first == ESC) {
        const int value = uchar(command.at(2));
        switch (command.at(1)) {
        case 't': item = QStringLiteral("code table %1").arg(value); break;
        case 'M': item = QStringLiteral("font %1").arg(value); break;
        case 'E': item = QStringLiteral("bold %1").arg(value); break;
        case 'G': item = QStringLiteral("double strike %1").arg(value); break;
        case '-': item = QStringLiteral("underline %1").arg(value); break;
        case 'a': item = QStringLiteral("align %1").arg(value); break;
        default: item = QStringLiteral("unknown %1").arg(QString::fromLatin1(command.toHex())); break;
        }
    } else {
        item = QStringLiteral("unknown %1").arg(QString::fromLatin1(command.toHex()));
    }
    // The text that came before this command is stored first, to keep the items in printing order.
    if (!m_textRun.isEmpty()) {
        m_items << QStringLiteral("text:") + decode(m_textRun);
        m_textRun.clear();
    }
    m_items << item;
}
