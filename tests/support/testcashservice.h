// A cash service on the loopback interface for tests: reads each "Xml" request body, checks its
// "Auth" block against the one account it knows, answers the four requests from its records (or
// a scripted reply), records every report it accepts and misbehaves when told to.
#pragma once

#include "minihttpconnection.h"

#include <QByteArray>
#include <QDomElement>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTcpServer;

enum class CashServiceFault {
    None,
    Delay,         // carried out, answered after the delay
    NeverAnswer,   // carried out, the connection stays open without a byte of answer
    DropMidReply,  // carried out, half the answer, then the connection is closed
    Http500,       // not carried out, HTTP 500
    MalformedXml,  // carried out, an answer that is no XML document
    WrongResult    // carried out, a well-formed answer whose first element is not the request's result
};

struct CashServiceExchange
{
    MiniHttpRequest http;
    QString request;                    // the request element's name; empty when unreadable
    QMap<QString, QString> attributes;  // of the request element
    QStringList authOrder;              // child element names of "Auth", in order
    QString point, login, password;
    bool authorised = false;
    bool accepted = false;              // a report that was recorded
    CashServiceFault fault = CashServiceFault::None;
    QByteArray reply;
};

struct CashServiceRecord
{
    qint32 serverId = 0;
    qint32 clientId = 0;
    QString postDate;
    QString amount;
    QString commission;      // encashments only
    qint32 minIncomingId = 0;
    qint32 maxIncomingId = 0;
};

class TestCashService : public QObject
{
    Q_OBJECT
public:
    explicit TestCashService(QObject *parent = nullptr);
    ~TestCashService() override;

    bool listen();
    quint16 port() const;
    // Scheme, host and port, as the setting "uri__cashServer" takes it.
    QString server() const;

    // The password as the "Auth" block carries it: the desk's stored form, for an operator registered
    // at a desk the digest of what the operator types (GatewayCrypto::passwordDigest).
    void setAccount(int pointId, const QString &login, const QString &password);
    void setLastCashin(qint32 serverId, qint32 clientId);
    void setLastEncashment(qint32 serverId, qint32 clientId, qint32 maxPtId, qint32 minPtId);
    void setNextServerId(qint32 serverId) { m_nextServerId = serverId; }
    // Answers the next `times` requests of that element ("LastCashin", ...) with this body as it
    // stands (-1: all of them); nothing is carried out for them.
    void setReply(const QString &request, const QByteArray &body, int times = -1);

    void injectFault(CashServiceFault fault, int count = 1);
    void clearFaults() { m_faults.clear(); }
    void setDelay(int milliseconds) { m_delay = milliseconds; }
    // Closes the connections kept open by NeverAnswer.
    void releaseHeld();

    const QList<CashServiceExchange> &exchanges() const { return m_exchanges; }
    const QList<CashServiceRecord> &cashins() const { return m_cashins; }
    const QList<CashServiceRecord> &encashments() const { return m_encashments; }
    int count(const QString &request) const;

signals:
    void exchanged(int index);

private slots:
    void onNewConnection();
    void onRequest(const MiniHttpRequest &http);

private:
    struct Scripted
    {
        QByteArray body;
        int times = -1;
    };

    QByteArray answer(CashServiceExchange &exchange, const QDomElement &request);
    QByteArray result(const QString &name, const QList<QPair<QString, qint32>> &values) const;
    void deliver(MiniHttpConnection *conn, const QByteArray &body, CashServiceFault fault);

    QTcpServer *m_server = nullptr;
    int m_pointId = 0;
    QString m_login;
    QString m_password;
    CashServiceRecord m_lastCashin;
    CashServiceRecord m_lastEncashment;
    qint32 m_lastEncashmentMaxPtId = 0;
    qint32 m_lastEncashmentMinPtId = 0;
    qint32 m_nextServerId = 5000;
    QHash<QString, Scripted> m_scripted;
    QList<CashServiceFault> m_faults;
    int m_delay = 3000;
    QList<MiniHttpConnection *> m_held;
    QList<CashServiceExchange> m_exchanges;
    QList<CashServiceRecord> m_cashins;
    QList<CashServiceRecord> m_encashments;
};
