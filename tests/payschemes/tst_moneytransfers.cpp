// Money transfers end to end under the main window's hosting, against the real store, handler and
// transport and the loopback test gateway: a transfer sent and paid once, a transfer paid out by SMS
// code with its cash-outflow order, and what the gateway or the operator may do wrong on the way.
#include "basewidget.h"
#include "formdriver.h"
#include "instanceholder.h"
#include "log.h"
#include "memoryappender.h"
#include "storefixture.h"
#include "transferworld.h"
#include "utillity.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QTest>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// Drives the two money transfer schemes through their real forms and checks after each step what
// the store, the gateway and the fiscal device hold. A send goes from the data form to the sum
// form, is saved and is then paid by the handler. A pay-out goes from the search form through the
// find answer, the cash check, the identification and the SMS code to a checked payment, and cash
// leaves the box only when the operator confirms the last dialog. Each test starts from the world
// that init opens and lets queued requests run through runUntil or runUntilState.
const QString Receipt = QStringLiteral("%%providerName%%\n%%fieldList%%Amount: %%amount%%\nNo %%transactionID%%\n");
// The labels in capitals are there for the tests: they look in the text of the printed document
// for strings such as "SUM 100.05 INT 100 FRAC 5". INT and FRAC split the amount into whole units
// and cents.
const QString Order = QStringLiteral(
    "<html><body><p>ORDER %%dealerName%% / %%okpo%%</p><p>DATE %%postDate%% %%postDay%% %%postYear%%</p>"
    "<p>PERSON %%person%%</p><p>DOC %%document%%</p><p>SUM %%amount%% INT %%amountInt%% FRAC %%amountFrac%%"
    "</p><p>WORDS %%amountWords%% / %%amountFracWords%%</p><p>WHY %%Description%%</p>"
    "<p>%%directorFunction%% %%directorName%% %%accountantName%% %%postMonth%%</p></body></html>");
// The gateway's answer is registered under this number and the same number is typed into the
// search form, so the two must agree.
const QString Number = QStringLiteral("123456789");
// The only code the gateway is told to accept for T-100. It is also searched for in the log lines,
// so it should not turn up there by chance as part of another value.
const QString Code = QStringLiteral("654321");

// Builds a find answer with one payable transfer. The values go in as they are, without escaping,
// so a caller can pass entities such as &lt; or &#9; that turn into markup or control characters
// only when the answer is parsed. The four-argument arg() fills all places in one pass, so a value
// that holds a place marker is not filled again.
QString transferXml(const QString &amount, const QString &fname = QStringLiteral("Ivan"),
                    const QString &lname = QStringLiteral("Petrov"), const QString &id = QStringLiteral("T-100"))
{
    return QStringLiteral("<moneytransfers><moneyTransfer id=\"%1\" code=\"created\"><amount currency=\"643\" "
                          "fee=\"0\">%2</amount><recipient Fname=\"%3\" Lname=\"%4\" Mname=\"Sergeevich\">"
                          "<attribute type=\"DocumentType\" value=\"21\" title=\"Document\"/>"
                          "<attribute type=\"DocumentNumber\" value=\"4500 123456\" title=\"Number\"/>"
                          "</recipient></moneyTransfer></moneytransfers>")
        .arg(id, amount, fname, lname);
}

} // namespace

class TestMoneyTransfers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendTransfer();
    void sendRefusesAmountOutsideRange_data();
    void sendRefusesAmountOutsideRange();
    void sendNotSavedKeepsSumForm();
    void payOut();
    void wrongCodeThenRight();
    void hostileFindAnswers_data();
    void hostileFindAnswers();
    void unreadBoxRefusesThePayOut();
    void failedCodeReminder();
    void lateFindReplyAfterClose();
    void payOutRefusedByTheCashBox();
    void codeFormTimeoutStopsTheCheck();
    void cashCheckInWholeCents_data();
    void cashCheckInWholeCents();

