// The payment commands and their blocks: element order, attribute sets, amounts, and the
// batch's signed order (cash-ins before checks) against its written order.
#include "batchcommand.h"
#include "cashincommand.h"
#include "checkcommand.h"
#include "commandxml.h"
#include "paycommand.h"
#include "statuscommand.h"

#include <QtTest>

Q_DECLARE_METATYPE(AttributeMap)

namespace {

Field field(const QString &name, const QString &value, bool required)
{
    Field result;
    result.name = name;
    result.value = value;
    result.required = required;
    result.type = QStringLiteral("text");
    return result;
}

PaymentInfo samplePayment(qlonglong id = 17)
{
    return PaymentInfo(id, QStringLiteral("p100"), 99.5, 0.5,
                       PaymentReceipt(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15)), QString()),
                       FieldList(QList<Field>{ field("account", "12345", true), field("note", "", false) }));
}

QString sampleShare(qlonglong id = 17)
{
    return QString::number(id) + QStringLiteral("p10099.50100.002026-12-01T09:30:15account12345");
}

} // namespace

class TestPaymentCommands : public QObject
{
    Q_OBJECT

private slots:
    void amounts_data();
    void amounts();
    void paymentBlock();
    void receiptWithoutData();
    void receiptWithNumberOnly();
    void checkAndPay_data();
    void checkAndPay();
    void cashinTimeout_data();
    void cashinTimeout();
    void status();
    void batchOrders();
    void batchEdges();
};

void TestPaymentCommands::amounts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("commission");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("userAmountText");
    QTest::newRow("whole") << 100.0 << 0.0 << "100.00" << "100.00";
    QTest::newRow("one decimal") << 1234.5 << 0.0 << "1234.50" << "1234.50";
    QTest::newRow("sum with commission") << 99.5 << 0.5 << "99.50" << "100.00";
    QTest::newRow("no grouping") << 1234567.891 << 0.0 << "1234567.89" << "1234567.89";
    QTest::newRow("negative") << -5.0 << 1.25 << "-5.00" << "-3.75";
}

void TestPaymentCommands::amounts()
{
    QFETCH(double, amount);
    QFETCH(double, commission);
    QFETCH(QString, amountText);
    QFETCH(QString, userAmountText);
    PaymentInfo payment(1, QStringLiteral("p"), amount, commission);
    QDomDocument doc;
    const QDomElement element = payment.getXML(doc);
    QCOMPARE(element.attribute(QStringLiteral("amount")), amountText);
    QCOMPARE(element.attribute(QStringLiteral("user_amount")), userAmountText);
    QCOMPARE(payment.getSign(), QStringLiteral("1p") + amountText + userAmountText);
}

void TestPaymentCommands::paymentBlock()
{
    PaymentInfo payment = samplePayment();
    QDomDocument doc;
    doc.appendChild(payment.getXML(doc));
    const QDomElement element = doc.documentElement();
    QCOMPARE(attributesOf(element), AttributeMap({ { "id", "17" }, { "provider", "p100" }, { "amount", "99.50" },
                                                   { "user_amount", "100.00" } }));
    QCOMPARE(childTags(element), QStringList({ "receipt", "field" }));
    QCOMPARE(attributesOf(element.firstChildElement()), AttributeMap({ { "date", "2026-12-01T09:30:15" } }));
    QCOMPARE(element.lastChildElement().attribute(QStringLiteral("name")), QStringLiteral("account"));
    QCOMPARE(element.lastChildElement().text(), QStringLiteral("12345"));
    QCOMPARE(payment.getSign(), sampleShare());
}

void TestPaymentCommands::receiptWithoutData()
{
    PaymentInfo payment(5, QStringLiteral("p"), 1, 0);
    QDomDocument doc;
    doc.appendChild(payment.getXML(doc));
    const QDomElement receipt = doc.documentElement().firstChildElement();
    QCOMPARE(receipt.tagName(), QStringLiteral("receipt"));
    QCOMPARE(receipt.attributes().count(), 0);
    QVERIFY(!receipt.hasChildNodes());
    QCOMPARE(payment.getSign(), QStringLiteral("5p1.001.00"));
}

void TestPaymentCommands::receiptWithNumberOnly()
{
    PaymentReceipt receipt(QDateTime(), QStringLiteral("R-7"));
    QDomDocument doc;
    QCOMPARE(attributesOf(receipt.getXML(doc)), AttributeMap({ { "number", "R-7" } }));
    QCOMPARE(receipt.getSign(), QStringLiteral("R-7"));
}

void TestPaymentCommands::checkAndPay_data()
{
    QTest::addColumn<bool>("async");
    QTest::addColumn<AttributeMap>("attributes");
    QTest::addColumn<QString>("checkWord");
    QTest::addColumn<QString>("payWord");
    QTest::newRow("with timeout") << false << AttributeMap({ { "timeout", "15000" } }) << "Check" << "Pay";
    QTest::newRow("asynchronous") << true << AttributeMap({ { "async", "true" } }) << "AsyncCheck" << "AsyncPay";
}

