// Self-test of the loopback test gateway: it must accept what a correct client sends and catch
// what a faulty one sends, or the tests built on it prove nothing. Documents here are written by
// hand, not by the client's protocol library.
#include "gatewaycrypto.h"
#include "gatewayrequest.h"
#include "testgateway.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <algorithm>

namespace {

// Lower case and without braces, the form the schema accepts. The signed text ends with the guid,
// so a digest made with this one fits only documents that carry it.
const QString kGuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

QString envelope(const QString &header, const QString &command, const QString &guid = kGuid)
{
    // The three-string arg() fills the markers in one pass, so a percent sign inside the header or
    // command is not taken for a marker.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<request xmlns=\"http://gate.example/Request.xsd\" guid=\"%1\">\n"
                          " <header>\n%2 </header>\n %3\n</request>\n")
        .arg(guid, header, command);
}

QString header(const QString &login, const QString &password, const QString &type,
               const QString &signature, int point = 7, const QString &code = QString())
{
    // arg(point) uses up %1, and the call after it fills %2 to %5 in one pass. The order point,
    // login, password, signature, client is part of the schema; schemaFaults has a row with login
    // first that must be refused.
    QString h = QStringLiteral("  <point serial=\"KEY\">%1</point>\n  <login>%2</login>\n"
                               "  <password>%3</password>\n  <signature type=\"%4\">%5</signature>\n")
                    .arg(point)
                    .arg(login, password, type, signature);
    // Tests for null, not for empty: the default argument leaves the element out, while an empty
    // but non-null code would still be written.
    if (!code.isNull())
        h += QStringLiteral("\n<disposablecode>%1</disposablecode>").arg(code);
    return h + QStringLiteral("  <client timezone=\"Europe/Moscow\">client3l</client>\n");
}

// The md5 signature as the test computes it on its own: Windows-1251 bytes, lower-case hex.
QString md5Of(const QString &text)
{
    // The code page decides the digest: a Cyrillic letter is one byte in Windows-1251 and two in
    // UTF-8, so hashing UTF-8 would give another value for the pass phrase.
    return QString::fromLatin1(
        QCryptographicHash::hash(QTextCodec::codecForName("Windows-1251")->fromUnicode(text),
                                 QCryptographicHash::Md5)
            .toHex());
}

// Tests derive other documents from this text by replacing parts such as 98.50 or the account
// number. Each of these must stay unique in it, because replace() changes every occurrence.
const QString kCheck = QStringLiteral(
    "<check timeout=\"15000\"><payment id=\"17\" provider=\"101\" amount=\"98.50\" "
    "user_amount=\"100.00\"><receipt date=\"2024-03-05T14:07:09\"/>"
    "<field name=\"account\">9001234567</field><field name=\"note\">Привет</field>"
    "</payment></check>");
// What must be signed for kCheck: command name, id 17, provider 101, both amounts, receipt date,
// then each field's name and value. The timeout is not part of it. Change the two constants
// together.
const QString kCheckShare = QStringLiteral(
    "Check17101" "98.50" "100.00" "2024-03-05T14:07:09" "account9001234567" "noteПривет");

} // namespace

// The tests share one gateway and run in the order of their declaration, so what one leaves behind
// is seen by the next. Tests that script results, outcomes or fault shares reset them at the end,
// and those that count payments clear the ledger at the start.
class TestTestGateway : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void md5KnownVector();
    void passwordDigestKnownVectors();
    void signedShares_data();
    void signedShares();
    void schemaFaults_data();
    void schemaFaults();
    void verdicts_data();
    void verdicts();
    void capiAgainstCommandLineOpenSsl();
    void carriageReturnMustBeEscaped();
    void oneTimeCode();
    void ledgerFlow();
    void scriptedRequestResults();
    void batchAnswersEachPayment();
    void faultShareIsRepeatable();
    void faults_data();
    void faults();

private:
    struct Answer
    {
        // Stays false when the wait ran out before the reply was complete; error is then still
        // NoError, so a timeout shows here and not there.
        bool finished = false;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
    };
    Answer post(const QString &body, int waitMs = 5000, const QByteArray &verb = "POST");
    static QString resultCode(const QByteArray &reply);

    TestGateway m_gateway;
    TestKeyPair m_keys;
    QNetworkAccessManager m_net;
};

