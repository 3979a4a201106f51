// The request proxy: what it passes, what it holds while a one-time code is pending, where the
// code goes into a held request, and that the hold always finds its way out again.
#include "requestresultproxy.h"

#include "gatewaycrypto.h"
#include "httpmanager.h"
#include "instanceholder.h"
#include "memoryappender.h"
#include "testgateway.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

namespace {

// Records what the proxy hands to the transport.
class FakeTransport : public AbstractHttpManager
{
public:
    // One request as it arrived, kept by value so that later changes to the caller's Command don't
    // alter the record.
    struct Call
    {
        Command command;
        QString url;
        QString body;
        // Tells the two entry points apart. A GET is recorded with an empty body, so an empty body
        // alone would not prove which one was used.
        bool isPost;
    };
    QList<Call> calls;
    // Counts the sendNow calls apart from the queued requests, because handing a request over and
    // asking for it to be sent are two separate steps of the proxy.
    int sends = 0;

    QString getVersion() override { return QStringLiteral("fake"); }
    void sendNow() override { ++sends; }
    void SendPostQuery(Command &aCommand, QString url, QString body) override
    {
        calls.append({aCommand, url, body, true});
    }
    void SendGetQuery(Command &aCommand, QString url) override
    {
        calls.append({aCommand, url, QString(), false});
    }
    void clearQueueReply() override {}
    void setProxy(bool, const QString &, const int &, const QString &, const QString &) override {}
};

// The proxy and the transport take Command by non-const reference, so the tests keep the result in
// a named variable rather than passing this call directly. The same variable later serves to name
// the request in removeRequest, moveRequestToBlocked and requestFailed.
Command command(const QString &id, CommandType::TypeId type)
{
    Command c;
    c.id = id;
    c.type = type;
    c.whom = QStringLiteral("vevuvoridi");
    return c;
}

// Has one signature end tag followed by a line break and an indented client element. The expected
// position of an inserted code depends on this exact spacing, so changing the whitespace here
// breaks the body comparisons below.
const QString kBody = QStringLiteral(
    "<request>\n <header>\n  <login>l</login>\n  <signature type=\"md5\">abc</signature>\n"
    "  <client>client3l</client>\n </header>\n <balance/>\n</request>\n");

// A signed request of operator "anna" as the protocol library writes it (indented, one space).
QString signedDocument(const QString &element, const QString &share)
{
    // A fresh guid for each document also makes each signature different, since the guid is part
    // of the signed text.
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The signed text is the share directly followed by the guid, for example "Rates" and then the
    // guid without braces. The pass phrase, login, password and point number must match the
    // operator set up in againstGateway.
    const QString md5 = GatewayCrypto::md5Signature(share + guid, QStringLiteral("secret"));
    // The three values go in with one arg call, which replaces all places in a single pass, so a
    // percent sign inside the element would not be taken for another place marker.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<request xmlns=\"http://gate.example/Request.xsd\" guid=\"%1\">\n <header>\n"
                          "  <point serial=\"K\">3</point>\n  <login>anna</login>\n"
                          "  <password>pw1</password>\n  <signature type=\"md5\">%2</signature>\n"
                          "  <client>client3l</client>\n </header>\n %3\n</request>\n")
        .arg(guid, md5, element);
}

} // namespace

// Drives the proxy through its four states: 0 with no code pending, 1 with a code request under
// way, 2 with the code awaited from the operator, 3 with the code sent and its result open. The
// tests themselves play the reply side, calling removeRequest, requestFailed, moveRequestToBlocked
// and sendBlockedRequests as it would. Each private slot is run by Qt Test as a test of its own,
// except init and the slots ending in _data, which supply rows.
class TestRequestResultProxy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void passesAndRemembers();
    void sentOnNextPass();
    void removeNeedsIdAndType();
    void codeRequestAlwaysPasses_data();
    void codeRequestAlwaysPasses();
    void heldWhileCodePending_data();
    void heldWhileCodePending();
    void moveToBlocked();
    void gate_data();
    void gate();
    void releaseOnlyWhileVerifying_data();
    void releaseOnlyWhileVerifying();
    void codeGoesWithFirstHeldPost();
    void codeAfterCompactSignature();
    void documentWithoutSignatureEndFails_data();
    void documentWithoutSignatureEndFails();
    void failedCodeRequestAllowsNewOne();
    void refusedCodeAllowsNewOneAndKeepsOrder();
    void failedCarrierAllowsNewOne();
    void codeWithNothingHeldEndsHold();
    void requestTakenAgainIsHeldTwice();
    void earlierRequestReleasesHold();
    void relaysTransportReplies();
    void noTransportFailsRequests();
    void againstGateway();

