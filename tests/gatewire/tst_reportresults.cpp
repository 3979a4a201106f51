// Payment list and report answers: which failures stop the list, what an incomplete item does.
#include "getpaymentsresult.h"
#include "replyxml.h"
#include "reportresult.h"

#include <QtTest>

namespace {

// Checks the payment list and the report, which treat bad items in opposite ways.
// GetPaymentsResult is strict: the first node that is not a complete payment ends the read with
// false, keeping those before it. ReportResult is lenient: it drops an incomplete provider and
// goes on. The sample below is one complete payment, used alone by fullPayment and twice by
// listStopsAtFirstFailure, so a change to it affects both tests.
const QString FullPayment = QStringLiteral(
    "<payment id=\"11\" pt_id=\"22\" pt_date=\"2026-12-01T08:00:00\">"
    "<Provider id=\"p1\" title=\"Mobile\"/><amount commission=\"1.5\">100.5</amount>"
    "<receipt date=\"2026-12-01T09:15:00\"/><fields><f name=\"account\">123</f><f name=\"sum\"></f></fields>"
    "<state code=\"PsOk\" date=\"2026-12-01T09:20:00\"/><parameters><p name=\"k\">v</p></parameters><extra/></payment>");

} // namespace

class TestReportResults : public QObject
{
    Q_OBJECT

private slots:
    void fullPayment();
    void paymentFailures_data();
    void paymentFailures();
    void listStopsAtFirstFailure();
    void stateWithoutCode();
    void report();
    void reportDates();
    void dumps();
};

// Wraps the sample in a root spelled with a capital, which is accepted, and checks where each
// value ends up. The unknown extra element at the end does not make the payment fail.
void TestReportResults::fullPayment()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<Payments>") + FullPayment + QStringLiteral("</Payments>"));
    GetPaymentsResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.payments.size(), 1);
    const FindedPayment &payment = result.payments.first();
    QCOMPARE(payment.ptId, 11LL);
    QCOMPARE(payment.serverPtId, 22LL);
    // The receipt date 09:15 wins over the pt_date attribute 08:00. The attribute is still
    // required and must be valid, as the failure rows show.
    QCOMPARE(payment.postDate, QDateTime(QDate(2026, 12, 1), QTime(9, 15, 0)));
    QCOMPARE(payment.providerId, QStringLiteral("p1"));
    QCOMPARE(payment.providerTitle, QStringLiteral("Mobile"));
    // The single amount 100.5 fills both toPay and dealerToPay, and its commission fills both
    // commission fields; the XML gives no separate dealer values.
    QCOMPARE(payment.toPay, 100.5);
    QCOMPARE(payment.dealerToPay, 100.5);
    QCOMPARE(payment.commission, 1.5);
    QCOMPARE(payment.dealerCommission, 1.5);
    // The second field has no text but is still kept, so an empty value does not fail the payment.
    // Entries are known by their name attribute; the element names f and p carry no meaning.
    QCOMPARE(payment.fields.size(), 2);
    QCOMPARE(payment.fields[0], FieldShortInfo(QStringLiteral("account"), QStringLiteral("123")));
    QCOMPARE(payment.attributes.size(), 1);
    QCOMPARE(payment.attributes[0], Attribute(QStringLiteral("k"), QStringLiteral("v")));
    QCOMPARE(payment.state, PaymentStateCode::PsOk);
    QCOMPARE(payment.stateUpdate, QDateTime(QDate(2026, 12, 1), QTime(9, 20, 0)));
    // The XML says nothing about the values from here on. They are the defaults of a listed
    // payment, so Success here does not come from the server, unlike the state above.
    QVERIFY(!payment.onlyCheck);
    QVERIFY(!payment.fatalError);
    QCOMPARE(payment.result, PaymentResultCode::Success);
    QVERIFY(payment.errorMsg.isEmpty());
    QCOMPARE(payment.parentPtId, 0LL);
    QVERIFY(payment.hash.isEmpty());
}