private:
    // The pay-out up to the code form, waiting no more; false when it did not get there.
    // The pay-out's search form of a new run, filled with the transfer number and the person; null
    // when the form did not come.
    DialogWidget *fillTransferSearch(const QString &firstName, const QString &lastName);
    bool reachCodeForm();
    // The search form, the code form and the closing dialog all answer to "Transfer cashout". This
    // one returns the dialog only while it holds the code label, so "Transfer cashout" together
    // with a null code form means that the run has moved on to the closing dialog.
    DialogWidget *codeForm() const;
    // Reads a counter kept as a property of the application object; it is 0 while nothing has set
    // it. The application outlives a single test, so the tests that expect no identification take
    // the count beforehand and compare with that.
    int identificationStarts() const { return qApp->property("checkidentification.starts").toInt(); }

    TransferWorld t;
};

void TestMoneyTransfers::initTestCase()
{
    TransferWorld::loadPlugins();
}

// Runs before every test function and before every data row, so each row gets its own templates,
// providers and dealer settings.
void TestMoneyTransfers::init()
{
    QString error;
    QVERIFY2(t.open(error), qPrintable(error));
    SchemeWorld::World &w = t.world();
    QVERIFY(w.writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), Receipt));
    QVERIFY(w.writeTemplate(QStringLiteral("ru"), QStringLiteral("rko_template.html"), Order));
    FieldList send(QList<Field>{textField(QStringLiteral("receiver"), QStringLiteral("Receiver"), QStringLiteral("^\\d{10}$")),
                   textField(QStringLiteral("PhoneSender"), QStringLiteral("Sender phone"), QString(), false)});
    // The commission is 1.40, the minimum 1 and the maximum 15000. The least a sender can hand
    // over is therefore 1.00 + 1.40 = 2.40, the figure the range tests rely on. The receiver must
    // be exactly ten digits.
    QVERIFY(w.addProvider(makeProvider(QStringLiteral("hsend"), QStringLiteral("Send"),
                                       QStringLiteral("createmoneytransfer"), send, 0, 0, 1.40, 1, 15000, false)));
    FieldList grant(QList<Field>{textField(QStringLiteral("number"), QStringLiteral("Number"), QString(), false),
                    textField(QStringLiteral("code"), QStringLiteral("Code"), QString(), false)});
    // The pay-out provider has no commission and no minimum, so the sum handed out is the sum of
    // the transfer itself.
    QVERIFY(w.addProvider(makeProvider(QStringLiteral("hgrant"), QStringLiteral("Grant"),
                                       QStringLiteral("grantmoneytransfer"), grant, 0, 0, 0, 0, 15000, false)));
    // The ampersand is deliberate: the order is an HTML template, and payOut expects to read
    // "Dealer & Co" unchanged in the printed text.
    w.settings()->setValue(SettingKey::info__dealerName, QStringLiteral("Dealer & Co"));
    w.settings()->setValue(SettingKey::info__okpo, QStringLiteral("OKPO-7"));
}

void TestMoneyTransfers::cleanup()
{
    t.close();
}

