/*
 * Turns queued cash requests into XML posts and brings the answers back to them. sendCashRequest()
 * numbers a request and appends it to m_queue, processRequestQueue() posts the one at the front,
 * and parseReply() finds the request an answer belongs to, takes it out and reports the outcome
 * through complete(). init() has to run before the first request, since it supplies the account
 * written into the bodies and connects the replies. The queue holds plain pointers and this class
 * deletes no request; that is left to the receiver of complete().
 */
#include "cashcommands.h"

#include "abstractcashrequest.h"

#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "instanceholder.h"
#include "safexml.h"

#include <QDomAttr>
#include <QDomNamedNodeMap>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamWriter>

#include <memory>

namespace {

const QString kOwner = QStringLiteral("cashoperations");

// Writes the DOM as QDomDocument::toString(1) would, but with the request element's attributes
// in the order the service expects (Qt's DOM does not keep attribute order).
void writeNode(QXmlStreamWriter &out, const QDomNode &node, const QStringList &order)
{
    if (node.isProcessingInstruction()) {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        out.writeProcessingInstruction(pi.target(), pi.data());
        return;
    }
    if (node.isText()) {
        out.writeCharacters(node.nodeValue());
        return;
    }
    if (!node.isElement())
        return;
    const QDomElement element = node.toElement();
    // An element without children is written self-closed and needs no end tag, which is why the
    // function returns before writeEndElement() for it.
    if (!element.hasChildNodes())
        out.writeEmptyElement(element.tagName());
    else
        out.writeStartElement(element.tagName());
    const QDomNamedNodeMap attributes = element.attributes();
    // The given order comes first, then the attributes it does not name, sorted so that the output
    // does not vary. With the order id, sum and an element holding b, sum, a, id, the result is
    // id, sum, a, b.
    QStringList names = order;
    QStringList rest;
    for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.item(i).nodeName();
        if (!names.contains(name))
            rest << name;
    }
    rest.sort();
    for (const QString &name : names + rest) {
        // One order list serves the whole tree, Auth included, so names this element lacks are
        // passed over.
        if (element.hasAttribute(name))
            out.writeAttribute(name, element.attribute(name));
    }
    if (!element.hasChildNodes())
        return;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(out, child, order);
    out.writeEndElement();
}

} // namespace

const QString CashCommands::DefaultServer = QStringLiteral("https://cash.brivo.ru");

CashCommands *CashCommands::instance()
{
    static std::unique_ptr<CashCommands> self(new CashCommands);
    return self.get();
}

CashCommands::CashCommands() = default;

CashCommands::~CashCommands()
{
    if (m_http)
        disconnect(m_http, nullptr, this, nullptr);
}

void CashCommands::init(const UserInfo &user)
{
    m_user = user;
    // Without this a repeated init() would leave two connections, and one reply would reach
    // parseReply() twice.
    if (m_http)
        disconnect(m_http, nullptr, this, nullptr);
    m_http = InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager")).data();
    if (m_http)
        connect(m_http, &AbstractHttpManager::queryReplyRecived, this, &CashCommands::parseReply);
}

QString CashCommands::serviceUrl()
{
    QString server;
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    if (settings)
        server = settings->value(SettingKey::uri__cashServer).trimmed();
    if (server.isEmpty())
        server = DefaultServer;
    // All trailing slashes go, so that the path added below starts with exactly one: "host//"
    // becomes "host/cash/".
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + QStringLiteral("/cash/");
}

void CashCommands::sendCashRequest(AbstractCashRequest *request)
{
    if (!request)
        return;
    // The id must be in place before queueing, because parseReply() finds the request by it. The
    // first request gets "1".
    request->command().id = QString::number(++m_counter);
    m_queue.append(request);
    if (m_queue.size() == 1)
        processRequestQueue();
}

void CashCommands::abandonQueue()
{
    // Taken out first: a receiver may queue a new request, which then goes out on an empty queue.
    const QList<AbstractCashRequest *> abandoned = m_queue;
    // m_counter is not reset, so a late reply to an abandoned request finds no match among later
    // ones.
    m_queue.clear();
    for (AbstractCashRequest *request : abandoned)
        emit request->complete(false);
}

void CashCommands::processRequestQueue()
{
    if (m_queue.isEmpty())
        return;
    // The head stays in the queue while its answer is awaited; that is how sendCashRequest() knows
    // not to post another.
    AbstractCashRequest *head = m_queue.first();
    const QString body = createXmlRequest(head);
    const auto http = InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager"));
    if (!http)
        return;
    http->SendPostQuery(head->command(), serviceUrl(), body);
    // The operator waits for the answer: sent on the next pass of the event loop, not on the
    // transport's next tick (not from here: the transport's tick lets the event loop run).
    QTimer::singleShot(0, http.data(), [http] { http->sendNow(); });
}

// The values go in as text nodes, so the writer escapes a character such as an ampersand in a
// login or password and the XML stays well formed.
QDomElement CashCommands::getAuthXml(QDomDocument &doc)
{
    QDomElement auth = doc.createElement(QStringLiteral("Auth"));
    const QList<QPair<QString, QString>> values = {{QStringLiteral("Point"), QString::number(m_user.pointId)},
                                                   {QStringLiteral("Login"), m_user.login},
                                                   {QStringLiteral("Password"), m_user.password}};
    for (const auto &value : values) {
        QDomElement element = doc.createElement(value.first);
        element.appendChild(doc.createTextNode(value.second));
        auth.appendChild(element);
    }
    return auth;
}

QString CashCommands::createXmlRequest(AbstractCashRequest *request)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("Xml"));
    root.appendChild(getAuthXml(doc));
    root.appendChild(request->getParamsXml(doc));
    doc.appendChild(root);

    QString text;
    QXmlStreamWriter out(&text);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(1);
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling())
        writeNode(out, node, request->attributeOrder());
    out.writeEndDocument();
    // The writer sets every top-level node on a line of its own; the declaration must open the text.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text;
}

void CashCommands::parseReply(Command &command, QString reply, qlonglong requestId, bool hasError)
{
    Q_UNUSED(requestId)
    if (command.whom != kOwner)
        return;
    AbstractCashRequest *request = nullptr;
    bool wasInFlight = false;
    for (int i = 0; i < m_queue.size(); ++i) {
        AbstractCashRequest *candidate = m_queue.at(i);
        // Both id and type have to match. An unmatched reply, such as one for an abandoned
        // request, changes nothing.
        if (candidate->command().id == command.id && candidate->command().type == command.type) {
            request = m_queue.takeAt(i);
            wasInFlight = i == 0;
            break;
        }
    }
    if (!request)
        return;
    bool ok = false;
    QDomDocument doc;
    if (!hasError && SafeXml::parse(reply, doc)) {
        // The request reads the first node under the reply's root. After a transport error, XML
        // that does not parse or an empty root, ok stays false and the request completes as
        // failed.
        QDomNode first = doc.documentElement().firstChild();
        if (!first.isNull())
            ok = request->parseReply(first);
    }
    // The request is already out of the queue and is not touched after this signal, as a receiver
    // may dispose of it.
    emit request->complete(ok);
    // Only the head is ever posted; a waiting one taken out leaves the head in flight.
    if (wasInFlight)
        processRequestQueue();
}
