// A Shtrih-M fiscal registrator on the far end of a pty pair, written from the registrator's byte
// tables and sharing no code with the driver: it takes bytes only at its own line rate, answers
// ENQ, acknowledges and runs every intact frame, holds its answer until the host acknowledges it,
// and keeps a ledger of what it ran. Faults are cued per command. Bytes in both directions can be
// paced at the line rate (ten bits a byte, absolute deadlines); every byte is counted.
#pragma once

#include "ptypair.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class ShtrihmEmulator
{
public:
    enum Fault {
        IgnoredFrame,   // the frame is lost: no ACK, nothing runs
        LostAck,        // runs and answers, but its ACK never reaches the line
        GarbledAck,     // runs and answers; the ACK arrives as another byte
        BadLrc,         // the answer frame carries a wrong LRC
        LenPastData,    // the answer's LEN counts three bytes more than follow
        Truncated,      // the answer frame stops after its first data bytes
        StrayBytes,     // noise on the line before the answer frame
        StrayOnEnq,     // noise before the reply to the next ENQ (any command)
        SlowAnswer,     // the answer comes value ms after the ACK; ENQ meanwhile gets ACK
        BusyAnswer,     // the answer comes value ms after the ACK; busy with its mechanism
                        // meanwhile, it answers no ENQ
        ErrorCode,      // answers error code value and runs nothing
        ShortAnswer,    // answers its command code alone and runs nothing
        ClippedAnswer,  // runs, but its answer keeps only its first value bytes
        UnplugBeforeRun, // the line closes once the frame is in: nothing runs
        UnplugAfterRun  // runs, acknowledges, then the line closes before the answer
    };
    static const int Always = -1;
    static const quint8 AnyCommand = 0;

    ShtrihmEmulator(PtyPair& pty, int rate);
    ~ShtrihmEmulator();
    ShtrihmEmulator(const ShtrihmEmulator&) = delete;
    ShtrihmEmulator& operator=(const ShtrihmEmulator&) = delete;

    // Cues.
    void addFault(quint8 command, Fault fault, int times = 1, int value = 0);
    void clearFaults();
    void setSilent(bool silent);
    void setPaced(bool paced);
    void setPassword(quint32 password);
    void setName(const QString& name);
    void setModel(quint8 model);
    void setPaper(bool present);          // out of paper: submode 2
    void setSubmode(int submode, int stateQueries); // for that many short state requests
    void setShiftOpen(bool open);
    void setShiftExpired(bool expired);
    void setCash(qint64 inKopecks, qint64 outKopecks);
    void setNumbers(int lastClosedShift, int documentNumber);
    // An answer of an earlier exchange still waiting for its ACK.
    void holdStaleAnswer();

    // What it ran: "open", "sale <text> <qty> <price>", "refund ...", "close <cash>", "cancel",
    // "x-report", "z-report", "open-session".
    QStringList ledger() const;
    QStringList printed() const;
    // Every intact message it acknowledged, in order.
    QList<QByteArray> messages() const;
    int count(quint8 command) const;
    bool receiptOpen() const;
    bool shiftOpen() const;
    qint64 bytesIn() const;
    qint64 bytesOut() const;
    void resetCounters();
    // Waits until every byte in and out has been handled.
    bool waitIdle(int msecs) const;

    // Protocol-free: once count bytes came in, sends reply bytes back; paced like the protocol.
    void setRawEcho(int count, int reply);

private:
    using Clock = std::chrono::steady_clock;
    struct Timed
    {
        quint8 byte;
        Clock::time_point due;
    };
    struct Cue
    {
        quint8 command;
        Fault fault;
        int times;
        int value;
    };
    struct Later
    {
        Clock::time_point at;
        QByteArray bytes;
    };
    enum RxState { Idle, Len, Data, Lrc };

    void run();
    void take(quint8 byte, Clock::time_point due);
    void onEnq(Clock::time_point at);
    void onFrame(const QByteArray& message, Clock::time_point at);
    QByteArray execute(const QByteArray& message);
    QByteArray answerFrame(const QByteArray& answer);
    void transmit(const QByteArray& bytes, Clock::time_point at);
    bool cue(quint8 command, Fault fault, int* value = nullptr);
    int mode() const;
    Clock::duration byteTime() const;

    PtyPair& m_pty;
    const int m_rate;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    std::deque<Timed> m_in;
    std::deque<Timed> m_out;
    QList<Later> m_later;
    Clock::time_point m_inFree;
    Clock::time_point m_outFree;
    bool m_stop = false;
    bool m_unplug = false;
    bool m_silent = false;
    bool m_paced = false;
    int m_rawCount = -1;
    int m_rawReply = 0;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;

    RxState m_rx = Idle;
    int m_len = 0;
    QByteArray m_frame;
    Clock::time_point m_lastRx;
    QByteArray m_held;         // answer message waiting for the host's ACK
    Clock::time_point m_busyUntil;
    Clock::time_point m_quietUntil;
    QList<Cue> m_cues;

    quint32 m_password = 30;
    QString m_name = QStringLiteral("SHTRIH-M-PTK");
    quint8 m_model = 0;
    bool m_paper = true;
    int m_submode = 0;
    int m_submodeQueries = 0;
    bool m_shiftOpen = true;
    bool m_shiftExpired = false;
    int m_receipt = 0; // 0 none, 1 sale, 2 refund
    qint64 m_receiptTotal = 0;
    qint64 m_cashIn = 0;
    qint64 m_cashOut = 0;
    int m_lastClosedShift = 0;
    int m_documentNumber = 0;
    QStringList m_ledger;
    QStringList m_printed;
    QList<QByteArray> m_messages;

    std::thread m_worker;
};