// Each row breaks one thing. The first four concern the required attributes of the payment itself;
// the others have a valid head and one faulty child. Children may be left out altogether, but one
// that is present must be complete.
void TestReportResults::paymentFailures_data()
{
    QTest::addColumn<QString>("xml");
    QTest::newRow("no id") << "<payment pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"/>";
    QTest::newRow("no pt_id") << "<payment id=\"1\" pt_date=\"2026-01-01T00:00:00\"/>";
    QTest::newRow("no pt_date") << "<payment id=\"1\" pt_id=\"1\"/>";
    QTest::newRow("bad pt_date") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"yesterday\"/>";
    QTest::newRow("provider without id") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><provider/></payment>";
    QTest::newRow("amount without commission") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><amount>5</amount></payment>";
    QTest::newRow("receipt without date") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><receipt/></payment>";
    QTest::newRow("bad receipt date") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><receipt date=\"x\"/></payment>";
    // Text where a field element is expected fails the payment; it is not skipped.
    QTest::newRow("text in fields") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><fields>text</fields></payment>";
    QTest::newRow("field without name") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><fields><f>1</f></fields></payment>";
    // A state date that is present must parse. Leaving it out is allowed, as stateWithoutCode
    // shows.
    QTest::newRow("bad state date") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><state code=\"PsOk\" date=\"13/01\"/></payment>";
    QTest::newRow("parameter without name") << "<payment id=\"1\" pt_id=\"1\" pt_date=\"2026-01-01T00:00:00\"><parameters><p/></parameters></payment>";
}

// Calls the parser for one payment directly, so a failure comes from the payment and not from the
// list around it. What the payment object holds after a failure is not checked and should not be
// relied on.
void TestReportResults::paymentFailures()
{
    QFETCH(QString, xml);
    const QDomDocument doc = replyDocument(xml);
    GetPaymentsResult result;
    FindedPayment payment;
    QVERIFY(!result.tryParsePaymentNode(doc.documentElement(), payment));
}

// Even a comment between two payments ends the list, because it is not a payment element. The
// first payment is kept and the second, though complete, is never read.
void TestReportResults::listStopsAtFirstFailure()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<payments>") + FullPayment + QStringLiteral("<!-- gap -->")
                                           + FullPayment + QStringLiteral("</payments>"));
    GetPaymentsResult result;
    QVERIFY(!result.init(doc.documentElement()));
    QCOMPARE(result.payments.size(), 1);
    // A refused root leaves the earlier payment in place, in contrast to ReportResult. The list
    // alone therefore does not show which answer it came from; callers must check the return
    // value.
    QVERIFY(!result.init(replyDocument(QStringLiteral("<report/>")).documentElement()));
    QCOMPARE(result.payments.size(), 1);
    QVERIFY(!result.init(QDomNode()));
}

// The state is the one lenient part of a payment. A missing code gives 13 and the unknown name
// PsGone gives PsNone, and neither ends the list, so the third payment is still read.
void TestReportResults::stateWithoutCode()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<payments><payment id=\"1\" pt_id=\"2\" pt_date=\"2026-01-01T00:00:00\"><state/></payment>"
        "<payment id=\"3\" pt_id=\"4\" pt_date=\"2026-01-01T00:00:00\"><state code=\"PsGone\"/></payment>"
        "<payment id=\"5\" pt_id=\"6\" pt_date=\"2026-01-01T00:00:00\"><state code=\"PsChecking\"/></payment></payments>"));
    GetPaymentsResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(int(result.payments[0].state), 13);
    QCOMPARE(result.payments[1].state, PaymentStateCode::PsNone);
    QCOMPARE(result.payments[2].state, PaymentStateCode::PsChecking);
}