private:
    // Brings a fresh proxy to the given state by the same calls a real session makes, since the
    // state can't be set directly.
    void toState(RequestResultProxy &proxy, int state);

    // Shared with the instance holder; the tests keep their own pointer to read the record and to
    // emit replies.
    QSharedPointer<FakeTransport> m_fake;
};

// Runs before each test function and each data row, so the calls and the send counter start empty.
// The transport is registered here because the tests create their proxy afterwards, and the proxy
// looks for it while being constructed.
void TestRequestResultProxy::init()
{
    m_fake.reset(new FakeTransport);
    InstanceHolder::instance()->put(QStringLiteral("httpmanager"), m_fake);
}

void TestRequestResultProxy::toState(RequestResultProxy &proxy, int state)
{
    // The steps add up: state 3 goes through 1 and 2 as well, because a code can be entered only
    // after one was asked for.
    if (state >= 1)
        QVERIFY(proxy.sendDisposableCodeRequest());
    if (state >= 2)
        proxy.inputDisposableCode();
    // State 3 needs a POST to carry the code; with nothing held, verifyDisposableCode would go
    // straight back to state 0. The carrier leaves the held list, so the proxy ends with no
    // blocked request and one sent request.
    if (state >= 3) {
        Command held = command("held", CommandType::ProviderList);
        proxy.SendPostQuery(held, "u", kBody);
        proxy.verifyDisposableCode("1");
    }
    QCOMPARE(proxy.state(), state);
    // Drops the carrier of state 3 from the record, so that each test counts only its own
    // requests.
    m_fake->calls.clear();
}

// With no code pending both kinds of request reach the transport at once and unchanged, and both
// are remembered as sent until the reply side removes them.
void TestRequestResultProxy::passesAndRemembers()
{
    RequestResultProxy proxy;
    Command post = command("1", CommandType::ProviderList);
    Command get = command("2", CommandType::Logos);
    proxy.SendPostQuery(post, "http://g/xml", kBody);
    proxy.SendGetQuery(get, "http://g/logo");
    QCOMPARE(m_fake->calls.size(), 2);
    QVERIFY(m_fake->calls.at(0).isPost);
    QCOMPARE(m_fake->calls.at(0).body, kBody);
    QCOMPARE(m_fake->calls.at(0).command.id, QStringLiteral("1"));
    QVERIFY(!m_fake->calls.at(1).isPost);
    QCOMPARE(m_fake->calls.at(1).url, QStringLiteral("http://g/logo"));
    QCOMPARE(proxy.sentCount(), 2);
    QCOMPARE(proxy.blockedCount(), 0);
}

void TestRequestResultProxy::sentOnNextPass()
{
    // Whoever passes a request waits for its answer: the transport is asked once, on the next pass
    // of the event loop, to send what it holds, not left to its own tick.
    RequestResultProxy proxy;
    Command post = command("1", CommandType::ProviderList);
    Command get = command("2", CommandType::Logos);
    proxy.SendPostQuery(post, "u", kBody);
    proxy.SendGetQuery(get, "u");
    // Still zero although both requests are already with the transport: the sending is put off to
    // the event loop, so several requests passed in a row share one sendNow.
    QCOMPARE(m_fake->sends, 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_fake->sends, 1);
    QCoreApplication::processEvents();
    // A second pass with nothing new must not ask again; the request to send is used up by the
    // first pass.
    QCOMPARE(m_fake->sends, 1);
    // Held behind a one-time code: nothing to send until the code goes out with it.
    toState(proxy, 2);
    Command held = command("3", CommandType::Commissions);
    proxy.SendPostQuery(held, "u", kBody);
    QCoreApplication::processEvents();
    QCOMPARE(m_fake->sends, 1);
    proxy.verifyDisposableCode("123");
    // The carrier is handed over at once, while the sendNow for it again waits for the next pass,
    // which raises the counter from 1 to 2.
    QCOMPARE(m_fake->calls.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_fake->sends, 2);
}

