// Request and payment results, payment states and batches: strictness, key-name look-up with
// the last-key fallback, what a failure keeps, and the dumps.
#include "batchresult.h"
#include "paymentstatus.h"
#include "replyxml.h"
#include "requestresult.h"
#include "xmlreading.h"

#include <QtTest>

// Feeds small XML replies to RequestResult, PaymentState, PaymentStatus and BatchResult and checks
// what each reader keeps, resets or refuses. A test turns a literal into a document with
// replyDocument, passes its root element to an init method, then compares the return value and the
// fields separately, because a failed read can still leave useful data behind. Objects are often
// pre-filled or read twice to show which old values survive. The tests share no state, so they may
// run alone or in any order; only requestResult depends on another slot, its data table.
class TestPaymentStatus : public QObject
{
    Q_OBJECT

private slots:
    void requestResult_data();
    void requestResult();
    void requestResultDump();
    void newStatusNeverReadsAsSuccess();
    void fullPayment();
    void paymentWithoutId();
    void paymentWithOnlyServerId();
    void failingResultStopsTheWalk();
    void stateStrictness();
    void unknownKeysGiveLastKey();
    void parameters();
    void paymentDump();
    void batch();
    void batchForeignElement();
    void attributeValue();
};

// Supplies the rows for requestResult. The columns after the XML are the expected return value,
// numeric code, fatal flag and text. Each row must stream its values in column order and with
// exactly the column types, since Qt Test checks the types at run time.
void TestPaymentStatus::requestResult_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fatal");
    QTest::addColumn<QString>("description");
    QTest::newRow("complete") << "<result code=\"AuthError\" fatal=\"false\">bad login</result>" << true << 5 << false << "bad login";
    // A missing fatal attribute makes the read fail, yet code 0 and the text are still stored. The
    // flag ends as true although the test starts it as false, so an incomplete answer counts as
    // fatal.
    QTest::newRow("no fatal") << "<result code=\"Success\">x</result>" << false << 0 << true << "x";
    // Without a code attribute the result falls back to 8, and the read fails. The fatal flag is
    // still taken from the XML.
    QTest::newRow("no code") << "<result fatal=\"false\"/>" << false << 8 << false << "";
    // An unrecognised key is not a read failure: it maps to 18, the last key, and init returns
    // true. Code 18 therefore means a key that was not understood, while 8 means that no code was
    // read.
    QTest::newRow("unknown key") << "<result code=\"NoSuchCode\" fatal=\"true\"/>" << true << 18 << true << "";
    // Keys are matched with case, so the lower-case spelling is as unknown as an invented one.
    QTest::newRow("key in other case") << "<result code=\"success\" fatal=\"true\"/>" << true << 18 << true << "";
    // The look-up takes bare key names only; a name qualified with its scope ends at the fallback
    // too.
    QTest::newRow("scoped key") << "<result code=\"RequestResultCode::Success\" fatal=\"true\"/>" << true << 18 << true << "";
    QTest::newRow("empty key") << "<result code=\"\" fatal=\"true\"/>" << true << 18 << true << "";
    QTest::newRow("one-time code") << "<result code=\"DisposableCodeRequired\" fatal=\"false\"/>" << true << 7 << false << "";
    // The element name is compared without case, but the attribute name in the next row is not:
    // Code counts as missing and gives 8.
    QTest::newRow("capitalised element") << "<Result code=\"Success\" fatal=\"false\"/>" << true << 0 << false << "";
    QTest::newRow("capitalised attribute") << "<result Code=\"Success\" fatal=\"false\"/>" << false << 8 << false << "";
    // The flag is true for the word true in upper case as well, while the 1 in the next row reads
    // as false. Neither spelling fails the read; only a missing attribute does.
    QTest::newRow("fatal upper case") << "<result code=\"Success\" fatal=\"TRUE\"/>" << true << 0 << true << "";
    QTest::newRow("fatal one") << "<result code=\"Success\" fatal=\"1\"/>" << true << 0 << false << "";
    // A wrong element name is refused before its attributes or text are used: the code is 8 rather
    // than 0, fatal is true although the XML says false, and the text t is not taken.
    QTest::newRow("foreign element") << "<state code=\"Success\" fatal=\"false\">t</state>" << false << 8 << true << "";
}

void TestPaymentStatus::requestResult()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    QFETCH(int, code);
    QFETCH(bool, fatal);
    QFETCH(QString, description);
    const QDomDocument doc = replyDocument(xml);
    RequestResult result;
    // The object starts as an old, harmless-looking success. If init returned early without
    // resetting, the row without a code would show 0 instead of 8 and the leftover text would
    // appear.
    result.description = QStringLiteral("stale");
    result.code = RequestResultCode::Success;
    result.fatal = false;
    QCOMPARE(result.initFromNode(doc.documentElement()), ok);
    QCOMPARE(int(result.code), code);
    QCOMPARE(result.fatal, fatal);
    QCOMPARE(result.description, description);
}

