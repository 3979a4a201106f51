// The electricity receipt: the JSON readers and the receipt lines of each kind of stored attribute
// as tables; then whole receipts from a template in "../templates/en/" with the payment, its
// attributes and the operator in the real store (values filled in one pass, control characters
// dropped).
#include "electrocityscheme.h"

#include "flowenvironment.h"
#include "paymenthashkey.h"
#include "utillity.h"

#include <QtTest>

using FlowEnvironment::Services;

namespace {

const qint32 Operator = 4;

using Attributes = QList<Attribute>;

Attribute attr(const QString &name, const QString &value)
{
    return Attribute(name, value);
}

// The scheme with its payment in reach.
class ReceiptProbe : public ElectrocityScheme
{
public:
    // Returns a reference, so a test sets the payment's number, user and sums in the scheme itself
    // and can ask for a receipt without going through the forms.
    Payment &current() { return payment; }
};

} // namespace

Q_DECLARE_METATYPE(Attributes)

class TestElectrocityReceipt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parseJSON_data();
    void parseJSON();
    void parseToken_data();
    void parseToken();
    void receiptLines_data();
    void receiptLines();

    void wholeReceipt();
    void receiptEdges_data();
    void receiptEdges();

private:
    // A paid payment of the operator with these attributes, as the handler leaves it.
    qlonglong storePaid(Services &services, const Attributes &attributes, const Provider &provider);
};

void TestElectrocityReceipt::initTestCase()
{
    FlowEnvironment::useTemporaryWritableFolder();
    QVERIFY(!PaymentHashKey::key().isEmpty());
}

// Each row pairs a text with the members expected from it, written as name=value and joined with a
// bar. The reader returns them sorted by name, not in the order sent, and returns none for a text
// that is not one complete JSON object.
void TestElectrocityReceipt::parseJSON_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("members");
    QTest::newRow("strings in name order") << R"({"b":"2","a":"1"})" << "a=1|b=2";
    // A value that is not a string keeps its member but reads as empty: 12.5 gives a bare n. The
    // inner object is not entered, so its x does not appear.
    QTest::newRow("numbers and others empty") << R"({"n":12.5,"t":true,"o":{"x":"y"},"l":[1],"z":null})"
                                              << "l=|n=|o=|t=|z=";
    QTest::newRow("accented letters read as UTF-8") << R"({"name":"Ngozi Adébáyọ̀","token":"1234"})"
                                                    << "name=Ngozi Adébáyọ̀|token=1234";
    QTest::newRow("empty object") << "{}" << "";
    QTest::newRow("an array") << R"([{"a":"1"}])" << "";
    QTest::newRow("malformed") << R"({"a":"1")" << "";
    QTest::newRow("plain text") << "12345678901234567890" << "";
    QTest::newRow("empty") << "" << "";
}

void TestElectrocityReceipt::parseJSON()
{
    QFETCH(QString, text);
    QFETCH(QString, members);
    QStringList got;
    for (const Attribute &member : ElectrocityScheme::parseJSON(text))
        got << member.name + QLatin1Char('=') + member.value;
    QCOMPARE(got.join(QLatin1Char('|')), members);
}