void TestPaymentCommands::checkAndPay()
{
    QFETCH(bool, async);
    QFETCH(AttributeMap, attributes);
    QFETCH(QString, checkWord);
    QFETCH(QString, payWord);

    CheckCommand check(async, 15000, samplePayment());
    QDomDocument checkDoc;
    const QDomElement checkElement = commandElement(check, checkDoc);
    QCOMPARE(checkElement.tagName(), QStringLiteral("check"));
    QCOMPARE(attributesOf(checkElement), attributes);
    QCOMPARE(childTags(checkElement), QStringList({ "payment" }));
    QCOMPARE(check.getSign(), checkWord + sampleShare());

    PayCommand pay(async, 15000, RegisteredPaymentInfo(17, 900123));
    QDomDocument payDoc;
    const QDomElement payElement = commandElement(pay, payDoc);
    QCOMPARE(payElement.tagName(), QStringLiteral("pay"));
    QCOMPARE(attributesOf(payElement), attributes);
    QCOMPARE(attributesOf(payElement.firstChildElement()), AttributeMap({ { "id", "17" }, { "pt_id", "900123" } }));
    QVERIFY(!payElement.firstChildElement().hasChildNodes());
    QCOMPARE(pay.getSign(), payWord + QStringLiteral("17900123"));
}

void TestPaymentCommands::cashinTimeout_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<AttributeMap>("attributes");
    QTest::newRow("zero") << 0 << AttributeMap();
    QTest::newRow("negative") << -1 << AttributeMap();
    QTest::newRow("positive") << 3000 << AttributeMap({ { "timeout", "3000" } });
}

void TestPaymentCommands::cashinTimeout()
{
    QFETCH(int, timeout);
    QFETCH(AttributeMap, attributes);
    CashinCommand cashin(samplePayment(), timeout);
    QDomDocument doc;
    const QDomElement element = commandElement(cashin, doc);
    QCOMPARE(element.tagName(), QStringLiteral("cashin"));
    QCOMPARE(attributesOf(element), attributes);
    QCOMPARE(childTags(element), QStringList({ "payment" }));
    QCOMPARE(cashin.getSign(), QStringLiteral("Cashin") + sampleShare());
}

void TestPaymentCommands::status()
{
    StatusCommand command(RegisteredPaymentInfo(3, 4));
    QDomDocument doc;
    const QDomElement element = commandElement(command, doc);
    QCOMPARE(element.tagName(), QStringLiteral("status"));
    QCOMPARE(element.attributes().count(), 0);
    QCOMPARE(attributesOf(element.firstChildElement()), AttributeMap({ { "id", "3" }, { "pt_id", "4" } }));
    QCOMPARE(command.getSign(), QStringLiteral("Status34"));
}

void TestPaymentCommands::batchOrders()
{
    BatchCommand batch({ samplePayment(1), samplePayment(2) }, { samplePayment(3) },
                       { RegisteredPaymentInfo(4, 40) }, { RegisteredPaymentInfo(5, 50), RegisteredPaymentInfo(6, 60) });
    QDomDocument doc;
    const QDomElement element = commandElement(batch, doc);
    QCOMPARE(element.tagName(), QStringLiteral("batch"));
    QCOMPARE(element.attributes().count(), 0);
    QCOMPARE(childTags(element), QStringList({ "check", "cashin", "pay", "status" }));
    QStringList ids;
    for (QDomElement group = element.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
        QCOMPARE(group.attributes().count(), 0);
        for (QDomElement payment = group.firstChildElement(); !payment.isNull(); payment = payment.nextSiblingElement())
            ids << group.tagName() + payment.attribute(QStringLiteral("id"));
    }
    QCOMPARE(ids, QStringList({ "check1", "check2", "cashin3", "pay4", "status5", "status6" }));
    QCOMPARE(batch.getSign(), QStringLiteral("Batch") + sampleShare(3) + sampleShare(1) + sampleShare(2)
             + QStringLiteral("440") + QStringLiteral("550660"));
}

void TestPaymentCommands::batchEdges()
{
    BatchCommand empty;
    QDomDocument emptyDoc;
    const QDomElement emptyElement = commandElement(empty, emptyDoc);
    QVERIFY(!emptyElement.hasChildNodes());
    QCOMPARE(empty.getSign(), QStringLiteral("Batch"));

    BatchCommand statuses({}, {}, {}, { RegisteredPaymentInfo(8, 80) });
    QDomDocument doc;
    QCOMPARE(childTags(commandElement(statuses, doc)), QStringList({ "status" }));
    QCOMPARE(statuses.getSign(), QStringLiteral("Batch880"));

    BatchCommand one({ samplePayment(1) }, { samplePayment(2) });
    QCOMPARE(one.getSign(), QStringLiteral("Batch") + sampleShare(2) + sampleShare(1));
}

QTEST_GUILESS_MAIN(TestPaymentCommands)
#include "tst_paymentcommands.moc"
