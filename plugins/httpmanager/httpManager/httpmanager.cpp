#include "httpmanager.h"

#include "commandtype.h"
#include "log.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>

namespace {

const int kRenewAbove = 10000;
const int kLongField = 100;
const QString kMask = QStringLiteral("********");

// Person searches and identifications carry names, phones, document fields and scans: their
// params and bodies never reach a log, only their size does.
bool carriesPersonalData(const Command &command)
{
    return command.type == CommandType::FindPerson || command.type == CommandType::Identification;
}

QString personalBody(const QString &text)
{
    return QStringLiteral("<personal data not logged: %1 characters>\n").arg(text.size());
}

QString loggableFields(const Command &command)
{
    if (!carriesPersonalData(command) || command.params.isEmpty())
        return command.getFields();
    Command copy = command;
    copy.params = kMask;
    return copy.getFields();
}

QString typeName(const Command &command)
{
    return CommandType::getTypeName(command.type);
}

// The language the gateway answers in; translations may name another one.
QByteArray languageText()
{
    return QCoreApplication::translate(
               "QObject", "ru", "it is selected language(for localization response gateway)")
        .toUtf8();
}

// Credentials in a URL stay out of the log.
QString loggableUrl(const QString &url)
{
    return QUrl(url, QUrl::TolerantMode).toString(QUrl::RemovePassword);
}

} // namespace

HttpManager::HttpManager(QObject *parent) : AbstractHttpManager(parent)
{
    setObjectName(QStringLiteral("httpManager"));
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &HttpManager::timeToWork);
    timer->start(1000);
}

HttpManager::~HttpManager()
{
    timer->stop();
    clearQueueReply();
    if (networkManager) {
        for (QNetworkReply *reply : networkManager->findChildren<QNetworkReply *>())
            disconnect(reply, nullptr, this, nullptr);
        disconnect(networkManager, nullptr, this, nullptr);
        delete networkManager;
    }
}

QString HttpManager::getVersion()
{
    return QStringLiteral("v2.0.2.1");
}

void HttpManager::sendNow()
{
    timeToWork();
}

void HttpManager::SendPostQuery(Command &aCommand, QString url, QString body)
{
    queue(aCommand, url, body, false);
}

void HttpManager::SendGetQuery(Command &aCommand, QString url)
{
    queue(aCommand, url, QString(), true);
}

void HttpManager::queue(Command &aCommand, const QString &url, const QString &body, bool isGet)
{
    QMutexLocker lock(&mutex);
    auto *req = new ReqStruct;
    req->command = aCommand;
    req->body = body;
    req->url = url;
    req->isGet = isGet ? 1 : 0;
    requestList.append(req);
    LOG_INFO(Log::GateLogger, (isGet ? QStringLiteral("Send GET command ")
                                     : QStringLiteral("Send POST command "))
                                  + typeName(aCommand) + QLatin1Char('\n') + loggableFields(aCommand));
}

void HttpManager::clearQueueReply()
{
    QMutexLocker lock(&mutex);
    for (ReqStruct *req : qAsConst(requestList)) {
        // An entry whose signal is on its way is released once the signal has been delivered.
        if (m_delivering.contains(req))
            m_discarded.insert(req);
        else
            delete req;
    }
    requestList.clear();
}

void HttpManager::setProxy(bool useProxy, const QString &pHost, const int &pPort,
                           const QString &pUser, const QString &pPwd)
{
    const bool enabled = useProxy && !pHost.isEmpty() && pPort > 0;
    proxy.setType(enabled ? QNetworkProxy::HttpProxy : QNetworkProxy::NoProxy);
    proxy.setHostName(pHost);
    proxy.setPort(quint16(pPort));
    proxy.setUser(pUser);
    proxy.setPassword(pPwd);
    if (networkManager) {
        networkManager->setProxy(proxy);
        QNetworkProxy::setApplicationProxy(proxy);
    }
    // One pass over the pattern, so a host or user text holding "%2" cannot take another's place.
    LOG_INFO(Log::GateLogger, QStringLiteral("Set proxy: enabled=%1 host=%2:%3 user=%4")
                                  .arg(QString::number(enabled ? 1 : 0), pHost, QString::number(pPort),
                                       pUser));
}

void HttpManager::timeToWork()
{
    if (pendingCount <= kRenewAbove)
        initHttp(false);
    else
        renewNetworkManager();
    if (!requestList.isEmpty()) {
        LOG_INFO(Log::GateLogger, QStringLiteral("requestList.count()=%1").arg(requestList.size()));
        // Listeners called during the walk may queue more; those go out on this tick as well.
        for (int i = 0; i < requestList.size(); ++i) {
            ReqStruct *req = requestList.at(i);
            if (req->state != 0)
                continue;
            req->state = 1;
            sending(req);
        }
    }
    QCoreApplication::processEvents();
}