// Follows one send to the end with double clicks on the buttons, so every count of 1 below also
// shows that the second click of a pair neither saved, printed nor finished anything again.
void TestMoneyTransfers::sendTransfer()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.prepareScheme(QStringLiteral("createmoneytransfer")));
    t.window()->onProviderSelected(QStringLiteral("hsend"));
    QTRY_VERIFY(t.paymentForm());
    PaymentWidget *data = t.paymentForm();
    QCOMPARE(data->helpId(), 130);
    // Every step over the window is as wide as the first.
    QTRY_VERIFY(data->width() >= BaseWidget::ComfortableWidth);
    const int width = data->width();
    QLineEdit *phoneEdit = fieldEdit(data, QStringLiteral("PhoneSender"));
    QVERIFY(phoneEdit);
    QCOMPARE(phoneEdit->text(), QStringLiteral("79161234567"));
    QVERIFY(phoneEdit->isReadOnly());
    // The button stays disabled until the receiver is typed; the sender's phone is already filled
    // in and read-only.
    QVERIFY(!button(data, QStringLiteral("pushButton"))->isEnabled());
    typeField(data, QStringLiteral("receiver"), QStringLiteral("9001234567"));
    typeField(data, QStringLiteral("TransferComment"), QStringLiteral("for the rent"));
    doubleClick(button(data, QStringLiteral("pushButton")));
    // The next step is recognised by a payment form other than the remembered one, since both
    // steps are found through the same call.
    QTRY_VERIFY(t.paymentForm() && t.paymentForm() != data);
    PaymentWidget *sum = t.paymentForm();
    QTRY_COMPARE(sum->width(), width);
    // Both figures start at the minimum: 1.00 to pay plus the commission of 1.40.
    QCOMPARE(centsOf(amountEdit(sum)), 240);
    QCOMPARE(centsOf(toPayEdit(sum)), 100);
    typeAmount(sum, QStringLiteral("100.10"));
    // The typed amount includes the commission, so 100.10 leaves 100.10 - 1.40 = 98.70 to pay. The
    // comparison is in whole cents, 9870, which keeps floating point noise out of it.
    QCOMPARE(centsOf(toPayEdit(sum)), 9870);
    doubleClick(button(sum, QStringLiteral("pushButton")));
    QTRY_VERIFY(t.dialog(QStringLiteral("Done")));
    QTRY_COMPARE(t.dialog(QStringLiteral("Done"))->width(), width);
    QCOMPARE(w.paymentRows(), 1);
    const qlonglong ptId = w.lastPaymentId();
    const FindedPayment stored = w.store()->findPaymentById(ptId, w.userId());
    // The store keeps the two parts apart: 98.70 and 1.40 add up to the 100.10 taken from the
    // sender. Multiplying by 100 and rounding gives exact integers to compare.
    QCOMPARE(qRound64((stored.toPay + stored.commission) * 100), 10010);
    QCOMPARE(qRound64(stored.commission * 100), 140);
    QCOMPARE(stored.comment, QStringLiteral("for the rent"));
    bool phone = false;
    for (const FieldShortInfo &field : stored.fields)
        phone = phone || (field.name == QLatin1String("PhoneSender") && field.value == QLatin1String("79161234567"));
    QVERIFY(phone);
    // The cash entry and the fiscal receipt exist as soon as the payment is saved, before the
    // handler has sent it. The receipt carries the full 100.10 as one item.
    QCOMPARE(w.ledgerOf(ptId).size(), 1);
    QCOMPARE(t.fiscal()->receipts().size(), 1);
    QCOMPARE(t.fiscal()->receipts().first().items, QStringList{QStringLiteral("Send|100.10|1")});
    doubleClick(button(t.dialog(QStringLiteral("Done")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    // The extra wait gives a second finish, from the other click of the pair, time to arrive
    // before the list is compared.
    QTest::qWait(200);
    QCOMPARE(t.finishes, QList<bool>{true});
    // Only now does the handler take the payment to the gateway. The counts that follow make sure
    // that this adds no second payment, row or receipt.
    QVERIFY(w.runUntilState(ptId, PaymentStateCode::PsOk));
    QCOMPARE(w.gateway()->ledger().entry(ptId).timesPaid, 1);
    QCOMPARE(w.paymentRows(), 1);
    QCOMPARE(t.fiscal()->receipts().size(), 1);
}

void TestMoneyTransfers::sendRefusesAmountOutsideRange_data()
{
    QTest::addColumn<QString>("amount");
    // Both limits apply to the amount with the commission in it. 2.39 is a cent under 1.00 + 1.40,
    // while the upper limit gets no commission added, so 15000.01 is already too much.
    QTest::newRow("below the minimum with its commission") << "2.39";
    QTest::newRow("above the maximum") << "15000.01";
}

void TestMoneyTransfers::sendRefusesAmountOutsideRange()
{
    QFETCH(QString, amount);
    QVERIFY(t.prepareScheme(QStringLiteral("createmoneytransfer")));
    t.window()->onProviderSelected(QStringLiteral("hsend"));
    QTRY_VERIFY(t.paymentForm());
    typeField(t.paymentForm(), QStringLiteral("receiver"), QStringLiteral("9001234567"));
    PaymentWidget *data = t.paymentForm();
    click(button(data, QStringLiteral("pushButton")));
    QTRY_VERIFY(t.paymentForm() && t.paymentForm() != data);
    PaymentWidget *sum = t.paymentForm();
    // The amount is pasted rather than typed, so a value outside the range gets into the field and
    // the check behind the button is what refuses it.
    paste(amountEdit(sum), amount);
    click(button(sum, QStringLiteral("pushButton")));
    QTRY_VERIFY(t.dialog(QStringLiteral("Error")));
    QCOMPARE(t.dialog(QStringLiteral("Error"))->getTextLabel()->text(),
             QString::fromUtf8("The amount must be from 2.40\u00a0₽ to 15000.00\u00a0₽."));
    QCOMPARE(t.world().paymentRows(), 0);
    QVERIFY(t.receipts.isEmpty());
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    // Closing the error leads back to the same sum form, not to a new one, so the operator can
    // correct the amount.
    QTRY_VERIFY(t.paymentForm() == sum);
}

void TestMoneyTransfers::sendNotSavedKeepsSumForm()
{
    SchemeWorld::World &w = t.world();
    // The trigger makes every insert into the payment table fail, which stands for a store that
    // cannot save. The run must then print nothing, register no fiscal receipt and not finish, and
    // the sum form must come back with its 100.10 still in place.
    QVERIFY(w.env().exec(QStringLiteral("base"), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                                                "BEGIN SELECT RAISE(ABORT, 'full'); END")));
    QVERIFY(t.prepareScheme(QStringLiteral("createmoneytransfer")));
    t.window()->onProviderSelected(QStringLiteral("hsend"));
    QTRY_VERIFY(t.paymentForm());
    PaymentWidget *data = t.paymentForm();
    typeField(data, QStringLiteral("receiver"), QStringLiteral("9001234567"));
    click(button(data, QStringLiteral("pushButton")));
    QTRY_VERIFY(t.paymentForm() && t.paymentForm() != data);
    PaymentWidget *sum = t.paymentForm();
    typeAmount(sum, QStringLiteral("100.10"));
    click(button(sum, QStringLiteral("pushButton")));
    QTRY_VERIFY(t.dialog(QStringLiteral("Error")));
    QCOMPARE(t.dialog(QStringLiteral("Error"))->getTextLabel()->text(),
             QStringLiteral("The money transfer was not saved. Nothing was sent: try again."));
    QVERIFY(t.receipts.isEmpty());
    QVERIFY(t.fiscal()->receipts().isEmpty());
    QVERIFY(!t.dialog(QStringLiteral("Done")));
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    QTRY_VERIFY(t.paymentForm() == sum);
    QCOMPARE(centsOf(amountEdit(sum)), 10010);
    QVERIFY(t.finishes.isEmpty());
}

DialogWidget *TestMoneyTransfers::codeForm() const
{
    DialogWidget *form = t.dialog(QStringLiteral("Transfer cashout"));
    return form && form->findChild<QLabel *>(QStringLiteral("grantTransferLabel")) ? form : nullptr;
}

// Starts a pay-out and fills in the search form without pressing its button, so a caller can still
// choose between a click, a double click or closing. The result is null when the scheme could not
// be prepared or the form did not come within 5 seconds.
DialogWidget *TestMoneyTransfers::fillTransferSearch(const QString &firstName, const QString &lastName)
{
    if (!t.prepareScheme(QStringLiteral("grantmoneytransfer")))
        return nullptr;
    t.window()->onProviderSelected(QStringLiteral("hgrant"));
    if (!QTest::qWaitFor([&] { return t.dialog(QStringLiteral("Transfer cashout")) != nullptr; }, 5000))
        return nullptr;
    DialogWidget *input = t.dialog(QStringLiteral("Transfer cashout"));
    typeField(input, QStringLiteral("number"), Number);
    typeField(input, QStringLiteral("phone"), QStringLiteral("79161234567"));
    typeField(input, QStringLiteral("fname"), firstName);
    typeField(input, QStringLiteral("lname"), lastName);
    return input;
}

bool TestMoneyTransfers::reachCodeForm()
{
    SchemeWorld::World &w = t.world();
    // The letter case differs from the "Ivan" and "Petrov" of the answer, so the run gets further
    // only if case is not held against the person.
    DialogWidget *input = fillTransferSearch(QStringLiteral("IVAN"), QStringLiteral("petrov"));
    if (!input)
        return false;
    doubleClick(button(input, QStringLiteral("pushButton")));
    // The code form alone is not enough: it must also have stopped waiting before a code can be
    // typed. When the run ends in an error instead, the wait uses up its limit and returns false,
    // so a caller finds the error dialog already there.
    return w.env().runUntil([&] { return codeForm() && !codeForm()->isWaiting(); }, 20000);
}

void TestMoneyTransfers::payOut()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("100.05")));
    w.gateway()->addPayableTransfer(QStringLiteral("T-100"), Code);
    // The three appenders are set up before the run starts, so they see what is logged from the
    // search to the payment.
    Log::MemoryAppender general(QString::fromLatin1(Log::DefaultLogger));
    Log::MemoryAppender gate(QString::fromLatin1(Log::GateLogger));
    Log::MemoryAppender sql(QString::fromLatin1(Log::SqlLogger));
    QVERIFY(reachCodeForm());
    QCOMPARE(identificationStarts() > 0, true);
    // One reminder, although the search button was double-clicked: a second one would send the
    // person another code.
    QCOMPARE(w.gateway()->codeReminders(), QStringList{QStringLiteral("T-100")});
    QVERIFY(codeForm()->findChild<QLabel *>(QStringLiteral("grantTransferLabel"))->text().contains(QStringLiteral("100")));
    QVERIFY(!button(codeForm(), QStringLiteral("pushButton"))->isEnabled());
    typeField(codeForm(), QStringLiteral("code"), Code);
    QVERIFY(button(codeForm(), QStringLiteral("pushButton"))->isEnabled());
    doubleClick(button(codeForm(), QStringLiteral("pushButton")));
    QCOMPARE(w.paymentRows(), 1);
    const qlonglong ptId = w.lastPaymentId();
    // From here on the code has been checked by the gateway, but nothing has been paid out yet:
    // the cash entry is still missing until the operator presses the button of this dialog.
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Transfer cashout")) && !codeForm(); }, 20000));
    DialogWidget *done = t.dialog(QStringLiteral("Transfer cashout"));
    QCOMPARE(done->getTextLabel()->text(), QStringLiteral("Print receipt"));
    // The operator reads there what to hand out.
    QVERIFY2(done->informativeText().contains(QStringLiteral("100.05")), qPrintable(done->informativeText()));
    QCOMPARE(done->icon().toImage(), QPixmap(QStringLiteral(":/done.png")).toImage());
    QVERIFY(!done->icon().isNull());
    QVERIFY(done->findChild<QLabel *>(QStringLiteral("labelInformative"))->isVisible());
    QVERIFY(w.ledgerOf(ptId).isEmpty());
    doubleClick(button(done, QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(t.finishes, QList<bool>{true});
    QCOMPARE(t.receipts.size(), 1);
    // The confirmation books the outflow of 100.05 and clears the check-only mark, after which the
    // handler can really pay. The payment's own sum stays 0, because the client pays nothing in;
    // the money shows only in the cash entry.
    const QList<CashOperation> ledger = w.ledgerOf(ptId);
    QCOMPARE(ledger.size(), 1);
    QCOMPARE(qRound64(ledger.first().amount * 100), 10005);
    const FindedPayment stored = w.store()->findPaymentById(ptId, w.userId());
    QCOMPARE(qRound64((stored.toPay + stored.commission) * 100), 0);
    QVERIFY(!stored.onlyCheck);
    QVERIFY(w.runUntilState(ptId, PaymentStateCode::PsOk));
    QCOMPARE(w.gateway()->transfer(QStringLiteral("T-100")).timesPaid, 1);
    QCOMPARE(w.gateway()->ledger().entry(ptId).timesPaid, 1);
    // The code reached the gateway in "code" and no log line.
    bool sent = false;
    for (const auto &field : w.gateway()->ledger().entry(ptId).fields)
        sent = sent || (field.first == QLatin1String("code") && field.second == Code);
    QVERIFY(sent);
    // Checked after the payment is complete, so the lines of both the check and the real payment
    // are covered, in the general, gateway and SQL logs.
    for (const QString &line : general.messages() + gate.messages() + sql.messages())
        QVERIFY2(!line.contains(Code), qPrintable(line));

    const QString pdf = t.lastDocumentText();
    QVERIFY2(pdf.contains(QStringLiteral("PERSON Petrov Ivan Sergeevich")), qPrintable(pdf));
    QVERIFY(pdf.contains(QStringLiteral("DOC 21 4500 123456")));
    // The cents are printed as a number without a leading zero: 100.05 gives 100 and 5, not 05.
    QVERIFY(pdf.contains(QStringLiteral("SUM 100.05 INT 100 FRAC 5")));
    QVERIFY(pdf.contains(QStringLiteral("T-100")));
    QVERIFY(pdf.contains(QStringLiteral("ORDER Dealer & Co / OKPO-7")));
    QVERIFY(pdf.contains(QStringLiteral("WORDS ") + Utillity::intToWords(100)));
}

void TestMoneyTransfers::wrongCodeThenRight()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("1234.56")));
    w.gateway()->addPayableTransfer(QStringLiteral("T-100"), Code);
    // Together with the 500 above the box holds 1500, enough for the 1234.56; with 500 alone the
    // cash check would stop the run before the code form.
    QVERIFY(t.putCash(1000));
    QVERIFY(reachCodeForm());
    typeField(codeForm(), QStringLiteral("code"), QStringLiteral("111111"));
    click(button(codeForm(), QStringLiteral("pushButton")));
    const qlonglong failed = w.lastPaymentId();
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Error")) != nullptr; }, 20000));
    QVERIFY(t.dialog(QStringLiteral("Error"))->getTextLabel()->text().endsWith(QStringLiteral("Wrong SMS code")));
    // The refused attempt stays in the store as a check that never became a payment, without a
    // cash entry. The right code then goes through, and the last payment carries the outflow.
    const FindedPayment stored = w.store()->findPaymentById(failed, w.userId());
    QVERIFY(stored.onlyCheck);
    QVERIFY(w.ledgerOf(failed).isEmpty());
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    QTRY_VERIFY(codeForm());
    typeField(codeForm(), QStringLiteral("code"), Code);
    click(button(codeForm(), QStringLiteral("pushButton")));
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Transfer cashout")) && !codeForm(); }, 20000));
    click(button(t.dialog(QStringLiteral("Transfer cashout")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    QCOMPARE(t.finishes, QList<bool>{true});
    // Going back to the code form after a wrong code asks for no new reminder, so the code sent
    // first stays the one to type.
    QCOMPARE(w.gateway()->codeReminders().size(), 1);
    const QString pdf = t.lastDocumentText();
    QVERIFY2(pdf.contains(QStringLiteral("SUM 1234.56 INT 1234 FRAC 56")), qPrintable(pdf));
    QCOMPARE(qRound64(w.ledgerOf(w.lastPaymentId()).value(0).amount * 100), 123456);
    QVERIFY(w.ledgerOf(failed).isEmpty());
}

// Each row pairs an answer with the message it must end in. The messages tell apart an answer that
// is no transfer list, a list without a usable transfer, a recipient that is missing or wrong,
// values that are not valid, and a lack of cash.
void TestMoneyTransfers::hostileFindAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    const QString notValid = QStringLiteral("The transfer data from the gateway are not valid");
    QTest::newRow("other root") << "<transfers/>" << "Transfer search error";
    QTest::newRow("none") << "<moneytransfers/>" << "Transfer not found";
    QTest::newRow("wrong element case") << "<moneytransfers><moneytransfer id=\"1\"/></moneytransfers>"
                                        << "Transfer not found";
    QTest::newRow("no recipient") << "<moneytransfers><moneyTransfer id=\"T\"><amount>10</amount>"
                                     "</moneyTransfer></moneytransfers>"
                                  << "Recipient information not correct";
    QTest::newRow("markup in a name") << transferXml("10", "&lt;b&gt;Ivan&lt;/b&gt;") << "Recipient information not correct";
    // The entity becomes a tab once the XML is parsed, so the name looks harmless in the raw
    // answer. The next row does the same with a carriage return inside the document number.
    QTest::newRow("control character in a name") << transferXml("10", "Iv&#9;an") << notValid;
    QTest::newRow("control character in an attribute")
        << transferXml("10").replace("4500 123456", "4500&#13;123456") << notValid;
    // These amounts must be refused, not rounded or read as 0: a comma, a negative, zero, not a
    // number, a value beyond the range of a double, a third decimal, and an empty text.
    for (const char *amount : {"12,5", "-5", "0", "nan", "1e400", "100.005", ""})
        QTest::newRow(qPrintable(QStringLiteral("amount ") + amount)) << transferXml(amount) << notValid;
    // The box holds 500, so 500.01 is the smallest sum that must fail.
    QTest::newRow("a cent more than the cash") << transferXml("500.01") << "Insufficient funds to grant a transfer";
}

void TestMoneyTransfers::hostileFindAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, answer);
    const int starts = identificationStarts();
    DialogWidget *input = fillTransferSearch(QStringLiteral("Ivan"), QStringLiteral("Petrov"));
    QVERIFY(input);
    click(button(input, QStringLiteral("pushButton")));
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Error")) != nullptr; }, 20000));
    QLabel *text = t.dialog(QStringLiteral("Error"))->getTextLabel();
    QCOMPARE(text->text(), message);
    // Plain text keeps the label from rendering markup, should any of the gateway's text ever
    // reach the message.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    // What to do next, under the message the tests and the logs know.
    QVERIFY(t.dialog(QStringLiteral("Error"))->informativeText().contains(QStringLiteral("Check the transfer number")));
    // The refusal comes before the identification and before anything is stored. Closing the error
    // then ends the run as not done.
    QCOMPARE(identificationStarts(), starts);
    QCOMPARE(w.paymentRows(), 0);
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
}