void TestPaymentStatus::requestResultDump()
{
    RequestResult result;
    result.code = RequestResultCode::AuthError;
    result.fatal = false;
    // The description holds place markers on purpose. If print put it in with one arg call and
    // then made another, the markers would be replaced by later values; they must come out
    // unchanged.
    result.description = QStringLiteral("%1 %2");
    QCOMPARE(result.print(QStringLiteral("  ")),
             QStringLiteral("  <* RequestResult *>\n  \tcode='AuthError' fatal='false' decript='%1 %2'\n"));
    // A number with no matching key prints as an empty name, so a dump still works for a value the
    // enum does not define.
    result.code = RequestResultCode::CodeId(99);
    QVERIFY(result.print(QString()).contains(QStringLiteral("code=''")));
}

// Pins the defaults that protect a caller who looks at a status before any answer was read: the
// result is not Success and is fatal, the ids are zero and the dates are null. State 13 is PsNone,
// as failingResultStopsTheWalk shows for an unread state.
void TestPaymentStatus::newStatusNeverReadsAsSuccess()
{
    const PaymentStatus status;
    QVERIFY(status.paymentResult.code != PaymentResultCode::Success);
    QVERIFY(status.paymentResult.fatal);
    QCOMPARE(int(status.state.code), 13);
    QCOMPARE(int(status.state.type), 3);
    QCOMPARE(status.ptId, 0LL);
    QCOMPARE(status.serverPtId, 0LL);
    QVERIFY(status.postDate.isNull());
    QVERIFY(status.state.date.isNull());
    QVERIFY(status.parameters.isEmpty());

    // An accepted answer without a result child keeps that code.
    const QDomDocument doc = replyDocument(QStringLiteral("<payment id=\"5\"><pt_id>6</pt_id></payment>"));
    // A true return from init only says that the payment element was acceptable. With no result
    // child the default code stays, so callers must look at the code as well.
    PaymentStatus answered;
    QVERIFY(answered.init(doc.documentElement()));
    QVERIFY(answered.paymentResult.code != PaymentResultCode::Success);
}

// Reads a complete payment. The upper-case root is accepted, and the unknown other element between
// the known children is skipped without ending the walk, since the state after it is still read.
// The server id 900123456789 does not fit in 32 bits, so narrowing it anywhere on the way would
// fail the comparison.
void TestPaymentStatus::fullPayment()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<PAYMENT id=\"17\"><result code=\"Success\" fatal=\"false\">paid</result><pt_id>900123456789</pt_id>"
        "<post_date>2026-12-17T10:00:00</post_date><other/>"
        "<state code=\"PsOk\" type=\"Final\" date=\"2026-12-17T10:00:05\">done</state></PAYMENT>"));
    PaymentStatus status;
    QVERIFY(status.init(doc.documentElement()));
    QCOMPARE(status.ptId, 17LL);
    QCOMPARE(status.serverPtId, 900123456789LL);
    QCOMPARE(status.postDate, QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)));
    QCOMPARE(status.paymentResult.code, PaymentResultCode::Success);
    QVERIFY(!status.paymentResult.fatal);
    QCOMPARE(status.paymentResult.description, QStringLiteral("paid"));
    QCOMPARE(status.state.code, PaymentStateCode::PsOk);
    QCOMPARE(status.state.type, PaymentStateType::Final);
    QCOMPARE(status.state.date, QDateTime(QDate(2026, 12, 17), QTime(10, 0, 5)));
    QCOMPARE(status.state.description, QStringLiteral("done"));
}

// The id attribute is required and is checked before the children: serverPtId stays 0 although the
// document has a pt_id of 5. The last check shows that an id does not help an element with another
// name.
void TestPaymentStatus::paymentWithoutId()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<payment><pt_id>5</pt_id></payment>"));
    PaymentStatus status;
    QVERIFY(!status.init(doc.documentElement()));
    QCOMPARE(status.ptId, 0LL);
    QCOMPARE(status.serverPtId, 0LL);
    QVERIFY(!status.init(replyDocument(QStringLiteral("<pay id=\"1\"/>")).documentElement()));
}

