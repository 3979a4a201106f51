/*
 * Checks a gateway request document against a strict schema and rebuilds the text its signature
 * covers. GatewayRequest::parse refuses a method other than POST, evens out line ends, loads the
 * body into a DOM tree and hands it to a Reader. The Reader goes from envelope to header to
 * command and fills the GatewayRequest it refers to; each step runs only if the one before it
 * succeeded. The outcome is left in problem and problemText, and a refused request keeps whatever
 * was read before the fault. Credentials and signature are only stored here, not compared with
 * anything.
 */
#include "gatewayrequest.h"

#include <QDateTime>
#include <QDomDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Text and comments between elements are skipped, so the size and positions of the list speak of
// elements alone and indentation cannot upset the schema checks.
QList<QDomElement> childElements(const QDomElement &parent)
{
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        list.append(e);
    return list;
}

// Two digits after the point are required because the amount is signed as written: "98.50" and
// "-1.00" match, "98.5" and "98" do not.
bool isAmount(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    return re.match(text).hasMatch();
}

// An empty string does not match, so callers also use this to refuse a missing attribute, which
// QDom reads as an empty string. A leading minus is accepted.
bool isWhole(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+$"));
    return re.match(text).hasMatch();
}

// Reads a document into a GatewayRequest; the first schema fault wins.
class Reader
{
public:
    // Keeps a reference to the request and writes straight into it, so the request must outlive
    // the reader. One reader serves one document, since nextField is never set back.
    Reader(GatewayRequest &r, const QStringList &fieldTexts) : req(r), fieldTexts(fieldTexts) {}

    // Returns false in every case so that a check can record its reason and leave in one
    // statement. A later call changes nothing once a problem is set.
    bool fail(const QString &why)
    {
        if (req.problem == GatewayRequest::Problem::None) {
            req.problem = GatewayRequest::Problem::SchemaError;
            req.problemText = why;
        }
        return false;
    }

    bool readEnvelope(const QDomElement &root);
    bool readHeader(const QDomElement &header);
    bool readCommand(const QDomElement &command);

private:
    bool readPaymentInfo(const QDomElement &e, GatewayPayment &p, QString &share);
    bool readRegistered(const QDomElement &e, GatewayPayment &p, QString &share);
    bool readFields(const QList<QDomElement> &children, GatewayFieldList &fields, QString &share);
    bool readSingle(const QDomElement &command);
    bool readBatch(const QDomElement &command);
    bool readPlain(const QDomElement &command);
    bool readAsyncOrTimeout(const QDomElement &command);

    GatewayRequest &req;
    // Field values in document order, white space kept (QDom drops white-space-only text).
    QStringList fieldTexts;
    // Index into fieldTexts of the next field element. It runs on across payments: after a payment
    // with two fields, the first field of the next payment takes index 2.
    int nextField = 0;
};

// Reads the document a second time as a stream and keeps the text of every field element in order.
// readElementText moves on to the matching end tag, so an element nested in a field adds to that
// field's text and gets no entry of its own.
QStringList fieldTextsOf(const QByteArray &text)
{
    QStringList texts;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("field"))
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return texts;
}