// Five provider elements give two items. The one nested in a group is found, p3 is dropped whole
// because its error section has no bonus, one has no id, and Provider with a capital is not
// matched. None of this makes init fail, so a shorter list is the only sign of dropped entries.
void TestReportResults::report()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<Report date=\"2026-03-05\">"
        "<provider id=\"p1\" title=\"One\"><processing count=\"1\" commission=\"0.5\" bonus=\"0.1\">10</processing>"
        "<error count=\"2\" commission=\"1\" bonus=\"0\">20</error><success count=\"3\" commission=\"1.5\" bonus=\"0.3\">30</success>"
        "<success count=\"4\" commission=\"2\" bonus=\"0.4\">40</success><other count=\"9\" commission=\"9\" bonus=\"9\">9</other></provider>"
        "<group><provider id=\"p2\" title=\"Two\"><processing count=\"5\" commission=\"0\" bonus=\"0\">50</processing></provider></group>"
        "<provider id=\"p3\" title=\"Three\"><error count=\"1\" commission=\"1\">1</error></provider>"
        "<provider title=\"no id\"/><Provider id=\"p5\" title=\"case\"/></Report>"));
    ReportResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.date, QDate(2026, 3, 5));
    QCOMPARE(result.items.size(), 2);
    const ReportProviderItem &one = result.items[0];
    QCOMPARE(one.providerId, QStringLiteral("p1"));
    QCOMPARE(one.providerName, QStringLiteral("One"));
    // Each item carries a copy of the report date.
    QCOMPARE(one.date, QDate(2026, 3, 5));
    QCOMPARE(one.processing.count, 1);
    QCOMPARE(one.processing.amount, 10.0);
    QCOMPARE(one.error.commission, 1.0);
    // A repeated section replaces the earlier one and is not added to it: the count is 4, not 3 or
    // 7. The unknown section other has no effect.
    QCOMPARE(one.success.count, 4);
    QCOMPARE(one.success.bonus, 0.4);
    const ReportProviderItem &two = result.items[1];
    QCOMPARE(two.providerId, QStringLiteral("p2"));
    QCOMPARE(two.processing.count, 5);
    // Sections missing from the XML stay at zero, and the provider is still complete without them.
    QCOMPARE(two.error.count, 0);
    QCOMPARE(two.success.amount, 0.0);
}

// Without a date attribute the report and its items get today's date.
void TestReportResults::reportDates()
{
    ReportResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral("<report><provider id=\"p\" title=\"t\"/></report>")).documentElement()));
    QCOMPARE(result.date, QDate::currentDate());
    QCOMPARE(result.items.first().date, QDate::currentDate());
    // A date that is present but impossible, here month 13, gives an invalid date and no failure,
    // so the caller has to test isValid.
    QVERIFY(result.init(replyDocument(QStringLiteral("<report date=\"2026-13-01\"/>")).documentElement()));
    QVERIFY(!result.date.isValid());
    QVERIFY(!result.init(replyDocument(QStringLiteral("<payments/>")).documentElement()));
    QVERIFY(result.items.isEmpty());
    // The refused root has replaced the invalid date left by the previous read with today, so the
    // reset comes before the root name is checked.
    QCOMPARE(result.date, QDate::currentDate());
}

void TestReportResults::dumps()
{
    GetPaymentsResult payments;
    payments.payments.append(FindedPayment());
    // Only the number of payments is printed, not their contents. The heading comes without the
    // prefix, which appears on the count line only.
    QCOMPARE(payments.print(QStringLiteral("> ")), QStringLiteral("<* GetPaymentsResult *>\n> \tpayment count='1'\n"));

    ReportResult report;
    report.date = QDate(2026, 3, 5);
    ReportProviderItem item;
    item.providerId = QStringLiteral("p1");
    item.providerName = QStringLiteral("One");
    item.success.count = 3;
    item.success.commission = 1.5;
    item.success.bonus = 0.25;
    item.success.amount = 30;
    report.items.append(item);
    // The three sections are always printed, in this order, even when they are zero. Commission,
    // bonus and amount get two decimals, so 1.5 shows as 1.50 and 30 as 30.00, while the count
    // stays whole.
    QCOMPARE(report.print(QStringLiteral("|")),
             QStringLiteral("|<* ReportResult *>\n|\tdate=2026-03-05\n|\t Provider id=p1 name=One\n"
                            "|\t\t type=processing count=0 commission=0.00 bonus=0.00 amount=0.00\n"
                            "|\t\t type=error count=0 commission=0.00 bonus=0.00 amount=0.00\n"
                            "|\t\t type=success count=3 commission=1.50 bonus=0.25 amount=30.00\n"));
}

QTEST_GUILESS_MAIN(TestReportResults)
#include "tst_reportresults.moc"