// Cash is handed out only against a box that was read: an unread one refuses the pay-out before
// the person is checked or anything is stored.
void TestMoneyTransfers::unreadBoxRefusesThePayOut()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    // The helper returns an error text, so empty means that it worked. The ledger is spoiled after
    // the 500 went in, so the box has the money and only the reading fails.
    QVERIFY(StoreFixture::spoilLedgerBalance(w.env().file(QStringLiteral("base"))).isEmpty());
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("100")));
    const int starts = identificationStarts();
    DialogWidget *input = fillTransferSearch(QStringLiteral("Ivan"), QStringLiteral("Petrov"));
    QVERIFY(input);
    click(button(input, QStringLiteral("pushButton")));
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Error")) != nullptr; }, 20000));
    QCOMPARE(t.dialog(QStringLiteral("Error"))->getTextLabel()->text(),
             QStringLiteral("The amount in the cash box could not be read, so the transfer cannot be paid out now"));
    QCOMPARE(identificationStarts(), starts);
    QCOMPARE(w.paymentRows(), 0);
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
    // Once the ledger is readable again, the balance shows that the refused run took nothing from
    // the box.
    QVERIFY(StoreFixture::restoreLedger(w.env().file(QStringLiteral("base"))).isEmpty());
    QCOMPARE(w.store()->getAmountInCashBox(), 500.0);
}

