/*
 * Plays the server side of the cash protocol over loopback HTTP. Each request takes one queued
 * fault, is parsed into an exchange, and goes to answer(), which checks the account, then looks
 * for a scripted reply, then uses or updates the records. deliver() then sends the answer in the
 * way the fault demands. Records change before delivery, so a report whose answer is lost still
 * counts as received, and a later LastCashin or LastEncashment request shows it. The exchange is
 * logged last and announced by its index.
 */
#include "testcashservice.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

namespace {

const QByteArray kXmlType = "text/xml; charset=utf-8";

// A missing or non-numeric attribute reads as 0.
qint32 intAttribute(const QDomElement &element, const QString &name)
{
    return element.attribute(name).toInt();
}

} // namespace

TestCashService::TestCashService(QObject *parent) : QObject(parent) {}

TestCashService::~TestCashService()
{
    releaseHeld();
}

bool TestCashService::listen()
{
    // Each call starts a new server, and port 0 lets the system pick a free port, so port() and
    // server() have to be read after the latest listen().
    delete m_server;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &TestCashService::onNewConnection);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestCashService::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString TestCashService::server() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void TestCashService::setAccount(int pointId, const QString &login, const QString &password)
{
    m_pointId = pointId;
    m_login = login;
    m_password = password;
}

// Changes only what LastCashin answers; nothing is added to cashins().
void TestCashService::setLastCashin(qint32 serverId, qint32 clientId)
{
    m_lastCashin.serverId = serverId;
    m_lastCashin.clientId = clientId;
}

void TestCashService::setLastEncashment(qint32 serverId, qint32 clientId, qint32 maxPtId, qint32 minPtId)
{
    m_lastEncashment.serverId = serverId;
    m_lastEncashment.clientId = clientId;
    m_lastEncashmentMaxPtId = maxPtId;
    m_lastEncashmentMinPtId = minPtId;
}

void TestCashService::setReply(const QString &request, const QByteArray &body, int times)
{
    // A new reply replaces the earlier one for the same element. With times 0 the entry is kept
    // but passed over.
    m_scripted.insert(request, {body, times});
}

// Faults queue in order and are used up one per request of whatever kind: two Delay and one
// Http500 hit the first three requests, and the fourth is answered normally.
void TestCashService::injectFault(CashServiceFault fault, int count)
{
    for (int i = 0; i < count; ++i)
        m_faults.append(fault);
}

void TestCashService::releaseHeld()
{
    // The member list is emptied first, so it never names a connection that is already deleted.
    const QList<MiniHttpConnection *> held = m_held;
    m_held.clear();
    for (MiniHttpConnection *conn : held)
        delete conn;
}

int TestCashService::count(const QString &request) const
{
    int n = 0;
    for (const CashServiceExchange &e : m_exchanges)
        n += e.request == request ? 1 : 0;
    return n;
}

void TestCashService::onNewConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the loop drains them all.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *conn = new MiniHttpConnection(socket, this);
        connect(conn, &MiniHttpConnection::requestReady, this, &TestCashService::onRequest);
        // A held connection stays allocated even when the client hangs up, because m_held keeps a
        // raw pointer that releaseHeld() deletes. Others go through deleteLater(), since the
        // object is still emitting this signal.
        connect(conn, &MiniHttpConnection::closed, conn, [this, conn] {
            if (!m_held.contains(conn))
                conn->deleteLater();
        });
    }
}

