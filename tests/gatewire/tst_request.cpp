// The signed request document: envelope, header, guid, the three signature modes, and that
// what the gateway parses is exactly what was signed.
#include "authinfo.h"
#include "balancecommand.h"
#include "checkcommand.h"
#include "findpersoncommand.h"
#include "request.h"
#include "rsatestkey.h"
#include "testsetting.h"
#include "utillity.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtTest>

namespace {

// Encodes text the way the signature code is expected to: in Windows-1251 a Cyrillic letter takes
// one byte, in UTF-8 two, so a digest or signature over the wrong encoding cannot match.
QByteArray cp1251(const QString &text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

// Gives 32 lower-case hex digits. The signature text is compared with this as a string, so a
// request that wrote upper-case digits would fail the tests too.
QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(cp1251(text), QCryptographicHash::Md5).toHex());
}

// Only signType varies between callers. keyData stays unset, so a test of the key-based mode has
// to fill it in, or it exercises the path without a key. Fixed timeZone and serial keep the header
// checks independent of the machine.
AuthInfo credentials(const QString &mode)
{
    AuthInfo auth;
    auth.pointId = 4711;
    auth.userId = 3;
    auth.login = QStringLiteral("cashier");
    // Contains the characters XML reserves, so the header is only well-formed if the writer
    // escapes them; envelopeAndHeader expects the same text back after parsing.
    auth.password = QStringLiteral("pa<ss>&");
    auth.signType = mode;
    // Non-ASCII, so that the digest depends on the encoding of the pass phrase and not only on
    // that of the command share.
    auth.passPhrase = QStringLiteral("тайное слово");
    auth.timeZone = QStringLiteral("Europe/Moscow");
    auth.serial = QStringLiteral("MK-1");
    return auth;
}

// A parse error is only logged, and the caller gets an empty document. Lookups on it return null
// elements and empty strings, so the failure surfaces in the caller's comparisons. Namespace
// processing is off, which leaves xmlns visible as an ordinary attribute.
QDomDocument parsed(const QString &text)
{
    QDomDocument doc;
    QString error;
    if (!doc.setContent(text, false, &error))
        qWarning() << "request does not parse:" << error;
    return doc;
}

// Lists direct child elements in document order and skips text and comments, so one comparison
// checks presence, order and the absence of extra elements.
QStringList childNames(const QDomElement &parent)
{
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

// The share of a check command as the gateway rebuilds it from the parsed document.
QString checkShareFromDocument(const QDomDocument &doc)
{
    // Missing elements come back as null elements whose attributes read as empty strings. A gap in
    // the document therefore shortens the share and fails the comparison instead of crashing here.
    const QDomElement root = doc.documentElement();
    const QDomElement payment = root.firstChildElement(QStringLiteral("check")).firstChildElement(QStringLiteral("payment"));
    const QDomElement receipt = payment.firstChildElement(QStringLiteral("receipt"));
    // The order is part of the signed format, and nothing separates the parts. Amounts and date
    // are taken as the text found in the attributes, never reformatted, so a difference between
    // signed and written form shows up.
    QString share = QStringLiteral("Check") + payment.attribute(QStringLiteral("id"))
            + payment.attribute(QStringLiteral("provider")) + payment.attribute(QStringLiteral("amount"))
            + payment.attribute(QStringLiteral("user_amount")) + receipt.attribute(QStringLiteral("date"))
            + receipt.attribute(QStringLiteral("number"));
    // Name and value are joined directly and in document order: the first field of
    // checkWithCarriageReturns() contributes "address" followed at once by "line one". Swapping
    // two fields changes the share.
    for (QDomElement field = payment.firstChildElement(QStringLiteral("field")); !field.isNull();
         field = field.nextSiblingElement(QStringLiteral("field")))
        share += field.attribute(QStringLiteral("name")) + field.text();
    // The guid closes the share, which ties the signature to this one request.
    return share + root.attribute(QStringLiteral("guid"));
}

// An XML parser turns a literal CR or CR LF into a plain line feed, and line breaks in attributes
// into spaces. The data puts carriage returns before a line feed, alone in the middle, at both
// ends of a value, and in the provider and receipt number, which travel as attributes.
CheckCommand *checkWithCarriageReturns()
{
    Field first;
    first.name = QStringLiteral("address");
    first.value = QStringLiteral("line one\r\nline two\rend\n");
    first.required = true;
    Field second;
    second.name = QStringLiteral("comment");
    second.value = QStringLiteral("\rok\r");
    PaymentInfo payment(77, QStringLiteral("pr\r01"), 99.5, 0.5,
                        PaymentReceipt(QDateTime(QDate(2026, 12, 17), QTime(10, 5, 0)), QStringLiteral("N\r1")),
                        FieldList(QList<Field>{ first, second }));
    return new CheckCommand(false, 15000, payment);
}

} // namespace