// Breaks fall after the 4th, 8th, 12th and 16th characters: spaces, except a new line after the
// 12th. The other members follow, one to a line, and an empty line closes the block.
void TestElectrocityReceipt::parseToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("block");
    QTest::newRow("20 characters in two lines") << R"({"token":"12345678901234567890"})"
                                                << "Token: 1234 5678 9012\n3456 7890\n\n";
    // The token is found whatever the case of its name, and leaves the list of the others. Those
    // come in name order, Amt before Units, and Amt has no value because 1 is a number.
    QTest::newRow("other members after, name as sent") << R"({"Units":"35.2 kWh","TOKEN":"12345678901234567890","Amt":1})"
                                                       << "Token: 1234 5678 9012\n3456 7890\nAmt: \nUnits: 35.2 kWh\n\n";
    // Three characters are filled up so that every break still has its place: the first line is 14
    // wide, 3 digits and 11 spaces for three groups of four with two gaps, and the second is 5
    // spaces.
    QTest::newRow("short token padded to every mark") << R"({"token":"123"})"
                                                      << "Token: 123           \n     \n\n";
    QTest::newRow("longer token keeps its tail") << R"({"token":"1234567890123456789012"})"
                                                 << "Token: 1234 5678 9012\n3456 789012\n\n";
    QTest::newRow("accent in another member keeps the token") << R"({"token":"12345678901234567890","owner":"José"})"
                                                               << "Token: 1234 5678 9012\n3456 7890\nowner: José\n\n";
    // The member exists but reads as empty, so the padding of 14 and 5 spaces is still laid out.
    // The next two rows have no token member at all and get the bare label without padding.
    QTest::newRow("token as a number: an empty token, padded") << R"({"token":12345678901234567890})"
                                                                << "Token:               \n     \n\n";
    QTest::newRow("malformed") << R"({"token":"1234)" << "Token: \n\n";
    QTest::newRow("no object") << "12345678901234567890" << "Token: \n\n";
}

void TestElectrocityReceipt::parseToken()
{
    QFETCH(QString, text);
    QFETCH(QString, block);
    QCOMPARE(ElectrocityScheme::parseToken(text), block);
}

// The first expected text is what a template gets as attrList, the second what it gets as sgc.
// Meter data and the customer message go to the second; the other attributes that give a line go
// to the first.
void TestElectrocityReceipt::receiptLines_data()
{
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<QString>("attrList");
    QTest::addColumn<QString>("sgc");

    QTest::newRow("nothing") << Attributes() << "" << "";
    // The debt comes in first and goes out last, and its value is printed without a label. The
    // four others get fixed labels: VatNo becomes Tax No and FIXED becomes Service charge.
    QTest::newRow("names in any case") << Attributes{attr("DEBT", "Debt 10.00"), attr("CustomerName", "A. Okafor"),
                                                     attr("VatNo", "77"), attr("Utility", "North"), attr("FIXED", "2.00")}
                                       << "Customer Name: A. Okafor\nTax No: 77\nUtility: North\nService charge: 2.00\nDebt 10.00\n"
                                       << "";
    QTest::newRow("debt lines after the others") << Attributes{attr("debt", "D1"), attr("zone", "B"), attr("debt", "D2")}
                                                 << "zone: B\nD1\nD2\n" << "";
    QTest::newRow("generic line lower-cased") << Attributes{attr("TariffClass", "R2")} << "tariffclass: R2\n" << "";
    QTest::newRow("address breaks") << Attributes{attr("customerAddress", "12 Main St||Ikeja;Lagos")}
                                    << "Address: 12 Main St\nIkeja\nLagos\n" << "";
    QTest::newRow("token block") << Attributes{attr("Token", R"({"token":"12345678901234567890","units":"35.2"})")}
                                 << "Token: 1234 5678 9012\n3456 7890\nunits: 35.2\n\n" << "";
    // The word is matched in any case, alone, at the start or at the end of a name, and such an
    // attribute does not fall through to the generic line.
    QTest::newRow("tokensms anywhere leaves no line")
        << Attributes{attr("tokensms", "x"), attr("TokenSMS_text", "y"), attr("sent_tokensms", "z")} << "" << "";
    // First means first by name: a precedes b although b was sent first, so the value is first. A
    // longer name starting with error_paid counts too, and a text that is no JSON adds nothing,
    // which leaves firstmsg run together.
    QTest::newRow("error_paid: first member, no break")
        << Attributes{attr("error_paid", R"({"b":"second","a":"first"})"), attr("ERROR_PAID_MSG", R"({"m":"msg"})"),
                      attr("error_paid", "not json")}
        << "firstmsg" << "";
    // The message arrives before the meter but is printed after it, and Thank you replaces old
    // message instead of joining it. The number 35.2 under kwh is not a string, so its line has no
    // value.
    QTest::newRow("meter lines then the last custmsg")
        << Attributes{attr("custmsg", "old message"), attr("meter", R"({"serial":"0412","units":"35.2","kwh":35.2})"),
                      attr("CustMsg", "Thank you")}
        << "" << "kwh: \nserial: 0412\nunits: 35.2\nThank you\n";
    QTest::newRow("malformed meter gives no line") << Attributes{attr("meter", "{serial:0412}")} << "" << "";
}

