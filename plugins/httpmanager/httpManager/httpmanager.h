// The HTTP transport: queues requests for commands, sends every waiting one on a 1000 ms tick (or
// at once on sendNow), matches each reply to its request and broadcasts the outcome. GUI thread.
#pragma once

#include "abstracthttpmanager.h"
#include "reqstruct.h"

#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>
#include <QSslError>

class QNetworkAccessManager;
class QTimer;

class HttpManager : public AbstractHttpManager
{
    Q_OBJECT
    // Milliseconds without progress after which a request fails; 0 waits for ever.
    Q_PROPERTY(int transferTimeout READ transferTimeout WRITE setTransferTimeout)

public:
    explicit HttpManager(QObject *parent = nullptr);
    ~HttpManager() override;

    QString getVersion() override;
    void sendNow() override;

    int transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(int milliseconds) { m_transferTimeout = qMax(0, milliseconds); }

    static QString printHeaders(const QList<QNetworkReply::RawHeaderPair> &headers);
    static QString printHeaders(const QList<QByteArray> &names);
    // The copy of a request body that may be logged: long field values shortened, the password
    // and one-time code masked.
    static QString logCopy(const QString &body);
    static QString maskSecrets(const QString &text);

public slots:
    void SendPostQuery(Command &aCommand, QString url, QString body) override;
    void SendGetQuery(Command &aCommand, QString url) override;
    void clearQueueReply() override;
    void setProxy(bool useProxy, const QString &pHost, const int &pPort, const QString &pUser,
                  const QString &pPwd) override;

signals:
    void httpError(QString);
    void sendData(int);
    void recievedData(int);

private slots:
    void timeToWork();
    void httpRequestFinished(QNetworkReply *reply);
    void slotError(QNetworkReply::NetworkError errorCode);
    void sslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

private:
    void queue(Command &aCommand, const QString &url, const QString &body, bool isGet);
    void initHttp(bool force);
    void renewNetworkManager();
    void sending(ReqStruct *req);
    void replyPath(QNetworkReply *reply);
    void emitReply(ReqStruct *req, const QString &text, qlonglong requestId, bool hasError);

    QNetworkAccessManager *networkManager = nullptr;
    QList<ReqStruct *> requestList;
    QTimer *timer = nullptr;
    int pendingCount = 0;
    qint64 requestCounter = 0;
    QNetworkProxy proxy;
    QMutex mutex;
    int m_transferTimeout = 60000;
    // Entries whose reply signal is being delivered; a clear during delivery only marks them.
    QSet<ReqStruct *> m_delivering;
    QSet<ReqStruct *> m_discarded;
};