// Qt Test runs initTestCase first and then the slots in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name. The tests share the registered TestSetting, so
// a test that changes a value others rely on has to put it back.
class TestRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutCommandNothingIsWritten();
    void envelopeAndHeader();
    void schemaHostComesFromSettings();
    void guidFormAndUse();
    void serialisingTwiceGivesTheSameDocument();
    void noTimeZoneNoAttribute();
    void signatureModes_data();
    void signatureModes();
    void capiSignatureVerifies_data();
    void capiSignatureVerifies();
    void unreadableKeyGivesEmptySignature();
    void signatureAlwaysHasEndTag_data();
    void signatureAlwaysHasEndTag();
    void parsedDocumentSignsAsSent_data();
    void parsedDocumentSignsAsSent();
    void credentialsFromUserRecord();

private:
    // Holds the key file written by credentialsFromUserRecord and is removed together with the
    // test object.
    QTemporaryDir dir;
};

// A failure here makes Qt Test skip the remaining slots. The host set here is the one
// envelopeAndHeader expects inside the xmlns value.
void TestRequest::initTestCase()
{
    QVERIFY(dir.isValid());
    TestSetting::registered()->values[QStringLiteral("uri__schemaHost")] = QStringLiteral("schema.gate.test");
}

// Before setCommand() both outputs are empty strings, not a partial envelope, so callers can test
// isCorrect() first. The command is handed over as a bare pointer, and the tests never delete it.
void TestRequest::withoutCommandNothingIsWritten()
{
    Request request(credentials(QStringLiteral("md5")));
    QVERIFY(!request.isCorrect());
    QVERIFY(request.getXML().isEmpty());
    QVERIFY(request.getSign().isEmpty());
    request.setCommand(new BalanceCommand);
    QVERIFY(request.isCorrect());
}

// Checks the raw text first, because line breaks and indentation are lost to the comparisons made
// on the parsed tree, and then the content of that tree.
void TestRequest::envelopeAndHeader()
{
    Request request(credentials(QStringLiteral("pwd")));
    request.setCommand(new BalanceCommand);
    const QString text = request.getXML();
    QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<request")));
    QVERIFY(text.contains(QStringLiteral("\n <header>\n  <point")));

    const QDomDocument doc = parsed(text);
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("request"));
    // Two means xmlns and guid; xmlns counts because parsed() leaves namespace processing off.
    QCOMPARE(root.attributes().count(), 2);
    QCOMPARE(root.attribute(QStringLiteral("xmlns")), QStringLiteral("http://schema.gate.test/Request.xsd"));
    QCOMPARE(root.attribute(QStringLiteral("guid")), request.guid);
    QCOMPARE(childNames(root), QStringList({ "header", "balance" }));

    const QDomElement header = root.firstChildElement();
    QCOMPARE(childNames(header), QStringList({ "point", "login", "password", "signature", "client" }));
    const QDomElement point = header.firstChildElement(QStringLiteral("point"));
    QCOMPARE(point.text(), QStringLiteral("4711"));
    QCOMPARE(point.attribute(QStringLiteral("serial")), QStringLiteral("MK-1"));
    QCOMPARE(header.firstChildElement(QStringLiteral("login")).text(), QStringLiteral("cashier"));
    QCOMPARE(header.firstChildElement(QStringLiteral("password")).text(), QStringLiteral("pa<ss>&"));
    const QDomElement signature = header.firstChildElement(QStringLiteral("signature"));
    QCOMPARE(signature.attribute(QStringLiteral("type")), QStringLiteral("pwd"));
    // In this mode the element is still written with its type, but without content.
    QVERIFY(signature.text().isEmpty());
    const QDomElement client = header.firstChildElement(QStringLiteral("client"));
    // credentials() does not set the client, so this is the default that AuthInfo supplies itself.
    QCOMPARE(client.text(), QStringLiteral("client3l"));
    QCOMPARE(client.attribute(QStringLiteral("timezone")), QStringLiteral("Europe/Moscow"));
    // The pass phrase is a shared secret that only enters the digest; it must not appear in the
    // document.
    QVERIFY(!text.contains(QStringLiteral("тайное")));
}

