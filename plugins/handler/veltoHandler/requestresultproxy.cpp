#include "requestresultproxy.h"

#include "commandtype.h"
#include "instanceholder.h"
#include "log.h"

#include <QMutexLocker>
#include <QTimer>

namespace {

const QString kSignatureEnd = QStringLiteral("</signature>");

bool isCodeRequest(const Command &command)
{
    return command.type == CommandType::DisposableCode;
}

} // namespace

RequestResultProxy::RequestResultProxy(QObject *parent) : QObject(parent)
{
    m_http = InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager"));
    if (!m_http) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("HTTP transport \"httpmanager\" is not registered"));
        return;
    }
    connect(m_http.data(), &AbstractHttpManager::queryReplyRecived, this,
            &RequestResultProxy::queryReplyRecived);
}

int RequestResultProxy::find(const QList<SendedQuery> &list, const Command &command)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).command.id == command.id && list.at(i).command.type == command.type)
            return i;
    }
    return -1;
}

void RequestResultProxy::SendPostQuery(Command &aCommand, QString url, QString body)
{
    // The code request is never remembered and never held.
    if (isCodeRequest(aCommand)) {
        passOn({aCommand, url, body, true});
        return;
    }
    remember({aCommand, url, body, true});
}

void RequestResultProxy::SendGetQuery(Command &aCommand, QString url)
{
    remember({aCommand, url, QString(), false});
}

void RequestResultProxy::remember(const SendedQuery &query)
{
    QMutexLocker lock(&mutex);
    if (codeState != NoCode) {
        blockedList.append(query);
        return;
    }
    sentList.append(query);
    passOn(query);  // under the lock: the order is always proxy first, transport second
}

void RequestResultProxy::passOn(const SendedQuery &query)
{
    if (!m_http) {
        failLater(query.command);
        return;
    }
    Command command = query.command;
    if (query.isPost)
        m_http->SendPostQuery(command, query.url, query.body);
    else
        m_http->SendGetQuery(command, query.url);
    sendSoon();
}

// Every request that passes here has someone waiting for its answer: the transport sends it on
// the next pass of the event loop instead of on its next tick. Queued rather than called, because
// the transport's tick lets the event loop run, which must not happen inside the caller's work
// (a send loop half done, a reply being handled); requests queued meanwhile share the one send.
void RequestResultProxy::sendSoon()
{
    if (m_sendQueued)
        return;
    m_sendQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_sendQueued = false;
        if (m_http)
            m_http->sendNow();
    });
}

// A request that cannot go out comes back as a failed transfer, after the caller has returned.
void RequestResultProxy::failLater(const Command &command)
{
    QTimer::singleShot(0, this, [this, command] {
        Command copy = command;
        emit queryReplyRecived(copy, QString(), 0, true);
    });
}

void RequestResultProxy::removeRequest(Command &command)
{
    {
        QMutexLocker lock(&mutex);
        const int at = find(sentList, command);
        if (at >= 0)
            sentList.removeAt(at);
    }
    // A successful code answer moves the state on before the request is forgotten; a code
    // request forgotten while still under way has failed.
    if (isCodeRequest(command) && codeState == CodeRequested)
        allowNewCode(QStringLiteral("The one-time code request got no answer"));
}

void RequestResultProxy::moveRequestToBlocked(Command &command)
{
    if (isCodeRequest(command))
        return;
    const bool carrier = codeState == CodeVerifying && isCarrier(command);
    {
        QMutexLocker lock(&mutex);
        const int at = find(sentList, command);
        if (at < 0)
            return;
        const SendedQuery query = sentList.takeAt(at);
        if (find(blockedList, command) < 0) {
            // The request that carried a refused code goes first again with the next code.
            if (carrier)
                blockedList.prepend(query);
            else
                blockedList.append(query);
        }
    }
    if (carrier)
        allowNewCode(QStringLiteral("The one-time code was not accepted"));
}

bool RequestResultProxy::sendDisposableCodeRequest()
{
    // Refused only while a code request is under way; after a code that did not bring a success
    // a new one may be asked for.
    if (codeState == CodeRequested)
        return false;
    codeState = CodeRequested;
    return true;
}