void TestRequestResultProxy::removeNeedsIdAndType()
{
    RequestResultProxy proxy;
    Command c = command("7", CommandType::Commissions);
    proxy.SendPostQuery(c, "u", kBody);
    // Same id "7" but another type. Ids alone don't identify a request, so this removal must leave
    // the remembered one in place.
    Command otherType = command("7", CommandType::Rates);
    proxy.removeRequest(otherType);
    QCOMPARE(proxy.sentCount(), 1);
    proxy.removeRequest(c);
    QCOMPARE(proxy.sentCount(), 0);
}

void TestRequestResultProxy::codeRequestAlwaysPasses_data()
{
    QTest::addColumn<int>("state");
    for (int s = 0; s <= 3; ++s)
        QTest::newRow(qPrintable(QStringLiteral("state %1").arg(s))) << s;
}

// The request for a code must get out in all four states, otherwise the hold would block the very
// request that can end it. It isn't remembered as sent either, so the count stays at 1 in state 3
// (the carrier from toState) and at 0 in the others.
void TestRequestResultProxy::codeRequestAlwaysPasses()
{
    QFETCH(int, state);
    RequestResultProxy proxy;
    toState(proxy, state);
    const int sent = proxy.sentCount();
    Command code = command(QString(), CommandType::DisposableCode);
    proxy.SendPostQuery(code, "u", "<code/>");
    QCOMPARE(m_fake->calls.size(), 1);
    QCOMPARE(m_fake->calls.first().command.type, CommandType::DisposableCode);
    QCOMPARE(proxy.sentCount(), sent);
    QCOMPARE(proxy.state(), state);
}

void TestRequestResultProxy::heldWhileCodePending_data()
{
    QTest::addColumn<int>("state");
    for (int s = 1; s <= 3; ++s)
        QTest::newRow(qPrintable(QStringLiteral("state %1").arg(s))) << s;
}

// Covers the three states with a code pending. POST and GET are held alike, and so is a request
// with an empty id, as Balance has here.
void TestRequestResultProxy::heldWhileCodePending()
{
    QFETCH(int, state);
    RequestResultProxy proxy;
    toState(proxy, state);
    const int held = proxy.blockedCount();
    Command balance = command(QString(), CommandType::Balance);
    proxy.SendPostQuery(balance, "u", kBody);
    Command logo = command("l", CommandType::Logos);
    proxy.SendGetQuery(logo, "u");
    QVERIFY(m_fake->calls.isEmpty());
    QCOMPARE(proxy.blockedCount(), held + 2);
}

// Only a request remembered as sent can be moved. The first call takes it from the sent list to
// the held list; the second finds nothing there and adds no duplicate. The code request and an
// unknown id are ignored for the same reason.
void TestRequestResultProxy::moveToBlocked()
{
    RequestResultProxy proxy;
    Command c = command("5", CommandType::Rates);
    proxy.SendPostQuery(c, "u", kBody);
    proxy.moveRequestToBlocked(c);
    proxy.moveRequestToBlocked(c);
    QCOMPARE(proxy.blockedCount(), 1);
    QCOMPARE(proxy.sentCount(), 0);
    Command code = command(QString(), CommandType::DisposableCode);
    proxy.moveRequestToBlocked(code);
    Command unknown = command("6", CommandType::Rates);
    proxy.moveRequestToBlocked(unknown);
    QCOMPARE(proxy.blockedCount(), 1);
}

