// The logo server on the loopback interface for tests: point archives and id batches zipped on the
// fly from the pictures it holds, single pictures at their own paths, a record of every request,
// and the faults a real server shows. It answers on a port of its own, or takes the requests of
// another loopback server on the same host through handle() (the cash service's, say).
#pragma once

#include "minihttpconnection.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

enum class LogoFault {
    None,
    Http500,      // HTTP 500 with a text body
    Drop,         // closed without an answer
    NeverAnswer,  // the connection stays open without a byte
    EmptyBody,    // 200 with no body
    HtmlPage,     // 200 "text/html" error page
    LackEntries,  // an archive without the pictures of lackingIds()
    SubFolders,   // archive entries under "deep/er/"
    LeaveFolder,  // an archive with an entry "../<id>.png" beside the pictures
    OversizedFile,  // a single file answered as its picture followed by padding up to oversize()
    OversizedEntry, // an archive with one more entry, named after the first group logo file
                    // ("1.png"), a picture padded up to oversize()
    Flood           // an archive of floodFiles() entries of floodBytes() zero bytes each, named
                    // after every provider picture held ("p1.png", ...), then "extra_<n>.png"
};

struct LogoRequest
{
    QString path;   // without the query
    QString query;  // after "?", as sent
    QStringList ids; // the "p" values of an id batch
};

class TestLogoServer : public QObject
{
    Q_OBJECT
public:
    explicit TestLogoServer(QObject *parent = nullptr);
    ~TestLogoServer() override;

    bool listen();
    QString baseUrl() const;  // "http://127.0.0.1:<port>"

    // A provider picture served in archives, by provider id; point archives hold every one.
    void setProviderPicture(const QString &id, const QByteArray &bytes);
    // A single file at a path ("/pics/g1.png").
    void setFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType = "image/png");
    // Faults for the next requests, in order.
    void injectFault(LogoFault fault, int count = 1);
    void clearFaults() { m_faults.clear(); }
    void setLackingIds(const QStringList &ids) { m_lacking = QSet<QString>(ids.begin(), ids.end()); }
    // Bytes of an oversized file or entry (both faults above).
    void setOversize(qint64 bytes) { m_oversize = bytes; }
    void setFlood(int files, qint64 bytes) { m_floodFiles = files; m_floodBytes = bytes; }
    void releaseHeld();

    // True when the request was the logo server's (its paths or one of its files) and is answered.
    bool handle(MiniHttpConnection *connection, const MiniHttpRequest &request);

    const QList<LogoRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // A zip of (entry name, bytes).
    static QByteArray zip(const QList<QPair<QString, QByteArray>> &entries);
    // A small PNG picture of that colour, distinct per seed.
    static QByteArray picture(int seed);
    // That picture followed by zero bytes up to `size`: still a picture to an image reader.
    static QByteArray paddedPicture(int seed, qint64 size);

signals:
    void requested(int index);

private slots:
    void onNewConnection();
    void onRequest(const MiniHttpRequest &request);

private:
    QByteArray archiveOf(const QStringList &ids, LogoFault fault) const;

    QTcpServer *m_server = nullptr;
    QHash<QString, QByteArray> m_providers;
    QStringList m_providerOrder;
    QHash<QString, QPair<QByteArray, QByteArray>> m_files;
    QList<LogoFault> m_faults;
    QSet<QString> m_lacking;
    qint64 m_oversize = 0;
    int m_floodFiles = 0;
    qint64 m_floodBytes = 0;
    QList<MiniHttpConnection *> m_held;
    QList<LogoRequest> m_requests;
};
