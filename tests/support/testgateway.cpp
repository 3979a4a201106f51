/*
 * Answers the payment protocol over HTTP or TLS on a local port. onNewConnection() wraps each
 * socket in a MiniHttpConnection; onRequest() picks a fault, then sends either the raw reply set
 * for the path or the document built from handle(). handle() checks the request, the operator and
 * the scripted results before it asks operationXml() for the answer's element. Payment commands go
 * on to paymentXml(), which keeps the state of each payment in m_ledger between requests. Each
 * handled request is recorded in m_exchanges, even when its fault withholds the answer.
 */
#include "testgateway.h"

#include "gatewaycrypto.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

namespace {

// Hands out plain sockets, or TLS sockets that start their server handshake at once.
class GatewayServer : public QTcpServer
{
public:
    explicit GatewayServer(QObject *parent) : QTcpServer(parent) {}

    bool tls = false;
    QSslCertificate certificate;
    QSslKey key;

protected:
    // QTcpServer calls this with the raw descriptor of each accepted connection. An override has
    // to queue its own socket with addPendingConnection(), or nextPendingConnection() would never
    // return it.
    void incomingConnection(qintptr descriptor) override
    {
        if (!tls) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // The server asks the client for no certificate; operators are told apart by the request's
        // contents in checkCredentials().
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // A client that refuses the certificate simply goes away.
        QObject::connect(socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors),
                         socket, [] {});
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString parametersXml(const QList<Attribute> &parameters)
{
    // Without parameters the whole element is left out, rather than written empty.
    if (parameters.isEmpty())
        return QString();
    QString xml = QStringLiteral("<parameters>");
    for (const Attribute &parameter : parameters)
        xml += QStringLiteral("<parameter name=\"%1\">%2</parameter>").arg(esc(parameter.name), esc(parameter.value));
    return xml + QStringLiteral("</parameters>");
}

QString isoNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// Derives the type that paymentXml() reports for a state no test scripted. PsStatus and PsNone
// fall to Unknown; only PsChecked is Intermediate, since a pay can still follow it.
PaymentStateType::TypeId typeOfState(int state)
{
    switch (state) {
    case PaymentStateCode::PsOk:
    case PaymentStateCode::PsCheckError:
    case PaymentStateCode::PsPayError:
    case PaymentStateCode::PsCanceled:
        return PaymentStateType::Final;
    case PaymentStateCode::PsChecked:
        return PaymentStateType::Intermediate;
    default:
        return PaymentStateType::Unknown;
    }
}

// The gateway's own words for the states it gives; the desk shows them as the answer has them.
QString stateText(int state)
{
    switch (state) {
    case PaymentStateCode::PsChecked:
        return QStringLiteral("Checked, can be paid.");
    case PaymentStateCode::PsCheckError:
        return QStringLiteral("Check failed.");
    case PaymentStateCode::PsOk:
        return QStringLiteral("Paid.");
    case PaymentStateCode::PsPayError:
        return QStringLiteral("Payment failed.");
    case PaymentStateCode::PsCanceled:
        return QStringLiteral("Canceled.");
    case PaymentStateCode::PsStatus:
        return QStringLiteral("Being paid, ask again later.");
    default:
        return PaymentStateCode::getCodeName(PaymentStateCode::CodeId(state));
    }
}

} // namespace

// The fixed seed makes the random fault choice the same from run to run, until setFaultShare()
// seeds it anew.
TestGateway::TestGateway(QObject *parent) : QObject(parent), m_random(1)
{
    // These are the default answers per command, used by operationXml() when nothing more specific
    // applies. Provider 101 appears in the provider list, the commissions and the rates, so the
    // three have to be changed together; setOperationXml() replaces one element.
    m_operationXml.insert(QStringLiteral("provlist"),
        QStringLiteral("<provlist><group id=\"1\" title=\"Mobile\"><logo url=\"/logo/g1.png\" hash=\"h1\"/>"
                       "</group><provider id=\"101\" title=\"Phone\" group=\"1\" currency=\"643\" min=\"1\" "
                       "max=\"15000\" schema=\"default\"><number id=\"account\" title=\"Number\" min=\"10\" "
                       "max=\"10\" regex=\"^[0-9]{10}$\"/></provider></provlist>"));
    m_operationXml.insert(QStringLiteral("commissions"),
        QStringLiteral("<comissions><commission provider=\"101\" percent=\"1.5\" min=\"0\" fix=\"0\"/>"
                       "</comissions>"));
    m_operationXml.insert(QStringLiteral("rates"),
        QStringLiteral("<rates><provider id=\"101\" currency_id=\"643\"><provider_rate currency_id=\"643\">1.0"
                       "</provider_rate><dealer_rate currency_id=\"643\">1.0</dealer_rate></provider></rates>"));
    m_operationXml.insert(QStringLiteral("vouchers"), QStringLiteral("<vouchers/>"));
    m_operationXml.insert(QStringLiteral("findperson"), QStringLiteral("<findperson/>"));
    m_operationXml.insert(QStringLiteral("identification"), QStringLiteral("<identification/>"));
    m_operationXml.insert(QStringLiteral("moneyTransfers"), QStringLiteral("<moneytransfers/>"));
    m_operationXml.insert(QStringLiteral("moneyTransferCodeRemind"),
                          QStringLiteral("<moneytransfercoderemind/>"));
}

TestGateway::~TestGateway()
{
    // Held connections are deleted while m_held still exists, because the handler for their closed
    // signal reads that list.
    releaseHeld();
}

bool TestGateway::listen()
{
    // A repeated call replaces the server, so the port changes and url() has to be asked again.
    delete m_server;
    m_server = new GatewayServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &TestGateway::onNewConnection);
    // Port 0 lets the system pick a free port, so gateways running side by side don't collide;
    // port() tells which one it was.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool TestGateway::listenTls(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    delete m_server;
    auto *server = new GatewayServer(this);
    server->tls = true;
    server->certificate = QSslCertificate(certificatePem, QSsl::Pem);
    server->key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    m_server = server;
    connect(m_server, &QTcpServer::newConnection, this, &TestGateway::onNewConnection);
    // The server is already in place at this point: after this false, url() starts with https and
    // port() is 0, as nothing listens.
    if (server->certificate.isNull() || server->key.isNull())
        return false;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestGateway::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString TestGateway::url(const QString &path) const
{
    // The cast holds because listen() and listenTls() create only GatewayServer objects. Before
    // either is called the address is plain http with port 0.
    const bool tls = m_server && static_cast<GatewayServer *>(m_server)->tls;
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port())
        .arg(path);
}