// Only state 1 refuses, as a code request is then already on its way. States 2 and 3 must allow a
// new one, or an operator with a lost or refused code would be stuck.
void TestRequestResultProxy::gate_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("no code pending") << 0 << true;
    QTest::newRow("code request under way") << 1 << false;
    QTest::newRow("code awaited, operator asks a new one") << 2 << true;
    QTest::newRow("code sent without success yet") << 3 << true;
}

void TestRequestResultProxy::gate()
{
    QFETCH(int, state);
    QFETCH(bool, allowed);
    RequestResultProxy proxy;
    toState(proxy, state);
    QCOMPARE(proxy.sendDisposableCodeRequest(), allowed);
    // Holds for the refused case too: the proxy was in state 1 and stays there.
    QCOMPARE(proxy.state(), 1);
}

void TestRequestResultProxy::releaseOnlyWhileVerifying_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("released");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("3") << 3 << true;
}

void TestRequestResultProxy::releaseOnlyWhileVerifying()
{
    QFETCH(int, state);
    QFETCH(bool, released);
    RequestResultProxy proxy;
    Command first = command("a", CommandType::Rates);
    Command second = command("b", CommandType::Logos);
    // In state 0 new requests pass directly, so the only way to have something held is to move a
    // sent request back.
    if (state == 0) {
        proxy.SendPostQuery(first, "u", kBody);
        proxy.moveRequestToBlocked(first);
        m_fake->calls.clear();
    } else {
        toState(proxy, state);
        proxy.SendPostQuery(first, "u", kBody);
        proxy.SendGetQuery(second, "g");
    }
    // Is 1 in state 0 and 2 in the others. In state 3 the carrier from toState has already left
    // the list, so these are just the two requests added here.
    const int held = proxy.blockedCount();
    proxy.sendBlockedRequests();
    QCOMPARE(proxy.blockedCount(), released ? 0 : held);
    QCOMPARE(proxy.state(), released ? 0 : state);
    if (released) {
        // Both go out in the order they were taken, the POST before the GET, each by its own kind
        // of call.
        QCOMPARE(m_fake->calls.size(), 2);
        QCOMPARE(m_fake->calls.at(0).command.id, QStringLiteral("a"));
        QVERIFY(!m_fake->calls.at(1).isPost);
    } else {
        QVERIFY(m_fake->calls.isEmpty());
    }
}

// Follows a whole successful round. The held list is 1 (refused earlier), g (a GET) and 2; the
// code travels with 1 alone, and the others wait until its success is reported.
void TestRequestResultProxy::codeGoesWithFirstHeldPost()
{
    // Has to exist before the proxy acts, since the test checks both that the code's sending is
    // logged and that the code itself isn't.
    Log::MemoryAppender gate(Log::GateLogger);
    RequestResultProxy proxy;
    Command first = command("1", CommandType::ProviderList);
    proxy.SendPostQuery(first, "u", kBody);
    proxy.moveRequestToBlocked(first);
    QVERIFY(proxy.sendDisposableCodeRequest());
    Command logo = command("g", CommandType::Logos);
    proxy.SendGetQuery(logo, "g");
    Command second = command("2", CommandType::Rates);
    proxy.SendPostQuery(second, "u", kBody);
    proxy.inputDisposableCode();
    m_fake->calls.clear();

    proxy.verifyDisposableCode("918273");
    QCOMPARE(proxy.state(), 3);
    QVERIFY(proxy.isCodeVerifying());
    QCOMPARE(m_fake->calls.size(), 1);
    QCOMPARE(m_fake->calls.first().command.id, QStringLiteral("1"));
    // The inserted piece is a line break and the disposablecode element. Here it lands after the
    // line break that already follows the end tag, which gives two breaks in a row and leaves the
    // client's indentation behind the element.
    QCOMPARE(m_fake->calls.first().body,
             QString(kBody).replace("</signature>\n",
                                    "</signature>\n\n<disposablecode>918273</disposablecode>"));
    QVERIFY(m_fake->calls.first().body.contains(
        "</signature>\n\n<disposablecode>918273</disposablecode>  <client>client3l</client>"));
    // Three were held and one left with the code: 3 - 1 = 2.
    QCOMPARE(proxy.blockedCount(), 2);
    QVERIFY(gate.contains("Send point activation code"));
    QVERIFY(!gate.contains("918273"));

    // Its successful reply: forgotten, then everything held goes out in its order.
    proxy.removeRequest(first);
    proxy.sendBlockedRequests();
    QCOMPARE(m_fake->calls.size(), 3);
    QCOMPARE(m_fake->calls.at(1).command.id, QStringLiteral("g"));
    QCOMPARE(m_fake->calls.at(2).command.id, QStringLiteral("2"));
    // Released requests keep their own body; the code goes into one request only.
    QCOMPARE(m_fake->calls.at(2).body, kBody);
    QCOMPARE(proxy.sentCount(), 2);
    QCOMPARE(proxy.state(), 0);
}

