// The bill table of a state payment search, fed with what a gateway may send in "charges" and
// "description": well-formed answers, malformed and hostile ones. Whatever comes in gives a table
// in bill-number order and never a crash; charges that are no money cannot be paid.
#include "gisgmpbills.h"

#include <QtTest>

namespace {

// Drives GisgmpBills with JSON text wrapped in attributes and reads the table back through
// billNumbers() and getBillByNumber(). dump() turns the table into one string, which lets a data
// row state input and expected table side by side; an empty string stands for no bills. The rows
// pin which elements become bills and how their values turn into text. The other tests cover what
// one parseAttributes() call leaves for the next, very large and very deep input, and
// readCharge(), which turns the text of an amount into money or refuses it.
Attribute chargesOf(const QString &json)
{
    return Attribute(QStringLiteral("charges"), json);
}

Attribute description(const QString &text)
{
    return Attribute(QStringLiteral("description"), text);
}

// "number=member:value,member:value;number=..." for the whole table, members in stored order.
QString dump(const GisgmpBills &bills)
{
    QStringList out;
    // Both orders come from the table and nothing is sorted here, so a change in either shows up
    // in the comparison.
    for (const QString &number : bills.billNumbers()) {
        QStringList members;
        for (const Attribute &member : bills.getBillByNumber(number))
            members << member.name + QLatin1Char(':') + member.value;
        out << number + QLatin1Char('=') + members.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

class TestGisgmpBills : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls charges_data() first and then charges() once for each row; readCharge() gets
    // its rows the same way.
    void charges_data();
    void charges();
    void descriptionIsKept();
    void largeAnswer();
    void deepNesting();
    void readCharge_data();
    void readCharge();
};

void TestGisgmpBills::charges_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("table");

    // The bills arrive as B2, A1 and leave as A1, B2. BillFor moves from last to first in its
    // bill: members go by name, not by arrival.
    QTest::newRow("two bills in number order, members sorted")
        << R"([{"BillNumber":"B2","ChargeAmount":"10.50","BillFor":"Fine"},{"BillNumber":"A1","BillDate":"2024-03-05"}])"
        << "A1=BillDate:2024-03-05,BillNumber:A1;B2=BillFor:Fine,BillNumber:B2,ChargeAmount:10.50";
    // As text, 10 is the beginning of 100, and both come before 9.
    QTest::newRow("text order, not numeric") << R"([{"BillNumber":"10"},{"BillNumber":"9"},{"BillNumber":"100"}])"
                                             << "10=BillNumber:10;100=BillNumber:100;9=BillNumber:9";
    QTest::newRow("not JSON") << "<charges>1</charges>" << "";
    QTest::newRow("truncated JSON") << R"([{"BillNumber":"A1")" << "";
    QTest::newRow("empty text") << "" << "";
    QTest::newRow("an object, not an array") << R"({"BillNumber":"A1"})" << "";
    QTest::newRow("a string") << R"("A1")" << "";
    // The text goes on after the array has closed, so the whole is not one JSON value and A1 is
    // lost with the rest.
    QTest::newRow("closing the array early adds nothing")
        << R"([{"BillNumber":"A1"}],"charges":[{"BillNumber":"EVIL"}])" << "";
    // A bill inside a nested array is not looked for. Unusable elements cost only themselves, not
    // the bill that follows them.
    QTest::newRow("non-object and empty elements skipped")
        << R"([1,"x",null,true,[],{},[{"BillNumber":"N"}],{"BillNumber":"A1"}])" << "A1=BillNumber:A1";
    // A JSON number gets two decimals whatever the member, so bill number 12 becomes 12.00, and
    // that text is the key to look it up by.
    QTest::newRow("numbers as JSON numbers") << R"([{"BillNumber":12,"ChargeAmount":1234.5}])"
                                             << "12.00=BillNumber:12.00,ChargeAmount:1234.50";
    // The members stay in the bill, with an empty value.
    QTest::newRow("other JSON types read as empty") << R"([{"BillNumber":"A1","BillFor":{"a":1},"X":[1],"Y":null,"Z":true}])"
                                                    << "A1=BillFor:,BillNumber:A1,X:,Y:,Z:";
    QTest::newRow("duplicate number: the later bill") << R"([{"BillNumber":"A1","BillFor":"first"},{"BillNumber":"A1","BillFor":"second"}])"
                                                      << "A1=BillFor:second,BillNumber:A1";
    // null reads as empty text, so it is dropped like the empty number; without a number a bill
    // could not be looked up.
    QTest::newRow("empty and missing numbers dropped") << R"([{"BillNumber":""},{"BillFor":"x"},{"BillNumber":null},{"BillNumber":"A1"}])"
                                                       << "A1=BillNumber:A1";
    QTest::newRow("non-ISO date kept as text") << R"([{"BillNumber":"A1","BillDate":"05/03/2024"}])"
                                               << "A1=BillDate:05/03/2024,BillNumber:A1";
    QTest::newRow("markup stays text") << R"([{"BillNumber":"<b>1</b>","BillFor":"<img src=x>"}])"
                                       << "<b>1</b>=BillFor:<img src=x>,BillNumber:<b>1</b>";
    QTest::newRow("non-Latin text") << R"([{"BillNumber":"№1","BillFor":"Штраф ГИБДД"}])" << "№1=BillFor:Штраф ГИБДД,BillNumber:№1";
}

void TestGisgmpBills::charges()
{
    QFETCH(QString, json);
    QFETCH(QString, table);
    GisgmpBills bills;
    bills.parseAttributes({chargesOf(json)});
    QCOMPARE(dump(bills), table);
    QCOMPARE(bills.isEmpty(), table.isEmpty());
    // An unknown number gives an empty bill, so a caller can ask without checking first.
    QVERIFY(bills.getBillByNumber(QStringLiteral("no such bill")).isEmpty());
}

void TestGisgmpBills::descriptionIsKept()
{
    GisgmpBills bills;
    QVERIFY(bills.getDescription().isEmpty());
    bills.parseAttributes({description(QStringLiteral("No charges found")), chargesOf(QStringLiteral("[]"))});
    QVERIFY(bills.isEmpty());
    QCOMPARE(bills.getDescription(), QStringLiteral("No charges found"));

    // A later answer with bills and no description: the bills, the old description kept.
    bills.parseAttributes({chargesOf(R"([{"BillNumber":"A1"}])"), Attribute(QStringLiteral("Description"), "x")});
    QCOMPARE(bills.billNumbers(), QStringList(QStringLiteral("A1")));
    // Description with a capital is another name and is ignored; were it read, the text would be x
    // now.
    QCOMPARE(bills.getDescription(), QStringLiteral("No charges found"));

    // Neither bills nor a description: the table empties, the description of before stays.
    bills.parseAttributes({});
    // Bills are cleared at each call, while the description is replaced when a new one comes.
    // Whoever reuses the object can therefore meet the text of an earlier answer.
    QVERIFY(bills.isEmpty());
    QCOMPARE(bills.getDescription(), QStringLiteral("No charges found"));

    // Several "charges" attributes add up.
    bills.parseAttributes({chargesOf(R"([{"BillNumber":"A1"}])"), chargesOf(R"([{"BillNumber":"B1"}])")});
    // The clearing happens once per call and not per attribute; otherwise B1 alone would be left.
    QCOMPARE(bills.billNumbers(), QStringList({QStringLiteral("A1"), QStringLiteral("B1")}));
}

void TestGisgmpBills::largeAnswer()
{
    QString json = QStringLiteral("[");
    // Numbers are padded to six digits so that text order equals counting order, from 000000 to
    // 019999. The first element gets no comma before it.
    for (int i = 0; i < 20000; ++i)
        json += QStringLiteral("%1{\"BillNumber\":\"%2\",\"ChargeAmount\":%3}").arg(i ? "," : "").arg(i, 6, 10, QLatin1Char('0')).arg(i);
    json += QLatin1Char(']');
    GisgmpBills bills;
    bills.parseAttributes({chargesOf(json)});
    QCOMPARE(bills.billNumbers().size(), 20000);
    QCOMPARE(bills.billNumbers().first(), QStringLiteral("000000"));
    // ChargeAmount sorts after BillNumber, so last() is the amount; the JSON number 19999 has
    // become 19999.00.
    QCOMPARE(bills.getBillByNumber(QStringLiteral("019999")).last().value, QStringLiteral("19999.00"));
}

void TestGisgmpBills::deepNesting()
{
    // Far deeper than any parser stack should follow: refused, no crash, no bills.
    const int depth = 100000;
    const QString json = QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
    GisgmpBills bills;
    bills.parseAttributes({chargesOf(json)});
    QVERIFY(bills.isEmpty());
    // Here bill A1 is well formed and the depth sits in a member beside its number. The answer is
    // still refused whole, not cut down to the bill.
    const QString objects = QStringLiteral("[{\"BillNumber\":\"A1\",\"x\":") + QString(depth, QLatin1Char('['))
                            + QString(depth, QLatin1Char(']')) + QStringLiteral("}]");
    bills.parseAttributes({chargesOf(objects)});
    QVERIFY(bills.isEmpty());
}

void TestGisgmpBills::readCharge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("payable");
    QTest::addColumn<double>("charge");
    QTest::newRow("text number") << "1234.56" << true << 1234.56;
    QTest::newRow("two decimals of a JSON number") << "100.10" << true << 100.10;
    QTest::newRow("blanks around") << " 42 " << true << 42.0;
    // Half a cent goes up: 10.005 comes back as 10.01.
    QTest::newRow("fractions of a cent rounded") << "10.005" << true << 10.01;
    QTest::newRow("zero") << "0" << true << 0.0;
    // Text without a number is 0 and passes, unlike the negative and non-finite values below, so a
    // caller has to deal with a zero charge itself.
    QTest::newRow("no number reads as 0") << "abc" << true << 0.0;
    QTest::newRow("empty reads as 0") << "" << true << 0.0;
    QTest::newRow("negative") << "-5.00" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("-inf") << "-inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("NaN") << "NaN" << false << 0.0;
    // 1e400 is past the largest double, about 1.8e308.
    QTest::newRow("overflow") << "1e400" << false << 0.0;
    // 1e300 is a valid double, but in cents it is 1e302, far past the 9.2e18 that a 64-bit integer
    // can hold.
    QTest::newRow("beyond whole cents") << "1e300" << false << 0.0;
}

void TestGisgmpBills::readCharge()
{
    QFETCH(QString, text);
    QFETCH(bool, payable);
    QFETCH(double, charge);
    // No row expects -1, so a refusal that left the value untouched would fail: the refused rows
    // expect 0.
    double read = -1;
    QCOMPARE(GisgmpBills::readCharge(text, read), payable);
    // Compared in whole cents, as 100.10 has no exact binary form; 1234.56 becomes 123456.
    QCOMPARE(qRound64(read * 100), qRound64(charge * 100));
}

QTEST_GUILESS_MAIN(TestGisgmpBills)
#include "tst_gisgmpbills.moc"