// Shows what init leaves alone. Result and state values set beforehand survive when the answer has
// no such children, so a server id can be added to a status without losing what was known. A
// status object that is reused for another payment keeps them as well.
void TestPaymentStatus::paymentWithOnlyServerId()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<payment id=\"17\"><pt_id>900</pt_id></payment>"));
    PaymentStatus status;
    status.paymentResult.code = PaymentResultCode::FieldsError;
    status.state.code = PaymentStateCode::PsPaying;
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(status.init(doc.documentElement()));
    QCOMPARE(status.ptId, 17LL);
    QCOMPARE(status.serverPtId, 900LL);
    // Without a post_date child the current time is filled in. The one-second margin at the lower
    // end allows for a value cut to whole seconds, which could lie just before the time noted
    // above.
    QVERIFY(status.postDate >= before.addSecs(-1) && status.postDate <= QDateTime::currentDateTime());
    QCOMPARE(status.paymentResult.code, PaymentResultCode::FieldsError);
    QCOMPARE(status.state.code, PaymentStateCode::PsPaying);
}

// Children are handled in document order and the first failing one ends the walk. The result lacks
// its fatal flag, so its code FieldsError is kept, but the state and pt_id behind it are never
// reached. With pt_id placed before the result, the id would have been stored.
void TestPaymentStatus::failingResultStopsTheWalk()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<payment id=\"3\"><result code=\"FieldsError\">no fatal</result>"
        "<state code=\"PsOk\" type=\"Final\" date=\"2026-01-01T00:00:00\"/><pt_id>4</pt_id></payment>"));
    PaymentStatus status;
    QVERIFY(!status.init(doc.documentElement()));
    QCOMPARE(status.paymentResult.code, PaymentResultCode::FieldsError);
    QCOMPARE(status.state.code, PaymentStateCode::PsNone);
    QCOMPARE(status.serverPtId, 0LL);
}

void TestPaymentStatus::stateStrictness()
{
    PaymentState state;
    // A missing date fails the read after everything else was taken: code, type and text are kept.
    // The date is still filled with a valid value, whereas in a new PaymentStatus it is null.
    QVERIFY(!state.init(replyDocument(QStringLiteral("<state code=\"PsChecked\" type=\"Intermediate\">t</state>")).documentElement()));
    QCOMPARE(state.code, PaymentStateCode::PsChecked);
    QCOMPARE(state.type, PaymentStateType::Intermediate);
    QCOMPARE(state.description, QStringLiteral("t"));
    QVERIFY(state.date.isValid());

    // The same object is used again. The refused element name puts PsChecked and Intermediate back
    // to 13 and 3, so no state from an earlier answer remains.
    QVERIFY(!state.init(replyDocument(QStringLiteral("<status code=\"PsOk\" type=\"Final\" date=\"2026-01-01T00:00:00\"/>")).documentElement()));
    QCOMPARE(int(state.code), 13);
    QCOMPARE(int(state.type), 3);

    // Only the presence of the date attribute is required. Text that cannot be parsed gives an
    // invalid date and still returns true, so users of the date must test isValid.
    QVERIFY(state.init(replyDocument(QStringLiteral("<STATE code=\"PsOk\" type=\"Final\" date=\"not a date\"/>")).documentElement()));
    QVERIFY(!state.date.isValid());
}

// Each of the three enums maps an unknown name to its own last key: UnknownError, PsNone and
// Unknown. The payment as a whole still reads as accepted, so new server codes do not break
// parsing. A key added after the last one would change this fallback.
void TestPaymentStatus::unknownKeysGiveLastKey()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<payment id=\"1\"><result code=\"Weird\" fatal=\"true\"/>"
        "<state code=\"PsWeird\" type=\"Odd\" date=\"2026-01-01T00:00:00\"/></payment>"));
    PaymentStatus status;
    QVERIFY(status.init(doc.documentElement()));
    QCOMPARE(status.paymentResult.code, PaymentResultCode::UnknownError);
    QCOMPARE(status.state.code, PaymentStateCode::PsNone);
    QCOMPARE(status.state.type, PaymentStateType::Unknown);
    QCOMPARE(PaymentStateCode::getCodeId(QStringLiteral("PsChecking")), PaymentStateCode::PsChecking);
    QCOMPARE(PaymentStateCode::getCodeId(QStringLiteral("nothing")), PaymentStateCode::PsNone);
}

// The later parameters block replaces the earlier one, so old is gone. Block names ignore case,
// but the parameter elements inside do not: c is skipped. Nested entries such as b are found at
// any depth, and an entry without a name attribute is dropped, which leaves three.
void TestPaymentStatus::parameters()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<payment id=\"1\"><parameters><parameter name=\"old\">x</parameter></parameters>"
        "<Parameters><parameter name=\"a\">1</parameter><group><parameter name=\"b\">2</parameter></group>"
        "<Parameter name=\"c\">3</Parameter><parameter>no name</parameter><parameter name=\"\">empty</parameter>"
        "</Parameters></payment>"));
    PaymentStatus status;
    QVERIFY(status.init(doc.documentElement()));
    QCOMPARE(status.parameters.size(), 3);
    QCOMPARE(status.parameters[0], Attribute(QStringLiteral("a"), QStringLiteral("1")));
    QCOMPARE(status.parameters[1], Attribute(QStringLiteral("b"), QStringLiteral("2")));
    // A name attribute that is present but empty is enough to keep the entry. Qt treats a null and
    // an empty QString as equal here, so the comparison does not tell them apart.
    QCOMPARE(status.parameters[2], Attribute(QString(), QStringLiteral("empty")));
}

