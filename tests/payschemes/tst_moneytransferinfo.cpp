// The found-transfer model as the pay-out scheme reads a find answer: element names and their letter
// case, states, amounts and currencies, recipients and their attributes, the summary's escaping.
#include "moneytransferinfolist.h"

#include <QTest>

// Feeds XML text to MoneyTransferInfoList::parse and checks the transfers that come out of it. The
// table in reads_data gives one find answer per row and reads compares the first transfer with it.
// The other tests go on to recipient attributes, state texts and the tool tip built from a parsed
// transfer. Each test makes its own list, so the tests share no state and may run in any order.
class TestMoneyTransferInfo : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void attributes();
    void statusTexts();
    void summary();
    void textThatIsNoXmlEmptiesTheList();
};

// Each row gives the answer, the number of transfers expected and the fields of the first one.
// Where the count is 0 the remaining columns are only fillers, because reads stops before it
// compares them.
void TestMoneyTransferInfo::reads_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("currency");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("fee");
    QTest::addColumn<QString>("lastName");
    // With no amount element the currency stays at 643, while amount and fee stay at 0. The two
    // root rows also show that neither the root's letter case nor that of the code matters:
    // "created" and "Created" both give state 1.
    QTest::newRow("root in capitals") << "<MONEYTRANSFERS><moneyTransfer id=\"1\" code=\"created\"/></MONEYTRANSFERS>"
                                      << 1 << 1 << 643 << 0.0 << 0.0 << "";
    QTest::newRow("root in mixed case") << "<MoneyTransfers><moneyTransfer id=\"1\" code=\"Created\"/></MoneyTransfers>"
                                        << 1 << 1 << 643 << 0.0 << 0.0 << "";
    // Unlike the root, the transfer element must be written exactly moneyTransfer; in lower case
    // it is passed over and the list stays empty.
    QTest::newRow("transfer in lower case") << "<moneytransfers><moneytransfer id=\"1\"/></moneytransfers>"
                                            << 0 << 0 << 0 << 0.0 << 0.0 << "";
    QTest::newRow("other root") << "<transfers><moneyTransfer id=\"1\"/></transfers>" << 0 << 0 << 0 << 0.0 << 0.0 << "";
    // A code that is absent or not known falls back to state 4, so such a transfer is still listed
    // instead of being dropped.
    QTest::newRow("no code: paid") << "<moneytransfers><moneyTransfer id=\"1\"/></moneytransfers>"
                                   << 1 << 4 << 643 << 0.0 << 0.0 << "";
    QTest::newRow("unknown code: paid") << "<moneytransfers><moneyTransfer code=\"odd\"/></moneytransfers>"
                                        << 1 << 4 << 643 << 0.0 << 0.0 << "";
    QTest::newRow("blocked") << "<moneytransfers><moneyTransfer code=\"BLOCKED\"/></moneytransfers>"
                             << 1 << 0 << 643 << 0.0 << 0.0 << "";
    // An amount element without a currency sets the currency to 0, which differs from the 643 of a
    // transfer with no amount element at all. The element name is matched in either case: Amount
    // here, amount in the next row.
    QTest::newRow("amount without currency") << "<moneytransfers><moneyTransfer><Amount fee=\"1.5\">10.25</Amount>"
                                                "</moneyTransfer></moneytransfers>"
                                             << 1 << 4 << 0 << 10.25 << 1.5 << "";
    // Only a point separates the decimals. "12,5" gives 0.0, not 12 or 12.5, while the currency of
    // the same element is still read as 840.
    QTest::newRow("comma as separator") << "<moneytransfers><moneyTransfer><amount currency=\"840\">12,5</amount>"
                                           "</moneyTransfer></moneytransfers>"
                                        << 1 << 4 << 840 << 0.0 << 0.0 << "";
    QTest::newRow("later recipient wins") << "<moneytransfers><moneyTransfer><Recipient Lname=\"A\"/>"
                                             "<recipient Lname=\"B\"/></moneyTransfer></moneytransfers>"
                                          << 1 << 4 << 643 << 0.0 << 0.0 << "B";
    // Transfers are found below other elements too: both children of group count, though group
    // itself means nothing to the reader.
    QTest::newRow("nested transfers") << "<moneytransfers><group><moneyTransfer/><moneyTransfer/></group>"
                                         "</moneytransfers>"
                                      << 2 << 4 << 643 << 0.0 << 0.0 << "";
}