// The checks run from the outside in, and the && at the end keeps the command from being read when
// the header is refused. The result also reaches the caller through req.problem, which is what
// parse relies on.
bool Reader::readEnvelope(const QDomElement &root)
{
    if (root.tagName() != QLatin1String("request"))
        return fail(QStringLiteral("root is not request"));
    req.xmlns = root.attribute(QStringLiteral("xmlns"));
    if (!req.xmlns.endsWith(QLatin1String("/Request.xsd")))
        return fail(QStringLiteral("xmlns does not name /Request.xsd"));
    req.guid = root.attribute(QStringLiteral("guid"));
    // Only lower-case hexadecimal digits match. The guid is also the tail of the signed text, so
    // its spelling matters.
    static const QRegularExpression guidRe(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    if (!guidRe.match(req.guid).hasMatch())
        return fail(QStringLiteral("bad guid '%1'").arg(req.guid));
    const QList<QDomElement> children = childElements(root);
    if (children.size() != 2 || children.at(0).tagName() != QLatin1String("header"))
        return fail(QStringLiteral("request must hold header and exactly one command"));
    return readHeader(children.at(0)) && readCommand(children.at(1));
}

// The list of child names is compared as a whole, so a missing, extra, repeated or misplaced
// element is refused in one test. Past that test the fixed positions used below are known to
// exist.
bool Reader::readHeader(const QDomElement &header)
{
    QStringList names;
    const QList<QDomElement> children = childElements(header);
    for (const QDomElement &e : children)
        names << e.tagName();
    const QStringList plain = {"point", "login", "password", "signature", "client"};
    const QStringList withCode = {"point", "login", "password", "signature", "disposablecode", "client"};
    if (names != plain && names != withCode)
        return fail(QStringLiteral("header elements out of order: ") + names.join(','));
    const QDomElement point = children.at(0);
    if (!point.hasAttribute(QStringLiteral("serial")) || !isWhole(point.text()))
        return fail(QStringLiteral("bad point element"));
    req.serial = point.attribute(QStringLiteral("serial"));
    req.pointId = point.text().toInt();
    req.login = children.at(1).text();
    req.password = children.at(2).text();
    const QDomElement signature = children.at(3);
    if (!signature.hasAttribute(QStringLiteral("type")))
        return fail(QStringLiteral("signature without type"));
    req.signType = signature.attribute(QStringLiteral("type"));
    req.signature = signature.text();
    // The two accepted forms differ only in length, five names against six, so the size tells
    // whether disposablecode sits at position 4. The client element is taken with last() because
    // its position depends on that.
    req.hasOneTimeCode = names.size() == withCode.size();
    if (req.hasOneTimeCode)
        req.oneTimeCode = children.at(4).text();
    const QDomElement client = children.last();
    req.client = client.text();
    req.hasTimeZone = client.hasAttribute(QStringLiteral("timezone"));
    req.timeZone = client.attribute(QStringLiteral("timezone"));
    if (req.client != QLatin1String("client3l"))
        return fail(QStringLiteral("client is not client3l"));
    return true;
}

// Appends name and value of each field to the share with no separator: account with value
// 9001234567 adds "account9001234567". Fields must be visited in document order, once each, or
// nextField no longer points at the matching text.
bool Reader::readFields(const QList<QDomElement> &children, GatewayFieldList &fields,
                        QString &share)
{
    for (const QDomElement &f : children) {
        if (f.tagName() != QLatin1String("field") || !f.hasAttribute(QStringLiteral("name")))
            return fail(QStringLiteral("payment child is not a named field"));
        // The streamed text is preferred because it keeps a value made of blanks; the DOM text
        // serves only if the list is too short.
        const QString value = fieldTexts.value(nextField++, f.text());
        fields.append({f.attribute(QStringLiteral("name")), value});
        share += f.attribute(QStringLiteral("name")) + value;
    }
    return true;
}

// Reads the full form of a payment, used by check and cashin. Everything added to the share is the
// attribute text as written, not a parsed number, because reformatting "98.50" as 98.5 would
// change the signed text.
bool Reader::readPaymentInfo(const QDomElement &e, GatewayPayment &p, QString &share)
{
    if (e.tagName() != QLatin1String("payment"))
        return fail(QStringLiteral("expected payment, got ") + e.tagName());
    const QString id = e.attribute(QStringLiteral("id"));
    p.provider = e.attribute(QStringLiteral("provider"));
    p.amount = e.attribute(QStringLiteral("amount"));
    p.userAmount = e.attribute(QStringLiteral("user_amount"));
    if (!isWhole(id) || !e.hasAttribute(QStringLiteral("provider")))
        return fail(QStringLiteral("payment without id or provider"));
    if (!isAmount(p.amount) || !isAmount(p.userAmount))
        return fail(QStringLiteral("amount not written with two decimals"));
    p.ptId = id.toLongLong();
    // The receipt must come first since all children after it are passed on as fields. Its date
    // and number may be absent and then add nothing to the share, but a date that is present must
    // parse.
    const QList<QDomElement> children = childElements(e);
    if (children.isEmpty() || children.first().tagName() != QLatin1String("receipt"))
        return fail(QStringLiteral("payment without receipt as first child"));
    const QDomElement receipt = children.first();
    p.receiptDate = receipt.attribute(QStringLiteral("date"));
    p.receiptNumber = receipt.attribute(QStringLiteral("number"));
    if (!p.receiptDate.isEmpty() && !QDateTime::fromString(p.receiptDate, Qt::ISODate).isValid())
        return fail(QStringLiteral("receipt date is not an ISO date and time"));
    share += id + p.provider + p.amount + p.userAmount + p.receiptDate + p.receiptNumber;
    return readFields(children.mid(1), p.fields, share);
}

// Reads the short form used by pay and status, for a payment the server has already numbered. The
// id attribute goes to ptId and pt_id to serverPtId; id 12 with pt_id 345 adds "12345" to the
// share.
bool Reader::readRegistered(const QDomElement &e, GatewayPayment &p, QString &share)
{
    const QString id = e.attribute(QStringLiteral("id"));
    const QString ptId = e.attribute(QStringLiteral("pt_id"));
    if (e.tagName() != QLatin1String("payment") || !isWhole(id) || !isWhole(ptId))
        return fail(QStringLiteral("registered payment needs id and pt_id"));
    if (!childElements(e).isEmpty())
        return fail(QStringLiteral("registered payment has children"));
    p.ptId = id.toLongLong();
    p.serverPtId = ptId.toLongLong();
    share += id + ptId;
    return true;
}

// Equal flags mean that both attributes or neither were written, and either case is refused. With
// async, req.timeout stays at -1.
bool Reader::readAsyncOrTimeout(const QDomElement &command)
{
    const bool hasAsync = command.hasAttribute(QStringLiteral("async"));
    const bool hasTimeout = command.hasAttribute(QStringLiteral("timeout"));
    if (hasAsync == hasTimeout)
        return fail(QStringLiteral("needs exactly one of async and timeout"));
    if (hasAsync && command.attribute(QStringLiteral("async")) != QLatin1String("true"))
        return fail(QStringLiteral("async other than true"));
    req.async = hasAsync;
    if (hasTimeout) {
        if (!isWhole(command.attribute(QStringLiteral("timeout"))))
            return fail(QStringLiteral("bad timeout"));
        req.timeout = command.attribute(QStringLiteral("timeout")).toInt();
    }
    return true;
}

// Handles a command that holds one payment. The share is collected apart from the command word and
// joined at the end, so check with id 7, provider 101, amounts 98.50 and 100.00 and an empty
// receipt gives "Check710198.50100.00", followed by its fields.
bool Reader::readSingle(const QDomElement &command)
{
    const QString name = command.tagName();
    const QList<QDomElement> children = childElements(command);
    if (children.size() != 1)
        return fail(name + QStringLiteral(" must hold one payment"));
    GatewayPayment p;
    QString share;
    // This has to run before the command word is chosen below, because that choice depends on
    // req.async.
    if (name == QLatin1String("check") || name == QLatin1String("pay")) {
        if (!readAsyncOrTimeout(command))
            return false;
    } else if (name == QLatin1String("cashin") && command.hasAttribute(QStringLiteral("timeout"))) {
        // The timeout of a cashin is optional, but 0 must be expressed by leaving it out. Text
        // that is no number converts to 0 and is refused by the same test.
        req.timeout = command.attribute(QStringLiteral("timeout")).toInt();
        if (req.timeout <= 0)
            return fail(QStringLiteral("cashin timeout written although not above 0"));
    }
    if (name == QLatin1String("check")) {
        req.commandShare = req.async ? QStringLiteral("AsyncCheck") : QStringLiteral("Check");
        if (!readPaymentInfo(children.first(), p, share))
            return false;
        req.checks << p;
    } else if (name == QLatin1String("cashin")) {
        req.commandShare = QStringLiteral("Cashin");
        if (!readPaymentInfo(children.first(), p, share))
            return false;
        req.cashins << p;
    } else if (name == QLatin1String("pay")) {
        req.commandShare = req.async ? QStringLiteral("AsyncPay") : QStringLiteral("Pay");
        if (!readRegistered(children.first(), p, share))
            return false;
        req.pays << p;
    } else {
        req.commandShare = QStringLiteral("Status");
        if (!readRegistered(children.first(), p, share))
            return false;
        req.statuses << p;
    }
    req.commandShare += share;
    return true;
}

// Reads groups of payments, each group signed as one block. Payments read before a fault stay in
// the request's lists.
bool Reader::readBatch(const QDomElement &command)
{
    static const QStringList order = {"check", "cashin", "pay", "status"};
    int last = -1;
    QMap<QString, QString> shares;
    for (const QDomElement &group : childElements(command)) {
        // An unknown group gives -1, which is never above last, so one comparison catches unknown,
        // repeated and misplaced groups. Check then pay gives 0 and 2 and passes; cashin then
        // check gives 1 and 0 and is refused.
        const int at = order.indexOf(group.tagName());
        if (at <= last)
            return fail(QStringLiteral("batch groups out of order or repeated"));
        last = at;
        const QList<QDomElement> payments = childElements(group);
        if (payments.isEmpty() || group.hasAttributes())
            return fail(QStringLiteral("batch group empty or with attributes"));
        for (const QDomElement &e : payments) {
            GatewayPayment p;
            // Positions 2 and 3 are pay and status, which use the short payment form. The array of
            // lists below must keep the same sequence as the order list, since both are indexed by
            // this position.
            const bool registered = at >= 2;
            if (!(registered ? readRegistered(e, p, shares[group.tagName()])
                             : readPaymentInfo(e, p, shares[group.tagName()])))
                return false;
            QList<GatewayPayment> *lists[] = {&req.checks, &req.cashins, &req.pays, &req.statuses};
            lists[at]->append(p);
        }
    }
    // Cash-ins are signed before checks although written after them.
    req.commandShare = QStringLiteral("Batch") + shares.value("cashin") + shares.value("check")
                       + shares.value("pay") + shares.value("status");
    return true;
}

// Handles commands without payments. The tables map the element name to its word in the signed
// text, which can differ in more than the first letter, as findperson and FindPerson do.
bool Reader::readPlain(const QDomElement &command)
{
    static const QMap<QString, QString> bare = {
        {"balance", "Balance"}, {"getMaxId", "GetMaxId"}, {"commissions", "Commissions"},
        {"disposablecode", "Disposablecode"}, {"init", "Init"}, {"rates", "Rates"},
        {"nodes", "Nodes"}, {"providers", "Providers"}};
    static const QMap<QString, QPair<QString, QString>> withText = {
        {"provlist", {"Provlist", "logos"}},
        {"moneyTransfers", {"MoneyTransfers", "search"}},
        {"moneyTransferCodeRemind", {"MoneyTransferCodeRemind", "id"}},
        {"findperson", {"FindPerson", "phone"}},
        {"vouchers", {"Vouchers", "provider"}}};
    const QString name = command.tagName();
    if (bare.contains(name)) {
        req.commandShare = bare.value(name);
        // Only providers may carry attributes among these commands. They end up in req.attributes
        // but are not part of the signed text.
        if (name != QLatin1String("providers") && command.hasAttributes())
            return fail(name + QStringLiteral(" carries attributes"));
    } else if (withText.contains(name)) {
        const auto [word, attribute] = withText.value(name);
        // The attribute must be written but may be empty. For provlist with logos="1" the share
        // becomes "Provlist1".
        if (!command.hasAttribute(attribute))
            return fail(name + QStringLiteral(" without ") + attribute);
        req.commandShare = word + command.attribute(attribute);
    } else if (name == QLatin1String("identification")) {
        const QList<QDomElement> children = childElements(command);
        if (children.size() != 1 || children.first().tagName() != QLatin1String("person"))
            return fail(QStringLiteral("identification needs one person"));
        req.commandShare = QStringLiteral("Identification");
        // The command's own share is passed as the target, so the person's fields are appended
        // right behind the word.
        return readFields(childElements(children.first()), req.fields, req.commandShare);
    } else if (name == QLatin1String("report")) {
        req.commandShare = QStringLiteral("Report") + command.attribute(QStringLiteral("date"))
                           + command.attribute(QStringLiteral("details"));
    } else if (name == QLatin1String("payments")) {
        req.commandShare = QStringLiteral("Payments");
        // The attributes are signed in this fixed sequence however the client wrote them, and an
        // absent one adds nothing.
        for (const char *a : {"field", "date", "from", "limit"})
            req.commandShare += command.attribute(QLatin1String(a));
    } else {
        return fail(QStringLiteral("unknown command ") + name);
    }
    return true;
}

// The attributes are copied before the command is examined, so a test can look at them even when
// the command is then refused.
bool Reader::readCommand(const QDomElement &command)
{
    req.command = command.tagName();
    const QDomNamedNodeMap attrs = command.attributes();
    for (int i = 0; i < attrs.count(); ++i)
        req.attributes.insert(attrs.item(i).nodeName(), attrs.item(i).nodeValue());
    const QString name = req.command;
    if (name == QLatin1String("check") || name == QLatin1String("cashin")
        || name == QLatin1String("pay") || name == QLatin1String("status"))
        return readSingle(command);
    if (name == QLatin1String("batch"))
        return readBatch(command);
    return readPlain(command);
}

} // namespace