void HttpManager::renewNetworkManager()
{
    initHttp(true);
    QMutexLocker lock(&mutex);
    for (ReqStruct *req : qAsConst(requestList)) {
        if (req->state == 1) {
            req->state = 0;
            req->reply = nullptr;
        }
    }
}

void HttpManager::initHttp(bool force)
{
    if (networkManager && !force)
        return;
    pendingCount = 1;
    LOG_INFO(Log::GateLogger,
             QStringLiteral("******************************************\n"
                            "*    Initializing QNetworkAccessManager  *\n"
                            "******************************************\n"));
    if (networkManager) {
        // Its pending replies go with it; none of them may reach this object any more. It may be
        // inside one of its own signals here, so it is released on return to the event loop.
        for (QNetworkReply *reply : networkManager->findChildren<QNetworkReply *>())
            disconnect(reply, nullptr, this, nullptr);
        disconnect(networkManager, nullptr, this, nullptr);
        networkManager->deleteLater();
    }
    networkManager = new QNetworkAccessManager();
    networkManager->setProxy(proxy);
    connect(networkManager, &QNetworkAccessManager::finished, this, &HttpManager::httpRequestFinished);
    connect(networkManager, &QNetworkAccessManager::sslErrors, this, &HttpManager::sslErrors);
}

void HttpManager::sending(ReqStruct *req)
{
    QMutexLocker lock(&mutex);
    ++pendingCount;
    ++requestCounter;
    QNetworkRequest request;
    request.setRawHeader("Accept-Language", languageText());
    request.setRawHeader("Accept", "text/xml");
    request.setRawHeader("Content-Language", languageText());
    request.setRawHeader("Content-type", "text/xml; charset=utf-8");
    request.setRawHeader("Content-Encoding", "gzip,deflate");
    int headerNames = 0;
    for (const QByteArray &name : request.rawHeaderList())
        headerNames += name.size();

    if (req->url.isEmpty()) {
        req->state = 3;
        lock.unlock();
        emitReply(req, QString(), 0, true);
        return;
    }
    request.setUrl(QUrl(req->url, QUrl::TolerantMode));
    request.setTransferTimeout(m_transferTimeout);
    req->reqId = int(quint32(requestCounter));
    if (req->isGet) {
        req->reply = networkManager->get(request);
    } else {
        QTextCodec *codec = QTextCodec::codecForLocale();
        req->reply = networkManager->post(request, codec->fromUnicode(req->body));
    }
    connect(req->reply, &QNetworkReply::errorOccurred, this, &HttpManager::slotError);
    LOG_INFO(Log::GateLogger,
             QStringLiteral("******** SEND QUERY *********\n Command type: %1\n HttpReqId: %2 %3\n"
                            "***************************\n%4***************************\n")
                 .arg(typeName(req->command))
                 .arg(req->reqId)
                 .arg(loggableUrl(req->url), carriesPersonalData(req->command) ? personalBody(req->body)
                                                                                : logCopy(req->body)));
    lock.unlock();
    emit sendData(headerNames);
}

// One pass over the body: a batch of thousands of payments is logged whole, and searching the
// changed copy again from each field made the copy cost more than the request.
QString HttpManager::logCopy(const QString &body)
{
    static const QRegularExpression field(QStringLiteral("<field name=\"[a-zA-Z_0-9]+\">"),
                                          QRegularExpression::InvertedGreedinessOption);
    QString copy;
    copy.reserve(body.size());
    int copied = 0;
    QRegularExpressionMatchIterator it = field.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() < copied)
            continue; // inside a value already shortened
        const int pos = m.capturedEnd();
        const int end = body.indexOf(QLatin1String("</"), pos);
        if (end > 0 && end - pos > kLongField) {
            copy += QStringView(body).mid(copied, pos - copied);
            copy += QStringView(body).mid(pos, 5);
            copy += QStringLiteral("...");
            copied = end;
        }
    }
    copy += QStringView(body).mid(copied);
    return maskSecrets(copy);
}

