// Balance, highest id, sign-in, operator and one-time code answers.
#include "balanceresult.h"
#include "disposablecoderesult.h"
#include "initresult.h"
#include "maxidresult.h"
#include "operatorresult.h"
#include "replyxml.h"

#include <QtTest>

// Each result object is filled by init() from a parsed element. The tests look at the return value
// and the fields separately, because a refused answer may still leave some fields filled.
class TestAccountResults : public QObject
{
    Q_OBJECT

private slots:
    void balance_data();
    void balance();
    void maxId();
    void init();
    void initMissingParts_data();
    void initMissingParts();
    void operatorRecord();
    void disposableCode_data();
    void disposableCode();
    void dumps();
};

// The flag follows the presence of the attributes, not whether the numbers can be read.
void TestAccountResults::balance_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("over");
    QTest::addColumn<int>("currency");
    QTest::newRow("complete") << "<balance over=\"20\" currency_id=\"643\">150.50</balance>" << true << 150.5 << 20.0 << 643;
    // A missing attribute makes init() return false, but the amount and currency are still taken
    // over and the absent field becomes 0.
    QTest::newRow("no over") << "<balance currency_id=\"643\">150.50</balance>" << false << 150.5 << 0.0 << 643;
    QTest::newRow("no currency") << "<balance over=\"20\">150.50</balance>" << false << 150.5 << 20.0 << 0;
    // A comma is not accepted as the decimal separator. Both amounts become 0 while init() still
    // returns true, so true does not prove that the numbers were readable.
    QTest::newRow("decimal comma") << "<balance over=\"1,5\" currency_id=\"643\">150,50</balance>" << true << 0.0 << 0.0 << 643;
    // The element's name is matched without regard to case, and negative amounts are allowed.
    QTest::newRow("capitals") << "<BALANCE over=\"-3\" currency_id=\"840\">-1.25</BALANCE>" << true << -1.25 << -3.0 << 840;
    QTest::newRow("foreign") << "<ballance over=\"1\" currency_id=\"1\">1</ballance>" << false << 0.0 << 0.0 << 0;
}

void TestAccountResults::balance()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    QFETCH(double, balance);
    QFETCH(double, over);
    QFETCH(int, currency);
    const QDomDocument doc = replyDocument(xml);
    BalanceResult result;
    // 99 appears in no row, so a field that init() failed to reset would show up, even for the
    // foreign element, where all three must become 0.
    result.balance = result.over = 99;
    result.currencyId = 99;
    QCOMPARE(result.init(doc.documentElement()), ok);
    QCOMPARE(result.balance, balance);
    QCOMPARE(result.over, over);
    QCOMPARE(result.currencyId, currency);
}

// The id is larger than 32 bits can hold. Unlike the balance, a foreign element leaves the earlier
// id untouched, while unreadable text in the right element is accepted and gives 0.
void TestAccountResults::maxId()
{
    MaxIdResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral("<MaxId>98765432101</MaxId>")).documentElement()));
    QCOMPARE(result.maxId, 98765432101LL);
    QVERIFY(!result.init(replyDocument(QStringLiteral("<max>5</max>")).documentElement()));
    QCOMPARE(result.maxId, 98765432101LL);
    QVERIFY(result.init(replyDocument(QStringLiteral("<maxid>abc</maxid>")).documentElement()));
    QCOMPARE(result.maxId, 0LL);
}

// The balance inside person, 9 in currency 1, must not end up in the result; the one directly
// under the root, 100.25 in 643, must. Unknown elements are skipped without failing the answer.
void TestAccountResults::init()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<Init><agent name=\"Dealer Ltd\"/><person name=\"Ivanov\" id=\"42\"><point>Point 7</point>"
        "<contacts phone=\"+7900\" email=\"a@b.c\"/><maxid>12345678901</maxid><balance over=\"1\" currency_id=\"1\">9</balance></person>"
        "<unknown/><balance over=\"5\" currency_id=\"643\">100.25</balance></Init>"));
    InitResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.dealerName, QStringLiteral("Dealer Ltd"));
    QCOMPARE(result.userName, QStringLiteral("Ivanov"));
    QCOMPARE(result.userId, 42);
    QCOMPARE(result.pointName, QStringLiteral("Point 7"));
    QCOMPARE(result.phone, QStringLiteral("+7900"));
    QCOMPARE(result.email, QStringLiteral("a@b.c"));
    QCOMPARE(result.maxId, 12345678901LL);
    QCOMPARE(result.balance.balance, 100.25);
    QCOMPARE(result.balance.currencyId, 643);
}

// Contacts may be missing altogether, but once present they need both attributes. A failing part
// does not stop the reading: the agent that follows it is still stored.
void TestAccountResults::initMissingParts_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("dealer");
    QTest::newRow("no contacts") << "<init><agent name=\"D\"/><person name=\"P\" id=\"1\"/></init>" << true << "" << "D";
    QTest::newRow("contacts without email") << "<init><person name=\"P\" id=\"1\"><contacts phone=\"5\"/></person><agent name=\"D\"/></init>"
                                            << false << "5" << "D";
    QTest::newRow("agent without name") << "<init><agent/><person name=\"P\" id=\"1\"/></init>" << false << "" << "";
    QTest::newRow("bad balance") << "<init><balance currency_id=\"1\">1</balance><agent name=\"D\"/></init>" << false << "" << "D";
}

