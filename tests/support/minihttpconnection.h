// One client connection of the loopback test gateway: reads HTTP/1.1 requests with a
// Content-Length body off the socket and writes answers, whole, cut short or not at all.
// Every answer closes the connection ("Connection: close"), so a client never reuses one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpSocket>

struct MiniHttpRequest
{
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // First header of that name, compared without regard to case; empty when missing.
    QByteArray header(const QByteArray &name) const;
};

class MiniHttpConnection : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of the socket (already connected, or encrypting for TLS).
    explicit MiniHttpConnection(QTcpSocket *socket, QObject *parent = nullptr);
    ~MiniHttpConnection() override;

    void respond(int status, const QByteArray &reason, const QByteArray &contentType,
                 const QByteArray &body);
    // Announces the whole body but sends only its first `sentBytes` bytes, then closes.
    void respondCut(const QByteArray &contentType, const QByteArray &body, int sentBytes);
    // Closes without a byte of answer.
    void drop();
    bool isOpen() const;

signals:
    void requestReady(const MiniHttpRequest &request);
    void closed();

private slots:
    void onReadyRead();
    void onDisconnected();

private:
    bool parseHead(int headEnd);
    void writeAndClose(const QByteArray &bytes);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    MiniHttpRequest m_current;
    qint64 m_bodyLength = -1;
    bool m_answered = false;
};
