// The reply envelope: case rules, result objects by command type and their ownership, hostile
// input, and readers that let the event loop run while a timer deletes or re-reads.
#include "balanceresult.h"
#include "commissionsresult.h"
#include "maxidresult.h"
#include "paymentstatus.h"
#include "providerlistresult.h"
#include "providersresult.h"
#include "ratesresult.h"
#include "replyxml.h"
#include "reportresult.h"
#include "response.h"
#include "safexml.h"

#include <QPointer>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

namespace {

const QString Ok = QStringLiteral("<result code=\"Success\" fatal=\"false\">OK</result>");

// Inserts the inner text verbatim, without escaping, so callers can pass markup as well as broken
// content. The fixed guid "r-1" is what later comparisons expect.
QString reply(const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response guid=\"r-1\">\n") + inner
            + QStringLiteral("\n</response>\n");
}

// The Ok element comes first, so the list is the last child element of the root; tests that call a
// reader directly rely on that. Providers are numbered from p0 to p(count - 1).
QString commissionsReply(int count)
{
    QString text = QStringLiteral("<comissions>");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<commission provider=\"p%1\" percent=\"1\" min=\"0\" fix=\"0\"/>").arg(i);
    return reply(Ok + text + QStringLiteral("</comissions>"));
}

// Same layout as commissionsReply(): with a count of 100 the last entry is p99, which
// documentDroppedWhileReaderYields checks.
QString ratesReply(int count)
{
    QString text = QStringLiteral("<rates>");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<provider id=\"p%1\" currency_id=\"643\"/>").arg(i);
    return reply(Ok + text + QStringLiteral("</rates>"));
}

// The root adds a level of its own, so the document is depth + 1 elements deep. That offset
// decides which side of SafeXml::MaxDepth a caller's value falls on.
QString nested(int depth)
{
    return reply(Ok + QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth));
}

// Each entity repeats the one before it ten times, so d expands to a thousand copies of a, and the
// body uses d six times. A small input would grow greatly if a parser expanded it.
QString entityBomb()
{
    return QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE response [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                          "<response><result code=\"Success\" fatal=\"false\">&d;&d;&d;&d;&d;&d;</result></response>");
}

} // namespace

// Each test builds its own objects, so the order of slots does not matter. The later slots queue a
// zero timer before calling a reader: it can only fire if the reader itself processes events,
// which places the timer's action in the middle of the read.
class TestResponse : public QObject
{
    Q_OBJECT

private slots:
    void constructionValues();
    void namesIgnoreCase();
    void attributeNamesAreExact();
    void onlyResult();
    void foreignOperationElement();
    void secondOperationReplacesFirst();
    void typeWithoutResultClass();
    void resultWithoutFatal();
    void neitherResultNorOperation();
    void resultClassByType_data();
    void resultClassByType();
    void dump();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void initResetsGuidAndSignature();
    void hostileInputForEveryType();
    void requestResultFromWholeReply();
    void replyDeletedWhileReaderYields_data();
    void replyDeletedWhileReaderYields();
    void readerObjectDeletedWhileYielding();
    void timerReReadsSameObject();
    void documentDroppedWhileReaderYields();
    void catalogueReaderDoesNotYield();
};

// A fresh object already describes a failed exchange, with no response and fatal set, so code that
// looks at Result before or without a successful init() does not see success. The numeric value 8
// is pinned as well as the name.
void TestResponse::constructionValues()
{
    Response response;
    QVERIFY(response.Guid.isEmpty());
    QVERIFY(response.Signature.isEmpty());
    QVERIFY(!response.CommandResult);
    QCOMPARE(response.Result.code, RequestResultCode::NoResponse);
    QCOMPARE(int(response.Result.code), 8);
    QVERIFY(response.Result.fatal);
    QVERIFY(response.Result.description.isEmpty());
    QVERIFY(!response.parent());
}

