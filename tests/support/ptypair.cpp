/*
 * Plays the device end of a pseudo-terminal from a peer thread. The thread sleeps in poll on the
 * master and a wake pipe, reads under the mutex, records the bytes, hands the untaken ones to the
 * responder and writes its reply before it polls again. Callers on other threads share the
 * descriptors and buffers through the same mutex, and waiters are woken through the condition
 * variable. Closing the line goes through one routine, which pokes the pipe so that the peer stops
 * watching a descriptor that is gone.
 */
#include "ptypair.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

int velto_pty_baud_rate(int fd);

namespace {

// Resets the caller's variable to -1, so a second close does nothing and a test for >= 0 tells
// whether the end is still open.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Gives up when the side under test takes nothing off the line for this long.
const int WriteMsecs = 10000;

// The master is non-blocking, so a full line shows up as EAGAIN and a write may take only part of
// the bytes. Both callers hold the mutex throughout, so the other methods wait while this one
// does.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    int idle = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            if (idle >= WriteMsecs)
                return false;
            pollfd out = {fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
            // Each wait counts as a full 100 ms, so 100 waits in a row without progress end the
            // attempt; a write that gets through starts the count again.
            idle += 100;
            continue;
        }
        idle = 0;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

// On failure the error text is set and the peer thread is not started.
PtyPair::PtyPair()
{
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Raw mode keeps the terminal from echoing or translating bytes until the code under test
    // applies its own settings.
    termios raw;
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so that run() can drain the pipe until a read fails instead of hanging on an
    // empty one.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return;
    }
    // Started last, since the thread uses the descriptors and the pipe at once.
    m_peer = std::thread([this] { run(); });
}

PtyPair::~PtyPair()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_stopping = true;
    }
    // The peer polls without a timeout; only this byte makes it look at m_stopping.
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
    if (m_peer.joinable())
        m_peer.join();
    // Closed only after the join, so the peer can't use a descriptor number that was already given
    // back.
    closeAll();
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
}

bool PtyPair::isValid() const
{
    // Tells whether the set-up worked; it stays true after an unplug.
    return m_error.isEmpty() && !m_slavePath.isEmpty();
}

QString PtyPair::errorString() const
{
    return m_error;
}

QString PtyPair::slavePath() const
{
    return m_slavePath;
}

void PtyPair::setResponder(const Responder& responder)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_responder = responder;
}

// The first listed match wins, so a request that begins another must stand after the longer one.
// Requests must not be empty, since such a match would take nothing and the loop would not end.
// With "AB" answered by "1", the input "xABA" drops x, replies "1" and keeps the last A for the
// next arrival.
PtyPair::Responder PtyPair::script(const QList<QPair<QByteArray, QByteArray> >& exchanges)
{
    return [exchanges](QByteArray& pending, const PtyPair&) {
        Reply reply;
        while (!pending.isEmpty()) {
            bool partial = false;
            bool matched = false;
            for (const auto& exchange : exchanges) {
                if (pending.startsWith(exchange.first)) {
                    pending.remove(0, exchange.first.size());
                    reply.bytes += exchange.second;
                    matched = true;
                    break;
                }
                partial |= exchange.first.startsWith(pending);
            }
            if (matched)
                continue;
            if (partial)
                break; // the rest of a request is still on its way
            pending.remove(0, 1);
        }
        return reply;
    };
}

PtyPair::Responder PtyPair::silent()
{
    return [](QByteArray& pending, const PtyPair&) {
        pending.clear();
        return Reply();
    };
}

// After an unplug the defaults come back, with a baud rate and data bits of 0.
PtyPair::LineSettings PtyPair::lineSettings() const
{
    LineSettings line;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    termios settings;
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0)
        return line;
    line.baudRate = velto_pty_baud_rate(m_slave);
    switch (settings.c_cflag & CSIZE) {
    case CS5: line.dataBits = 5; break;
    case CS6: line.dataBits = 6; break;
    case CS7: line.dataBits = 7; break;
    default: line.dataBits = 8; break;
    }
    // CMSPAR turns odd and even into mark and space: PARENB with PARODD gives O, and with CMSPAR
    // added M.
    if (settings.c_cflag & PARENB) {
        const bool odd = settings.c_cflag & PARODD;
        if (settings.c_cflag & CMSPAR)
            line.parity = odd ? 'M' : 'S';
        else
            line.parity = odd ? 'O' : 'E';
    }
    line.stopBits = (settings.c_cflag & CSTOPB) ? 2 : 1;
    line.hardwareFlow = settings.c_cflag & CRTSCTS;
    line.softwareFlow = (settings.c_iflag & (IXON | IXOFF)) != 0;
    return line;
}