void TestCashService::onRequest(const MiniHttpRequest &http)
{
    auto *conn = qobject_cast<MiniHttpConnection *>(sender());
    CashServiceExchange exchange;
    exchange.http = http;
    exchange.fault = m_faults.isEmpty() ? CashServiceFault::None : m_faults.takeFirst();

    QDomDocument doc;
    const bool readable = doc.setContent(http.body, false);
    // The expected layout is a root whose first child element is the account block and whose
    // second is the request.
    const QDomElement root = doc.documentElement();
    const QDomElement auth = root.firstChildElement();
    const QDomElement request = auth.nextSiblingElement();
    if (readable) {
        for (QDomElement e = auth.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            exchange.authOrder << e.tagName();
        exchange.point = auth.firstChildElement(QStringLiteral("Point")).text();
        exchange.login = auth.firstChildElement(QStringLiteral("Login")).text();
        exchange.password = auth.firstChildElement(QStringLiteral("Password")).text();
        exchange.request = request.tagName();
        const QDomNamedNodeMap attributes = request.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            exchange.attributes.insert(attributes.item(i).nodeName(), attributes.item(i).nodeValue());
    }

    // The path is checked after the fault was taken, so a request to a wrong path still uses one
    // up.
    if (http.path != "/cash/") {
        exchange.reply = "not found";
        conn->respond(404, "Not Found", "text/plain", exchange.reply);
    } else if (exchange.fault == CashServiceFault::Http500) {
        exchange.reply = "internal error";
        conn->respond(500, "Internal Server Error", "text/plain", exchange.reply);
    } else {
        // The exchange keeps the body made here even when deliver() sends only half of it,
        // nothing, or the fixed malformed text.
        exchange.reply = readable && root.tagName() == QLatin1String("Xml") && auth.tagName() == QLatin1String("Auth")
                             ? answer(exchange, request)
                             : QByteArray("<Xml><Error>request is not readable</Error></Xml>");
        // Carried out all the same; the answer names a result of another request.
        if (exchange.fault == CashServiceFault::WrongResult)
            exchange.reply = result(QStringLiteral("OtherResult"), {{"ServerId", 1}, {"ClientId", 1}});
        deliver(conn, exchange.reply, exchange.fault);
    }
    // Logged before the signal so that a listener can look up the index at once. Under Delay or
    // NeverAnswer the signal comes although no answer has gone out.
    m_exchanges.append(exchange);
    emit exchanged(m_exchanges.size() - 1);
}

QByteArray TestCashService::answer(CashServiceExchange &exchange, const QDomElement &request)
{
    // The account block must hold exactly these three elements in this order. The point is
    // compared as text, so "07" does not match 7.
    exchange.authorised = exchange.authOrder == QStringList({"Point", "Login", "Password"})
                          && exchange.point == QString::number(m_pointId) && exchange.login == m_login
                          && exchange.password == m_password;
    if (!exchange.authorised)
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Xml><Error>Authorization failed</Error></Xml>\n";
    // Looked up after the account check: a wrong password gets the refusal, not the scripted body.
    const auto scripted = m_scripted.find(exchange.request);
    if (scripted != m_scripted.end() && scripted->times != 0) {
        // Copied because the erase below destroys the entry. With times 2 the first request leaves
        // 1, the second reaches 0 and removes it, and the third is answered from the records; a
        // negative count never runs down.
        const QByteArray body = scripted->body;
        if (scripted->times > 0 && --scripted->times == 0)
            m_scripted.erase(scripted);
        return body;
    }
    const QString &name = exchange.request;
    if (name == QLatin1String("LastCashin"))
        return result(QStringLiteral("LastCashinResult"),
                      {{"ServerId", m_lastCashin.serverId}, {"ClientId", m_lastCashin.clientId}});
    if (name == QLatin1String("LastEncashment"))
        return result(QStringLiteral("LastEncashmentResult"),
                      {{"ServerId", m_lastEncashment.serverId},
                       {"ClientId", m_lastEncashment.clientId},
                       {"MaxPtId", m_lastEncashmentMaxPtId},
                       {"MinPtId", m_lastEncashmentMinPtId}});
    const bool cashin = name == QLatin1String("CashInReport");
    if (!cashin && name != QLatin1String("EncashmentReport"))
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Xml><Error>Unknown request</Error></Xml>\n";
    CashServiceRecord record;
    // Both kinds of report share one counter: by default the first gets 5000 and the next 5001. A
    // client Id sent twice is not recognised and makes a second record, so a test can see a
    // repeated report.
    record.serverId = m_nextServerId++;
    record.clientId = intAttribute(request, QStringLiteral("Id"));
    record.postDate = request.attribute(QStringLiteral("PostDate"));
    record.amount = request.attribute(QStringLiteral("Amount"));
    if (cashin) {
        m_cashins.append(record);
        m_lastCashin = record;
    } else {
        record.commission = request.attribute(QStringLiteral("Commission"));
        record.minIncomingId = intAttribute(request, QStringLiteral("MinIncomingId"));
        record.maxIncomingId = intAttribute(request, QStringLiteral("MaxIncomingId"));
        m_encashments.append(record);
        m_lastEncashment = record;
        m_lastEncashmentMaxPtId = record.maxIncomingId;
        m_lastEncashmentMinPtId = record.minIncomingId;
    }
    // Set only for a recorded report; queries and scripted replies leave it false.
    exchange.accepted = true;
    return result(cashin ? QStringLiteral("CashInReportResult") : QStringLiteral("EncashmentReportResult"),
                  {{"ServerId", record.serverId}, {"ClientId", record.clientId}});
}

QByteArray TestCashService::result(const QString &name, const QList<QPair<QString, qint32>> &values) const
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Xml>\n <%1>\n").arg(name);
    // %1 stands in both tags and a single arg() fills both, giving for example
    // <ServerId>5000</ServerId>.
    for (const auto &value : values)
        xml += QStringLiteral("  <%1>%2</%1>\n").arg(value.first).arg(value.second);
    return (xml + QStringLiteral(" </%1>\n</Xml>\n").arg(name)).toUtf8();
}

void TestCashService::deliver(MiniHttpConnection *conn, const QByteArray &body, CashServiceFault fault)
{
    switch (fault) {
    case CashServiceFault::None:
    // onRequest() answers Http500 itself, so that value does not arrive here.
    case CashServiceFault::Http500:
    case CashServiceFault::WrongResult:
        conn->respond(200, "OK", kXmlType, body);
        break;
    case CashServiceFault::Delay: {
        // The client may hang up during the delay and the connection be deleted; the guard then
        // turns null and nothing is sent. The delay is read now, so a later setDelay() does not
        // move an answer already waiting.
        QPointer<MiniHttpConnection> guard(conn);
        QTimer::singleShot(m_delay, this, [guard, body] {
            if (guard)
                guard->respond(200, "OK", kXmlType, body);
        });
        break;
    }
    case CashServiceFault::NeverAnswer:
        m_held.append(conn);
        break;
    case CashServiceFault::DropMidReply:
        // Integer division rounds down: a body of 301 bytes is cut at 150.
        conn->respondCut(kXmlType, body, body.size() / 2);
        break;
    case CashServiceFault::MalformedXml:
        // The text breaks off inside a closing tag, so no XML parser accepts it, and it is the
        // same whatever was asked.
        conn->respond(200, "OK", kXmlType, "<Xml><LastCashinResult><ServerId>1</Serv");
        break;
    }
}