// Letter case is ignored in element names, including the root, and in the value of fatal.
void TestResponse::namesIgnoreCase()
{
    Response response;
    QVERIFY(response.init(CommandType::Balance,
                          QStringLiteral("<RESPONSE guid=\"G-7\"><Signature>c2ln</Signature>"
                                         "<Result code=\"Success\" fatal=\"TRUE\">fine</Result>"
                                         "<Balance over=\"1\" currency_id=\"643\">5.5</Balance></RESPONSE>")));
    QCOMPARE(response.Guid, QStringLiteral("G-7"));
    QCOMPARE(response.Signature, QStringLiteral("c2ln"));
    QCOMPARE(response.Result.code, RequestResultCode::Success);
    QVERIFY(response.Result.fatal);
    QCOMPARE(response.Result.description, QStringLiteral("fine"));
    auto *balance = dynamic_cast<BalanceResult *>(response.CommandResult);
    QVERIFY(balance);
    QCOMPARE(balance->balance, 5.5);
    QVERIFY(response.errorString().isEmpty());
}

// Unlike element names, attribute names must match exactly. GUID is simply not seen, and without a
// readable code the result keeps its initial value and init() reports an error.
void TestResponse::attributeNamesAreExact()
{
    Response response;
    QVERIFY(!response.init(CommandType::Balance,
                           QStringLiteral("<response GUID=\"x\"><result Code=\"Success\" fatal=\"false\"/></response>")));
    QVERIFY(response.Guid.isEmpty());
    QCOMPARE(response.Result.code, RequestResultCode::NoResponse);
    QVERIFY(!response.errorString().isEmpty());
}

// A reply with a result but no operation element is valid and leaves CommandResult null. The dump
// then ends after the result block.
void TestResponse::onlyResult()
{
    Response response;
    QVERIFY(response.init(CommandType::Check, reply(Ok)));
    QVERIFY(!response.CommandResult);
    QCOMPARE(response.Result.code, RequestResultCode::Success);
    QCOMPARE(response.print(QString()),
             QStringLiteral("<* Response *>\n\tguid='r-1'  signature=''\n\t<* RequestResult *>\n"
                            "\t\tcode='Success' fatal='false' decript='OK'\n"));
}

// The object is created from the command type, not from the element name, so a BalanceResult
// exists even though the element was something else. A false return therefore does not mean that
// CommandResult is null or that Result was not read.
void TestResponse::foreignOperationElement()
{
    Response response;
    QVERIFY(!response.init(CommandType::Balance, reply(Ok + QStringLiteral("<provlist/>"))));
    QVERIFY(dynamic_cast<BalanceResult *>(response.CommandResult));
    QCOMPARE(response.Result.code, RequestResultCode::Success);
    QVERIFY(response.errorString().contains(QStringLiteral("provlist")));
}

// The operation element may stand before or after the result, and when it occurs twice the later
// one is kept. The value 12345678901 does not fit in 32 bits, so a narrower type would fail here.
void TestResponse::secondOperationReplacesFirst()
{
    Response response;
    QVERIFY(response.init(CommandType::MaxId, reply(QStringLiteral("<maxid>1</maxid>") + Ok
                                                    + QStringLiteral("<MaxId>12345678901</MaxId>"))));
    auto *maxId = dynamic_cast<MaxIdResult *>(response.CommandResult);
    QVERIFY(maxId);
    QCOMPARE(maxId->maxId, 12345678901LL);
}

// For a type without a result class, an operation element ends the reading at once: the Ok element
// after it is never reached and the code stays NoResponse. Without such an element the same type
// reads normally.
void TestResponse::typeWithoutResultClass()
{
    Response stopped;
    QVERIFY(!stopped.init(CommandType::Logos, reply(QStringLiteral("<logos/>") + Ok)));
    QCOMPARE(stopped.Result.code, RequestResultCode::NoResponse);
    QVERIFY(!stopped.CommandResult);

    Response plain;
    QVERIFY(plain.init(CommandType::Logos, reply(Ok)));
    QCOMPARE(plain.Result.code, RequestResultCode::Success);
}

// A missing fatal attribute makes init() return false, yet the code is taken over, fatal keeps its
// cautious initial value of true, and reading goes on to the operation that follows.
void TestResponse::resultWithoutFatal()
{
    Response response;
    QVERIFY(!response.init(CommandType::MaxId, reply(QStringLiteral("<result code=\"Success\">x</result><maxid>9</maxid>"))));
    QCOMPARE(response.Result.code, RequestResultCode::Success);
    QVERIFY(response.Result.fatal);
    QVERIFY(response.CommandResult);
    QCOMPARE(static_cast<MaxIdResult *>(response.CommandResult)->maxId, 9LL);
}