void TestTestGateway::initTestCase()
{
    m_keys = GatewayCrypto::generateKeyPair(1024);
    QVERIFY(m_keys.isValid());
    QVERIFY(m_gateway.listen());
    GatewayOperator md5;
    md5.pointId = 7;
    md5.login = "anna";
    md5.password = "pw1";
    md5.signType = "md5";
    md5.passPhrase = "секрет";
    m_gateway.addOperator(md5);
    // boris is a copy of anna with the same point and password, so documents from the two differ
    // just in login and signature mode. The copied pass phrase is cleared because capi verifies
    // with the public key.
    GatewayOperator capi = md5;
    capi.login = "boris";
    capi.signType = "capi";
    capi.passPhrase.clear();
    capi.publicKeyPem = m_keys.publicPem;
    m_gateway.addOperator(capi);
}

// Sends one document and waits in a local event loop until the reply finishes or waitMs runs out.
// It doesn't fail by itself; the caller judges the Answer.
TestTestGateway::Answer TestTestGateway::post(const QString &body, int waitMs, const QByteArray &verb)
{
    QNetworkRequest request(QUrl(m_gateway.url()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
    QNetworkReply *reply = m_net.sendCustomRequest(request, verb, body.toUtf8());
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    // The state is read before abort() below, since aborting finishes the reply and sets a cancel
    // error. Read later, an unanswered request would look like a finished one with a network
    // error.
    a.finished = reply->isFinished();
    a.error = reply->error();
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    if (!a.finished)
        reply->abort();
    reply->deleteLater();
    return a;
}

QString TestTestGateway::resultCode(const QByteArray &reply)
{
    QDomDocument doc;
    // Keeps text that is no XML apart from a reply that parses but has no result code, which gives
    // an empty string.
    if (!doc.setContent(reply))
        return QStringLiteral("<unreadable>");
    return doc.documentElement().firstChildElement("result").attribute("code");
}

void TestTestGateway::md5KnownVector()
{
    // printf 'Баланс1234секрет' | iconv -t cp1251 | md5sum
    QCOMPARE(GatewayCrypto::md5Signature(QStringLiteral("Баланс1234"), QStringLiteral("секрет")),
             QStringLiteral("91866bd196a9c4cfc207fbcc81ad8232"));
}

void TestTestGateway::passwordDigestKnownVectors()
{
    // printf '%s' <password> | iconv -t cp1251 | openssl sha1 -binary | base64
    QCOMPARE(GatewayCrypto::passwordDigest(QStringLiteral("abc")), QStringLiteral("qZs+LnfWnPs2YfGwvWKTgQeC5O4="));
    // Cyrillic input pins the code page: the digest of abc would be the same in UTF-8, this one
    // would not.
    QCOMPARE(GatewayCrypto::passwordDigest(QStringLiteral("пароль")), QStringLiteral("7aisMYEreT8OQYmqaBpvcNjd0mx="));
}

// Each row pairs a command with the text that must be signed for it, written out by hand. The
// parts are joined without separators, so payment 3 with server id 44 gives Status344, and an
// async pay changes the leading word from Pay to AsyncPay.
void TestTestGateway::signedShares_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("share");
    QTest::newRow("balance") << "<balance/>" << "Balance";
    QTest::newRow("max id") << "<getMaxId/>" << "GetMaxId";
    QTest::newRow("code request") << "<disposablecode/>" << "Disposablecode";
    QTest::newRow("provider list") << "<provlist logos=\"big\"/>" << "Provlistbig";
    QTest::newRow("provider list, no logos") << "<provlist logos=\"\"/>" << "Provlist";
    QTest::newRow("vouchers") << "<vouchers provider=\"55\"/>" << "Vouchers55";
    QTest::newRow("check") << kCheck << kCheckShare;
    QTest::newRow("async pay") << "<pay async=\"true\"><payment id=\"17\" pt_id=\"900\"/></pay>"
                               << "AsyncPay17900";
    QTest::newRow("status") << "<status><payment id=\"3\" pt_id=\"44\"/></status>" << "Status344";
    // The document has the check first, the share has the cash-in first: 2, q, 2.00, 2.00, receipt
    // number N and field name a, then 1, p, 1.00, 1.50, then 3 and 30. A field with an empty value
    // still adds its name.
    QTest::newRow("batch signs cash-ins before checks")
        << "<batch><check><payment id=\"1\" provider=\"p\" amount=\"1.00\" user_amount=\"1.50\">"
           "<receipt/></payment></check><cashin><payment id=\"2\" provider=\"q\" amount=\"2.00\" "
           "user_amount=\"2.00\"><receipt number=\"N\"/><field name=\"a\"></field></payment></cashin>"
           "<status><payment id=\"3\" pt_id=\"30\"/></status></batch>"
        << "Batch" "2q2.002.00Na" "1p1.001.50" "330";
    QTest::newRow("identification")
        << "<identification><person><field name=\"doc\">X1</field></person></identification>"
        << "IdentificationdocX1";
    // Field a holds two spaces that must not be trimmed, and field b starts with one and ends with
    // an escaped character. The share takes the decoded text, so &lt; counts as a single < there.
    QTest::newRow("white-space-only value kept")
        << "<identification><person><field name=\"a\">  </field><field name=\"b\"> x&lt;</field>"
           "</person></identification>"
        << "Identificationa  b x<";
}

void TestTestGateway::signedShares()
{
    QFETCH(QString, command);
    QFETCH(QString, share);
    // The signature is just x, yet the document parses: parse() judges structure and builds the
    // share, and leaves the signature to the gateway. That lets these rows do without digests.
    const GatewayRequest req = GatewayRequest::parse(
        "POST", envelope(header("anna", "pw1", "md5", "x"), command).toUtf8());
    QVERIFY2(req.isOk(), qPrintable(req.problemText));
    QCOMPARE(req.commandShare, share);
    QCOMPARE(req.signedText(), share + kGuid);
    QCOMPARE(req.login, QStringLiteral("anna"));
    QCOMPARE(req.timeZone, QStringLiteral("Europe/Moscow"));
}

void TestTestGateway::schemaFaults_data()
{
    QTest::addColumn<QString>("document");
    // signedShares parses this very header without a problem, so a row built on it is refused for
    // its guid or its command.
    const QString h = header("anna", "pw1", "md5", "x");
    QTest::newRow("upper-case guid") << envelope(h, "<balance/>", kGuid.toUpper());
    QTest::newRow("braced guid") << envelope(h, "<balance/>", "{" + kGuid + "}");
    QTest::newRow("two commands") << envelope(h, "<balance/><init/>");
    QTest::newRow("no command") << envelope(h, QString());
    QTest::newRow("header out of order")
        << envelope("<login>anna</login><point serial=\"k\">7</point><password>pw1</password>"
                    "<signature type=\"md5\">x</signature><client>client3l</client>",
                    "<balance/>");
    QTest::newRow("self-closed signature is fine, missing type is not")
        << envelope("<point serial=\"k\">7</point><login>anna</login><password>pw1</password>"
                    "<signature/><client>client3l</client>", "<balance/>");
    // kCheck is constant and replace() edits in place, hence the copy. The change from 98.50 to
    // 98.5 touches the amount alone; user_amount stays 100.00.
    QTest::newRow("amount with one decimal")
        << envelope(h, QString(kCheck).replace("98.50", "98.5"));
    // Puts async beside timeout in the same element. Each is accepted alone, in the async pay and
    // the check of signedShares, so the refusal comes from the pair.
    QTest::newRow("check with async and timeout")
        << envelope(h, QString(kCheck).replace("timeout=\"15000\"", "async=\"true\" timeout=\"1\""));
    QTest::newRow("check without receipt")
        << envelope(h, "<check timeout=\"1\"><payment id=\"1\" provider=\"p\" amount=\"1.00\" "
                       "user_amount=\"1.00\"/></check>");
    // Status stands before pay here. The order matters inside a batch too, and check, cashin,
    // status is a sequence that signedShares accepts.
    QTest::newRow("batch groups out of order")
        << envelope(h, "<batch><status><payment id=\"3\" pt_id=\"30\"/></status>"
                       "<pay><payment id=\"4\" pt_id=\"40\"/></pay></batch>");
    QTest::newRow("unknown command") << envelope(h, "<transfer/>");
    QTest::newRow("receipt date not ISO")
        << envelope(h, QString(kCheck).replace("2024-03-05T14:07:09", "05.03.2024 14:07:09"));
}

void TestTestGateway::schemaFaults()
{
    QFETCH(QString, document);
    const GatewayRequest req = GatewayRequest::parse("POST", document.toUtf8());
    // Compared as int, which QCOMPARE can print on failure. The documents are all well-formed XML,
    // so the expected problem is the schema one and not a parse error.
    QCOMPARE(int(req.problem), int(GatewayRequest::Problem::SchemaError));
}

// Starts from one correct signature per mode and changes a single thing per row, so that the
// expected code can be traced to that change. The md5 text is share, guid and pass phrase in this
// order; capi signs share and guid alone.
void TestTestGateway::verdicts_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("code");
    const QString share = QStringLiteral("Balance") + kGuid;
    const QString md5 = md5Of(share + QStringLiteral("секрет"));
    const QString capi = GatewayCrypto::signCapi(share, m_keys.privatePem);
    // With an empty signature the capi rows that expect EdsError would still pass and prove
    // nothing, so the set stops here.
    QVERIFY(!capi.isEmpty());
    QTest::newRow("md5 correct") << envelope(header("anna", "pw1", "md5", md5), "<balance/>")
                                 << "Success";
    // The mode name is matched without regard to case, unlike the digest itself, whose upper-case
    // form is refused further down.
    QTest::newRow("md5, mode in capitals") << envelope(header("anna", "pw1", "MD5", md5), "<balance/>")
                                           << "Success";
    QTest::newRow("md5 over another command")
        << envelope(header("anna", "pw1", "md5", md5), "<init/>") << "EdsError";
    QTest::newRow("md5 without the pass phrase")
        << envelope(header("anna", "pw1", "md5", md5Of(share)), "<balance/>") << "EdsError";
    QTest::newRow("md5 upper-case hex")
        << envelope(header("anna", "pw1", "md5", md5.toUpper()), "<balance/>") << "EdsError";
    QTest::newRow("md5 check correct")
        << envelope(header("anna", "pw1", "md5", md5Of(kCheckShare + kGuid + "секрет")), kCheck)
        << "Success";
    // The digest covers 98.50 while the document says 99.50. The gateway rebuilds the share from
    // what it received, gets another text and so another digest.
    QTest::newRow("md5 check, amount tampered")
        << envelope(header("anna", "pw1", "md5", md5Of(kCheckShare + kGuid + "секрет")),
                    QString(kCheck).replace("98.50", "99.50"))
        << "EdsError";
    QTest::newRow("md5 check, field tampered")
        << envelope(header("anna", "pw1", "md5", md5Of(kCheckShare + kGuid + "секрет")),
                    QString(kCheck).replace("9001234567", "9001234568"))
        << "EdsError";
    QTest::newRow("capi correct") << envelope(header("boris", "pw1", "capi", capi), "<balance/>")
                                  << "Success";
    // This guid differs from kGuid in its first digit, which is enough because the guid belongs to
    // the signed text.
    QTest::newRow("capi over another guid")
        << envelope(header("boris", "pw1", "capi", capi), "<balance/>",
                    "1f8fad5b-d9cb-469f-a165-70867728950e")
        << "EdsError";
    QTest::newRow("capi empty") << envelope(header("boris", "pw1", "capi", ""), "<balance/>")
                                << "EdsError";
    QTest::newRow("capi bytes not reversed")
        << envelope(header("boris", "pw1", "capi", [&] {
                        // A capi signature travels as base64 of the RSA bytes in reverse order.
                        // This undoes the reversal on the decoded bytes, not on the base64 text,
                        // and gives the order that OpenSSL writes, which the gateway must refuse.
                        QByteArray raw = QByteArray::fromBase64(capi.toLatin1());
                        std::reverse(raw.begin(), raw.end());
                        return QString::fromLatin1(raw.toBase64());
                    }()),
                    "<balance/>")
        << "EdsError";
    // The digest is anna's and would not fit boris either, so the answer SignTypeError also shows
    // that the mode is judged before the signature.
    QTest::newRow("mode differs from the operator's")
        << envelope(header("boris", "pw1", "md5", md5), "<balance/>") << "SignTypeError";
    // The signature is right for anna here and in the next row, so the refusal rests on the
    // password or the point alone.
    QTest::newRow("wrong password") << envelope(header("anna", "pw2", "md5", md5), "<balance/>")
                                    << "AuthError";
    QTest::newRow("wrong point") << envelope(header("anna", "pw1", "md5", md5, 8), "<balance/>")
                                 << "AuthError";
    QTest::newRow("unknown login") << envelope(header("nobody", "pw1", "md5", md5), "<balance/>")
                                   << "AuthError";
    QTest::newRow("not XML") << "<request" << "XmlParseError";
}

