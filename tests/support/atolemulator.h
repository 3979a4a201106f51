// An ATOL fiscal registrator on the far end of a pty pair, written from the registrator's side of
// its link: ENQ/ACK handshakes, DLE-stuffed frames with an XOR check byte, its answer delivered
// after the host's EOT and repeated until acknowledged. It executes a command once per exchange
// (copies of the frame before EOT are the same command), keeps the device state (modes, shift,
// receipt, paper, cash, numbers, model, name) and a ledger of what it executed. It hears only at
// its own line rate and paces both directions at that rate, counting every byte. Faults are cued
// per command. Shares no code with the driver. Destroy it before its pair.
#pragma once

#include "ptypair.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class AtolEmulator
{
public:
    enum class Fault {
        LostAck,        // the frame's ACK is not sent (value: how many times)
        LostAcks,       // no frame of the exchange is acknowledged; taken, it runs at the exchange's end
        LostFrames,     // no frame of the exchange is heard: nothing runs
        GarbledAck,     // a wrong byte in place of the frame's ACK
        EarlyAnswer,    // no ACK for the frame, the answer starts at once (before any EOT)
        LostAnswer,     // executed; after the answer's handshake the frame never comes
        IgnoredAck,     // the host's ACK of the answer frame goes unheard: the frame comes again
        // The next value answer frames sent:
        BadCrc,         // a wrong check byte
        Truncated,      // stops half-way
        BrokenStuffing, // a DLE before a plain byte (check byte right)
        StrayBytes,     // noise before the frame
        SlowAnswer,     // the answer starts value ms after EOT
        StaleAnswer,    // an undelivered answer is held: the next value host ENQs are met by ENQ
        ErrorCode,      // answered 0x85 <value>, not executed
        Unplug,         // executed, then the line is closed before the answer
        PaperRunsOut,   // executed, then the paper is out
        Silence,        // the host's ENQ is not answered (value: how many times)
        RefusedEnq      // the host's ENQ is answered NAK (value: how many times)
    };

    // The bytes of the frame as sent to the registrator: the access password field, then the command.
    struct Command
    {
        QByteArray password;
        QByteArray data;
    };

    AtolEmulator(PtyPair& pty, int baudRate);
    ~AtolEmulator();
    AtolEmulator(const AtolEmulator&) = delete;
    AtolEmulator& operator=(const AtolEmulator&) = delete;

    // A fault for the next exchange whose command code is command (-1: any command). The value
    // counts times for the acknowledgement, silence and damaged-frame faults, and is the
    // parameter of the others (ms, ENQs, error code).
    void cue(Fault fault, int command = -1, int value = 1);

    void setModel(int code, const QByteArray& name);
    void setShiftOpen(bool open);
    void setShiftExpired(bool expired);
    void setPaperOut(bool out);
    void setCash(qint64 kopecks);
    // How many mode polls a report stays in its printing state, then in register clearing (Z);
    // -1: for ever.
    void setReportPolls(int printing, int clearing);
    // Mute: nothing is answered at all.
    void setSilent(bool silent);

    // What it executed: "open shift", "open sale", "sale <kopecks> x <thousandths>",
    // "open refund", "refund <kopecks> x <thousandths>", "payment <kopecks>", "close", "cancel",
    // "x report", "z report".
    QStringList ledger() const;
    // The lines printed with 'L', decoded.
    QStringList printed() const;
    // Every intact command frame received, copies included, in order.
    QList<Command> frames() const;
    // Command codes executed, in order.
    QByteArray executed() const;
    int mode() const;
    bool receiptOpen() const;
    bool shiftOpen() const;
    qint64 cash() const;
    int receiptNumber() const;
    int shiftNumber() const;
    // Waits until the ledger has count entries.
    bool waitForLedger(int count, int msecs) const;

    // Bytes heard (at any rate) and sent.
    qint64 bytesIn() const;
    qint64 bytesOut() const;
    void resetCounters();
    // Sends raw bytes at the line rate with no protocol (for a paced transfer of its own).
    void transmit(const QByteArray& bytes);

private:
    using Clock = std::chrono::steady_clock;
    struct Arrival
    {
        char byte;
        Clock::time_point at;
    };
    struct Cue
    {
        Fault fault;
        int command;
        int value;
    };

    void run();
    int readByte(int msecs);
    void write(const QByteArray& bytes);
    bool readFrame(QByteArray& message);
    void receiveCommand();
    bool waitForHostAck(int msecs);
    void deliver(const QByteArray& answer);
    QByteArray damaged(const QByteArray& frame, int code);
    QByteArray execute(const QByteArray& data);
    QByteArray executeLocked(const QByteArray& data);
    bool takeCue(Fault fault, int command, int* value = nullptr);
    std::chrono::nanoseconds byteTime() const;

    QByteArray stateAnswer() const;
    QByteArray modeAnswer();

    PtyPair& m_pty;
    const int m_baudRate;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Arrival> m_inbox;
    Clock::time_point m_lastHeard;
    bool m_stopping = false;
    std::mutex m_writeMutex;
    Clock::time_point m_lastSent;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;

    QList<Cue> m_cues;
    int m_currentCommand = -1;
    bool m_silent = false;
    int m_staleEnqs = 0;
    bool m_hostAsked = false;

    // Device state.
    int m_modelCode = 20;
    QByteArray m_name = "ATOL FPrint-55";
    int m_mode = 0;
    int m_reportMode = 0; // mode byte shown while a report runs
    int m_reportPolls = 0;
    int m_clearingPolls = 0;
    int m_printingPolls = 2;
    int m_clearingSetting = 2;
    bool m_shiftOpen = false;
    bool m_shiftExpired = false;
    bool m_paperOut = false;
    int m_receipt = 0; // 0 none, 1 sale, 2 refund
    qint64 m_receiptTotal = 0;
    qint64 m_receiptPaid = 0;
    qint64 m_cash = 0;
    int m_receiptNumber = 0;
    int m_shiftNumber = 0;
    QStringList m_ledger;
    QStringList m_printed;
    QList<Command> m_frames;
    QByteArray m_executed;

    std::thread m_thread;
};