void TestGateway::addOperator(const GatewayOperator &op)
{
    m_operators.insert(op.login, op);
}

void TestGateway::setBalance(double balance, double over, int currencyId)
{
    m_balance = balance;
    m_over = over;
    m_currency = currencyId;
}

void TestGateway::setMaxId(qlonglong maxId)
{
    m_maxId = maxId;
}

void TestGateway::setOperationXml(const QString &command, const QString &xml)
{
    m_operationXml.insert(command, xml);
}

void TestGateway::setOperationScript(const QString &command, const QStringList &elements)
{
    m_operationScripts.insert(command, elements);
}

void TestGateway::setRequestResult(const QString &command, RequestResultCode::CodeId code,
                                   bool fatal, const QString &text, int times)
{
    // The last value is how often the result is given. A positive count is used up by
    // scriptedResult(), a negative one lasts until clearRequestResults(), and 0 gives nothing.
    m_requestResults.insert(command, {code, fatal, text, QString(), times});
}

void TestGateway::setOperatorResult(const QString &login, RequestResultCode::CodeId code, bool fatal)
{
    // handle() reads this without counting, so it holds for the login until it is replaced or
    // cleared.
    m_operatorResults.insert(login, {code, fatal, QString(), QString(), -1});
}

void TestGateway::clearRequestResults()
{
    m_requestResults.clear();
    m_operatorResults.clear();
}

