// The HTTP transport against the loopback test gateway: what goes on the wire, how replies come
// back, and how each kind of failure reaches the listener exactly once.
#include "httpmanager.h"

#include "command.h"
#include "gatewaycrypto.h"
#include "memoryappender.h"
#include "testgateway.h"

#include <QNetworkProxy>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// The fixed whom is read back in postReachesGatewayUnchanged, which shows that the listener gets
// the command's other fields back along with its id.
Command makeCommand(const QString &id, CommandType::TypeId type)
{
    Command c;
    c.id = id;
    c.type = type;
    c.whom = QStringLiteral("vevuvoridi");
    return c;
}

// A signed balance request of the operator "anna", written by hand.
QString balanceDocument(const QString &password = QStringLiteral("pw1"),
                        const QString &extraHeader = QString())
{
    // A new guid for each call, so two documents queued in one test are never the same request.
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The signature covers the word "Balance" followed by the guid. The pass phrase must stay
    // equal to the one init() gives the gateway's operator, or the two no longer belong together.
    const QString md5 = GatewayCrypto::md5Signature("Balance" + guid, QStringLiteral("пароль"));
    // The four values go in with a single arg() call, which does not look for placeholders inside
    // the values it inserts. They are not escaped for XML either, so a password or extra header
    // has to be passed as ready markup.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<request xmlns=\"http://gate.example/Request.xsd\" guid=\"%1\">\n <header>\n"
                          "  <point serial=\"K\">3</point>\n  <login>anna</login>\n"
                          "  <password>%2</password>\n  <signature type=\"md5\">%3</signature>\n%4"
                          "  <client>client3l</client>\n </header>\n <balance/>\n</request>\n")
        .arg(guid, password, md5, extraHeader);
}

// One call of the listener. The lambda in init() fills it by position, so the order of the fields
// matters. The default of -1 differs from the 0 that a request without a URL reports.
struct Reply
{
    Command command;
    QString text;
    qlonglong requestId = -1;
    bool hasError = false;
};

} // namespace

// QtTest runs init() and cleanup() around each test and each data row, so every one starts with
// its own gateway, its own manager and an empty reply list. That is why the tests can expect
// request ids to start at 1 and exchanges at 0. A test queues requests with send(), starts the
// tick itself with sendNow() and then turns the event loop in waitReplies().
class TestHttpManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void version();
    void postReachesGatewayUnchanged();
    void getAndBinaryReply();
    void textReplyIsUtf8WhateverTheCharset();
    void requestIdsAndEmptyUrl();
    void queueOrderAndListenerQueueing();
    void failures_data();
    void failures();
    void timeout();
    void connectionRefused();
    void clearWhileInFlight();
    void logCopy_data();
    void logCopy();
    void noSecretInLogs();
    void proxy_data();
    void proxy();
    void proxyReachesNetworkManager();
    void tlsErrorsAreNotIgnored();
    void renewalResendsUnanswered();

private:
    QList<Reply> waitReplies(int count, int ms = 5000);
    void send(HttpManager &http, const QString &id, const QString &url, const QString &body);

    // Null after cleanup(), and also once connectionRefused() has taken the gateway away.
    TestGateway *m_gateway = nullptr;
    HttpManager *m_http = nullptr;
    QList<Reply> m_replies;
};

void TestHttpManager::initTestCase()
{
    // Makes the enum known to the meta type system, so that a signal argument of this type can be
    // stored in a QVariant, as QSignalSpy does.
    qRegisterMetaType<QNetworkReply::NetworkError>();
}

void TestHttpManager::init()
{
    m_gateway = new TestGateway;
    // On failure the macro returns from init() with m_http still null from the last cleanup(), so
    // the next cleanup() has nothing stale to delete.
    QVERIFY(m_gateway->listen());
    GatewayOperator op;
    op.pointId = 3;
    op.login = "anna";
    op.password = "pw1";
    op.passPhrase = "пароль";
    m_gateway->addOperator(op);
    m_http = new HttpManager;
    m_replies.clear();
    connect(m_http, &AbstractHttpManager::queryReplyRecived, this,
            [this](Command &c, QString text, qlonglong id, bool error) {
                // The listener receives a reference, so the command is copied here and can be
                // compared long after the signal is over.
                m_replies.append({c, text, id, error});
            });
}

