// A pseudo-terminal pair standing in for a device on a serial line. The code under test opens the
// slave path like any serial device; a peer thread on the master end records every byte, answers
// through a responder (the device's side of the protocol), and can pull the plug. The pair keeps
// its own slave descriptor open, so the line survives the port being closed and reopened and its
// applied settings can be read at any time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PtyPair
{
public:
    // The line as the port under test set it up (termios of the slave end).
    struct LineSettings
    {
        int baudRate = 0;
        int dataBits = 0;
        char parity = 'N'; // N, O, E, M (mark) or S (space)
        int stopBits = 0;
        bool hardwareFlow = false;
        bool softwareFlow = false;
    };

    struct Reply
    {
        QByteArray bytes;
        bool unplug = false; // close the far end once the bytes are out
    };

    // Called on the peer thread after each arrival with the bytes not yet taken; it removes what
    // it took from the front of pending. The pair is passed to read the line settings.
    using Responder = std::function<Reply(QByteArray& pending, const PtyPair& pty)>;

    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const;
    QString errorString() const;
    QString slavePath() const;

    // Replaces the responder; without one the peer only records.
    void setResponder(const Responder& responder);
    // Answers each request found at the front of the input with its reply; input that starts no
    // request is dropped byte by byte.
    static Responder script(const QList<QPair<QByteArray, QByteArray> >& exchanges);
    // Answers nothing, ever.
    static Responder silent();

    LineSettings lineSettings() const;

    // Every byte the peer has read so far.
    QByteArray received() const;
    void clearReceived();
    // Waits until at least count bytes were received in all.
    bool waitForReceived(int count, int msecs) const;

    // Unsolicited bytes from the device.
    bool send(const QByteArray& bytes);

    // The far end stops taking bytes, as a device holding its line does (busy, out of paper): from
    // now on nothing more the side under test writes leaves it; what it wrote before is still read.
    // The line is let go when the side under test drops what it could not send (flushes its output).
    // May be called from the responder.
    void holdLine();
    bool isHeld() const;
    // How often a held line was let go.
    int releases() const;

    // Closes the far end (and the pair's own slave descriptor): the line is gone for good.
    void unplug();
    bool isUnplugged() const;
    // Unplugs once the peer has seen the given number of bytes, from the peer thread.
    void unplugAfter(int count);

private:
    void run();
    void closeAll();
    // With the mutex held.
    void startHold();
    void endHold();

    int m_master = -1;
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    QString m_slavePath;
    QString m_error;

    // Recursive: a responder runs under it and may read the line settings.
    mutable std::recursive_mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    Responder m_responder;
    QByteArray m_received;
    QByteArray m_pending;
    int m_unplugAfter = -1;
    bool m_held = false;
    int m_releases = 0;
    bool m_unplugged = false;
    bool m_stopping = false;
    std::thread m_peer;
};
