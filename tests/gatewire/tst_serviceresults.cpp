// Money-transfer, person, identification and voucher answers; which readers always succeed.
#include "findmoneytransferresult.h"
#include "findpersonresult.h"
#include "getvouchersresult.h"
#include "identificationresult.h"
#include "moneytransfercoderemindresult.h"
#include "fieldreader.h"
#include "replyxml.h"

#include <QtTest>

// Feeds short XML answers to the service result readers and to the field reader, and compares what
// each leaves in its members. The readers fall into two kinds: the transfer and code-remind ones
// refuse an element of another name, while the person, identification and voucher ones return true
// for it, so their callers must look at the contents to learn whether anything was read. Where
// letter case decides, a tag is spelled two ways to show it. The last test fixes the text that
// print() gives for the results.
class TestServiceResults : public QObject
{
    Q_OBJECT

private slots:
    void moneyTransfers();
    void codeRemind();
    void persons();
    void personsFromForeignElement();
    void identification();
    void identificationCaseRules();
    void vouchers();
    void fieldReader();
    void dumps();
};

void TestServiceResults::moneyTransfers()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<response><MoneyTransfers count=\"1\"><transfer id=\"7\"><sender name=\"A &amp; B\"/></transfer></MoneyTransfers></response>"));
    FindMoneyTransferResult result;
    // The reader gets the MoneyTransfers element itself, not the response root around it.
    QVERIFY(result.init(doc.documentElement().firstChildElement()));
    QVERIFY(result.xml.startsWith(QStringLiteral("<MoneyTransfers count=\"1\">")));
    QDomDocument reread;
    // The kept text is parsed again instead of being compared whole, so the writer's spacing does
    // not matter. The ampersand has to stay escaped in it: a bare one would make setContent() fail
    // here.
    QVERIFY(reread.setContent(result.xml));
    QCOMPARE(reread.documentElement().firstChildElement().attribute(QStringLiteral("id")), QStringLiteral("7"));
    QCOMPARE(reread.documentElement().firstChildElement().firstChildElement().attribute(QStringLiteral("name")),
             QStringLiteral("A & B"));

    FindMoneyTransferResult foreign;
    QVERIFY(!foreign.init(replyDocument(QStringLiteral("<transfers/>")).documentElement()));
    // A refused element leaves no text behind that could pass for an answer.
    QVERIFY(foreign.xml.isEmpty());
}

void TestServiceResults::codeRemind()
{
    MoneyTransferCodeRemindResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral("<MoneyTransferCodeRemind/>")).documentElement()));
    // The element's name alone decides: an empty MoneyTransferCodeRemind is enough, another name
    // or a null node is refused. One object is asked three times, so an earlier success must not
    // carry over.
    QVERIFY(!result.init(replyDocument(QStringLiteral("<remind/>")).documentElement()));
    QVERIFY(!result.init(QDomNode()));
}

void TestServiceResults::persons()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<FindPerson><person id=\"1\" firstname=\"Ivan\" middlename=\"I\" lastname=\"Petrov\" phone=\"79001\" idenlevel=\"full\"/>"
        "<!-- between --><client id=\"2\" phone=\"79002\"/></FindPerson>"));
    FindPersonResult result;
    QVERIFY(result.init(doc.documentElement()));
    // Entries are made per child node, not per person element: the comment gives a blank entry and
    // the client element counts too, hence 3. Code that walks persons must expect entries with an
    // empty id.
    QCOMPARE(result.persons.size(), 3);
    const PersonInfo &first = result.persons[0];
    QCOMPARE(first.id, QStringLiteral("1"));
    QCOMPARE(first.firstname, QStringLiteral("Ivan"));
    QCOMPARE(first.middlename, QStringLiteral("I"));
    QCOMPARE(first.lastname, QStringLiteral("Petrov"));
    QCOMPARE(first.phone, QStringLiteral("79001"));
    QCOMPARE(first.idenlevel, QStringLiteral("full"));
    const PersonInfo &comment = result.persons[1];
    QVERIFY(comment.id.isEmpty() && comment.firstname.isEmpty() && comment.phone.isEmpty() && comment.idenlevel.isEmpty());
    QCOMPARE(result.persons[2].id, QStringLiteral("2"));
    QCOMPARE(result.persons[2].phone, QStringLiteral("79002"));
    QVERIFY(result.persons[2].lastname.isEmpty());
}

void TestServiceResults::personsFromForeignElement()
{
    FindPersonResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral("<vouchers><voucher face=\"1\"/></vouchers>")).documentElement()));
    // Under a root of another name the voucher child is not taken for a person, although init()
    // has returned true.
    QVERIFY(result.persons.isEmpty());
    QVERIFY(result.init(QDomNode()));
}

void TestServiceResults::identification()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<IDENTIFICATION><missingfields><text id=\"passport\" title=\"Passport\" optional=\"false\" min=\"4\" max=\"10\"/>"
        "<date id=\"born\" title=\"Born\"/><image title=\"no id\"/>"
        "<list id=\"doc\" optional=\"true\"><Item key=\"1\">Passport</Item><item key=\"2\">Licence</item></list></missingfields>"
        "<person id=\"77\"/><other id=\"8\"/></IDENTIFICATION>"));
    IdentificationResult result;
    QVERIFY(result.init(doc.documentElement()));
    // The id comes from the person element; the later element with id 8 must not overwrite it.
    QCOMPARE(result.personId, QStringLiteral("77"));
    // Four children give three fields: the image has no id and is dropped.
    QCOMPARE(result.fields.size(), 3);
    QCOMPARE(result.fields[0].name, QStringLiteral("passport"));
    QCOMPARE(result.fields[0].type, QStringLiteral("text"));
    // required is the reverse of optional: "false" gives true here, while the date field below,
    // without the attribute, counts as not required.
    QVERIFY(result.fields[0].required);
    QCOMPARE(result.fields[0].minLength, 4);
    QCOMPARE(result.fields[0].maxLength, 10);
    QCOMPARE(result.fields[1].type, QStringLiteral("date"));
    QVERIFY(!result.fields[1].required);
    QCOMPARE(result.fields[1].format, QStringLiteral("00.00.0000;1;_"));
    // Item and item are both taken as variants, the key as the name and the element's text as the
    // value.
    QCOMPARE(result.fields[2].variants.size(), 2);
    QCOMPARE(result.fields[2].variants[1], Attribute(QStringLiteral("2"), QStringLiteral("Licence")));
}