// Looks up a result set for the key, a command or "*", and uses up one of its turns. With times 2
// the first call leaves 1, the second reaches 0 and removes the entry, and the third returns
// false, so the normal answer is back.
bool TestGateway::scriptedResult(const QString &key, Operation &op)
{
    const auto it = m_requestResults.find(key);
    if (it == m_requestResults.end() || it->times == 0)
        return false;
    // Copied before the entry may be erased, since the iterator is invalid after that.
    op = *it;
    if (it->times > 0 && --it->times == 0)
        m_requestResults.erase(it);
    return true;
}

void TestGateway::setPaymentOutcome(const QString &operation, qlonglong ptId,
                                    const PaymentOutcome &outcome)
{
    // A ptId of 0 stands for every payment of the operation that has no outcome of its own;
    // paymentXml() falls back to it.
    m_outcomes[operation].insert(ptId, outcome);
}

void TestGateway::setAccountOutcome(const QString &operation, const QString &value, const PaymentOutcome &outcome)
{
    // The value is compared with each field of a payment, whatever the field's name. It counts
    // only when no outcome by payment id, or for id 0, applies.
    m_accountOutcomes[operation].insert(value, outcome);
}

void TestGateway::setPaymentParameters(const QString &operation, qlonglong ptId, const QList<Attribute> &parameters)
{
    m_parameters[operation].insert(ptId, parameters);
}

void TestGateway::clearPaymentOutcomes()
{
    m_outcomes.clear();
    m_accountOutcomes.clear();
}

void TestGateway::requireOneTimeCode(const QString &login, const QString &code)
{
    m_codes.insert(login, code);
}

bool TestGateway::needsOneTimeCode(const QString &login) const
{
    return m_codes.contains(login);
}

void TestGateway::setDisposableCodeAnswer(DisposableCodeResultCode::CodeId code)
{
    m_codeAnswer = code;
}

void TestGateway::setRawReply(const QString &path, const QByteArray &contentType,
                              const QByteArray &body)
{
    // A path with a raw reply is answered before the request is parsed: no credentials are checked
    // and the ledger stays as it was.
    m_raw.insert(path, {contentType, body});
}

// Each queued fault serves one request, in the order queued. The queue goes ahead of the random
// share.
void TestGateway::injectFault(GatewayFault fault, int count)
{
    for (int i = 0; i < count; ++i)
        m_faultQueue.append(fault);
}

void TestGateway::setFaultShare(const QList<GatewayFault> &faults, int percent, quint32 seed)
{
    m_shareFaults = faults;
    // An empty list forces the share to 0, so nextFault() never picks from an empty list.
    m_sharePercent = faults.isEmpty() ? 0 : percent;
    // Seeding here makes the same seed and the same sequence of requests give the same faults.
    m_random.seed(seed);
}

void TestGateway::setDelay(int milliseconds)
{
    m_delay = milliseconds;
}

void TestGateway::releaseHeld()
{
    const QList<MiniHttpConnection *> held = m_held;
    // The member list is emptied before the deletions, so it never holds pointers to deleted
    // connections.
    m_held.clear();
    for (MiniHttpConnection *conn : held)
        delete conn;
}

// Requests that got Http500 or a raw reply are never parsed, so they are missing here although
// m_exchanges has them.
int TestGateway::count(const QString &command) const
{
    int n = 0;
    for (const GatewayExchange &e : m_exchanges)
        n += e.request.command == command ? 1 : 0;
    return n;
}

void TestGateway::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *conn = new MiniHttpConnection(socket, this);
        connect(conn, &MiniHttpConnection::requestReady, this, &TestGateway::onRequest);
        connect(conn, &MiniHttpConnection::closed, conn, [this, conn] {
            // A held connection is kept even after its client has gone, because m_held still
            // points to it and releaseHeld() deletes it. Others are deleted later, not at once,
            // since they are still emitting this signal.
            if (!m_held.contains(conn))
                conn->deleteLater();
        });
    }
}

// Queued faults come first. Otherwise bounded(100) gives 0 to 99, so a share of 25 hits on 0 to
// 24, and a second draw picks which fault of the list it is.
GatewayFault TestGateway::nextFault()
{
    if (!m_faultQueue.isEmpty())
        return m_faultQueue.takeFirst();
    if (m_sharePercent > 0 && int(m_random.bounded(100)) < m_sharePercent)
        return m_shareFaults.at(int(m_random.bounded(m_shareFaults.size())));
    return GatewayFault::None;
}