void TestHttpManager::cleanup()
{
    // The manager goes before the gateway: connections dropped by the gateway's end then have no
    // manager left to report a failure. Both pointers are set to null because a later init() may
    // stop half-way.
    delete m_http;
    m_http = nullptr;
    delete m_gateway;
    m_gateway = nullptr;
}

// Turns the event loop until count replies have arrived or ms milliseconds have passed, and
// returns a copy of the list. It stops as soon as the count is reached, so a surplus reply may go
// unseen, and after a time-out the list is short: check its size before calling first().
QList<Reply> TestHttpManager::waitReplies(int count, int ms)
{
    // Callers compare what came; a short list shows up there.
    const bool arrived = QTest::qWaitFor([&] { return m_replies.size() >= count; }, ms);
    Q_UNUSED(arrived)
    return m_replies;
}

// Queues the request and no more; the caller follows with sendNow() rather than waiting for the
// manager's own timer.
void TestHttpManager::send(HttpManager &http, const QString &id, const QString &url,
                           const QString &body)
{
    Command c = makeCommand(id, CommandType::Balance);
    http.SendPostQuery(c, url, body);
}

void TestHttpManager::version()
{
    QCOMPARE(m_http->getVersion(), QStringLiteral("v2.0.2.1"));
    QCOMPARE(m_http->objectName(), QStringLiteral("httpManager"));
}

void TestHttpManager::postReachesGatewayUnchanged()
{
    const QString body = balanceDocument();
    QSignalSpy sent(m_http, &HttpManager::sendData);
    send(*m_http, "c1", m_gateway->url(), body);
    QVERIFY(m_replies.isEmpty());  // nothing leaves before a tick
    m_http->sendNow();
    QCOMPARE(sent.size(), 1);
    // The expected number is 65, the sum of the lengths of the five header names checked below, in
    // the same order: Accept-Language 15, Accept 6, Content-Language 16, Content-type 12,
    // Content-Encoding 16. Neither the header values nor the body count, so adding or renaming a
    // header changes this sum.
    QCOMPARE(sent.first().first().toInt(), 15 + 6 + 16 + 12 + 16);
    const QList<Reply> replies = waitReplies(1);
    QVERIFY(replies.size() >= 1);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().command.id, QStringLiteral("c1"));
    QCOMPARE(replies.first().command.whom, QStringLiteral("vevuvoridi"));
    QCOMPARE(replies.first().requestId, 1);
    QVERIFY(!replies.first().hasError);
    QVERIFY(replies.first().text.contains("code=\"Success\""));

    const GatewayExchange &ex = m_gateway->exchanges().first();
    QCOMPARE(ex.result, RequestResultCode::Success);
    QCOMPARE(ex.http.method, QByteArray("POST"));
    // Compared as bytes: the Cyrillic or any other text of the body has to leave as UTF-8, with
    // line breaks and spaces as written.
    QCOMPARE(ex.http.body, body.toUtf8());
    QCOMPARE(ex.http.header("Accept-Language"), QByteArray("ru"));
    QCOMPARE(ex.http.header("Accept"), QByteArray("text/xml"));
    QCOMPARE(ex.http.header("Content-Language"), QByteArray("ru"));
    QCOMPARE(ex.http.header("Content-type"), QByteArray("text/xml; charset=utf-8"));
    QCOMPARE(ex.http.header("Content-Encoding"), QByteArray("gzip,deflate"));
}

void TestHttpManager::getAndBinaryReply()
{
    // The length is given because a constructor that looks for the end of the string would stop at
    // the first zero byte. 13 counts the twelve bytes written here and the literal's closing zero.
    QByteArray zip("PK\x03\x04\x00\x00\xff\xfe\x80zip", 13);
    m_gateway->setRawReply("/logos.zip", "application/zip", zip);
    Log::MemoryAppender gate(Log::GateLogger);
    Command c = makeCommand("g1", CommandType::NoCommand);
    m_http->SendGetQuery(c, m_gateway->url("/logos.zip"));
    m_http->sendNow();
    const QList<Reply> replies = waitReplies(1);
    QVERIFY(replies.size() >= 1);
    QVERIFY(!replies.first().hasError);
    // A binary reply is handed over with one character per byte, so toLatin1() gives the bytes
    // back. Decoding as UTF-8 would lose 0xff, 0xfe and 0x80, and the size check below would show
    // text cut at a zero byte.
    QCOMPARE(replies.first().text.toLatin1(), zip);
    QCOMPARE(replies.first().text.size(), zip.size());
    QCOMPARE(m_gateway->exchanges().first().http.method, QByteArray("GET"));
    QVERIFY(gate.contains("Send GET command "));
    QVERIFY(gate.contains("<binary reply>"));
}