void TestServiceResults::identificationCaseRules()
{
    IdentificationResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral(
        "<identification><MissingFields><text id=\"a\"/></MissingFields><Person id=\"1\"/><person/></identification>")).documentElement()));
    // MissingFields and Person start with capitals and are passed over. The person in small
    // letters has no id, so personId stays empty.
    QVERIFY(result.fields.isEmpty());
    QVERIFY(result.personId.isEmpty());
    QVERIFY(result.init(replyDocument(QStringLiteral("<findperson/>")).documentElement()));
}

void TestServiceResults::vouchers()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<Vouchers><voucher face=\"100\" airtime=\"30\"/><Voucher face=\"200\" airtime=\"60\"/><voucher face=\"300\"/>"
        "<!-- note --><other face=\"1\" airtime=\"1\"/></Vouchers>"));
    GetVouchersResult result;
    QVERIFY(result.init(doc.documentElement()));
    // Two of the five child nodes count: the Voucher with a capital, the comment and the other
    // element are skipped.
    QCOMPARE(result.vouchers.size(), 2);
    QCOMPARE(result.vouchers[0], Attribute(QStringLiteral("100"), QStringLiteral("30")));
    // A missing airtime does not drop the voucher; it reads as an empty value.
    QCOMPARE(result.vouchers[1], Attribute(QStringLiteral("300"), QString()));
    GetVouchersResult foreign;
    QVERIFY(foreign.init(replyDocument(QStringLiteral("<list/>")).documentElement()));
    QVERIFY(foreign.vouchers.isEmpty());
}

void TestServiceResults::fieldReader()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<r><date id=\"d1\" regexp=\"^x$\" format=\"99\"/><Date id=\"d2\"/><date id=\"d3\" format=\"given\"/>"
        "<List id=\"l\"><item key=\"1\">a</item></List><text id=\"t\" optional=\"FALSE\"/></r>"));
    QDomElement element = doc.documentElement().firstChildElement();
    const Field own = parseFieldFromXML(element);
    // With a regexp of its own the date keeps both values it was sent with.
    QCOMPARE(own.regExp, QStringLiteral("^x$"));
    QCOMPARE(own.format, QStringLiteral("99"));
    element = element.nextSiblingElement();
    const Field otherCase = parseFieldFromXML(element);
    QCOMPARE(otherCase.type, QStringLiteral("Date"));
    // The type is kept as spelled, and Date is not date, so no defaults are filled in.
    QVERIFY(otherCase.regExp.isEmpty());
    QVERIFY(otherCase.format.isEmpty());
    element = element.nextSiblingElement();
    const Field defaulted = parseFieldFromXML(element);
    QCOMPARE(defaulted.regExp, QStringLiteral("^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$"));
    // The missing regexp brings the defaults in, and the format goes with it: "given" is replaced
    // although it was sent.
    QCOMPARE(defaulted.format, QStringLiteral("00.00.0000;1;_"));
    element = element.nextSiblingElement();
    // List with a capital is not read as a list, so its item is not collected.
    QVERIFY(parseFieldFromXML(element).variants.isEmpty());
    element = element.nextSiblingElement();
    // The value of optional is compared without regard to case: FALSE makes the field required.
    QVERIFY(parseFieldFromXML(element).required);
    // A null node gives a blank field that is not required, and no error.
    const Field empty = parseFieldFromXML(QDomNode());
    QVERIFY(empty.name.isEmpty() && empty.type.isEmpty() && !empty.required);
}

void TestServiceResults::dumps()
{
    FindMoneyTransferResult transfers;
    transfers.xml = QStringLiteral("<m/>");
    // The argument is put before both lines; the member line has a tab after it.
    QCOMPARE(transfers.print(QStringLiteral("~")), QStringLiteral("~<* FindMoneyTransferResult *>\n~\txml='<m/>'\n"));
    QCOMPARE(MoneyTransferCodeRemindResult().print(QString()), QStringLiteral("<* MoneyTransferCodeRemindResult *>\n"));
    QCOMPARE(FindPersonResult().print(QString()), QStringLiteral("<* FindPersonResult *>\n"));
    QCOMPARE(GetVouchersResult().print(QString()), QStringLiteral("<* GetVouchersResult *>\n"));
    IdentificationResult identification;
    Field field;
    field.name = QStringLiteral("a");
    field.value = QStringLiteral("1");
    identification.fields.addField(field);
    identification.personId = QStringLiteral("hidden");
    // Name and value are run together, a and 1 giving a1, under the label xml. The person id was
    // set to show that it stays out of the dump.
    QCOMPARE(identification.print(QString()), QStringLiteral("<* IdentificationResult *>\n\txml='a1'\n"));
}

// XML and strings need no windows, so the test runs without a display.
QTEST_GUILESS_MAIN(TestServiceResults)
#include "tst_serviceresults.moc"