void TestGateway::onRequest(const MiniHttpRequest &http)
{
    // sender() is set only while a signal is being delivered, so this slot can't be called
    // directly.
    auto *conn = qobject_cast<MiniHttpConnection *>(sender());
    GatewayExchange exchange;
    exchange.http = http;
    exchange.fault = nextFault();
    const QString path = QString::fromLatin1(http.path);
    // With Http500 the request is neither parsed nor handled, so no payment changes. The other
    // faults act after handle(): the ledger may already show a payment as paid while the client
    // gets no usable answer and has to ask for the status or send it again.
    if (exchange.fault == GatewayFault::Http500) {
        exchange.result = RequestResultCode::InternalError;
        conn->respond(500, "Internal Server Error", "text/plain", "internal error");
    } else if (m_raw.contains(path)) {
        const auto raw = m_raw.value(path);
        exchange.reply = raw.second;
        // The raw content type is used only here; with a fault, deliver() sends its own text/xml
        // type.
        if (exchange.fault == GatewayFault::None)
            conn->respond(200, "OK", raw.first, raw.second);
        else
            deliver(conn, raw.second, exchange.fault);
    } else {
        exchange.request = GatewayRequest::parse(http.method, http.body);
        const Operation op = handle(exchange.request);
        exchange.result = op.result;
        exchange.reply = document(exchange.request.guid, op);
        deliver(conn, exchange.reply, exchange.fault);
    }
    // The exchange is appended before the signal, so a receiver can look it up by the index given.
    m_exchanges.append(exchange);
    emit exchanged(m_exchanges.size() - 1);
}

void TestGateway::deliver(MiniHttpConnection *conn, const QByteArray &body, GatewayFault fault)
{
    const QByteArray type = "text/xml; charset=utf-8";
    switch (fault) {
    case GatewayFault::None:
    case GatewayFault::Http500:
        conn->respond(200, "OK", type, body);
        break;
    case GatewayFault::Delay: {
        // The client may leave during the delay, which deletes the connection. The guarded pointer
        // turns null then, and the timer does nothing.
        QPointer<MiniHttpConnection> guard(conn);
        QTimer::singleShot(m_delay, this, [guard, body, type] {
            if (guard)
                guard->respond(200, "OK", type, body);
        });
        break;
    }
    case GatewayFault::NeverAnswer:
        // The connection stays open without an answer until releaseHeld() or the destructor
        // deletes it.
        m_held.append(conn);
        break;
    case GatewayFault::DropMidReply:
        conn->respondCut(type, body, body.size() / 2);
        break;
    case GatewayFault::MalformedXml:
        conn->respond(200, "OK", type, "<response><result code=\"Success\" fatal=\"false\">ok<<</resp");
        break;
    case GatewayFault::TruncatedXml:
        // This goes out as an ordinary 200 answer with half the document, so the damage shows when
        // the XML is parsed.
        conn->respond(200, "OK", type, body.left(body.size() / 2));
        break;
    }
}

// Turns a parsed request into a result and, on success, an element. The order decides which answer
// wins: a broken request, then failed credentials, then a result set for the operator, then one
// for the command or "*", and last the normal answer. Scripted results therefore reach only
// requests whose credentials and signature are right.
TestGateway::Operation TestGateway::handle(const GatewayRequest &req)
{
    Operation op;
    switch (req.problem) {
    case GatewayRequest::Problem::NotPost:
        return {RequestResultCode::NotPostRequest, true, QString(), QString()};
    case GatewayRequest::Problem::ParseError:
        return {RequestResultCode::XmlParseError, true, req.problemText, QString()};
    case GatewayRequest::Problem::SchemaError:
        return {RequestResultCode::XmlSchemaError, true, req.problemText, QString()};
    case GatewayRequest::Problem::None:
        break;
    }
    if (!checkCredentials(req, op))
        return op;
    if (m_operatorResults.contains(req.login))
        return m_operatorResults.value(req.login);
    // The command's own result is tried first. When it applies, the "*" entry is not looked at and
    // loses none of its turns.
    if (scriptedResult(req.command, op) || scriptedResult(QStringLiteral("*"), op))
        return op;
    if (req.command == QLatin1String("moneyTransferCodeRemind")) {
        // The reminder is noted before the failure is decided, so failed ones are in the list too.
        m_reminders.append(req.attributes.value(QStringLiteral("id")));
        if (m_failReminders > 0) {
            --m_failReminders;
            return {RequestResultCode::InternalError, false, QStringLiteral("code not sent"), QString()};
        }
    }
    op.element = operationXml(req);
    return op;
}

