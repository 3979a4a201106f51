// A Citizen receipt printer on the far end of a pty pair: answers the real-time status and printer
// id requests, but only while the line runs at its own rate, and captures every other byte, which
// it parses back into commands and printed text for tests to read. On cue it stays silent, garbles
// or delays its answers, hangs up after some data, holds the line mid-receipt as a printer out of
// paper does, or paces both directions at the line rate with absolute deadlines while counting
// every byte.
#pragma once

#include "ptypair.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

class CitizenEmulator
{
public:
    enum class Answers { Normal, Silent, Garbled, Slow };

    // rate: the only line rate, in bit/s, at which the printer understands anything.
    explicit CitizenEmulator(int rate);
    ~CitizenEmulator();

    PtyPair& pty();
    QString slavePath() const;

    // First answer byte of DLE EOT 1 (0x12 on line; bit 3 set is off line) and DLE EOT 4 (paper).
    void setPrinterStatus(char status);
    void setPaperStatus(char status);
    // False: DLE EOT 4 goes unanswered while DLE EOT 1 is answered.
    void setPaperAnswered(bool answered);
    // First byte of the model id ('Q' an S2000) and the firmware text (answered with a zero byte).
    void setModelId(char id);
    void setFirmware(const QByteArray& text);
    // How the next answers go; Slow answers after delayMsecs.
    void setAnswers(Answers answers, int delayMsecs = 0);
    // Hangs up once this many bytes of print data were captured (-1: never).
    void hangUpAfterData(int bytes);
    // Once this many bytes of print data were captured the paper sensor reads paperStatus and the
    // printer stops taking bytes, until the side under test drops what it could not send.
    void holdLineAfterData(int bytes, char paperStatus);
    // Takes bytes off the line and answers no faster than the line rate allows.
    void setPaced(bool paced);

    // Print data: every byte but the status and id requests, and it parsed back into items: the
    // commands by name ("code table 7", "margin 10", "font 0", "bold 1", "double strike 0",
    // "underline 1", "align 1", "cut", "LF", "CR") and runs of text as "text:<IBM 866 decoded>".
    QByteArray data() const;
    QStringList items() const;
    // The printed text alone, lines ended by LF, CR dropped.
    QString text() const;
    int statusRequests() const;
    int idRequests() const;
    void clear();

    // Bytes taken off the line and answered, since the last clear.
    qint64 bytesIn() const;
    qint64 bytesOut() const;
    // Waits until at least count bytes of print data were captured.
    bool waitForData(int count, int msecs) const;
    // Waits until at least count bytes were taken off the line.
    bool waitForBytesIn(qint64 count, int msecs) const;
    // Waits until the printed text holds at least count line feeds.
    bool waitForLineFeeds(int count, int msecs) const;

private:
    PtyPair::Reply respond(QByteArray& pending, const PtyPair& pty);
    // The length of the command at the front of the pending bytes, 0 when it is not complete yet.
    static int commandLength(const QByteArray& pending);
    QByteArray answerTo(const QByteArray& request) const;
    void parse(const QByteArray& command);
    void lineTime(qint64 bytes, int rate);

    PtyPair m_pty;
    const int m_rate;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    char m_printerStatus = 0x12;
    char m_paperStatus = 0x12;
    bool m_paperAnswered = true;
    char m_modelId = 'Q';
    QByteArray m_firmware = "1.00";
    Answers m_answers = Answers::Normal;
    int m_delayMsecs = 0;
    int m_hangUpAfter = -1;
    int m_holdAfter = -1;
    char m_holdPaperStatus = 0x12;
    int m_lineFeeds = 0;
    bool m_paced = false;
    std::chrono::steady_clock::time_point m_lineFree;

    QByteArray m_data;
    QStringList m_items;
    QByteArray m_textRun;
    int m_statusRequests = 0;
    int m_idRequests = 0;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;
    int m_left = 0;
};