// Without uri__schemaHost the host is taken from the gateway address: scheme, port 8443 and path
// are dropped, leaving gw.example.test. Once the setting is back it wins, although uri__gateUrl is
// still present. That last assignment also restores the value from initTestCase for later tests.
void TestRequest::schemaHostComesFromSettings()
{
    TestSetting *setting = TestSetting::registered();
    setting->values.remove(QStringLiteral("uri__schemaHost"));
    setting->values[QStringLiteral("uri__gateUrl")] = QStringLiteral("https://gw.example.test:8443/xml/");
    QCOMPARE(Request::schemaUri(), QStringLiteral("http://gw.example.test/Request.xsd"));
    setting->values[QStringLiteral("uri__schemaHost")] = QStringLiteral("schema.gate.test");
    QCOMPARE(Request::schemaUri(), QStringLiteral("http://schema.gate.test/Request.xsd"));
}

void TestRequest::guidFormAndUse()
{
    // Anchored at both ends, so surrounding braces or upper-case digits are rejected.
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    Request request(credentials(QStringLiteral("pwd")));
    QVERIFY2(form.match(request.guid).hasMatch(), qPrintable(request.guid));
    request.setCommand(new BalanceCommand);
    // For a command without parameters the text to sign is just the command name followed by the
    // guid.
    QCOMPARE(request.getSign(), QStringLiteral("Balance") + request.guid);
    const QString first = request.guid;
    request.genGUID();
    QVERIFY(form.match(request.guid).hasMatch());
    QVERIFY(request.guid != first);
    // The guid is read when the document is written, so a new one from genGUID() reaches the next
    // getXML() without setting the command again.
    QCOMPARE(parsed(request.getXML()).documentElement().attribute(QStringLiteral("guid")), request.guid);
}

// getXML() must not renew the guid or alter other state. The md5 mode is used so that a changed
// guid would also show in the digest.
void TestRequest::serialisingTwiceGivesTheSameDocument()
{
    Request request(credentials(QStringLiteral("md5")));
    request.setCommand(new BalanceCommand);
    const QString first = request.getXML();
    QCOMPARE(request.getXML(), first);
}

// With no time zone known the attribute is left out altogether, not written empty; the count also
// rules out any other attribute on the element.
void TestRequest::noTimeZoneNoAttribute()
{
    AuthInfo auth = credentials(QStringLiteral("pwd"));
    auth.timeZone.clear();
    Request request(auth);
    request.setCommand(new BalanceCommand);
    const QDomElement client = parsed(request.getXML()).documentElement()
            .firstChildElement(QStringLiteral("header")).firstChildElement(QStringLiteral("client"));
    QVERIFY(!client.hasAttribute(QStringLiteral("timezone")));
    QCOMPARE(client.attributes().count(), 0);
}

// The mode is matched without regard to case. Unknown and empty modes are not errors: they give an
// empty signature, just like pwd.
void TestRequest::signatureModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("digest");
    QTest::newRow("pwd") << "pwd" << false;
    QTest::newRow("PWD") << "PWD" << false;
    QTest::newRow("md5") << "md5" << true;
    QTest::newRow("MD5 upper case") << "MD5" << true;
    QTest::newRow("Md5 mixed case") << "Md5" << true;
    QTest::newRow("unknown mode") << "sha256" << false;
    QTest::newRow("empty mode") << "" << false;
}