// init() returns true for a well-formed reply that says nothing about the outcome. Callers have to
// look at Result.code, not only at the return value.
void TestResponse::neitherResultNorOperation()
{
    Response response;
    QVERIFY(response.init(CommandType::Pay, reply(QStringLiteral("<signature>s</signature><!-- nothing -->"))));
    QCOMPARE(response.Result.code, RequestResultCode::NoResponse);
    QVERIFY(response.Result.fatal);
    QVERIFY(!response.CommandResult);
}

void TestResponse::resultClassByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hasClass");
    // The types for which createResult() must return an object; the others up to 28 must give
    // null. Adding or removing a result class means changing this list.
    const QList<int> withClass = { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 20, 21, 27 };
    for (int type = 0; type <= 28; ++type)
        QTest::newRow(qPrintable(QString::number(type))) << type << withClass.contains(type);
}

// createResult() hands ownership to the caller, hence the delete, which does nothing for the null
// case.
void TestResponse::resultClassByType()
{
    QFETCH(int, type);
    QFETCH(bool, hasClass);
    AbstractResponseResult *result = Response::createResult(CommandType::TypeId(type));
    QCOMPARE(result != nullptr, hasClass);
    delete result;
}

// The prefix starts every line and nesting is shown by tabs behind it. Amounts are printed with
// two decimals, so 150.5 becomes 150.50. Filling in %1 makes the first line read "><* Response
// *>".
void TestResponse::dump()
{
    Response response;
    QVERIFY(response.init(CommandType::Balance,
                          reply(QStringLiteral("<signature>abc</signature>") + Ok
                                + QStringLiteral("<balance over=\"20\" currency_id=\"643\">150.5</balance>"))));
    QCOMPARE(response.print(QStringLiteral(">")),
             QStringLiteral(">%1 Response *>\n>\tguid='r-1'  signature='abc'\n>\t<* RequestResult *>\n"
                            ">\t\tcode='Success' fatal='false' decript='OK'\n>\t<* BalanceResult *>\n"
                            ">\t\tover=20.00  currencyId=643 balance=150.50\n").arg(QStringLiteral("<*")));
}

// The second column is a fragment that the error text must contain, so each row also checks which
// rule refused the input, not merely that it was refused.
void TestResponse::badInputIsRefused_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QString() << "not well-formed";
    QTest::newRow("not xml") << QStringLiteral("HTTP/1.1 502 Bad Gateway") << "not well-formed";
    // The XML declaration has 38 characters and a line break follows, so 40 characters end right
    // after the opening "<" of the root element.
    QTest::newRow("truncated") << reply(Ok).left(40) << "not well-formed";
    QTest::newRow("two roots") << QStringLiteral("<response/><response/>") << "not well-formed";
    QTest::newRow("wrong root") << QStringLiteral("<answer><result code=\"Success\" fatal=\"false\"/></answer>") << "not <response>";
    // This row and the next are refused because a document type is present at all, whatever its
    // entities contain.
    QTest::newRow("entity expansion") << entityBomb() << "document type";
    QTest::newRow("external entity") << QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><response>&x;</response>")
                                     << "document type";
    QTest::newRow("deep nesting") << nested(100000) << "nested deeper";
    // MaxDepth inner elements plus the root are one level more than the limit allows.
    QTest::newRow("just too deep") << nested(SafeXml::MaxDepth) << "nested deeper";
    // Blank text is not well-formed XML either, so getting "too large" as the reason shows that
    // the length is checked before parsing.
    QTest::newRow("oversized") << QString(SafeXml::MaxCharacters + 1, QLatin1Char(' ')) << "too large";
    QTest::newRow("binary") << QString::fromLatin1(QByteArray("\x00\x01\xff\xfe<\x00r\x00", 8)) << "not well-formed";
    QTest::newRow("mismatched tags") << reply(QStringLiteral("<result code=\"Success\" fatal=\"true\"></resultx>")) << "not well-formed";
}

// After a refusal the object must look as it did after construction, with nothing taken over from
// the rejected text.
void TestResponse::badInputIsRefused()
{
    QFETCH(QString, xml);
    QFETCH(QString, reason);
    Response response;
    QVERIFY(!response.init(CommandType::Check, xml));
    QVERIFY2(response.errorString().contains(reason), qPrintable(response.errorString()));
    QVERIFY(response.Guid.isEmpty());
    QVERIFY(!response.CommandResult);
    QCOMPARE(response.Result.code, RequestResultCode::NoResponse);
}