QString HttpManager::maskSecrets(const QString &text)
{
    // Any letter case: the cash service's "Auth" block writes <Password>.
    static const QRegularExpression secret(
        QStringLiteral("(<(password|disposablecode)(?:\\s[^>]*)?>)(.*?)(</\\2\\s*>)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // A money-transfer pay-out carries the recipient's SMS code in its field "code".
    static const QRegularExpression code(QStringLiteral("(<field\\s[^>]*\\bname=\"code\"[^>]*>)([^<]*)(</field\\s*>)"));
    // A voucher's PIN comes back as the payment parameter "voucher".
    static const QRegularExpression voucher(
        QStringLiteral("(<parameter\\s[^>]*name\\s*=\\s*[\"']voucher[\"'][^>]*>)(.*?)(</parameter\\s*>)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QString copy = text;
    copy.replace(secret, QStringLiteral("\\1") + kMask + QStringLiteral("\\4"));
    copy.replace(code, QStringLiteral("\\1") + kMask + QStringLiteral("\\3"));
    return copy.replace(voucher, QStringLiteral("\\1") + kMask + QStringLiteral("\\3"));
}

QString HttpManager::printHeaders(const QList<QNetworkReply::RawHeaderPair> &headers)
{
    QString text;
    for (const auto &pair : headers) {
        const QByteArray line = pair.first + ": " + pair.second;
        text += QString::fromLatin1(line.constData()) + QLatin1Char('\n');
    }
    return text;
}

QString HttpManager::printHeaders(const QList<QByteArray> &names)
{
    QString text;
    for (const QByteArray &name : names)
        text += QString::fromLatin1(name.constData()) + QLatin1Char('\n');
    return text;
}

void HttpManager::httpRequestFinished(QNetworkReply *reply)
{
    replyPath(reply);
    reply->deleteLater();
}

void HttpManager::slotError(QNetworkReply::NetworkError errorCode)
{
    const int code = int(errorCode);
    if (code == 200 || code == 301 || code == 302 || code == 303 || code == 307)
        return;
    LOG_INFO(Log::GateLogger, tr("Http aborted. Download failed: Status code %2").arg(code));
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        replyPath(reply);
}

void HttpManager::sslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts << error.errorString();
    // Not ignored: the reply fails and reaches its requester with the error flag.
    LOG_ERROR(Log::GateLogger, texts.join(QStringLiteral(", ")) + QStringLiteral(" (")
                                   + loggableUrl(reply->url().toString()) + QLatin1Char(')'));
}

void HttpManager::replyPath(QNetworkReply *reply)
{
    int headerNames = 0;
    for (const auto &pair : reply->rawHeaderPairs())
        headerNames += pair.first.size();
    emit recievedData(headerNames);

    ReqStruct *req = nullptr;
    int remaining = 0;
    {
        QMutexLocker lock(&mutex);
        for (int i = 0; i < requestList.size(); ++i) {
            if (requestList.at(i)->reply == reply) {
                req = requestList.takeAt(i);
                --pendingCount;
                break;
            }
        }
        remaining = requestList.size();
    }
    if (!req) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("Not found command for reply ")
                                       + loggableUrl(reply->url().toString()));
        return;
    }
    const bool hasError = reply->error() != QNetworkReply::NoError;
    QString log = QStringLiteral("*********  REQUEST FINISHED  *******\n")
                  + QStringLiteral("* httpRequestFinished (%1/%2) %3\n%4\n")
                        .arg(req->reqId)
                        .arg(remaining + 1)
                        .arg(hasError ? QStringLiteral("with error") : QString(),
                             printHeaders(reply->rawHeaderPairs()));
    const QByteArray bytes = reply->readAll();
    QByteArray contentType;
    for (const auto &pair : reply->rawHeaderPairs()) {
        if (pair.first.compare("Content-type", Qt::CaseInsensitive) == 0) {
            contentType = pair.second;
            break;
        }
    }
    const bool isText = contentType.contains("text");
    const QString text = isText ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes.constData(), bytes.size());
    if (hasError) {
        req->state = 3;
        QString reason = reply->errorString();
        // Qt names the URL in its error texts, user info included.
        if (!reply->url().password().isEmpty())
            reason.replace(reply->url().password(), kMask);
        log += tr("Download failed: %1. Error code %2").arg(reason, QString::number(int(reply->error())));
        LOG_ERROR(Log::DefaultLogger, log);
        emit httpError(reply->errorString());
    } else {
        req->state = 2;
        log += QStringLiteral("ReqId=%1 Command %2 reply size=%3 finished\nbody:\n %4\n"
                              "********************************")
                   .arg(QString::number(req->reqId), req->command.id, QString::number(bytes.size()),
                        !isText ? QStringLiteral("<binary reply>")
                                    : carriesPersonalData(req->command) ? personalBody(text) : maskSecrets(text));
        LOG_INFO(Log::GateLogger, log);
        emit recievedData(bytes.size());
    }
    emitReply(req, text, qlonglong(req->reqId), hasError);
    delete req;
}

void HttpManager::emitReply(ReqStruct *req, const QString &text, qlonglong requestId, bool hasError)
{
    m_delivering.insert(req);
    emit queryReplyRecived(req->command, text, requestId, hasError);
    m_delivering.remove(req);
    if (m_discarded.remove(req))
        delete req;
}