void TestMoneyTransfers::failedCodeReminder()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("100")));
    w.gateway()->failCodeReminders(1);
    // The wait for the code form has to run out, because the gateway fails the one reminder asked
    // for. It still records the attempt, so the list below holds T-100 once: the scheme does not
    // try again by itself.
    QVERIFY(!reachCodeForm());
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Error")) != nullptr; }, 20000));
    QCOMPARE(t.dialog(QStringLiteral("Error"))->getTextLabel()->text(), QStringLiteral("Get code error"));
    QCOMPARE(w.gateway()->codeReminders(), QStringList{QStringLiteral("T-100")});
    QCOMPARE(w.paymentRows(), 0);
}

void TestMoneyTransfers::lateFindReplyAfterClose()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("100")));
    const int starts = identificationStarts();
    DialogWidget *input = fillTransferSearch(QStringLiteral("Ivan"), QStringLiteral("Petrov"));
    QVERIFY(input);
    click(button(input, QStringLiteral("pushButton")));
    // Closed while the find is queued: its reply comes to a run that no longer waits for it.
    click(button(input, QStringLiteral("pushButtonClose")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
    // Waits until the gateway has really received the search, otherwise the test would pass
    // without a late reply. The condition that never holds then keeps things running for another
    // 1.5 seconds so the reply can arrive; it must open no dialog, start no identification and
    // finish nothing again.
    QVERIFY(w.env().runUntil([&] { return w.gateway()->count(QStringLiteral("moneyTransfers")) == 1; }, 20000));
    w.env().runUntil([] { return false; }, 1500);
    QCOMPARE(identificationStarts(), starts);
    QVERIFY(!t.dialog());
    QCOMPARE(t.finishes, QList<bool>{false});
}

void TestMoneyTransfers::payOutRefusedByTheCashBox()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("100")));
    w.gateway()->addPayableTransfer(QStringLiteral("T-100"), Code);
    QVERIFY(reachCodeForm());
    typeField(codeForm(), QStringLiteral("code"), Code);
    click(button(codeForm(), QStringLiteral("pushButton")));
    const qlonglong ptId = w.lastPaymentId();
    QVERIFY(w.env().runUntil([&] { return t.dialog(QStringLiteral("Transfer cashout")) && !codeForm(); }, 20000));
    // The box was emptied while the check ran: the store refuses the outflow.
    QVERIFY(w.store()->registerEncashment(QStringLiteral("inspector"), 0, w.userId()) > 0);
    click(button(t.dialog(QStringLiteral("Transfer cashout")), QStringLiteral("pushButton")));
    QTRY_VERIFY(t.dialog(QStringLiteral("Error")));
    QVERIFY(t.receipts.isEmpty());
    QVERIFY(w.ledgerOf(ptId).isEmpty());
    QVERIFY(w.store()->findPaymentById(ptId, w.userId()).onlyCheck);
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
    QCOMPARE(w.gateway()->transfer(QStringLiteral("T-100")).timesPaid, 0);
}