void TestMoneyTransferInfo::reads()
{
    QFETCH(QString, xml);
    QFETCH(int, count);
    QFETCH(int, state);
    QFETCH(int, currency);
    QFETCH(double, amount);
    QFETCH(double, fee);
    QFETCH(QString, lastName);
    MoneyTransferInfoList list;
    list.parse(xml);
    QCOMPARE(list.size(), count);
    // first() must not be called on an empty list, so rows that expect nothing end here.
    if (count == 0)
        return;
    const MoneyTransferInfo &first = list.first();
    QCOMPARE(int(first.state), state);
    QCOMPARE(first.currency, currency);
    QCOMPARE(first.amount, amount);
    QCOMPARE(first.fee, fee);
    QCOMPARE(first.recipient.lastName, lastName);
}

// Attributes are collected at any depth below the recipient, so the one inside docs counts as
// well. The lookup by type ignores letter case, and a type that is not there yields an attribute
// with all its texts empty.
void TestMoneyTransferInfo::attributes()
{
    MoneyTransferInfoList list;
    list.parse("<moneytransfers><moneyTransfer id=\"7\"><recipient Fname=\"Ivan\" Birthday=\"1980\">"
               "<attribute type=\"DocumentType\" value=\"21\" title=\"Document\"/>"
               "<docs><attribute type=\"DocumentNumber\" value=\"4500\"/></docs>"
               "</recipient></moneyTransfer></moneytransfers>");
    QCOMPARE(list.size(), 1);
    const MoneyTransferRecipient &person = list.first().recipient;
    QCOMPARE(person.attributes.size(), 2);
    QCOMPARE(person.getAttributeByType("documenttype").value, QStringLiteral("21"));
    QCOMPARE(person.getAttributeByType("DOCUMENTNUMBER").value, QStringLiteral("4500"));
    QCOMPARE(person.getAttributeByType("DOCUMENTNUMBER").title, QString());
    const MoneyTransferRecipientAttribute none = person.getAttributeByType("Other");
    QVERIFY(none.type.isEmpty() && none.value.isEmpty() && none.title.isEmpty());
}

void TestMoneyTransferInfo::statusTexts()
{
    // The casts reach states by number: 5 has a text of its own, and 6, which has none, must give
    // an empty string.
    QCOMPARE(MoneyTransferInfo::statusCodeToStr(MoneyTransferInfo::MoneyTransferInfoState(5)),
             QStringLiteral("Limit on the amount of"));
    QCOMPARE(MoneyTransferInfo::statusCodeToStr(MoneyTransferInfo::MoneyTransferInfoState(6)), QString());
    QCOMPARE(MoneyTransferInfo::statusCodeToStr(MoneyTransferInfo::Created), QStringLiteral("Ready to pay"));
}

void TestMoneyTransferInfo::summary()
{
    // A transfer without a recipient still gets its heading, with the gaps between the absent
    // names, but no recipient line.
    MoneyTransferInfo bare;
    bare.id = QStringLiteral("1");
    QVERIFY(bare.toolTip().contains(QStringLiteral("<h5>   </h5>")));
    QVERIFY(!bare.toolTip().contains(QStringLiteral("Recipient: ")));

    MoneyTransferInfoList list;
    // The parser turns &lt;b&gt; back into a real tag, so the tool tip has to escape the values
    // again before it shows them as rich text. The title 50%1 checks that a place marker inside a
    // value survives: filled in by chained arg() calls, its %1 could be taken by the next value.
    list.parse("<moneytransfers><moneyTransfer id=\"&lt;b&gt;\"><recipient Lname=\"&lt;i&gt;P\" Birthday=\"1980\">"
               "<attribute value=\"&lt;script&gt;\" title=\"50%1\"/></recipient></moneyTransfer></moneytransfers>");
    const QString tip = list.first().toolTip();
    QVERIFY2(!tip.contains(QStringLiteral("<b>")) && !tip.contains(QStringLiteral("<i>"))
                 && !tip.contains(QStringLiteral("<script>")),
             qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("Recipient: &lt;i&gt;P    (1980)")));
    QVERIFY(tip.contains(QStringLiteral("<tr><td>50%1:</td><td>&lt;script&gt;</td></tr>")));
}

void TestMoneyTransferInfo::textThatIsNoXmlEmptiesTheList()
{
    MoneyTransferInfoList list;
    // The list is filled first, so the next parse has to clear the old transfer and not merely add
    // nothing.
    list.parse("<moneytransfers><moneyTransfer/></moneytransfers>");
    QCOMPARE(list.size(), 1);
    list.parse("not <xml");
    QVERIFY(list.isEmpty());
    // This text is well formed and holds a transfer, yet it gives an empty list as well: an answer
    // with a document type and entity declarations is refused as a whole.
    list.parse("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><moneytransfers><moneyTransfer/></moneytransfers>");
    QVERIFY(list.isEmpty());
}

QTEST_MAIN(TestMoneyTransferInfo)
#include "tst_moneytransferinfo.moc"