// The method is compared case-sensitively. The method and body are stored first, so they are
// available whatever the outcome.
GatewayRequest GatewayRequest::parse(const QByteArray &method, const QByteArray &body)
{
    GatewayRequest req;
    req.method = method;
    req.body = body;
    if (method != "POST") {
        req.problem = Problem::NotPost;
        req.problemText = QStringLiteral("method ") + QString::fromLatin1(method);
        return req;
    }
    // A conforming XML reader turns every raw carriage return into a line feed before parsing;
    // QDom does not, so the gateway does it here, as the real one's reader would.
    QByteArray text = body;
    // Pairs are replaced before single carriage returns; the other way round, each "\r\n" would
    // become two line feeds. The work is done on a copy, so req.body keeps the bytes as received.
    text.replace("\r\n", "\n").replace('\r', '\n');
    QDomDocument doc;
    QString error;
    int line = 0;
    // Namespace processing is off, which leaves xmlns an ordinary attribute that readEnvelope can
    // read.
    if (!doc.setContent(text, false, &error, &line)) {
        req.problem = Problem::ParseError;
        req.problemText = QStringLiteral("line %1: %2").arg(line).arg(error);
        return req;
    }
    Reader reader(req, fieldTextsOf(text));
    reader.readEnvelope(doc.documentElement());
    return req;
}