// With no line break after the end tag, the same piece goes directly behind the tag, so only its
// own line break appears before the element.
void TestRequestResultProxy::codeAfterCompactSignature()
{
    RequestResultProxy proxy;
    toState(proxy, 2);
    Command c = command("c", CommandType::Rates);
    proxy.SendPostQuery(c, "u", "<header><signature type=\"md5\">x</signature><client>c</client></header>");
    proxy.verifyDisposableCode("42");
    QCOMPARE(m_fake->calls.size(), 1);
    QCOMPARE(m_fake->calls.first().body,
             QStringLiteral("<header><signature type=\"md5\">x</signature>\n<disposablecode>42"
                            "</disposablecode><client>c</client></header>"));
}

void TestRequestResultProxy::documentWithoutSignatureEndFails_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("self-closed pwd signature")
        << "<?xml version=\"1.0\"?>\n<request>\n <header>\n  <signature type=\"pwd\"/>\n"
           "  <client>client3l</client>\n </header>\n <balance/>\n</request>\n";
    // The search for the end tag is case-sensitive: "</Signature>" doesn't count as
    // "</signature>".
    QTest::newRow("end tag in another case") << "<header><signature>x</Signature></header>";
}

// Without a signature end tag there is no place for the code, so the request must not go out at
// all. The proxy answers it itself, with an empty text, request id 0 and the error flag, in the
// form of a transport reply.
void TestRequestResultProxy::documentWithoutSignatureEndFails()
{
    QFETCH(QString, body);
    Log::MemoryAppender gate(Log::GateLogger);
    RequestResultProxy proxy;
    struct Reply { QString id; QString text; qlonglong requestId; bool hasError; };
    QList<Reply> replies;
    connect(&proxy, &RequestResultProxy::queryReplyRecived, this,
            [&](Command &c, QString text, qlonglong id, bool error) {
                // The id is copied, because the Command arrives by reference and need not outlive
                // the signal.
                replies.append({c.id, text, id, error});
            });
    toState(proxy, 2);
    Command c = command("n", CommandType::Rates);
    proxy.SendPostQuery(c, "u", body);
    proxy.verifyDisposableCode("555111");
    QVERIFY(m_fake->calls.isEmpty());
    QVERIFY(replies.isEmpty());  // the failure comes after the caller has returned
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.first().id, QStringLiteral("n"));
    QCOMPARE(replies.first().text, QString());
    QCOMPARE(replies.first().requestId, 0);
    QCOMPARE(replies.first().hasError, true);
    QVERIFY(gate.contains("has no signature end tag"));
    QVERIFY(!gate.contains("555111"));
    // The reply side reports the failure; a new code may be asked for.
    proxy.requestFailed(c);
    proxy.removeRequest(c);
    QCOMPARE(proxy.state(), 2);
    QVERIFY(proxy.sendDisposableCodeRequest());
}

