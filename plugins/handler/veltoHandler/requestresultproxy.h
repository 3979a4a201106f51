// Every gateway request of the handler passes here on its way to the HTTP transport, and every
// reply comes back through here. The proxy remembers sent requests until their reply is handled
// and holds requests back while a one-time code is asked for, typed and checked.
#pragma once

#include "abstracthttpmanager.h"
#include "command.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// One remembered request; found again by its command's id and type together.
struct SendedQuery
{
    Command command;
    QString url;
    QString body;  // empty for a GET
    bool isPost = true;
};

class RequestResultProxy : public QObject
{
    Q_OBJECT
public:
    // One-time code states.
    enum CodeState {
        NoCode = 0,        // requests pass
        CodeRequested = 1, // a code request is under way
        CodeAwaited = 2,   // the operator is to type the code; a new one may be asked for
        CodeVerifying = 3  // the code went out with the first held request
    };

    explicit RequestResultProxy(QObject *parent = nullptr);

    void removeRequest(Command &command);
    void moveRequestToBlocked(Command &command);
    // Whether a code request may go out now; if so the state becomes CodeRequested.
    bool sendDisposableCodeRequest();
    void inputDisposableCode();
    void verifyDisposableCode(QString code);
    bool isCodeVerifying();
    void sendBlockedRequests();
    // The reply side reports every request that ended without success (failed transfer,
    // unreadable reply, a request result other than 0) before it forgets or holds it, so that a
    // failed code request or a failed request carrying the code never leaves the hold stuck:
    // the state goes back to CodeAwaited and a new code may be asked for.
    void requestFailed(Command &command);

    // The payments of every request sent and not yet handled, or held, as their commands carry
    // them (with the state each had before it was sent).
    QList<Payment> carriedPayments();

    int state() const { return codeState; }
    int blockedCount();
    int sentCount();

public slots:
    void SendPostQuery(Command &aCommand, QString url, QString body);
    void SendGetQuery(Command &aCommand, QString url);

signals:
    void queryReplyRecived(Command &aCommand, QString aReply, qlonglong requestId, bool hasError);

private:
    void remember(const SendedQuery &query);
    void passOn(const SendedQuery &query);
    void sendSoon();
    void failLater(const Command &command);
    void allowNewCode(const QString &why);
    bool isCarrier(const Command &command) const;
    static int find(const QList<SendedQuery> &list, const Command &command);
    static bool insertCode(QString &body, const QString &code);

    int codeState = NoCode;
    QList<SendedQuery> blockedList;
    QList<SendedQuery> sentList;
    QMutex mutex;
    QSharedPointer<AbstractHttpManager> m_http;
    // The held request that went out with the code, while its reply is awaited.
    bool m_hasCarrier = false;
    QString m_carrierId;
    int m_carrierType = 0;
    bool m_sendQueued = false;
};