void TestTestGateway::verdicts()
{
    QFETCH(QString, document);
    QFETCH(QString, code);
    const Answer a = post(document);
    QVERIFY(a.finished);
    // A refusal is an ordinary reply on the HTTP level: the code travels in the body, and a
    // network error would be wrong even for EdsError or XmlParseError.
    QCOMPARE(a.error, QNetworkReply::NoError);
    QCOMPARE(resultCode(a.body), code);
}

// Checks the capi code against an independent tool in both directions: a signature made by openssl
// must verify, and the one made here must equal it. Signing and verifying with GatewayCrypto alone
// could agree on a common mistake.
void TestTestGateway::capiAgainstCommandLineOpenSsl()
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        QSKIP("no openssl command");
    QTemporaryDir dir;
    QFile key(dir.filePath("key.pem"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(m_keys.privatePem);
    // Closing flushes the key to disk; openssl opens the file by name in the next steps.
    key.close();
    // Cyrillic letters make the code page count: the bytes given to openssl have to be the same
    // Windows-1251 bytes that signCapi uses.
    const QString share = QStringLiteral("Провлист") + kGuid;
    QProcess proc;
    proc.start(openssl, {"dgst", "-md5", "-sign", key.fileName()});
    QVERIFY(proc.waitForStarted());
    proc.write(GatewayCrypto::cp1251(share));
    // openssl was given no input file, so it reads standard input until its end. Without this
    // close it would keep waiting and waitForFinished would time out.
    proc.closeWriteChannel();
    QVERIFY(proc.waitForFinished());
    QByteArray signature = proc.readAllStandardOutput();
    // A 1024-bit key gives 1024 / 8 = 128 bytes. An openssl error would leave the output empty and
    // show up here.
    QCOMPARE(signature.size(), 128);
    std::reverse(signature.begin(), signature.end());
    QVERIFY(GatewayCrypto::verifyCapi(share, QString::fromLatin1(signature.toBase64()),
                                      m_keys.publicPem));
    // The RSA padding used by dgst -sign has no random part, so one key and one text give one
    // signature and the strings can be compared directly.
    QCOMPARE(GatewayCrypto::signCapi(share, m_keys.privatePem),
             QString::fromLatin1(signature.toBase64()));
}

void TestTestGateway::carriageReturnMustBeEscaped()
{
    // A raw carriage return is read back as a line feed, so the gateway signs another text.
    const QString share = QStringLiteral("IdentificationnoteA\rB") + kGuid;
    // The digest covers A, carriage return, B. Both documents below carry it, and they differ only
    // in how they write that character.
    const QString md5 = md5Of(share + QStringLiteral("секрет"));
    const QString raw = "<identification><person><field name=\"note\">A\rB</field></person></identification>";
    // A character reference is not subject to the parser's line-end rule, so &#13; arrives as a
    // real carriage return and the share matches the digest.
    const QString escaped = QString(raw).replace("\r", "&#13;");
    QCOMPARE(resultCode(post(envelope(header("anna", "pw1", "md5", md5), raw)).body),
             QStringLiteral("EdsError"));
    QCOMPARE(resultCode(post(envelope(header("anna", "pw1", "md5", md5), escaped)).body),
             QStringLiteral("Success"));
}

// Walks through the life of a code: required, asked for, given wrongly, given rightly and no
// longer needed. The steps build on each other, and the last ones leave anna without a
// requirement, as the later tests need her.
void TestTestGateway::oneTimeCode()
{
    m_gateway.requireOneTimeCode("anna", "4711");
    // One digest serves the requests with and without a code, because the disposablecode element
    // in the header is not part of the signed text.
    const QString balanceMd5 = md5Of("Balance" + kGuid + "секрет");
    const QString codeMd5 = md5Of("Disposablecode" + kGuid + "секрет");
    QCOMPARE(resultCode(post(envelope(header("anna", "pw1", "md5", balanceMd5), "<balance/>")).body),
             QStringLiteral("DisposableCodeRequired"));
    // The request for a code has to pass while a code is still required, or the client could never
    // get one.
    const Answer code = post(envelope(header("anna", "pw1", "md5", codeMd5), "<disposablecode/>"));
    QCOMPARE(resultCode(code.body), QStringLiteral("Success"));
    QVERIFY(code.body.contains("<disposablecode code=\"Success\"/>"));
    QCOMPARE(resultCode(post(envelope(header("anna", "pw1", "md5", balanceMd5, 7, "0000"),
                                      "<balance/>")).body),
             QStringLiteral("DisposableCodeRequired"));
    // A wrong code doesn't use up the requirement; the right one below does, after which a request
    // without any code succeeds.
    QVERIFY(m_gateway.needsOneTimeCode("anna"));
    QCOMPARE(resultCode(post(envelope(header("anna", "pw1", "md5", balanceMd5, 7, "4711"),
                                      "<balance/>")).body),
             QStringLiteral("Success"));
    QVERIFY(!m_gateway.needsOneTimeCode("anna"));
    QCOMPARE(resultCode(post(envelope(header("anna", "pw1", "md5", balanceMd5), "<balance/>")).body),
             QStringLiteral("Success"));
}

void TestTestGateway::ledgerFlow()
{
    // verdicts already had kCheck accepted, and the first pay below expects that payment 17 is
    // unknown.
    m_gateway.ledger().clear();
    auto send = [&](const QString &command, const QString &share) {
        // Each request gets its own guid and therefore its own digest. The braces that toString()
        // adds by default would break the schema.
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString md5 = md5Of(share + guid + "секрет");
        const Answer a = post(envelope(header("anna", "pw1", "md5", md5), command, guid));
        QDomDocument doc;
        doc.setContent(a.body);
        return doc.documentElement().firstChildElement("payment");
    };
    const QString pay = QStringLiteral("<pay timeout=\"15000\"><payment id=\"17\" pt_id=\"%1\"/></pay>");
    // No check was sent yet, so the payment is not found. The request as such is well signed; the
    // code is read from the result inside the payment element.
    QDomElement p = send(pay.arg(900001), "Pay17900001");
    QCOMPARE(p.firstChildElement("result").attribute("code"), QStringLiteral("PaymentNotFound"));

    p = send(kCheck, kCheckShare);
    QCOMPARE(p.firstChildElement("result").attribute("code"), QStringLiteral("Success"));
    QCOMPARE(p.firstChildElement("state").attribute("code"), QStringLiteral("PsChecked"));
    QCOMPARE(p.firstChildElement("state").attribute("type"), QStringLiteral("Intermediate"));
    // The server assigns this id, so the test takes it from the answer and uses it both in the
    // later documents and in their shares.
    const QString serverId = p.firstChildElement("pt_id").text();

    p = send(pay.arg(serverId), "Pay17" + serverId);
    QCOMPARE(p.firstChildElement("state").attribute("code"), QStringLiteral("PsOk"));
    QCOMPARE(p.firstChildElement("state").attribute("type"), QStringLiteral("Final"));
    p = send(pay.arg(serverId), "Pay17" + serverId);  // a resend pays nothing a second time
    QCOMPARE(p.firstChildElement("state").attribute("code"), QStringLiteral("PsOk"));
    p = send(QStringLiteral("<status><payment id=\"17\" pt_id=\"%1\"/></status>").arg(serverId),
             "Status17" + serverId);
    QCOMPARE(p.firstChildElement("state").attribute("code"), QStringLiteral("PsOk"));

    const LedgerEntry entry = m_gateway.ledger().entry(17);
    QCOMPARE(entry.timesPaid, 1);
    // Three pays were sent, but the first came before the entry existed and is not counted. The
    // other two count as requests, of which one paid.
    QCOMPARE(entry.payRequests, 2);
    QCOMPARE(entry.logins, QStringList{"anna"});
    QCOMPARE(m_gateway.ledger().paidTwice(), 0);

    // The same check sent again with another amount is noted as a conflict.
    send(QString(kCheck).replace("98.50", "97.50"), QString(kCheckShare).replace("98.50", "97.50"));
    // Amount and share were changed alike, so the signature holds and the request reaches the
    // ledger. The entry is fetched again because the earlier one is a snapshot.
    QCOMPARE(m_gateway.ledger().entry(17).conflicts, 1);
}

void TestTestGateway::scriptedRequestResults()
{
    const QString md5 = md5Of("Balance" + kGuid + "секрет");
    const QString doc = envelope(header("anna", "pw1", "md5", md5), "<balance/>");
    // The last argument limits the script to two answers: the next two posts get InternalError and
    // the third goes through. The same document with the same guid can be sent repeatedly.
    m_gateway.setRequestResult("balance", RequestResultCode::InternalError, false, "busy", 2);
    QCOMPARE(resultCode(post(doc).body), QStringLiteral("InternalError"));
    QVERIFY(post(doc).body.contains(">busy</result>"));
    QCOMPARE(resultCode(post(doc).body), QStringLiteral("Success"));
    // Set for the login rather than the command. It has no count, so it is taken back by
    // clearRequestResults() before the final post.
    m_gateway.setOperatorResult("anna", RequestResultCode::UserLock, true);
    QCOMPARE(resultCode(post(doc).body), QStringLiteral("UserLock"));
    m_gateway.clearRequestResults();
    QCOMPARE(resultCode(post(doc).body), QStringLiteral("Success"));
}

// Mixes payments that succeed, are refused and are unknown in one batch, and checks that each gets
// its own answer while the request as a whole is a Success.
void TestTestGateway::batchAnswersEachPayment()
{
    m_gateway.ledger().clear();
    PaymentOutcome refused;
    refused.result = PaymentResultCode::ProviderNotActive;
    refused.fatal = true;
    // Bound to command and id: cash-in 22 is refused while its neighbour 21 in the same group is
    // paid.
    m_gateway.setPaymentOutcome("cashin", 22, refused);
    const auto info = [](int id) {
        return QStringLiteral("<payment id=\"%1\" provider=\"p\" amount=\"1.00\" user_amount=\"1.00\">"
                              "<receipt/></payment>").arg(id);
    };
    const QString batch = "<batch><check>" + info(20) + "</check><cashin>" + info(21) + info(22)
                          + "</cashin><status><payment id=\"99\" pt_id=\"1\"/></status></batch>";
    // Cash-ins 21 and 22 come first although the document starts with check 20. The tail 991 is
    // payment 99 with server id 1.
    const QString share = QStringLiteral("Batch" "21p1.001.00" "22p1.001.00" "20p1.001.00" "991");
    const Answer a = post(envelope(header("anna", "pw1", "md5", md5Of(share + kGuid + "секрет")), batch));
    QCOMPARE(resultCode(a.body), QStringLiteral("Success"));
    QDomDocument doc;
    QVERIFY(doc.setContent(a.body));
    const QDomElement b = doc.documentElement().firstChildElement("batch");
    QStringList groups;
    for (QDomElement g = b.firstChildElement(); !g.isNull(); g = g.nextSiblingElement())
        groups << g.tagName() + ":" + QString::number(g.elementsByTagName("payment").count());
    // The answer keeps the document's group order, not the signing order, with one payment element
    // per payment sent.
    QCOMPARE(groups, (QStringList{"check:1", "cashin:2", "status:1"}));
    const auto stateOf = [&](const QString &group, int index) {
        const QDomElement p = b.firstChildElement(group).elementsByTagName("payment").at(index).toElement();
        return p.firstChildElement("result").attribute("code") + "/"
               + p.firstChildElement("state").attribute("code");
    };
    QCOMPARE(stateOf("check", 0), QStringLiteral("Success/PsChecked"));
    QCOMPARE(stateOf("cashin", 0), QStringLiteral("Success/PsOk"));
    QCOMPARE(stateOf("cashin", 1), QStringLiteral("ProviderNotActive/PsCheckError"));
    // Asking for the status of an unknown payment answers PsNone and must not create an entry,
    // which the contains(99) test below confirms.
    QCOMPARE(stateOf("status", 0), QStringLiteral("PaymentNotFound/PsNone"));
    QCOMPARE(m_gateway.ledger().entry(21).timesPaid, 1);
    QCOMPARE(m_gateway.ledger().entry(22).timesPaid, 0);
    QVERIFY(!m_gateway.ledger().contains(99));
    m_gateway.clearPaymentOutcomes();
}

void TestTestGateway::faultShareIsRepeatable()
{
    // Setting the fault share again with the same arguments must restart the sequence; the second
    // run would otherwise continue where the first stopped and differ.
    const auto run = [this] {
        QList<GatewayFault> seen;
        m_gateway.setFaultShare({GatewayFault::MalformedXml, GatewayFault::TruncatedXml}, 50, 7);
        const QString md5 = md5Of("Balance" + kGuid + "секрет");
        for (int i = 0; i < 12; ++i) {
            post(envelope(header("anna", "pw1", "md5", md5), "<balance/>"));
            // The fault is taken from the gateway's log, not from the reply, because both kinds
            // give a body that can't be read and would look alike.
            seen << m_gateway.exchanges().last().fault;
        }
        m_gateway.setFaultShare({}, 0);
        return seen;
    };
    const QList<GatewayFault> first = run();
    QCOMPARE(run(), first);
    const int faulty = int(std::count_if(first.cbegin(), first.cend(),
                                         [](GatewayFault f) { return f != GatewayFault::None; }));
    // With no faults at all, or nothing but faults, the two runs would be equal whatever the
    // sequence. Of the 12 requests, 1 to 11 have to be faulty.
    QVERIFY(faulty > 0 && faulty < first.size());
}

// Says for each fault how it looks to the client. A held reply never finishes, a dropped
// connection and status 500 are network errors, and damaged XML arrives without one, so just its
// content gives it away.
void TestTestGateway::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("networkError");
    QTest::addColumn<bool>("readable");
    QTest::newRow("delay") << int(GatewayFault::Delay) << true << false << true;
    QTest::newRow("never") << int(GatewayFault::NeverAnswer) << false << false << false;
    QTest::newRow("drop") << int(GatewayFault::DropMidReply) << true << true << false;
    QTest::newRow("500") << int(GatewayFault::Http500) << true << true << false;
    QTest::newRow("malformed") << int(GatewayFault::MalformedXml) << true << false << false;
    QTest::newRow("truncated") << int(GatewayFault::TruncatedXml) << true << false << false;
}

