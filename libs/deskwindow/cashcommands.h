// The cash service client: numbers the cash requests, sends them one at a time through the HTTP
// transport ("httpmanager") and answers each by its complete() signal. Its requests are not
// signed: every body carries the operator's point, login and password in an "Auth" block, so the
// service is reached over https unless a setting names another address. GUI thread only.
#pragma once

#include "deskwindow_global.h"

#include "userinfo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AbstractCashRequest;
class AbstractHttpManager;
class Command;

class DESKWINDOW_EXPORT CashCommands : public QObject
{
    Q_OBJECT
public:
    // The built-in address of the cash service; the setting "uri__cashServer" replaces it.
    static const QString DefaultServer;

    static CashCommands *instance();
    ~CashCommands() override;

    // Copies the operator account used for every request and listens to the transport.
    void init(const UserInfo &user);
    // Numbers and queues the request (connect its complete() first); posts it when none is in flight.
    void sendCashRequest(AbstractCashRequest *request);
    // The transport has forgotten every request (clearQueueReply at a change of operator): no reply
    // will come, so each queued request, the one in flight included, completes as failed.
    void abandonQueue();

    // "<scheme>://<host>[:port]/cash/".
    static QString serviceUrl();

public slots:
    void parseReply(Command &command, QString reply, qlonglong requestId, bool hasError);

private:
    CashCommands();
    void processRequestQueue();
    QString createXmlRequest(AbstractCashRequest *request);
    QDomElement getAuthXml(QDomDocument &doc);

    UserInfo m_user;
    QPointer<AbstractHttpManager> m_http;
    qint32 m_counter = 0;
    QList<AbstractCashRequest *> m_queue;
};
