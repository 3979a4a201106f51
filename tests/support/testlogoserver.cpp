/*
 * Answers logo requests over loopback HTTP with archives built from the provider pictures on each
 * request, or with stored single files. Each new connection feeds onRequest, which passes the
 * request to handle(); handle() records it, takes at most one queued fault and replies, while
 * unknown paths get a 404. Pictures and files have to be set before the request that needs them.
 * Connections left unanswered on purpose wait in a shared list until releaseHeld() drops them.
 */
#include "testlogoserver.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QUrlQuery>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

TestLogoServer::TestLogoServer(QObject *parent) : QObject(parent)
{
}

TestLogoServer::~TestLogoServer()
{
    releaseHeld();
}

bool TestLogoServer::listen()
{
    delete m_server;
    // Port 0 lets the system pick a free port, so baseUrl() gives a usable address only after this
    // has succeeded.
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &TestLogoServer::onNewConnection);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString TestLogoServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server ? m_server->serverPort() : 0);
}

void TestLogoServer::setProviderPicture(const QString &id, const QByteArray &bytes)
{
    // Replacing a picture keeps its first position, so the order of point archives stays stable
    // and no id is listed twice.
    if (!m_providers.contains(id))
        m_providerOrder.append(id);
    m_providers.insert(id, bytes);
}

void TestLogoServer::setFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    m_files.insert(path, {contentType, bytes});
}

void TestLogoServer::injectFault(LogoFault fault, int count)
{
    // A queued None uses up one request too, which puts a normal answer between two faults.
    for (int i = 0; i < count; ++i)
        m_faults.append(fault);
}

void TestLogoServer::releaseHeld()
{
    // The list is emptied before any drop, so a closed handler running meanwhile neither finds the
    // connection as held nor changes the list being walked.
    const QList<MiniHttpConnection *> held = m_held;
    m_held.clear();
    for (MiniHttpConnection *conn : held) {
        conn->drop();
        conn->deleteLater();
    }
}

void TestLogoServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *conn = new MiniHttpConnection(socket, this);
        connect(conn, &MiniHttpConnection::requestReady, this, &TestLogoServer::onRequest);
        connect(conn, &MiniHttpConnection::closed, conn, [this, conn] {
            // A held connection must outlive its closing by the client, since m_held still points
            // to it; releaseHeld() deletes it later.
            if (!m_held.contains(conn))
                conn->deleteLater();
        });
    }
}

void TestLogoServer::onRequest(const MiniHttpRequest &request)
{
    auto *conn = qobject_cast<MiniHttpConnection *>(sender());
    if (!handle(conn, request))
        conn->respond(404, "Not Found", "text/plain", "not found");
}

QByteArray TestLogoServer::picture(int seed)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 200, 50 + (seed * 13) % 200));
    // The fill colour repeats every 1800 seeds, so one pixel carries the seed in red and green: 1
    // and 1801 share a fill, but their pixels hold (1, 0) and (9, 7).
    image.setPixel(seed % 8, (seed / 8) % 8, qRgb(seed % 256, (seed / 256) % 256, 7));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray TestLogoServer::paddedPicture(int seed, qint64 size)
{
    QByteArray bytes = picture(seed);
    // A size below that of the picture leaves it whole; nothing is cut.
    if (size > bytes.size())
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    return bytes;
}

QByteArray TestLogoServer::zip(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto &entry : entries) {
        QuaZipFile file(&archive);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return QByteArray();
        file.write(entry.second);
        file.close();
    }
    // Closing writes the archive's central directory, so the bytes form a complete zip only after
    // this.
    archive.close();
    return bytes;
}

QByteArray TestLogoServer::archiveOf(const QStringList &ids, LogoFault fault) const
{
    QList<QPair<QString, QByteArray>> entries;
    // Flood ignores the ids asked for. With two pictures held and four files, the names are those
    // two, then extra_2.png and extra_3.png, as numbering follows the entry index.
    if (fault == LogoFault::Flood) {
        const QByteArray zeros(int(m_floodBytes), '\0');
        for (int n = 0; n < m_floodFiles; ++n) {
            const QString name = n < m_providerOrder.size() ? m_providerOrder.at(n) + QStringLiteral(".png")
                                                            : QStringLiteral("extra_%1.png").arg(n);
            entries.append({name, zeros});
        }
        return zip(entries);
    }
    for (const QString &id : ids) {
        // Unknown ids are left out silently, so a batch of them alone gives an archive without
        // entries.
        if (!m_providers.contains(id))
            continue;
        if (fault == LogoFault::LackEntries && m_lacking.contains(id))
            continue;
        QString name = id + QStringLiteral(".png");
        if (fault == LogoFault::SubFolders)
            name = QStringLiteral("deep/er/") + name;
        entries.append({name, m_providers.value(id)});
    }
    if (fault == LogoFault::LeaveFolder && !ids.isEmpty())
        entries.append({QStringLiteral("../") + ids.first() + QStringLiteral(".png"), picture(999)});
    if (fault == LogoFault::OversizedEntry)
        entries.append({QStringLiteral("1.png"), paddedPicture(998, m_oversize)});
    return zip(entries);
}

bool TestLogoServer::handle(MiniHttpConnection *conn, const MiniHttpRequest &request)
{
    const QString target = QString::fromLatin1(request.path);
    LogoRequest record;
    record.path = target.section(QLatin1Char('?'), 0, 0);
    record.query = target.contains(QLatin1Char('?')) ? target.section(QLatin1Char('?'), 1) : QString();
    const bool point = record.path.startsWith(QLatin1String("/logos/point/"));
    const bool batch = record.path == QLatin1String("/logos/logo");
    // Foreign requests leave before anything is recorded or a fault is taken, so a server sharing
    // its connections can answer them itself without disturbing the fault order.
    if (!point && !batch && !m_files.contains(record.path))
        return false;
    const QUrlQuery query(record.query);
    for (const QString &id : query.allQueryItemValues(QStringLiteral("p")))
        record.ids.append(id);
    m_requests.append(record);
    const LogoFault fault = m_faults.isEmpty() ? LogoFault::None : m_faults.takeFirst();
    switch (fault) {
    case LogoFault::Http500:
        conn->respond(500, "Internal Server Error", "text/plain", "internal error");
        break;
    case LogoFault::Drop:
        conn->drop();
        break;
    case LogoFault::NeverAnswer:
        m_held.append(conn);
        break;
    case LogoFault::EmptyBody:
        conn->respond(200, "OK", "application/zip", QByteArray());
        break;
    case LogoFault::HtmlPage:
        conn->respond(200, "OK", "text/html", "<html><body>Service unavailable</body></html>");
        break;
    default:
        // Faults that don't fit the kind of request are still used up: OversizedFile on an archive
        // path gives the ordinary archive, and SubFolders on a single file gives the plain file.
        if (point)
            conn->respond(200, "OK", "application/zip", archiveOf(m_providerOrder, fault));
        else if (batch)
            conn->respond(200, "OK", "application/zip", archiveOf(record.ids, fault));
        else if (fault == LogoFault::OversizedFile)
            conn->respond(200, "OK", m_files.value(record.path).first, paddedPicture(997, m_oversize));
        else
            conn->respond(200, "OK", m_files.value(record.path).first, m_files.value(record.path).second);
        break;
    }
    // Emitted once the fault or reply has been carried out, with the index of the record appended
    // above.
    emit requested(m_requests.size() - 1);
    return true;
}