// A reused object must not keep the guid or signature of the previous reply when the next one
// cannot be parsed, or the old values would seem to belong to the new reply.
void TestResponse::initResetsGuidAndSignature()
{
    Response response;
    QVERIFY(response.init(CommandType::Check, reply(QStringLiteral("<signature>s</signature>") + Ok)));
    QCOMPARE(response.Guid, QStringLiteral("r-1"));
    QVERIFY(!response.init(CommandType::Check, QStringLiteral("<response")));
    QVERIFY(response.Guid.isEmpty());
    QVERIFY(response.Signature.isEmpty());
}

// Nesting just within the limit, odd content and foreign elements: every type answers
// without crashing, and the reason is set whenever the answer is false.
void TestResponse::hostileInputForEveryType()
{
    // The first entry has MaxDepth - 2 inner elements plus the root, so it passes the depth check
    // and the deep tree really reaches the readers.
    const QStringList inputs = {
        nested(SafeXml::MaxDepth - 2),
        reply(Ok + QStringLiteral("<payment id=\"1\"><parameters>") + QStringLiteral("<parameter name=\"n\">v</parameter>").repeated(2000)
              + QStringLiteral("</parameters></payment>")),
        reply(QStringLiteral("<![CDATA[<result code=\"Success\" fatal=\"false\"/>]]><?pi data?>") + Ok),
        reply(Ok + QStringLiteral("<batch><check><x><payment/></x></check></batch>")),
        reply(Ok + QStringLiteral("<provlist><provider tags=\":::: a:\" group=\"x  y\"><list><item/></list></provider></provlist>")),
        reply(Ok + QStringLiteral("<init><person><contacts/></person><balance/></init>")),
        // Windows-1251 bytes taken as UTF-8, and text with unpaired surrogates.
        QString::fromUtf8(QTextCodec::codecForName("Windows-1251")->fromUnicode(
            reply(QStringLiteral("<result code=\"Success\" fatal=\"false\">Платёж принят</result>")))),
        reply(QStringLiteral("<result code=\"Success\" fatal=\"false\">") + QChar(0xD800) + QStringLiteral("x")
              + QChar(0xDC00) + QChar(0xFFFF) + QStringLiteral("</result>")),
    };
    for (const QString &xml : inputs) {
        // Every input is tried with every type number, so most readers meet content meant for
        // another command.
        for (int type = 0; type <= 28; ++type) {
            Response response;
            // Either answer is acceptable here; what counts is that a refusal is never silent.
            if (!response.init(CommandType::TypeId(type), xml))
                QVERIFY2(!response.errorString().isEmpty(), qPrintable(QString::number(type)));
            // Printing has to cope with results that are missing or only partly filled, so it also
            // runs after a failed init().
            response.print(QStringLiteral("-"));
        }
    }
}

// Finds the result in a whole reply by passing over other elements, with letter case ignored. On
// failure the object must stay exactly as it was, shown for a wrong root, a reply without a result
// and a refused document type.
void TestResponse::requestResultFromWholeReply()
{
    RequestResult result;
    QVERIFY(result.initFromReply(reply(QStringLiteral("<x/><RESULT code=\"AuthError\" fatal=\"true\">denied</RESULT>"))));
    QCOMPARE(result.code, RequestResultCode::AuthError);
    QCOMPARE(result.description, QStringLiteral("denied"));

    RequestResult untouched;
    untouched.description = QStringLiteral("kept");
    untouched.code = RequestResultCode::Success;
    QVERIFY(!untouched.initFromReply(QStringLiteral("<answer><result code=\"AuthError\" fatal=\"true\"/></answer>")));
    QVERIFY(!untouched.initFromReply(reply(QStringLiteral("<balance/>"))));
    QVERIFY(!untouched.initFromReply(entityBomb()));
    QCOMPARE(untouched.description, QStringLiteral("kept"));
    QCOMPARE(untouched.code, RequestResultCode::Success);
}

// Lists of 200 entries are long enough for the reader to let events run before it has finished;
// the fired check in the test depends on that.
void TestResponse::replyDeletedWhileReaderYields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("xml");
    QTest::newRow("commissions") << int(CommandType::Commissions) << commissionsReply(200);
    QTest::newRow("rates") << int(CommandType::Rates) << ratesReply(200);
}