// Checks the login, password and point, then the signature, then a one-time code if one is
// required. On false, op holds the refusal to send; on true it is left untouched.
bool TestGateway::checkCredentials(const GatewayRequest &req, Operation &op)
{
    const auto found = m_operators.constFind(req.login);
    // An unknown login, a wrong password and a wrong point get the same answer.
    if (found == m_operators.constEnd() || found->password != req.password
        || found->pointId != req.pointId) {
        op = {RequestResultCode::AuthError, true, QStringLiteral("unknown operator"), QString()};
        return false;
    }
    const QString mode = found->signType.toLower();
    // Both sides are lowered, so "MD5" and "md5" match. The request must name the very mode the
    // operator is set up with.
    if (req.signType.toLower() != mode) {
        op = {RequestResultCode::SignTypeError, true, QString(), QString()};
        return false;
    }
    // Only md5 and capi have a signature to compare. For another mode the matching sign type is
    // enough.
    bool signedOk = true;
    if (mode == QLatin1String("md5"))
        signedOk = req.signature == GatewayCrypto::md5Signature(req.signedText(), found->passPhrase);
    else if (mode == QLatin1String("capi"))
        signedOk = GatewayCrypto::verifyCapi(req.signedText(), req.signature, found->publicKeyPem);
    if (!signedOk) {
        op = {RequestResultCode::EdsError, true, QStringLiteral("signature does not match"), QString()};
        return false;
    }
    // The code request itself always passes; everything else waits for the right code.
    const auto code = m_codes.constFind(req.login);
    if (code != m_codes.constEnd() && req.command != QLatin1String("disposablecode")) {
        // A missing or wrong code leaves the requirement in place, and the refusal is not fatal,
        // so the client may try again with the right one.
        if (!req.hasOneTimeCode || req.oneTimeCode != *code) {
            op = {RequestResultCode::DisposableCodeRequired, false, QString(), QString()};
            return false;
        }
        // The code is used up by the first request that brings it; later requests of this login
        // pass without one until requireOneTimeCode() is called again.
        m_codes.remove(req.login);
    }
    return true;
}

QString TestGateway::operationXml(const GatewayRequest &req)
{
    const QString &c = req.command;
    // Scripted elements are handed out one per request, and the normal answer returns when the
    // list is empty. For payment commands such an element bypasses paymentsXml(), so the ledger
    // doesn't learn of the payment.
    QStringList &script = m_operationScripts[c];
    if (!script.isEmpty())
        return script.takeFirst();
    if (c == QLatin1String("balance"))
        return balanceXml();
    if (c == QLatin1String("getMaxId"))
        return QStringLiteral("<maxid>%1</maxid>").arg(m_maxId);
    if (c == QLatin1String("init"))
        return initXml(m_operators.value(req.login));
    if (c == QLatin1String("disposablecode"))
        return QStringLiteral("<disposablecode code=\"%1\"/>")
            .arg(DisposableCodeResultCode::getCodeName(m_codeAnswer));
    if (c == QLatin1String("check") || c == QLatin1String("cashin") || c == QLatin1String("pay")
        || c == QLatin1String("status") || c == QLatin1String("batch"))
        return paymentsXml(req);
    // The answer is chosen by the "search" attribute; a number without one gets an empty list.
    if (c == QLatin1String("moneyTransfers"))
        return m_transferAnswers.value(req.attributes.value(QStringLiteral("search")),
                                       QStringLiteral("<moneytransfers/>"));
    // Persons per phone once a test added some; otherwise the element set for "findperson".
    if (c == QLatin1String("findperson") && !m_persons.isEmpty()) {
        const QStringList persons = m_persons.values(req.attributes.value(QStringLiteral("phone")));
        return QStringLiteral("<findperson>%1</findperson>").arg(persons.join(QString()));
    }
    // A command without an element gives an empty string here, not an error.
    return m_operationXml.value(c);
}