void TestMoneyTransfers::codeFormTimeoutStopsTheCheck()
{
    SchemeWorld::World &w = t.world();
    QVERIFY(t.putCash(500));
    w.gateway()->setTransferAnswer(Number, transferXml(QStringLiteral("100")));
    w.gateway()->addPayableTransfer(QStringLiteral("T-100"), Code);
    QVERIFY(reachCodeForm());
    typeField(codeForm(), QStringLiteral("code"), Code);
    // The code form's 60 seconds pass in a moment; the handler sends nothing meanwhile.
    BaseWidget::setWaitSecondLength(5);
    click(button(codeForm(), QStringLiteral("pushButton")));
    const qlonglong ptId = w.lastPaymentId();
    QTRY_VERIFY_WITH_TIMEOUT(t.dialog(QStringLiteral("Error")), 10000);
    BaseWidget::setWaitSecondLength(1000);
    QCOMPARE(t.dialog(QStringLiteral("Error"))->getTextLabel()->text(), QStringLiteral("Operation timeout error"));
    // The timeout has to take the payment out of the queue, not just close the form: were it left
    // there, a late answer could still lead to a pay-out that nobody is waiting for.
    QCOMPARE(w.env().state(ptId, w.userId()), PaymentStateCode::PsDeleted);
    // The check's answer comes too late: the payment stays stopped, unpaid, without cash.
    w.env().runUntil([] { return false; }, 2000);
    QCOMPARE(w.env().state(ptId, w.userId()), PaymentStateCode::PsDeleted);
    QVERIFY(w.ledgerOf(ptId).isEmpty());
    QCOMPARE(w.gateway()->transfer(QStringLiteral("T-100")).timesPaid, 0);
    click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButton")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
}