// While a code request is under way, both removeRequest and requestFailed for it lead from state 1
// to state 2, where a new code may be asked for. The held request stays held throughout.
void TestRequestResultProxy::failedCodeRequestAllowsNewOne()
{
    RequestResultProxy proxy;
    Command held = command("h", CommandType::Rates);
    proxy.SendPostQuery(held, "u", kBody);
    proxy.moveRequestToBlocked(held);
    QVERIFY(proxy.sendDisposableCodeRequest());
    QVERIFY(!proxy.sendDisposableCodeRequest());
    // The code request fails (transfer, unreadable answer, refusal): the reply side forgets it.
    Command code = command(QString(), CommandType::DisposableCode);
    proxy.removeRequest(code);
    QCOMPARE(proxy.state(), 2);
    QVERIFY(proxy.sendDisposableCodeRequest());
    // The explicit report does the same.
    proxy.requestFailed(code);
    QCOMPARE(proxy.state(), 2);
    QVERIFY(proxy.sendDisposableCodeRequest());
    // A successful answer moves on first, so forgetting it afterwards changes nothing.
    proxy.inputDisposableCode();
    proxy.removeRequest(code);
    QCOMPARE(proxy.state(), 2);
    QCOMPARE(proxy.blockedCount(), 1);
}

// A refused carrier must return to the front of the held list. Request 1 leaves with code 111, and
// after moveRequestToBlocked it is again ahead of 2, so it also carries 222.
void TestRequestResultProxy::refusedCodeAllowsNewOneAndKeepsOrder()
{
    RequestResultProxy proxy;
    Command first = command("1", CommandType::Rates);
    proxy.SendPostQuery(first, "u", kBody);
    proxy.moveRequestToBlocked(first);
    QVERIFY(proxy.sendDisposableCodeRequest());
    Command second = command("2", CommandType::Commissions);
    proxy.SendPostQuery(second, "u", kBody);
    proxy.inputDisposableCode();
    proxy.verifyDisposableCode("111");
    // Wrong code: the gateway asks for a code again; the reply side holds the request again
    // and asks for a new code, which must not be refused.
    proxy.moveRequestToBlocked(first);
    QCOMPARE(proxy.state(), 2);
    QVERIFY(proxy.sendDisposableCodeRequest());
    proxy.inputDisposableCode();
    m_fake->calls.clear();
    proxy.verifyDisposableCode("222");
    QCOMPARE(m_fake->calls.size(), 1);
    QCOMPARE(m_fake->calls.first().command.id, QStringLiteral("1"));
    QVERIFY(m_fake->calls.first().body.contains("<disposablecode>222</disposablecode>"));
    // The proxy holds the body as it was before the insertion; otherwise the second attempt would
    // contain both codes.
    QVERIFY(!m_fake->calls.first().body.contains("111"));
    proxy.removeRequest(first);
    proxy.sendBlockedRequests();
    QCOMPARE(m_fake->calls.size(), 2);
    QCOMPARE(m_fake->calls.last().command.id, QStringLiteral("2"));
}

void TestRequestResultProxy::failedCarrierAllowsNewOne()
{
    RequestResultProxy proxy;
    Command carrier = command("c", CommandType::Rates);
    proxy.SendPostQuery(carrier, "u", kBody);
    proxy.moveRequestToBlocked(carrier);
    QVERIFY(proxy.sendDisposableCodeRequest());
    Command later = command("l", CommandType::Logos);
    proxy.SendGetQuery(later, "g");
    proxy.inputDisposableCode();
    proxy.verifyDisposableCode("9");
    // Another request's failure changes nothing.
    Command other = command("x", CommandType::Rates);
    proxy.requestFailed(other);
    QCOMPARE(proxy.state(), 3);
    // The request carrying the code failed in transfer: reported, then forgotten.
    proxy.requestFailed(carrier);
    // The failed carrier is given up, not held again, which leaves only the GET in the list for
    // the next code.
    proxy.removeRequest(carrier);
    QCOMPARE(proxy.state(), 2);
    QVERIFY(proxy.sendDisposableCodeRequest());
    proxy.inputDisposableCode();
    m_fake->calls.clear();
    // No POST is left to carry the new code: the hold ends and the held GET goes out.
    proxy.verifyDisposableCode("10");
    QCOMPARE(proxy.state(), 0);
    QCOMPARE(m_fake->calls.size(), 1);
    QCOMPARE(m_fake->calls.first().command.id, QStringLiteral("l"));
}