void TestElectrocityReceipt::receiptLines()
{
    QFETCH(Attributes, attributes);
    QFETCH(QString, attrList);
    QFETCH(QString, sgc);
    const QPair<QString, QString> lines = ElectrocityScheme::receiptLines(attributes);
    QCOMPARE(lines.first, attrList);
    QCOMPARE(lines.second, sgc);
}

// Stores the payment and moves it to paid together with its attributes. The sum includes the
// commission: 1020.50 less 20.50 leaves the 1000.00 to pay. A failed insert skips the state
// change, and either failure gives -1, which callers catch by requiring an id above zero.
qlonglong TestElectrocityReceipt::storePaid(Services &services, const Attributes &attributes, const Provider &provider)
{
    Payment payment;
    payment.userId = Operator;
    payment.provider = provider;
    payment.sum = 1020.5;
    payment.commission = 20.5;
    const qlonglong id = services.store()->addPayment(payment);
    AttributeList stored = attributes;
    if (id <= 0 || !services.store()->changePaymentState(id, 9000 + id, stored, PaymentResultCode::Success,
                                                         PaymentStateCode::PsOk, QString(), false, Operator))
        return -1;
    return id;
}

namespace {

// Three field kinds for the field list: a plain value, a list whose receipt line shows the
// variant's text Prepaid and not the stored pre, and a note without a value, for which no line is
// expected.
Provider meterProvider()
{
    Provider provider;
    provider.providerId = QStringLiteral("501");
    provider.name = QStringLiteral("City Power");
    Field meter;
    meter.name = QStringLiteral("meter");
    meter.caption = QStringLiteral("Meter number");
    meter.type = QStringLiteral("number");
    meter.value = QStringLiteral("04123456789");
    Field kind;
    kind.name = QStringLiteral("kind");
    kind.caption = QStringLiteral("Meter kind");
    kind.type = QStringLiteral("list");
    kind.variants << Attribute(QStringLiteral("pre"), QStringLiteral("Prepaid")) << Attribute(QStringLiteral("post"), QStringLiteral("Postpaid"));
    kind.value = QStringLiteral("pre");
    Field note;
    note.name = QStringLiteral("note");
    note.caption = QStringLiteral("Note");
    note.type = QStringLiteral("text");
    provider.fields << meter << kind << note;
    return provider;
}

} // namespace