// The digest covers the Windows-1251 bytes of share + guid + pass phrase.
void TestRequest::signatureModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, digest);
    Request request(credentials(mode));
    request.setCommand(new FindPersonCommand(QStringLiteral("+7 900 Иванов")));
    const QDomElement signature = parsed(request.getXML()).documentElement()
            .firstChildElement(QStringLiteral("header")).firstChildElement(QStringLiteral("signature"));
    // The type attribute repeats the mode letter for letter, so "Md5" is not normalised even
    // though it is recognised.
    QCOMPARE(signature.attribute(QStringLiteral("type")), mode);
    const QString expected = digest
            ? md5Hex(QStringLiteral("FindPerson+7 900 Иванов") + request.guid + QStringLiteral("тайное слово"))
            : QString();
    QCOMPARE(signature.text(), expected);
}

// The lengths follow from Base64: a 1024-bit signature has 128 bytes, which is 43 groups of three
// after padding, and 43 * 4 = 172. For 2048 bits it is 256 bytes, 86 groups and 344 characters.
void TestRequest::capiSignatureVerifies_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("length");
    QTest::newRow("1024") << 1024 << 172;
    QTest::newRow("2048") << 2048 << 344;
}

void TestRequest::capiSignatureVerifies()
{
    QFETCH(int, bits);
    QFETCH(int, length);
    const RsaTestKey key(bits);
    QVERIFY(key.isValid());
    AuthInfo auth = credentials(QStringLiteral("CAPI"));
    auth.keyData = key.privateBlob();
    Request request(auth);
    request.setCommand(new FindPersonCommand(QStringLiteral("Иванов")));
    const QString signature = parsed(request.getXML()).documentElement()
            .firstChildElement(QStringLiteral("header")).firstChildElement(QStringLiteral("signature")).text();
    // An exact length also proves that the Base64 text contains no line breaks.
    QCOMPARE(signature.size(), length);
    // The pass phrase takes no part in this mode.
    QVERIFY(key.verify(cp1251(QStringLiteral("FindPersonИванов") + request.guid), signature));
}

// A key that cannot be loaded does not stop the request: the document is complete, the signature
// is empty, and the reason is only a debug message. ignoreMessage() has to come before getXML(),
// and the test fails if the message never appears.
void TestRequest::unreadableKeyGivesEmptySignature()
{
    AuthInfo auth = credentials(QStringLiteral("capi"));
    auth.keyData = QByteArray("not a key");
    Request request(auth);
    request.setCommand(new BalanceCommand);
    QTest::ignoreMessage(QtDebugMsg, "Can`t load private key");
    const QString text = request.getXML();
    // Compared as raw text because a parser cannot tell an empty start and end tag pair from a
    // self-closing element, and code that searches for the end tag needs the pair.
    QVERIFY(text.contains(QStringLiteral("<signature type=\"capi\"></signature>\n")));
}

void TestRequest::signatureAlwaysHasEndTag_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("pwd") << "pwd";
    QTest::newRow("capi without key") << "capi";
    QTest::newRow("unknown") << "none";
    QTest::newRow("md5") << "md5";
}

// The one-time code is inserted 13 characters after the first "</signature>": that must be
// the start of the next line, inside the header, for every mode.
void TestRequest::signatureAlwaysHasEndTag()
{
    QFETCH(QString, mode);
    Request request(credentials(mode));
    request.setCommand(new BalanceCommand);
    // credentials() supplies no key, so this row logs the message. Expecting it for the other
    // modes would fail them, since it never comes there.
    if (mode == QLatin1String("capi"))
        QTest::ignoreMessage(QtDebugMsg, "Can`t load private key");
    QString text = request.getXML();
    const int anchor = text.indexOf(QStringLiteral("</signature>"));
    // A self-closing signature element would make indexOf() return -1 and the insertion below land
    // near the start of the text.
    QVERIFY(anchor > 0);
    // "</signature>" is 12 characters long, so offset 12 is the line break and offset 13 the first
    // character of the next line.
    QCOMPARE(text.mid(anchor + 12, 1), QStringLiteral("\n"));
    text.insert(anchor + 13, QStringLiteral("\n<disposablecode>123456</disposablecode>"));
    const QDomElement header = parsed(text).documentElement().firstChildElement(QStringLiteral("header"));
    QCOMPARE(childNames(header), QStringList({ "point", "login", "password", "signature", "disposablecode", "client" }));
    QCOMPARE(header.firstChildElement(QStringLiteral("disposablecode")).text(), QStringLiteral("123456"));
}