// A code with no request to carry it must not leave the proxy in state 3, where no reply would
// ever end the hold. It returns to state 0, and the next request passes directly.
void TestRequestResultProxy::codeWithNothingHeldEndsHold()
{
    RequestResultProxy proxy;
    QVERIFY(proxy.sendDisposableCodeRequest());
    proxy.inputDisposableCode();
    proxy.verifyDisposableCode("1");
    QCOMPARE(proxy.state(), 0);
    Command c = command("after", CommandType::Rates);
    proxy.SendPostQuery(c, "u", kBody);
    QCOMPARE(m_fake->calls.size(), 1);
}

// Held requests aren't merged by id and type. The first copy carries the code and is forgotten on
// its reply; the second goes out on release with its body unchanged.
void TestRequestResultProxy::requestTakenAgainIsHeldTwice()
{
    RequestResultProxy proxy;
    toState(proxy, 2);
    Command c = command("q", CommandType::Rates);
    proxy.SendPostQuery(c, "u", kBody);
    proxy.SendPostQuery(c, "u", kBody);
    QCOMPARE(proxy.blockedCount(), 2);
    proxy.verifyDisposableCode("5");
    proxy.removeRequest(c);
    proxy.sendBlockedRequests();
    QCOMPARE(m_fake->calls.size(), 2);
    QCOMPARE(m_fake->calls.last().body, kBody);
}

// The release isn't tied to the reply of the carrier: in state 3 a call of sendBlockedRequests
// ends the hold even when the success belongs to a request sent before it began.
void TestRequestResultProxy::earlierRequestReleasesHold()
{
    RequestResultProxy proxy;
    Command early = command("early", CommandType::Commissions);
    proxy.SendPostQuery(early, "u", kBody);
    Command refused = command("refused", CommandType::Rates);
    proxy.SendPostQuery(refused, "u", kBody);
    proxy.moveRequestToBlocked(refused);
    QVERIFY(proxy.sendDisposableCodeRequest());
    Command later = command("later", CommandType::ProviderList);
    proxy.SendPostQuery(later, "u", kBody);
    proxy.inputDisposableCode();
    proxy.verifyDisposableCode("77");
    m_fake->calls.clear();
    // The reply side handles the earlier request's success while the code is being checked.
    proxy.removeRequest(early);
    QVERIFY(proxy.isCodeVerifying());
    proxy.sendBlockedRequests();
    QCOMPARE(proxy.state(), 0);
    QCOMPARE(m_fake->calls.size(), 1);
    QCOMPARE(m_fake->calls.first().command.id, QStringLiteral("later"));
    QCOMPARE(proxy.sentCount(), 2);  // the request with the code and the released one
}

// The fake emits the signal in place of a real answer. The spy's arguments are the command, the
// text, the request id and the error flag, at positions 0 to 3.
void TestRequestResultProxy::relaysTransportReplies()
{
    RequestResultProxy proxy;
    QSignalSpy replies(&proxy, &RequestResultProxy::queryReplyRecived);
    Command c = command("r", CommandType::Rates);
    emit m_fake->queryReplyRecived(c, "<response/>", 12, false);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(1).toString(), QStringLiteral("<response/>"));
    QCOMPARE(replies.first().at(2).toLongLong(), 12);
}

void TestRequestResultProxy::noTransportFailsRequests()
{
    // Replaces the fake registered by init with a null pointer, before the proxy is constructed
    // and looks for its transport.
    InstanceHolder::instance()->put(QStringLiteral("httpmanager"), QSharedPointer<QObject>());
    Log::MemoryAppender gate(Log::GateLogger);
    RequestResultProxy proxy;
    QVERIFY(gate.contains("is not registered"));
    QSignalSpy replies(&proxy, &RequestResultProxy::queryReplyRecived);
    Command c = command("z", CommandType::Rates);
    proxy.SendPostQuery(c, "u", kBody);
    // wait succeeds only for a signal emitted while it runs, so this also shows that the failure
    // isn't reported from inside SendPostQuery.
    QVERIFY(replies.wait(1000));
    QCOMPARE(replies.first().at(3).toBool(), true);
}