void TestElectrocityReceipt::wholeReceipt()
{
    Services services;
    QString error;
    QVERIFY2(services.open(error), qPrintable(error));
    QVERIFY(services.addActiveOperator(Operator, 5000, 0));
    services.enterProgramFolder(QStringLiteral("ru")); // the receipt reads "en" whatever the language
    QDir().mkpath(QStringLiteral("../templates/en"));
    QFile file(QStringLiteral("../templates/en/electrocity_check_payment.tmp"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // No line break stands between fieldList and attrList, or before the dashes and the amounts,
    // because each of these blocks ends its own last line.
    file.write("%%dealerName%% %%INN%%\n%%providerName%%\n#%%transactionID%% %%dateTime%% %%pointID%%/%%userID%%\n"
               "%%fieldList%%%%attrList%%--\n%%sgc%%%%amount%% %%commission%% %%toPay%%\n"
               "%%officeAddress%%|%%address%%|%%supportPhone%%\n");
    file.close();
    services.settings()->setValue(SettingKey::info__dealerName, QStringLiteral("Dealer \x1b" "One"));
    services.settings()->setValue(SettingKey::info__inn, QStringLiteral("7701"));
    services.settings()->setValue(SettingKey::info__officeAddress, QStringLiteral("Office"));
    services.settings()->setValue(SettingKey::info__pointAddress, QStringLiteral("Point"));
    services.settings()->setValue(SettingKey::info__supportPhone, QStringLiteral("0800"));

    const Provider provider = meterProvider();
    // The customer name carries a placeholder and a control character. The placeholder must
    // survive as plain text, which a second pass over the filled receipt would turn into the sum.
    // The debt precedes the name here and follows it in the receipt; tokensms leaves no trace.
    const Attributes attributes = {
        attr("token", R"({"token":"12345678901234567890","units":"35.2 kWh"})"),
        attr("debt", "Arrears 10.00"),
        attr("customerName", "Ngozi %%amount%% Adé\x07"),
        attr("meter", R"({"serial":"0412"})"),
        attr("custmsg", "Keep the token"),
        attr("tokensms", "sms text")};
    const qlonglong id = storePaid(services, attributes, provider);
    QVERIFY(id > 0);
    const QDateTime posted = services.store()->findPaymentById(id, Operator).postDate;

    ReceiptProbe scheme;
    scheme.setUserId(Operator);
    scheme.setUserCurrencyId(643);
    scheme.setProvider(provider);
    scheme.current().ptId = id;
    scheme.current().userId = Operator;
    scheme.current().sum = 1020.5;
    scheme.current().commission = 20.5;
    QString currency, name;
    bool before = false;
    Utillity::currencyInfo(643, currency, name, before, true);
    const auto money = [&](const QString &n) { return before ? currency + " " + n : n + " " + currency; };

    const QString expected =
        QStringLiteral("Dealer One 7701\nCity Power\n#%1 %2 %3/%4\n").arg(id).arg(posted.toString("dd.MM.yyyy hh:mm")).arg(700 + Operator).arg(Operator)
        + QStringLiteral("Meter number: 04123456789\nMeter kind: Prepaid\n")
        + QStringLiteral("Token: 1234 5678 9012\n3456 7890\nunits: 35.2 kWh\n\nCustomer Name: Ngozi %%amount%% Adé\nArrears 10.00\n--\n")
        + QStringLiteral("serial: 0412\nKeep the token\n")
        + money("1020.50") + " " + money("20.50") + " " + money("1000.00") + "\nOffice|Point|0800\n";
    QCOMPARE(scheme.getReceiptText(), expected);
}

void TestElectrocityReceipt::receiptEdges_data()
{
    QTest::addColumn<QString>("templateText"); // empty: no template file
    QTest::addColumn<bool>("knownOperator");
    QTest::addColumn<QString>("receipt");
    QTest::newRow("no template") << QString() << true << QString();
    QTest::newRow("empty template") << "" << true << QString();
    // With no operator record both numbers are 0, although the payment itself names user 4: the
    // receipt takes them from the record.
    QTest::newRow("no operator record") << "%%pointID%%/%%userID%%" << false << "0/0";
    QTest::newRow("operator record") << "%%pointID%%/%%userID%%" << true << QString("%1/%2").arg(700 + Operator).arg(Operator);
    QTest::newRow("template without placeholders") << "thanks" << true << "thanks";
}

void TestElectrocityReceipt::receiptEdges()
{
    QFETCH(QString, templateText);
    QFETCH(bool, knownOperator);
    QFETCH(QString, receipt);
    Services services;
    QString error;
    QVERIFY2(services.open(error), qPrintable(error));
    if (knownOperator)
        QVERIFY(services.addActiveOperator(Operator, 5000, 0));
    services.enterProgramFolder(QStringLiteral("en"));
    // Tests for null and not for empty, or the row with the empty template would write no file and
    // repeat the row before it.
    if (!templateText.isNull())
        QVERIFY(services.writeTemplate(QStringLiteral("electrocity_check_payment.tmp"), templateText.toUtf8()));
    const qlonglong id = storePaid(services, {}, meterProvider());
    QVERIFY(id > 0);
    ReceiptProbe scheme;
    scheme.setProvider(meterProvider());
    scheme.current().ptId = id;
    scheme.current().userId = Operator;
    QCOMPARE(scheme.getReceiptText(), receipt);
}

QTEST_MAIN(TestElectrocityReceipt)
#include "tst_electrocityreceipt.moc"