void TestRequest::parsedDocumentSignsAsSent_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("md5") << "md5";
    QTest::newRow("capi") << "capi";
}

// Carriage returns in values and attributes must reach the gateway's parser unchanged, or it
// computes another share than the one signed.
void TestRequest::parsedDocumentSignsAsSent()
{
    QFETCH(QString, mode);
    // Static, so both rows use one key that is built only once. The md5 row carries the key as
    // well, but its result must not depend on it.
    static const RsaTestKey key(1024);
    AuthInfo auth = credentials(mode);
    auth.keyData = key.privateBlob();
    Request request(auth);
    request.setCommand(checkWithCarriageReturns());
    const QString text = request.getXML();
    // A carriage return is written as a character reference, which parsers do not normalise, while
    // a line feed stays literal.
    QVERIFY(text.contains(QStringLiteral("line one&#xd;\nline two&#xd;end")));

    const QDomDocument doc = parsed(text);
    const QString share = checkShareFromDocument(doc);
    // getSign() returns the plain share including the guid, before any digest and without the pass
    // phrase.
    QCOMPARE(share, request.getSign());
    // Guards against both sides agreeing only because each had lost its carriage returns.
    QVERIFY(share.contains(QStringLiteral("line one\r\nline two\rend\n")));
    const QString signature = doc.documentElement().firstChildElement(QStringLiteral("header"))
            .firstChildElement(QStringLiteral("signature")).text();
    if (mode == QLatin1String("md5"))
        QCOMPARE(signature, md5Hex(share + QStringLiteral("тайное слово")));
    else
        QVERIFY(key.verify(cp1251(share), signature));
}

void TestRequest::credentialsFromUserRecord()
{
    const QString keyPath = dir.filePath(QStringLiteral("operator.key"));
    QFile keyFile(keyPath);
    QVERIFY(keyFile.open(QIODevice::WriteOnly));
    // The length is explicit because the data contains zero bytes: 4 binary bytes plus 10
    // characters make 14. Treated as a C string it would end after two bytes.
    QCOMPARE(keyFile.write("\x07\x02\x00\x00 key bytes", 14), qint64(14));
    // Closing flushes the data, so AuthInfo finds the whole file when it reads the key by path.
    keyFile.close();

    UserInfo user;
    user.userId = 12;
    user.pointId = 345;
    user.login = QStringLiteral("op");
    user.password = QStringLiteral("pw");
    user.passPhrase = QStringLiteral("word");
    user.privateKey = keyPath;
    user.publicKey = QStringLiteral("public");
    user.signType = QStringLiteral("Capi");
    // The record holds only a path: the constructor keeps it as keyFile and loads the file's bytes
    // into keyData. The other fields are copied unchanged, including the letter case of signType.
    const AuthInfo auth(user);
    QCOMPARE(auth.pointId, 345);
    QCOMPARE(auth.userId, 12);
    QCOMPARE(auth.login, QStringLiteral("op"));
    QCOMPARE(auth.password, QStringLiteral("pw"));
    QCOMPARE(auth.passPhrase, QStringLiteral("word"));
    QCOMPARE(auth.signType, QStringLiteral("Capi"));
    QCOMPARE(auth.keyFile, keyPath);
    QCOMPARE(auth.publicKey, QStringLiteral("public"));
    QCOMPARE(auth.client, QStringLiteral("client3l"));
    QVERIFY(auth.signText.isEmpty());
    // Serial and time zone come from the machine, not from the user record, so the expected values
    // are computed here instead of being fixed.
    QCOMPARE(auth.serial, Utillity::getMachineKey());
    QCOMPARE(auth.timeZone, QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    QCOMPARE(auth.keyData, QByteArray("\x07\x02\x00\x00 key bytes", 14));

    // A missing key file leaves keyData empty and construction still succeeds; the problem only
    // becomes visible when a key-based signature is requested.
    user.privateKey = dir.filePath(QStringLiteral("missing.key"));
    QVERIFY(AuthInfo(user).keyData.isEmpty());
    const AuthInfo empty;
    QCOMPARE(empty.client, QStringLiteral("client3l"));
    QCOMPARE(empty.pointId, 0);
    QVERIFY(empty.keyData.isEmpty());
}

// Runs under QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRequest)
#include "tst_request.moc"