void RequestResultProxy::inputDisposableCode()
{
    codeState = CodeAwaited;
}

void RequestResultProxy::verifyDisposableCode(QString code)
{
    codeState = CodeVerifying;
    LOG_INFO(Log::GateLogger, QStringLiteral("Send point activation code"));
    SendedQuery query;
    bool found = false;
    {
        QMutexLocker lock(&mutex);
        for (int i = 0; i < blockedList.size(); ++i) {
            if (blockedList.at(i).isPost) {
                query = blockedList.takeAt(i);
                found = true;
                if (find(sentList, query.command) < 0)
                    sentList.append(query);
                break;
            }
        }
    }
    if (!found) {
        // Nothing waits for the code: end the hold rather than wait for a reply that never comes.
        LOG_WARN(Log::GateLogger, QStringLiteral("No held request to send the one-time code with"));
        sendBlockedRequests();
        return;
    }
    m_hasCarrier = true;
    m_carrierId = query.command.id;
    m_carrierType = query.command.type;
    if (!insertCode(query.body, code)) {
        LOG_ERROR(Log::GateLogger,
                  QStringLiteral("Request %1 (%2) has no signature end tag; the one-time code cannot "
                                 "be placed and the request fails")
                      .arg(query.command.id, CommandType::getTypeName(query.command.type)));
        failLater(query.command);
        return;
    }
    passOn(query);
}

// The code goes into the header right after the signature element; it is not signed.
bool RequestResultProxy::insertCode(QString &body, const QString &code)
{
    const int start = body.indexOf(kSignatureEnd);
    if (start < 0)
        return false;
    int at = start + kSignatureEnd.size();
    // The indented document has a line break after the tag: the code goes after it. A document
    // without one gets the code right after the tag, never inside the next element.
    if (at < body.size() && body.at(at) == QLatin1Char('\n'))
        ++at;
    body.insert(at, QStringLiteral("\n<disposablecode>") + code + QStringLiteral("</disposablecode>"));
    return true;
}

bool RequestResultProxy::isCodeVerifying()
{
    return codeState == CodeVerifying;
}

void RequestResultProxy::sendBlockedRequests()
{
    if (codeState != CodeVerifying)
        return;
    codeState = NoCode;
    m_hasCarrier = false;
    forever {
        SendedQuery query;
        {
            QMutexLocker lock(&mutex);
            if (blockedList.isEmpty())
                break;
            query = blockedList.takeFirst();
        }
        if (query.isPost)
            SendPostQuery(query.command, query.url, query.body);
        else
            SendGetQuery(query.command, query.url);
    }
}

void RequestResultProxy::requestFailed(Command &command)
{
    if (isCodeRequest(command) && codeState == CodeRequested)
        allowNewCode(QStringLiteral("The one-time code request failed"));
    else if (codeState == CodeVerifying && isCarrier(command))
        allowNewCode(QStringLiteral("The request sent with the one-time code failed"));
}

bool RequestResultProxy::isCarrier(const Command &command) const
{
    return m_hasCarrier && command.id == m_carrierId && int(command.type) == m_carrierType;
}

void RequestResultProxy::allowNewCode(const QString &why)
{
    codeState = CodeAwaited;
    m_hasCarrier = false;
    LOG_WARN(Log::GateLogger, why + QStringLiteral("; a new code may be asked for"));
}

QList<Payment> RequestResultProxy::carriedPayments()
{
    QList<Payment> payments;
    QMutexLocker lock(&mutex);
    for (const QList<SendedQuery> *list : {&sentList, &blockedList}) {
        for (const SendedQuery &query : *list) {
            if (const Payment *payment = query.command.payment())
                payments.append(*payment);
            if (const QList<Payment> *batch = query.command.payments())
                payments.append(*batch);
        }
    }
    return payments;
}

int RequestResultProxy::blockedCount()
{
    QMutexLocker lock(&mutex);
    return blockedList.size();
}

int RequestResultProxy::sentCount()
{
    QMutexLocker lock(&mutex);
    return sentList.size();
}