// The box holds 300 + 0.1 + 0.2, so 300.30 is the largest sum that may pass. Compared as doubles,
// an equal sum could fail by a tiny fraction; in whole cents 30030 against 30030 passes and 30031
// does not.
void TestMoneyTransfers::cashCheckInWholeCents_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("passes");
    QTest::newRow("equal to the cash") << "300.30" << true;
    QTest::newRow("a cent more") << "300.31" << false;
}

void TestMoneyTransfers::cashCheckInWholeCents()
{
    QFETCH(QString, amount);
    QFETCH(bool, passes);
    SchemeWorld::World &w = t.world();
    // 0.1 + 0.2 in the box: a sum of doubles that is not 0.30 exactly.
    QVERIFY(t.putCash(300));
    QVERIFY(t.putCash(0.1));
    QVERIFY(t.putCash(0.2));
    w.gateway()->setTransferAnswer(Number, transferXml(amount));
    // For the refused row the helper returns only after its wait has run out, so the error is
    // already on the screen and can be read without waiting again.
    QCOMPARE(reachCodeForm(), passes);
    if (!passes)
        QCOMPARE(t.dialog(QStringLiteral("Error"))->getTextLabel()->text(),
                 QStringLiteral("Insufficient funds to grant a transfer"));
}

QTEST_MAIN(TestMoneyTransfers)
#include "tst_moneytransfers.moc"