// The handler may drop a reply from a timer slot while its reader lets events run.
void TestResponse::replyDeletedWhileReaderYields()
{
    QFETCH(int, type);
    QFETCH(QString, xml);
    // QPointer turns null when the object is destroyed, so the test can prove the deletion without
    // touching freed memory.
    QPointer<Response> response(new Response);
    bool fired = false;
    QTimer::singleShot(0, [&] {
        fired = true;
        delete response.data();
    });
    // The object is deleted while this call is still on the stack. The reader has to notice it
    // after yielding, stop using its members and return false.
    QVERIFY(!response->init(CommandType::TypeId(type), xml));
    QVERIFY(fired);
    QVERIFY(response.isNull());
}

// The same deletion one level lower: the result objects are read directly, without a Response
// around them, so each reader has to detect its own destruction.
void TestResponse::readerObjectDeletedWhileYielding()
{
    const QDomDocument providers = replyDocument(QStringLiteral(
        "<providers><group id=\"1\" name=\"g\">%1</group></providers>")
        .arg(QStringLiteral("<provider id=\"p\" name=\"n\" currency_id=\"1\" min_amount=\"0\" max_amount=\"1\"/>").repeated(50)));
    auto *providersResult = new ProvidersResult;
    // Fires inside the init() call below. After that the pointer is dangling, so only the return
    // value is examined.
    QTimer::singleShot(0, [&] { delete providersResult; });
    QVERIFY(!providersResult->init(providers.documentElement()));

    const QDomDocument report = replyDocument(QStringLiteral("<report>%1</report>")
        .arg(QStringLiteral("<provider id=\"p\" title=\"t\"/>").repeated(50)));
    auto *reportResult = new ReportResult;
    QTimer::singleShot(0, [&] { delete reportResult; });
    QVERIFY(!reportResult->init(report.documentElement()));
}

// While the outer read of 100 entries is under way, the timer reads 3 entries into the same
// object. Both calls succeed, and the outer one, finishing last, must leave exactly its own 100,
// neither mixed with nor replaced by the nested entries.
void TestResponse::timerReReadsSameObject()
{
    const QDomDocument first = replyDocument(commissionsReply(100));
    const QDomDocument second = replyDocument(commissionsReply(3));
    CommissionsResult result;
    bool nested = false;
    QTimer::singleShot(0, [&] { nested = result.init(second.documentElement().lastChildElement()); });
    QVERIFY(result.init(first.documentElement().lastChildElement()));
    QVERIFY(nested);
    QCOMPARE(result.commissions.size(), 100);
}

// The document is on the heap so that the timer can destroy it during the read. The element passed
// to init() holds its own reference to the node, and that has to be enough to walk the remaining
// entries.
void TestResponse::documentDroppedWhileReaderYields()
{
    auto *doc = new QDomDocument(replyDocument(ratesReply(100)));
    const QDomElement rates = doc->documentElement().lastChildElement();
    QTimer::singleShot(0, [&] {
        delete doc;
        doc = nullptr;
    });
    RatesResult result;
    QVERIFY(result.init(rates));
    // The pointer is only cleared in the timer slot, so this proves that the document went away
    // before init() returned.
    QVERIFY(!doc);
    QCOMPARE(result.rates.size(), 100);
    // The last entry is checked because it is read late, when the document object may already be
    // gone.
    QCOMPARE(result.rates.last().providerId, QStringLiteral("p99"));
}

// This reader must finish without processing events, so callers need not expect deletion or
// re-entry during the call. The queued timer is the probe: it has to be still pending when init()
// returns.
void TestResponse::catalogueReaderDoesNotYield()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<provlist>%1</provlist>")
        .arg(QStringLiteral("<provider id=\"p\"/>").repeated(100)));
    ProviderListResult result;
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QVERIFY(result.init(doc.documentElement()));
    QVERIFY(!fired);
    QCOMPARE(result.providers.size(), 100);
    // Lets the event loop run so the timer can fire. That shows the earlier check was not passing
    // merely because the timer never worked, and it uses up the slot while the local flag still
    // exists.
    QTRY_VERIFY(fired);
}

// The core application object created here provides the event dispatcher that the zero timers
// need; no GUI is required.
QTEST_GUILESS_MAIN(TestResponse)
#include "tst_response.moc"