void TestAccountResults::initMissingParts()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    QFETCH(QString, phone);
    QFETCH(QString, dealer);
    InitResult result;
    // The first row has no contacts and expects an empty phone, so init() has to clear what an
    // earlier answer left.
    result.phone = QStringLiteral("stale");
    QCOMPARE(result.init(replyDocument(xml).documentElement()), ok);
    QCOMPARE(result.phone, phone);
    QCOMPARE(result.dealerName, dealer);
}

// One object is reused for three answers, so leftovers from the previous call would be noticed.
// The balance is searched at any depth in document order: the nested 7 comes before the direct
// child 8 and wins.
void TestAccountResults::operatorRecord()
{
    OperatorResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral(
        "<operator dealer=\"D\" point=\"P\" name=\"U\"><a><b><balance over=\"1\" currency_id=\"643\">7</balance></b></a>"
        "<balance over=\"2\" currency_id=\"840\">8</balance></operator>")).documentElement()));
    QCOMPARE(result.dealer, QStringLiteral("D"));
    QCOMPARE(result.point, QStringLiteral("P"));
    QCOMPARE(result.user, QStringLiteral("U"));
    QCOMPARE(result.balance.balance, 7.0);

    // Here the search for the balance element is case-sensitive, so "Balance" is not found and
    // init() fails, although the names are still read.
    QVERIFY(!result.init(replyDocument(QStringLiteral(
        "<operator dealer=\"D\" point=\"P\" name=\"U\"><Balance over=\"1\" currency_id=\"643\">7</Balance></operator>")).documentElement()));
    QCOMPARE(result.user, QStringLiteral("U"));
    // The missing point fails the answer and also clears the "P" kept from the call before.
    QVERIFY(!result.init(replyDocument(QStringLiteral(
        "<operator dealer=\"D\" name=\"U\"><balance over=\"1\" currency_id=\"643\">7</balance></operator>")).documentElement()));
    QVERIFY(result.point.isEmpty());
}

// A missing or unrecognised code is still a proper answer: init() returns true and the code
// becomes UnknownError. Only a foreign element makes it return false.
void TestAccountResults::disposableCode_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::newRow("ask for the code") << "<disposablecode code=\"Success\"/>" << true << 0;
    QTest::newRow("no code") << "<DisposableCode/>" << true << int(DisposableCodeResultCode::UnknownError);
    QTest::newRow("unknown key") << "<disposablecode code=\"Later\"/>" << true << int(DisposableCodeResultCode::UnknownError);
    QTest::newRow("foreign element") << "<disposable code=\"Success\"/>" << false << 3;
}

void TestAccountResults::disposableCode()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    QFETCH(int, code);
    DisposableCodeResult result;
    // Starting from Success shows that init() itself writes UnknownError when the attribute is
    // absent or unknown.
    result.code = DisposableCodeResultCode::Success;
    QCOMPARE(result.init(replyDocument(xml).documentElement()), ok);
    QCOMPARE(int(result.code), code);
}

// Compares the dumps character by character, including tabs and double spaces. The argument of
// print() is put before every line, and amounts get two decimals, so 20 is printed as 20.00.
void TestAccountResults::dumps()
{
    BalanceResult balance;
    balance.over = 20;
    balance.balance = 150.5;
    balance.currencyId = 643;
    QCOMPARE(balance.print(QStringLiteral("-")),
             QStringLiteral("-<* BalanceResult *>\n-\tover=20.00  currencyId=643 balance=150.50\n"));
    MaxIdResult maxId;
    maxId.maxId = 77;
    QCOMPARE(maxId.print(QString()), QStringLiteral("<* MaxIdResult *>\n\tmaxId=77\n"));
    InitResult init;
    init.dealerName = QStringLiteral("D");
    init.pointName = QStringLiteral("P");
    init.userName = QStringLiteral("U");
    init.userId = 4;
    init.phone = QStringLiteral("1");
    init.email = QStringLiteral("e");
    // The nested balance follows the object's own lines, indented by two tabs. Its expected text
    // comes from its own print(), so its format is spelled out only once, above.
    QCOMPARE(init.print(QString()),
             QStringLiteral("<* InitResult *>\n\t dealerName=D  pointName=P  userName=U  userId=4  phone=1  email=e\n")
             + init.balance.print(QStringLiteral("\t\t")));
    OperatorResult op;
    op.dealer = QStringLiteral("D");
    // Fields that were never set print as nothing after the equals sign.
    QCOMPARE(op.print(QString()),
             QStringLiteral("<* OperatorResult *>\n\t dealer=D  point=  user=\n") + op.balance.print(QStringLiteral("\t\t")));
    DisposableCodeResult code;
    code.code = DisposableCodeResultCode::Success;
    QCOMPARE(code.print(QString()), QStringLiteral("<* DisposableCodeResult *>\n\tresult code='Success'\n"));
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestAccountResults)
#include "tst_accountresults.moc"
