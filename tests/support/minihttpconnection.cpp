/*
 * Serves one HTTP request on one socket and then closes it. Incoming bytes are buffered until the
 * head is complete, parseHead finds the body length, and requestReady is emitted once the whole
 * body is there. The listener answers with respond, with respondCut or with drop. m_answered is
 * shared by all these paths and makes later input be ignored.
 */
#include "minihttpconnection.h"

// The first match wins. A missing header and an empty one both give an empty result.
QByteArray MiniHttpRequest::header(const QByteArray &name) const
{
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

MiniHttpConnection::MiniHttpConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    socket->setParent(this);
    // A TLS socket delivers plain text through readyRead only once it is encrypted.
    connect(socket, &QTcpSocket::readyRead, this, &MiniHttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &MiniHttpConnection::onDisconnected);
    // Bytes that arrived before the connection above raise no new signal. The call is queued so
    // that the creator can connect to requestReady first.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &MiniHttpConnection::onReadyRead, Qt::QueuedConnection);
}

MiniHttpConnection::~MiniHttpConnection()
{
    if (m_socket)
        m_socket->abort();
}

bool MiniHttpConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// May run many times per request; a negative m_bodyLength means the head is still to be read. With
// Content-Length 5 and "hel" behind the head it returns, and "lo" completes the body later.
void MiniHttpConnection::onReadyRead()
{
    if (!m_socket || m_answered)
        return;
    m_buffer += m_socket->readAll();
    if (m_bodyLength < 0) {
        const int headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // Gives up on a head that has not ended within 1048576 bytes.
            if (m_buffer.size() > 1 << 20)
                drop();
            return;
        }
        if (!parseHead(headEnd)) {
            respond(400, "Bad Request", "text/plain", "bad request");
            return;
        }
        m_buffer.remove(0, headEnd + 4);
    }
    if (m_buffer.size() < m_bodyLength)
        return;
    m_current.body = m_buffer.left(int(m_bodyLength));
    m_buffer.clear();
    // Set before the signal, so input arriving while the listener works cannot raise a second
    // request.
    m_answered = true;
    emit requestReady(m_current);
}

// Lines are split at line feeds and trimmed, which removes the carriage returns.
bool MiniHttpConnection::parseHead(int headEnd)
{
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1."))
        return false;
    m_current = MiniHttpRequest();
    m_current.method = requestLine.at(0);
    m_current.path = requestLine.at(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        m_current.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // The body's end is found through Content-Length alone, so a transfer encoding is refused.
    if (!m_current.header("Transfer-Encoding").isEmpty())
        return false;
    bool ok = true;
    const QByteArray length = m_current.header("Content-Length");
    // Without the header the length is 0 and the request is complete right after its head.
    m_bodyLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
    return ok && m_bodyLength >= 0;
}

void MiniHttpConnection::respond(int status, const QByteArray &reason,
                                 const QByteArray &contentType, const QByteArray &body)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    bytes += "Content-Type: " + contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    writeAndClose(bytes + body);
}

// Announces the full length but sends only the first part: with a body of 100 bytes and sentBytes
// 40, the client sees the connection end 60 bytes early.
void MiniHttpConnection::respondCut(const QByteArray &contentType, const QByteArray &body,
                                    int sentBytes)
{
    QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    writeAndClose(bytes + body.left(sentBytes));
}

// Ends the connection without an answer, discarding unsent data.
void MiniHttpConnection::drop()
{
    m_answered = true;
    if (m_socket)
        m_socket->abort();
}

void MiniHttpConnection::writeAndClose(const QByteArray &bytes)
{
    m_answered = true;
    if (!m_socket)
        return;
    m_socket->write(bytes);
    // disconnectFromHost waits until the written bytes have left.
    m_socket->disconnectFromHost();
}

// Only passes the news on; this object does not delete itself here.
void MiniHttpConnection::onDisconnected()
{
    emit closed();
}