// The same round over the real HttpManager and a test gateway: refusal, code request, code,
// release. It shows that the gateway accepts a signed document with the code inserted after
// signing.
void TestRequestResultProxy::againstGateway()
{
    TestGateway gateway;
    QVERIFY(gateway.listen());
    GatewayOperator op;
    op.pointId = 3;
    op.login = "anna";
    op.password = "pw1";
    op.passPhrase = "secret";
    gateway.addOperator(op);
    gateway.requireOneTimeCode("anna", "47110815");
    QSharedPointer<HttpManager> http(new HttpManager);
    InstanceHolder::instance()->put(QStringLiteral("httpmanager"), http);
    Log::MemoryAppender gateLog(Log::GateLogger);
    RequestResultProxy proxy;
    QList<QPair<Command, QString>> replies;
    connect(&proxy, &RequestResultProxy::queryReplyRecived, this,
            [&](Command &c, QString text, qlonglong, bool) { replies.append({c, text}); });
    // Takes the total number of replies since the start, not the number of new ones, and gives up
    // after 5 seconds. sendNow is called directly so that the test doesn't depend on when the
    // transport sends by itself.
    auto waitFor = [&](int n) {
        http->sendNow();
        return QTest::qWaitFor([&] { return replies.size() >= n; }, 5000);
    };

    Command rates = command("r1", CommandType::Rates);
    proxy.SendPostQuery(rates, gateway.url(), signedDocument("<rates/>", "Rates"));
    QVERIFY(waitFor(1));
    QVERIFY(replies.last().second.contains("code=\"DisposableCodeRequired\""));
    // The reply side holds it and asks for a code.
    proxy.moveRequestToBlocked(rates);
    QVERIFY(proxy.sendDisposableCodeRequest());
    Command code = command(QString(), CommandType::DisposableCode);
    proxy.SendPostQuery(code, gateway.url(), signedDocument("<disposablecode/>", "Disposablecode"));
    Command balance = command(QString(), CommandType::Balance);
    proxy.SendPostQuery(balance, gateway.url(), signedDocument("<balance/>", "Balance"));
    // The balance request is held, so the second reply can only be the answer to the code request.
    QVERIFY(waitFor(2));
    QVERIFY(replies.last().second.contains("<disposablecode code=\"Success\"/>"));
    proxy.inputDisposableCode();
    proxy.removeRequest(code);
    // These are rates, moved back after its refusal, and balance, taken while the code was
    // pending.
    QCOMPARE(proxy.blockedCount(), 2);

    proxy.verifyDisposableCode("47110815");
    QVERIFY(waitFor(3));
    QCOMPARE(replies.last().first.id, QStringLiteral("r1"));
    QVERIFY(replies.last().second.contains("code=\"Success\""));
    QVERIFY(replies.last().second.contains("<rates>"));
    QVERIFY(!gateway.needsOneTimeCode("anna"));
    proxy.removeRequest(rates);
    QVERIFY(proxy.isCodeVerifying());
    proxy.sendBlockedRequests();
    QVERIFY(waitFor(4));
    QCOMPARE(replies.last().first.type, CommandType::Balance);
    QVERIFY(replies.last().second.contains("<balance "));
    // The gateway saw rates twice, once refused and once with the code; the release didn't send it
    // a third time.
    QCOMPARE(gateway.count("rates"), 2);
    QVERIFY(!gateLog.messages().join('\n').contains("47110815"));
}

// Supplies main with an application object, whose event loop the delayed sends and failures need.
// The moc file is included below because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestRequestResultProxy)
#include "tst_requestresultproxy.moc"