void TestPaymentStatus::paymentDump()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<payment id=\"17\"><result code=\"Success\" fatal=\"false\">ok</result><pt_id>900</pt_id>"
        "<post_date>2026-12-17T10:00:00</post_date><state code=\"PsOk\" type=\"Final\" date=\"2026-12-17T10:00:05\">done</state>"
        "<parameters><parameter name=\"n\">v</parameter></parameters></payment>"));
    PaymentStatus status;
    QVERIFY(status.init(doc.documentElement()));
    // The text is compared character by character, including double spaces and the spelling
    // decript. The caller's prefix starts each line, and nested parts are indented by one more tab
    // after it. Dates appear as day.month.year, unlike the form in the XML.
    QCOMPARE(status.print(QStringLiteral("#")),
             QStringLiteral("#<* PaymentStatus *>\n"
                            "#\t<* PaymentResultTag *>\n#\t\tcode='Success' fatal='false' decript='ok'\n"
                            "#\t<* PaymentState *>\n#\t\tcode='PsOk'  type='Final'  date=17.12.2026 10:00:05  descr='done'\n"
                            "#\tptId=17  serverPtId=900  post_date=17.12.2026 10:00:00\n"
                            "#\t\t param='n'  value='v'\n"));
}

void TestPaymentStatus::batch()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<batch><Check><payment id=\"1\"><pt_id>10</pt_id></payment><payment><pt_id>11</pt_id></payment></Check>"
        "<other><payment id=\"9\"/></other>"
        "<pay><wrap><payment id=\"3\"/></wrap><Payment id=\"4\"/></pay></batch>"));
    BatchResult result;
    // One bad payment makes the whole read return false but does not stop it. The second check
    // entry has no id and is left out, while the pay section after it is still processed.
    QVERIFY(!result.init(doc.documentElement()));
    QCOMPARE(result.check.size(), 1);
    QCOMPARE(result.check.first().serverPtId, 10LL);
    // Payments are found inside wrapper elements, so 3 is kept, but Payment with a capital is not
    // matched. Section names do ignore case, as Check shows, and the payment in the unknown
    // section other goes nowhere.
    QCOMPARE(result.pay.size(), 1);
    QCOMPARE(result.pay.first().ptId, 3LL);
    QVERIFY(result.cashin.isEmpty());
    QVERIFY(result.status.isEmpty());

    const QDomDocument good = replyDocument(QStringLiteral(
        "<batch><status><payment id=\"5\"/></status><cashin><payment id=\"6\"/></cashin></batch>"));
    QVERIFY(result.init(good.documentElement()));
    // The second init starts from empty lists, so the check entry from the first document is gone.
    QVERIFY(result.check.isEmpty());
    QCOMPARE(result.status.size(), 1);
    QCOMPARE(result.cashin.size(), 1);
    // Sections are printed in a fixed order, whatever their order in the XML, and empty ones keep
    // their heading. The payments have no post_date and so carry the current time; their text
    // therefore comes from print instead of a literal.
    QCOMPARE(result.print(QString()),
             QStringLiteral("<* BatchResult *>\n\tcheck\n\tcashin\n") + result.cashin[0].print(QStringLiteral("\t\t"))
             + QStringLiteral("\tpay\n\tstatus\n") + result.status[0].print(QStringLiteral("\t\t")));
}

void TestPaymentStatus::batchForeignElement()
{
    BatchResult result;
    QVERIFY(!result.init(replyDocument(QStringLiteral("<payments/>")).documentElement()));
    // A null node must be refused with false, like a wrong root, so a caller can pass the root of
    // an empty document.
    QVERIFY(!result.init(QDomNode()));
}

void TestPaymentStatus::attributeValue()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<e a=\"1\" b=\"\"/>"));
    const QDomElement element = doc.documentElement();
    QCOMPARE(getAttributeValue(element, QStringLiteral("a")), QStringLiteral("1"));
    QVERIFY(getAttributeValue(element, QStringLiteral("b")).isEmpty());
    // A null string is how callers tell an absent attribute from an empty one; isEmpty alone would
    // be true for both. Names are matched with case, so A is absent as well, and a null element
    // also gives null.
    QVERIFY(getAttributeValue(element, QStringLiteral("c")).isNull());
    QVERIFY(getAttributeValue(element, QStringLiteral("A")).isNull());
    QVERIFY(getAttributeValue(QDomElement(), QStringLiteral("a")).isNull());
}

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPaymentStatus)
#include "tst_paymentstatus.moc"