void TestGateway::setTransferAnswer(const QString &number, const QString &element)
{
    m_transferAnswers.insert(number, element);
}

void TestGateway::addPayableTransfer(const QString &id, const QString &code)
{
    Transfer transfer;
    transfer.code = code;
    // Adding an id again replaces its transfer, which also forgets that it was paid.
    m_transfers.insert(id, transfer);
}

void TestGateway::addPerson(const QString &phone, const QString &personElement)
{
    m_persons.insert(phone, personElement);
}

// Decides whether a check or pay must fail because of the transfer named in its "number" field.
// True means refused, with the reason in out. A payment that names no known transfer is not a
// payout and gets false, so it runs its normal course.
bool TestGateway::payoutRefused(const QString &operation, const GatewayPayment &p, const GatewayFieldList &fields,
                                PaymentOutcome &out)
{
    QString number;
    QString code;
    for (const auto &field : fields) {
        if (field.first == QLatin1String("number"))
            number = field.second;
        else if (field.first == QLatin1String("code"))
            code = field.second;
    }
    const auto transfer = m_transfers.constFind(number);
    if (number.isEmpty() || transfer == m_transfers.constEnd())
        return false;
    const bool check = operation == QLatin1String("check");
    // The failure state has to fit the operation: a refused check is a check error, a refused pay
    // a payment error.
    const PaymentStateCode::CodeId failed = check ? PaymentStateCode::PsCheckError : PaymentStateCode::PsPayError;
    if (transfer->code != code) {
        out = {PaymentResultCode::FieldsError, true, QStringLiteral("Wrong SMS code"), failed, PaymentStateType::Final};
        return true;
    }
    // Sending the same payment again is allowed: if payment 7 paid the transfer, 7 passes here
    // once more, while payment 8 is refused.
    if (transfer->paid && transfer->paidBy != p.ptId) {
        out = {PaymentResultCode::FieldsError, true, QStringLiteral("Transfer already paid"), failed,
               PaymentStateType::Final};
        return true;
    }
    return false;
}

QString TestGateway::paymentsXml(const GatewayRequest &req)
{
    const auto group = [&](const QString &op, const QList<GatewayPayment> &list) {
        QString xml;
        for (const GatewayPayment &p : list)
            xml += paymentXml(op, p, req.login);
        return xml;
    };
    if (req.command != QLatin1String("batch")) {
        // Outside a batch the command names the operation for all payments, whichever list they
        // were parsed into.
        const QList<GatewayPayment> all = req.checks + req.cashins + req.pays + req.statuses;
        return group(req.command, all);
    }
    QString xml = QStringLiteral("<batch>");
    // The groups run in this fixed order, so a payment checked in a batch is already in the ledger
    // when the same batch pays it.
    const QList<QPair<QString, const QList<GatewayPayment> *>> groups = {
        {"check", &req.checks}, {"cashin", &req.cashins}, {"pay", &req.pays}, {"status", &req.statuses}};
    for (const auto &[name, list] : groups) {
        if (!list->isEmpty())
            xml += QStringLiteral("<%1>%2</%1>").arg(name, group(name, *list));
    }
    return xml + QStringLiteral("</batch>");
}