void TestHttpManager::textReplyIsUtf8WhateverTheCharset()
{
    // The header names one charset while the body is in another. Were the header believed, the 12
    // bytes of the six letters would come out as 12 wrong characters.
    m_gateway->setRawReply("/t", "text/plain; charset=windows-1251", QString("Привет").toUtf8());
    Command c = makeCommand("t", CommandType::NoCommand);
    m_http->SendGetQuery(c, m_gateway->url("/t"));
    m_http->sendNow();
    QCOMPARE(waitReplies(1).size(), 1);
    QCOMPARE(m_replies.first().text, QStringLiteral("Привет"));
}

void TestHttpManager::requestIdsAndEmptyUrl()
{
    Log::MemoryAppender gate(Log::GateLogger);
    send(*m_http, "a", m_gateway->url(), balanceDocument());
    send(*m_http, "empty", QString(), balanceDocument());
    send(*m_http, "b", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    // The empty URL fails at once, during the tick, in queue order.
    QCOMPARE(m_replies.size(), 1);
    QCOMPARE(m_replies.first().command.id, QStringLiteral("empty"));
    QCOMPARE(m_replies.first().text, QString());
    // A request that never went out reports 0, although it has used up a number, as the ids of its
    // neighbours show below.
    QCOMPARE(m_replies.first().requestId, 0);
    QVERIFY(m_replies.first().hasError);
    QList<Reply> replies = waitReplies(3);
    QVERIFY(replies.size() >= 3);
    // Replies are looked up by command id, since those to "a" and "b" may arrive in either order.
    QHash<QString, qlonglong> ids;
    for (const Reply &r : replies)
        ids.insert(r.command.id, r.requestId);
    QCOMPARE(ids.value("a"), 1);
    QCOMPARE(ids.value("b"), 3);  // the failed send took number 2

    // The failed entry stays: later ticks count it but never send or signal it again.
    gate.clear();
    m_http->sendNow();
    // The answered "a" and "b" have left the queue, so the count of 1 is the failed entry alone.
    QVERIFY(gate.contains("requestList.count()=1"));
    QCOMPARE(m_replies.size(), 3);
    // Clearing the queue is what finally removes the failed entry; the next tick then finds
    // nothing to count.
    m_http->clearQueueReply();
    gate.clear();
    m_http->sendNow();
    QVERIFY(!gate.contains("requestList.count()"));
}

void TestHttpManager::queueOrderAndListenerQueueing()
{
    // A listener of the empty-URL failure queues a new request: it goes out on the same tick.
    connect(m_http, &AbstractHttpManager::queryReplyRecived, this,
            [this](Command &c, QString, qlonglong, bool) {
                // Without this test of the id the reply to "late" would queue another "late", and
                // so on without end.
                if (c.id == QLatin1String("first"))
                    send(*m_http, "late", m_gateway->url(), balanceDocument());
            });
    QSignalSpy sent(m_http, &HttpManager::sendData);
    send(*m_http, "first", QString(), QString());
    send(*m_http, "second", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    // Two sends in one tick: "second", and "late", which was queued while the tick was running.
    // The empty URL does not signal sendData.
    QCOMPARE(sent.size(), 2);
    waitReplies(3);
    QCOMPARE(m_gateway->exchanges().size(), 2);
    QStringList order;
    for (const Reply &r : qAsConst(m_replies))
        order << QString::number(r.requestId);
    // "first" used up number 1 and reported 0, so "second" has 2 and "late" has 3. Their replies
    // may come in either order, hence contains() and not a comparison of the lists.
    QVERIFY(order.contains("2") && order.contains("3"));
}

void TestHttpManager::failures_data()
{
    // The fault travels as an int, which a test column can hold without declaring the enum as a
    // meta type.
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("hasError");
    QTest::addColumn<bool>("readable");
    QTest::newRow("HTTP 500") << int(GatewayFault::Http500) << true << false;
    QTest::newRow("dropped mid-reply") << int(GatewayFault::DropMidReply) << true << false;
    // Broken XML is no error to the transport: the reply arrived whole as far as HTTP goes, so the
    // listener gets the text without the error flag and has to find the damage itself.
    QTest::newRow("truncated XML") << int(GatewayFault::TruncatedXml) << false << false;
    QTest::newRow("malformed XML") << int(GatewayFault::MalformedXml) << false << false;
    QTest::newRow("delayed, within the time-out") << int(GatewayFault::Delay) << false << true;
}

void TestHttpManager::failures()
{
    QFETCH(int, fault);
    QFETCH(bool, hasError);
    QFETCH(bool, readable);
    // The delay of the last row, 400 ms, stays far below the 5000 ms that waitReplies() allows.
    m_gateway->setDelay(400);
    m_gateway->injectFault(GatewayFault(fault));
    Log::MemoryAppender general(Log::DefaultLogger);
    QSignalSpy httpErrors(m_http, &HttpManager::httpError);
    send(*m_http, "f", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    waitReplies(1);
    QTest::qWait(300);  // a second signal for the same request would show here
    QCOMPARE(m_replies.size(), 1);
    QCOMPARE(m_replies.first().hasError, hasError);
    // The closing tag stands for a complete answer: it is missing after each fault except the mere
    // delay.
    QCOMPARE(m_replies.first().text.contains("</response>"), readable);
    QCOMPARE(httpErrors.size(), hasError ? 1 : 0);
    QCOMPARE(general.contains("Download failed: "), hasError);
    // An HTTP error still hands over the body that came with it.
    if (GatewayFault(fault) == GatewayFault::Http500)
        QCOMPARE(m_replies.first().text, QStringLiteral("internal error"));
}

void TestHttpManager::timeout()
{
    m_http->setProperty("transferTimeout", 500);
    m_gateway->injectFault(GatewayFault::NeverAnswer);
    Log::MemoryAppender gate(Log::GateLogger);
    QElapsedTimer clock;
    clock.start();
    send(*m_http, "slow", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    const QList<Reply> replies = waitReplies(1, 5000);
    QVERIFY(replies.size() >= 1);
    QVERIFY(replies.first().hasError);
    // Shows that the error came from the time-out and not at once. The 50 ms below the set 500
    // leave room for timers that fire a little early.
    QVERIFY(clock.elapsed() >= 450);
    // This log line appears when a reply ends and its command is no longer in the queue. Waiting
    // for it first gives the count below its meaning: the request has ended for good and the
    // listener still heard of it once.
    QTRY_VERIFY(gate.contains("Not found command for reply "));
    QCOMPARE(m_replies.size(), 1);
}

void TestHttpManager::connectionRefused()
{
    // The address holds the port, so it must be read while the gateway still exists.
    const QString url = m_gateway->url();
    delete m_gateway;  // nobody listens on that port any more
    m_gateway = nullptr;
    send(*m_http, "x", url, balanceDocument());
    m_http->sendNow();
    QCOMPARE(waitReplies(1).size(), 1);
    QVERIFY(m_replies.first().hasError);
}

void TestHttpManager::clearWhileInFlight()
{
    m_gateway->setDelay(300);
    m_gateway->injectFault(GatewayFault::Delay);
    Log::MemoryAppender gate(Log::GateLogger);
    send(*m_http, "gone", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    // No event loop runs between the tick and this call, so the request is under way and its reply
    // cannot have been handled yet.
    m_http->clearQueueReply();
    QTRY_VERIFY(gate.contains("Not found command for reply "));
    QTest::qWait(100);
    QVERIFY(m_replies.isEmpty());
}

void TestHttpManager::logCopy_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("logged");
    // 100 and 101 characters lie on the two sides of the limit. A longer value keeps its first
    // five characters, so v101 is logged as "abcde...".
    const QString v100(100, 'x');
    const QString v101 = "abcde" + QString(96, 'y');
    QTest::newRow("100 characters stay") << "<field name=\"a\">" + v100 + "</field>"
                                         << "<field name=\"a\">" + v100 + "</field>";
    QTest::newRow("101 characters shortened") << "<field name=\"img_1\">" + v101 + "</field><x/>"
                                              << "<field name=\"img_1\">abcde...</field><x/>";
    // Each field must end at its own end tag; a match reaching to the last one would swallow the
    // second field.
    QTest::newRow("two long fields")
        << "<field name=\"a\">" + v101 + "</field><field name=\"b\">" + v101 + "</field>"
        << "<field name=\"a\">abcde...</field><field name=\"b\">abcde...</field>";
    // Without an end tag the length of the value is unknown, so the text stays as it is.
    QTest::newRow("no end tag after it") << "<field name=\"a\">" + v101
                                         << "<field name=\"a\">" + v101;
    QTest::newRow("name outside the pattern") << "<field name=\"a-b\">" + v101 + "</field>"
                                              << "<field name=\"a-b\">" + v101 + "</field>";
    // The mask is eight stars whatever the length, here and for the one-character password below,
    // so the log does not give the length away.
    QTest::newRow("password") << "<login>l</login>\n <password>s3cr&amp;t</password>"
                              << "<login>l</login>\n <password>********</password>";
    QTest::newRow("one-time code") << "</signature>\n\n<disposablecode>123456</disposablecode> <client>"
                                   << "</signature>\n\n<disposablecode>********</disposablecode> <client>";
    QTest::newRow("code request element stays") << "<disposablecode/>" << "<disposablecode/>";
    QTest::newRow("empty password stays empty") << "<password/>" << "<password/>";
    QTest::newRow("cash service password") << "<Login>l</Login>\n  <Password>Pw-1</Password>"
                                           << "<Login>l</Login>\n  <Password>********</Password>";
    QTest::newRow("upper case") << "<PASSWORD>x</PASSWORD><DisposableCode>12</DisposableCode>"
                                << "<PASSWORD>********</PASSWORD><DisposableCode>********</DisposableCode>";
    // The end tag is matched without regard to case but is logged as it was written.
    QTest::newRow("end tag in another case") << "<Password>x</password>" << "<Password>********</password>";
}

void TestHttpManager::logCopy()
{
    QFETCH(QString, body);
    QFETCH(QString, logged);
    QCOMPARE(HttpManager::logCopy(body), logged);
}

void TestHttpManager::noSecretInLogs()
{
    Log::MemoryAppender gate(Log::GateLogger);
    Log::MemoryAppender general(Log::DefaultLogger);
    const QString secret = QStringLiteral("Zq9secretPW");
    // With a failing reply the messages written on errors are searched for the secret too.
    m_gateway->injectFault(GatewayFault::Http500);
    send(*m_http, "s1", m_gateway->url(), balanceDocument(secret, "<disposablecode>778899</disposablecode>\n"));
    Command withUrlPassword = makeCommand("s2", CommandType::Balance);
    // The second request carries the secret in the user part of its URL, a path into the log that
    // masking the body does not cover.
    m_http->SendPostQuery(withUrlPassword, "http://user:" + secret + "@127.0.0.1:" + QString::number(m_gateway->port())
                              + "/xml",
                          balanceDocument());
    m_http->setProxy(true, "127.0.0.1", 1, "puser", secret);
    // The proxy is switched off again before the tick, or both requests would go to port 1 instead
    // of the gateway. The log line of the first call, made with the secret, is already collected.
    m_http->setProxy(false, QString(), 0, QString(), QString());
    m_http->sendNow();
    waitReplies(2);
    // Together with the masked password below this proves that the requests were logged at all;
    // with empty logs the two negative checks would pass for nothing.
    QVERIFY(gate.contains("SEND QUERY"));
    const QString all = gate.messages().join('\n') + general.messages().join('\n');
    QVERIFY(!all.contains(secret));
    QVERIFY(!all.contains("778899"));
    QVERIFY(all.contains("<password>********</password>"));
}

void TestHttpManager::proxy_data()
{
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // What the log must report: 1 needs the switch on, a host that is not empty and a port other
    // than 0.
    QTest::addColumn<int>("enabled");
    QTest::newRow("on") << true << "proxy.local" << 3128 << 1;
    QTest::newRow("no host") << true << "" << 3128 << 0;
    QTest::newRow("port 0") << true << "proxy.local" << 0 << 0;
    QTest::newRow("off") << false << "proxy.local" << 3128 << 0;
    // If the message were built by a chain of arg() calls, the %2 in the host would be replaced by
    // a later value.
    QTest::newRow("placeholder in host") << true << "proxy%2.local" << 3128 << 1;
}

void TestHttpManager::proxy()
{
    QFETCH(bool, use);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(int, enabled);
    Log::MemoryAppender gate(Log::GateLogger);
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    m_http->setProxy(use, host, port, "bob", "pw");
    // Joined with + and not with arg(), so that the %2 of the last row reaches the comparison
    // untouched.
    QVERIFY(gate.contains(QStringLiteral("Set proxy: enabled=") + QString::number(enabled)
                          + QStringLiteral(" host=") + host + QLatin1Char(':') + QString::number(port)
                          + QStringLiteral(" user=bob")));
    // Before the first tick only the stored proxy changes.
    QCOMPARE(QNetworkProxy::applicationProxy(), before);
}

void TestHttpManager::proxyReachesNetworkManager()
{
    m_http->sendNow();  // the network manager exists from now on
    m_http->setProxy(true, "127.0.0.1", 9, "u", "p");
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(QNetworkProxy::applicationProxy().port(), quint16(9));
    // Through a proxy that is not there the request fails, and is still signalled once.
    send(*m_http, "p", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    QCOMPARE(waitReplies(1).size(), 1);
    QVERIFY(m_replies.first().hasError);
    // No exchange at the gateway: the request did not go around the proxy.
    QCOMPARE(m_gateway->exchanges().size(), 0);
    // The application proxy belongs to the whole process and outlives m_http, so cleanup() does
    // not undo it. Left on, it would also apply to the tests that follow.
    m_http->setProxy(false, QString(), 0, QString(), QString());
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

void TestHttpManager::tlsErrorsAreNotIgnored()
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        QSKIP("no openssl command to make a certificate");
    QTemporaryDir dir;
    // Makes a self-signed certificate valid for one day. The key is written without a pass phrase
    // (-nodes), as listenTls() is given nothing but the two files' contents.
    const int rc = QProcess::execute(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                               "-keyout", dir.filePath("key.pem"), "-out",
                                               dir.filePath("cert.pem"), "-days", "1", "-subj",
                                               "/CN=127.0.0.1"});
    QCOMPARE(rc, 0);
    QFile cert(dir.filePath("cert.pem"));
    QFile key(dir.filePath("key.pem"));
    QVERIFY(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    TestGateway tls;
    QVERIFY(tls.listenTls(cert.readAll(), key.readAll()));
    QVERIFY(tls.url().startsWith("https://"));
    Log::MemoryAppender gate(Log::GateLogger);
    send(*m_http, "tls", tls.url(), balanceDocument());
    m_http->sendNow();
    const QList<Reply> replies = waitReplies(1);
    QVERIFY(replies.size() >= 1);
    QVERIFY(replies.first().hasError);
    QVERIFY(replies.first().text.isEmpty());
    // The test relies on the wording of the TLS error, which tells this failure from a refused
    // connection.
    QVERIFY(gate.contains("self-signed"));
    // The connection ended in the handshake, so no request, and no password with it, was sent.
    QCOMPARE(tls.exchanges().size(), 0);
}

void TestHttpManager::renewalResendsUnanswered()
{
    // The fault strikes a single request: the first sending of "hung" gets no answer, the second
    // one does.
    m_gateway->injectFault(GatewayFault::NeverAnswer);
    Log::MemoryAppender gate(Log::GateLogger);
    send(*m_http, "hung", m_gateway->url(), balanceDocument());
    m_http->sendNow();
    // The first sending must have reached the gateway before the renewal, or the count of two
    // exchanges at the end would not prove a second one.
    QTRY_COMPARE(m_gateway->exchanges().size(), 1);
    // Failed sends for want of a URL count as unanswered until the network manager is renewed.
    for (int i = 0; i < 9999; ++i)
        send(*m_http, "e", QString(), QString());
    // The 9999 failures are signalled inside this call; with "hung" they make 10000 requests
    // without an answer.
    m_http->sendNow();
    QVERIFY(m_replies.size() >= 9999);
    m_http->sendNow();  // the queue timer may have renewed already, inside the last tick
    const auto banners = [&gate] {
        return gate.messages().filter("Initializing QNetworkAccessManager").size();
    };
    // One message from the first tick, which creates the network manager, and one from the
    // renewal. A third would mean that the renewal did not reset the count of unanswered requests.
    QCOMPARE(banners(), 2);
    const QList<Reply> replies = waitReplies(10000);
    QVERIFY(replies.size() >= 10000);
    // "hung" comes last because its answer needs the event loop, while the failures were signalled
    // during the tick. It arrives without an error: the listener hears nothing of the sending that
    // was given up.
    QCOMPARE(replies.last().command.id, QStringLiteral("hung"));
    QVERIFY(!replies.last().hasError);
    QCOMPARE(m_gateway->exchanges().size(), 2);
}

QTEST_MAIN(TestHttpManager)
#include "tst_httpmanager.moc"