QByteArray PtyPair::received() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_received;
}

void PtyPair::clearReceived()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_received.clear();
}

bool PtyPair::waitForReceived(int count, int msecs) const
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // Only the byte count ends the wait early; an unplug wakes it, but it goes on until the
    // timeout. Clearing the record starts the count from zero.
    return m_changed.wait_for(lock, std::chrono::milliseconds(msecs),
                              [&] { return m_received.size() >= count; });
}

bool PtyPair::send(const QByteArray& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_master >= 0 && writeAll(m_master, bytes);
}

void PtyPair::holdLine()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_held)
        startHold();
}

bool PtyPair::isHeld() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_held;
}

int PtyPair::releases() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_releases;
}

// The slave's output stopped, the side under test can write nothing more; in packet mode the master
// learns when that side flushes its output, and what it wrote before still arrives as data. The peer
// reads under the mutex, so each read sees the mode it was made in.
void PtyPair::startHold()
{
    int on = 1;
    if (m_master < 0 || ::ioctl(m_master, TIOCPKT, &on) != 0)
        return;
    ::tcflow(m_slave, TCOOFF);
    m_held = true;
}

void PtyPair::endHold()
{
    int off = 0;
    ::ioctl(m_master, TIOCPKT, &off);
    ::tcflow(m_slave, TCOON);
    m_held = false;
    ++m_releases;
    m_changed.notify_all();
}

void PtyPair::unplug()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeAll();
    m_changed.notify_all();
}

bool PtyPair::isUnplugged() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_unplugged;
}

// If enough bytes are already recorded, the line closes here, on the caller's thread.
void PtyPair::unplugAfter(int count)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_unplugAfter = count;
    if (m_received.size() >= count)
        closeAll();
}

// Called with the mutex held (or before the peer runs).
void PtyPair::closeAll()
{
    if (m_master >= 0 || m_slave >= 0)
        m_unplugged = true;
    // A hold cut off by closing is not counted as a release.
    m_held = false;
    closeFd(m_master);
    closeFd(m_slave);
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
}

void PtyPair::run()
{
    char buffer[4096];
    for (;;) {
        int master;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_stopping)
                return;
            // Copied because poll runs without the mutex; the copy is compared with m_master again
            // before the read.
            master = m_master;
        }
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {master, POLLIN, 0}};
        const int ready = ::poll(fds, master >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            return;
        // Unread bytes would make every later poll return at once.
        if (fds[0].revents & POLLIN) {
            while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (master < 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_master != master)
            continue; // unplugged meanwhile
        ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            // EIO: no slave descriptor is open for the moment (never while the pair holds its own).
            continue;
        }
        const char* data = buffer;
        // While held, a read of 00 41 42 yields the two data bytes 41 42.
        if (m_held) {
            // Packet mode: a status byte alone, or a zero byte before the data.
            if (buffer[0] != TIOCPKT_DATA) {
                if (buffer[0] & TIOCPKT_FLUSHWRITE)
                    endHold();
                continue;
            }
            ++data;
            --n;
            if (n == 0)
                continue;
        }
        // m_received is the full record for the tests, while m_pending shrinks as the responder
        // takes requests.
        m_received.append(data, int(n));
        m_pending.append(data, int(n));
        m_changed.notify_all();
        Reply reply;
        if (m_responder)
            reply = m_responder(m_pending, *this);
        else
            m_pending.clear();
        if (!reply.bytes.isEmpty())
            writeAll(m_master, reply.bytes);
        // Checked after the reply is written, and per read, so the record may hold more than the
        // count asked for.
        if (reply.unplug || (m_unplugAfter >= 0 && m_received.size() >= m_unplugAfter))
            closeAll();
    }
}