// Works out the answer for one payment. An outcome set by payment id wins, then the one for id 0,
// then one set by field value, then the transfer rules, and last the ledger's normal course.
// answerPayment() turns the outcome into the new state, except for an unknown payment, which has
// no entry to update.
QString TestGateway::paymentXml(const QString &operation, const GatewayPayment &p,
                                const QString &login)
{
    const QMap<qlonglong, PaymentOutcome> scripted = m_outcomes.value(operation);
    bool isScripted = scripted.contains(p.ptId) || scripted.contains(0);
    PaymentOutcome out = scripted.value(p.ptId, scripted.value(0));

    // Only check and cashin may create a ledger entry. A pay or status for an id that was never
    // registered finds none and is answered with PaymentNotFound.
    const bool registers = operation == QLatin1String("check") || operation == QLatin1String("cashin");
    LedgerEntry *entry = registers ? &m_ledger.registerPayment(p, login) : m_ledger.find(p.ptId);
    if (entry && !registers) {
        // The sender is noted before the id comparison, so a request that fails it is recorded
        // too.
        m_ledger.noteSender(*entry, login);
        // The client has to send back the server id it was given at registration. With another id
        // the payment counts as not found and its entry keeps its state.
        if (entry->serverPtId != p.serverPtId)
            entry = nullptr;
    }
    if (!isScripted && entry) {
        const QMap<QString, PaymentOutcome> byValue = m_accountOutcomes.value(operation);
        // A request without fields is matched by those stored in the ledger, so an outcome for an
        // account also reaches a pay or status that carries only ids.
        for (const auto &field : p.fields.isEmpty() ? entry->fields : p.fields) {
            if (byValue.contains(field.second)) {
                out = byValue.value(field.second);
                isScripted = true;
                break;
            }
        }
    }
    int state = PaymentStateCode::PsNone;
    if (!entry) {
        // This replaces even a scripted outcome: without an entry there is nothing to apply it to.
        out = PaymentOutcome{PaymentResultCode::PaymentNotFound, false, QString(),
                             PaymentStateCode::PsNone, PaymentStateType::Unknown};
    } else if (!isScripted && (operation == QLatin1String("check") || operation == QLatin1String("pay"))
               && payoutRefused(operation, p, p.fields.isEmpty() ? entry->fields : p.fields, out)) {
        state = answerPayment(operation, *entry, out, true);
    } else {
        state = answerPayment(operation, *entry, out, isScripted);
        // A pay carries no fields: the transfer is the one its check named.
        for (const auto &field : p.fields.isEmpty() ? entry->fields : p.fields) {
            auto transfer = m_transfers.find(field.second);
            if (field.first != QLatin1String("number") || transfer == m_transfers.end())
                continue;
            // Only the first successful pay marks the transfer. A repeat finds it paid and doesn't
            // raise timesPaid, so a test can read how often money was given out.
            if (operation == QLatin1String("pay") && state == PaymentStateCode::PsOk && !transfer->paid) {
                transfer->paid = true;
                transfer->paidBy = p.ptId;
                ++transfer->timesPaid;
            }
        }
    }
    // A scripted outcome brings its own type, which may differ on purpose from what the state
    // implies; otherwise the type follows from the state.
    const PaymentStateType::TypeId type = isScripted || !entry ? out.type : typeOfState(state);
    const QString now = isoNow();
    // Each arg() call fills the lowest marker left, so the calls below have to stay in marker
    // order.
    return QStringLiteral("<payment id=\"%1\"><result code=\"%2\" fatal=\"%3\">%4</result>"
                          "<pt_id>%5</pt_id><post_date>%6</post_date>"
                          "<state code=\"%7\" type=\"%8\" date=\"%9\">%10</state>%11</payment>")
        .arg(p.ptId)
        .arg(PaymentResultCode::getCodeName(out.result))
        .arg(out.fatal ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(esc(out.text.isEmpty() ? PaymentResultCode::getCodeText(out.result, "en") : out.text))
        .arg(entry ? entry->serverPtId : 0)
        .arg(entry ? entry->postDate.toString(Qt::ISODate) : now)
        .arg(PaymentStateCode::getCodeName(PaymentStateCode::CodeId(state)))
        .arg(PaymentStateType::getTypeName(type))
        .arg(now)
        .arg(esc(stateText(state)))
        .arg(parametersXml(m_parameters.value(operation).value(p.ptId, m_parameters.value(operation).value(0))));
}

// Moves a ledger entry on by one request and returns its new state. In the normal course a check
// gives PsChecked and the pay after it PsOk with timesPaid 1; a further check or pay then answers
// PsOk again. out.result may be changed here, so the caller must read it after this call.
int TestGateway::answerPayment(const QString &operation, LedgerEntry &entry, PaymentOutcome &out,
                               bool isScripted)
{
    const bool pay = operation == QLatin1String("pay");
    const bool cashin = operation == QLatin1String("cashin");
    // The conditional picks the counter itself, and the increment applies to that one. Requests
    // that end in a failure are counted as well.
    ++(operation == QLatin1String("check") ? entry.checkRequests
       : cashin                             ? entry.cashinRequests
       : pay                                ? entry.payRequests
                                            : entry.statusRequests);
    int state = entry.state;
    // A failure with a state of its own uses that state. Otherwise a pay becomes PsPayError and a
    // check or cashin PsCheckError, while a failed status request leaves the payment as it was.
    if (out.result != PaymentResultCode::Success) {
        if (out.state != PaymentStateCode::PsNone)
            state = out.state;
        else if (pay)
            state = PaymentStateCode::PsPayError;
        else if (!cashin && operation != QLatin1String("check"))
            state = entry.state;
        else
            state = PaymentStateCode::PsCheckError;
    } else if (pay && !isScripted && !entry.checked && entry.timesPaid == 0) {
        // A pay without an earlier successful check is refused, and the state stays as it is.
        // Cashin needs no check, and a scripted outcome skips this rule.
        out.result = PaymentResultCode::PaymentNotCheck;
    } else if (out.state != PaymentStateCode::PsNone) {
        state = out.state;
    } else if (operation == QLatin1String("check")) {
        // Checking a paid payment again must not take it back to PsChecked, or it would look
        // unpaid.
        state = entry.timesPaid > 0 ? PaymentStateCode::PsOk : PaymentStateCode::PsChecked;
    } else if (pay || cashin) {
        state = PaymentStateCode::PsOk;
    }
    // The result is tested again because the branch for an unchecked pay may have turned it into
    // an error.
    if (out.result == PaymentResultCode::Success) {
        entry.checked = entry.checked || state == PaymentStateCode::PsChecked;
        // One payment id is carried out once, however often it is sent.
        if (state == PaymentStateCode::PsOk)
            entry.timesPaid = 1;
    }
    entry.state = state;
    return state;
}

QString TestGateway::balanceXml() const
{
    // Two fixed decimals with a point in any locale: 1234.5 is written as 1234.50.
    return QStringLiteral("<balance over=\"%1\" currency_id=\"%2\">%3</balance>")
        .arg(QString::number(m_over, 'f', 2))
        .arg(m_currency)
        .arg(QString::number(m_balance, 'f', 2));
}

// The answer includes the highest payment id and the balance, so values from setMaxId() and
// setBalance() show up here as well as in their own commands.
QString TestGateway::initXml(const GatewayOperator &op) const
{
    return QStringLiteral("<init><agent name=\"%1\"/><person name=\"%2\" id=\"%3\"><point>%4</point>"
                          "<contacts phone=\"+70000000000\" email=\"operator@example.org\"/>"
                          "<maxid>%5</maxid></person>%6</init>")
        .arg(esc(op.dealerName), esc(op.userName))
        .arg(op.userId)
        .arg(esc(op.pointName))
        .arg(m_maxId)
        .arg(balanceXml());
}

QByteArray TestGateway::document(const QString &guid, const Operation &op) const
{
    // A result without its own text gets the standard English text of its code.
    const QString text = op.text.isEmpty() ? RequestResultCode::getCodeText(op.result, "en") : op.text;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response guid=\"%1\">\n"
                                 " <signature>test-gateway</signature>\n"
                                 " <result code=\"%2\" fatal=\"%3\">%4</result>\n")
                      .arg(esc(guid), RequestResultCode::getCodeName(op.result),
                           op.fatal ? QStringLiteral("true") : QStringLiteral("false"), esc(text));
    // A refusal carries only its result; an element set in op is not sent with it.
    if (op.result == RequestResultCode::Success)
        xml += QLatin1Char(' ') + op.element + QLatin1Char('\n');
    xml += QStringLiteral("</response>\n");
    return xml.toUtf8();
}