void TestTestGateway::faults()
{
    QFETCH(int, fault);
    QFETCH(bool, finished);
    QFETCH(bool, networkError);
    QFETCH(bool, readable);
    // The 300 ms fit well into the 1500 ms wait below, so a delayed reply still finishes. The
    // lower bound checked later is 250 ms, which leaves room for timer inaccuracy.
    m_gateway.setDelay(300);
    m_gateway.injectFault(GatewayFault(fault));
    // A fresh connection: the network stack sends a request again when a reused one closes, and the
    // second try would hide the fault.
    m_net.clearConnectionCache();
    const QString md5 = md5Of("Balance" + kGuid + "секрет");
    QElapsedTimer clock;
    clock.start();
    const Answer a = post(envelope(header("anna", "pw1", "md5", md5), "<balance/>"), 1500);
    // finished comes first: an unanswered request has no error and an empty body, which resultCode
    // reports as unreadable.
    QCOMPARE(a.finished, finished);
    QCOMPARE(a.error != QNetworkReply::NoError, networkError);
    QCOMPARE(resultCode(a.body) == QLatin1String("Success"), readable);
    if (GatewayFault(fault) == GatewayFault::Delay)
        QVERIFY(clock.elapsed() >= 250);
    // Confirms that the injected fault was spent on this very request, so the effects seen above
    // belong to it.
    QCOMPARE(m_gateway.exchanges().last().fault, GatewayFault(fault));
    m_gateway.releaseHeld();
}

QTEST_MAIN(TestTestGateway)
#include "tst_testgateway.moc"
