// Refunds end to end: a payment paid through the main window whose pay the gateway refused is
// refunded through the window's return action, in the fiscal session of its receipt or later, with
// its documents printed to PDF and kept for a reprint; the refusals and the figures in whole cents.
#include "formdriver.h"
#include "storefixture.h"
#include "transferworld.h"
#include "utillity.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <sys/stat.h>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// These templates are short stand-alone texts, so a test can look for a fixed word such as RETURN
// or RKO and the figure that follows it. Changing a word or a space here changes what the tests
// below must search for.
const QString Receipt = QStringLiteral("%%providerName%%\nAmount: %%amount%%\nNo %%transactionID%%\n");
// AMOUNT and Amount differ only in case, and both must be filled: a payment of 1500.50 has to give
// "SUM 1500.50 KOP 1500.50". The words line takes the whole part and the hundredths separately,
// 1500 and 50.
const QString Km3 = QStringLiteral("<p>KM3 %%kkm%% CHECK %%checkNumber%% SUM %%AMOUNT%% KOP %%Amount%%</p>"
                                   "<p>WORDS %%amountWords%% / %%amountFracWords%%</p><p>%%dealerName%%</p>");
const QString Return = QStringLiteral("RETURN %%providerName%% No %%transactionID%% SUM %%amount%% BY %%userName%%\n");
// The bar directly after person makes the end of the name visible: the filled text is expected as
// "Petrov Ivan |", with the space coming from the value and not from the template. The date is
// split into year, day and month, the month in words.
const QString Request = QStringLiteral("<p>REQUEST %%person%%| CHECK %%checkNumber%% DOC %%docYear%% %%docDay%% "
                                       "%%docMonth%% PHONE %%phone%%</p><p>SUM %%amountWords%% / %%amountFracWords%%</p>");
const QString Order = QStringLiteral("<p>RKO %%person%%| DOC %%document%% SUM %%amount%% WHY %%description%%</p>");

// Reads back a document kept for the payment. A file that cannot be opened gives an empty string,
// so a missing copy shows up as a failed contains() or comparison in the caller.
QString kept(qlonglong ptId, const QString &name)
{
    QFile file(Utillity::getWritablePath() + QStringLiteral("documents/refund_%1/").arg(ptId) + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The permission bits of a kept copy or its folder as the file system keeps them.
int keptMode(qlonglong ptId, const QString &name = QString())
{
    struct stat status;
    const QString path = Utillity::getWritablePath() + QStringLiteral("documents/refund_%1").arg(ptId)
                         + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    // The mask drops the file type and leaves the mode bits, so the result compares directly with
    // 0700 or 0600. A path that cannot be examined gives -1, which no real mode equals.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

// Qt Test runs the private slots as tests, calling init and cleanup around each data row, and
// pairs a test with the _data slot of the same name. The helpers are plain private methods because
// as slots they could be taken for tests.
class TestRefundScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sameSessionRefundAndReprint();
    void laterRefund();
    void refusedEntries_data();
    void refusedEntries();
    void figuresFromStoredSum_data();
    void figuresFromStoredSum();
    void staleCopyMeetsStoreRefusal();
    void repeatedPaymentIsRefused();
    void sameSessionWithoutReturnTemplate();
    void refusedRetryLeavesTheOriginal_data();
    void refusedRetryLeavesTheOriginal();
    void retryUnderItsOriginalsReceipt_data();
    void retryUnderItsOriginalsReceipt();

private:
    // A payment paid through the window, its receipt registered in session 5, its pay refused.
    qlonglong payAndFail(const QString &amount);
    // A payment written straight to the store with its cash booked, in the state given.
    qlonglong storeFailed(double sum, PaymentStateCode::CodeId state, bool onlyCheck = false);
    void fillLaterForm();
    // The journal's retry of a payment through the window, up to its check's answer; its id.
    qlonglong retryUpToCheck(qlonglong original, PaymentStateCode::CodeId answer);

    // Shared by the tests and the helpers. Its finishes and receipts lists grow as the window and
    // the printing report, so a test with two stages clears them in between before it counts
    // again.
    TransferWorld t;
};

void TestRefundScheme::initTestCase()
{
    TransferWorld::loadPlugins();
}

// Builds a fresh world for each row, so a template or provider that one test overwrites does not
// reach the next. A QVERIFY that fails here keeps the test function from running.
void TestRefundScheme::init()
{
    QString error;
    QVERIFY2(t.open(error), qPrintable(error));
    SchemeWorld::World &w = t.world();
    QVERIFY(w.writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), Receipt));
    QVERIFY(w.writeTemplate(QStringLiteral("ru"), QStringLiteral("km3_template.html"), Km3));
    QVERIFY(w.writeTemplate(QStringLiteral("ru"), QStringLiteral("refund_payment.tmp"), Return));
    QVERIFY(w.writeTemplate(QStringLiteral("ru"), QStringLiteral("refundrequest_template.html"), Request));
    QVERIFY(w.writeTemplate(QStringLiteral("ru"), QStringLiteral("rko_template.html"), Order));
    // The doubled backslash leaves the expression ^\d+$, digits only; the account 9001234567 typed
    // and stored below satisfies it.
    FieldList fields(QList<Field>{textField(QStringLiteral("account"), QStringLiteral("Account"), QStringLiteral("^\\d+$"))});
    // The name carries markup characters on purpose. It must reach the fiscal registrator as it
    // stands, which the item "Phone <&> Co|1500.50|1" checks later.
    QVERIFY(w.addProvider(makeProvider(QStringLiteral("hdefault"), QStringLiteral("Phone <&> Co"),
                                       QStringLiteral("default"), fields, 0, 0, 0, 0.01, 15000, true)));
    // The ampersand tells the two forms of a document apart: the kept HTML must hold "Dealer &amp;
    // Co", the text taken from the PDF "Dealer & Co".
    w.settings()->setValue(SettingKey::info__dealerName, QStringLiteral("Dealer & Co"));
}

void TestRefundScheme::cleanup()
{
    t.close();
}

// Goes through the form twice, first for the check and then for the pay, and returns 0 as soon as
// a step does not come about, so callers test for an id above 0. The receipt count of the
// registrator is not reset: after this call it stands at 1, and a return makes it 2.
qlonglong TestRefundScheme::payAndFail(const QString &amount)
{
    SchemeWorld::World &w = t.world();
    // The refusal is set for the pay step alone and before the form is used, so the check still
    // succeeds and the payment fails only after its money has been taken.
    w.gateway()->setPaymentOutcome(QStringLiteral("pay"), 0,
                                   PaymentOutcome{PaymentResultCode::InternalError, true, QStringLiteral("refused"),
                                                  PaymentStateCode::PsPayError, PaymentStateType::Final});
    if (!t.prepareScheme(QStringLiteral("default")))
        return 0;
    t.window()->onProviderSelected(QStringLiteral("hdefault"));
    if (!QTest::qWaitFor([&] { return t.paymentForm() != nullptr; }, 5000))
        return 0;
    typeField(t.paymentForm(), QStringLiteral("account"), QStringLiteral("9001234567"));
    typeAmount(t.paymentForm(), amount);
    click(button(t.paymentForm(), QStringLiteral("pushButton")));
    // Read straight after the click, so it relies on the payment being in the store by the time
    // the click returns. The id is needed to drive this payment through its states.
    const qlonglong ptId = w.lastPaymentId();
    // Checked first; the pay after it is the one the gateway refuses.
    if (!w.runUntilState(ptId, PaymentStateCode::PsChecked)
        || !QTest::qWaitFor([&] { return t.paymentForm() && button(t.paymentForm(), "pushButton")->text() == "Pay"; }, 5000))
        return 0;
    click(button(t.paymentForm(), QStringLiteral("pushButton")));
    if (!QTest::qWaitFor([&] { return t.finishes.size() == 1; }, 5000)) {
        qWarning("no finish");
        return 0;
    }
    // The window reports its finish first and the gateway's refusal is awaited afterwards, so a
    // finish says nothing yet about the outcome of the pay.
    if (!w.runUntilState(ptId, PaymentStateCode::PsPayError)) {
        qWarning("state %d", int(w.env().state(ptId, w.userId())));
        return 0;
    }
    // The finish and the receipt of the payment itself are dropped, so that callers count only
    // what the refund or the retry adds.
    t.finishes.clear();
    t.receipts.clear();
    return ptId;
}

// Skips the window, the gateway and the registrator, so the payment has no fiscal receipt. A test
// that needs a refund in the same session adds one with addFiscalPayment; without it the refund
// asks for the payer's details, as in staleCopyMeetsStoreRefusal.
qlonglong TestRefundScheme::storeFailed(double sum, PaymentStateCode::CodeId state, bool onlyCheck)
{
    SchemeWorld::World &w = t.world();
    Payment failed;
    failed.provider = w.store()->getProvider(QStringLiteral("hdefault"), -1);
    failed.provider.setFieldValue(QStringLiteral("account"), QStringLiteral("9001234567"));
    failed.userId = w.userId();
    failed.sum = sum;
    // The payment is stored as check-only in either case. Clearing the flag afterwards is what
    // turns it into a payment with cash; with onlyCheck set that step is left out and no cash is
    // expected from it.
    failed.onlyCheck = true;
    const qlonglong id = w.store()->addPayment(failed);
    if (!onlyCheck)
        w.store()->resetOnlyCheck(id, w.userId());
    w.store()->changePaymentState(id, state, PaymentResultCode::InternalError, QStringLiteral("failed"), w.userId());
    return id;
}

// The form must already be open, since the fields are looked up in the dialog by its title. This
// is the form of a refund outside the session of the receipt.
void TestRefundScheme::fillLaterForm()
{
    DialogWidget *form = t.dialog(QStringLiteral("Payment refund"));
    typeField(form, QStringLiteral("lname"), QStringLiteral("Petrov"));
    typeField(form, QStringLiteral("fname"), QStringLiteral("Ivan"));
    // The angle brackets test escaping: the printed order shows them as typed, while the kept HTML
    // must hold them as &lt; and &gt;.
    typeField(form, QStringLiteral("docNumber"), QStringLiteral("4500 <123456>"));
    typeField(form, QStringLiteral("docIssuer"), QStringLiteral("Office 7"));
    // Only the digits are typed, day, month and year; the order shows them as 31.12.2015 and the
    // request as 2015, 31 and the month in words.
    typeField(form, QStringLiteral("docIssueDate"), QStringLiteral("31122015"));
    typeField(form, QStringLiteral("phone"), QStringLiteral("79161234567"));
}

void TestRefundScheme::sameSessionRefundAndReprint()
{
    SchemeWorld::World &w = t.world();
    const qlonglong ptId = payAndFail(QStringLiteral("1500.50"));
    QVERIFY(ptId > 0);
    QCOMPARE(t.fiscal()->receipts().size(), 1);
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    DialogWidget *today = t.dialog(QStringLiteral("Payment refund"));
    QCOMPARE(today->getTextLabel()->text(), QStringLiteral("Do you want to refund money?"));
    // A question, not an error.
    QCOMPARE(today->icon().toImage(), QPixmap(QStringLiteral(":/forms/question.png")).toImage());
    QCOMPARE(today->helpId(), 350);
    // A double click on the confirmation must still refund once. The checks after it depend on
    // that: one finish, two ledger entries and one return.
    doubleClick(button(today, QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    // The wait above ends at the first finish. This pause gives a second finish or a second
    // return, if the double click caused one, time to arrive before the lists are compared.
    QTest::qWait(200);
    QCOMPARE(t.finishes, QList<bool>{true});
    QCOMPARE(w.env().state(ptId, w.userId()), PaymentStateCode::PsRefunded);
    // One entry is the cash booked with the payment and the last one is the refund. Amounts are
    // compared as whole cents, 1500.50 becoming 150050, so the binary form of the double does not
    // matter.
    const QList<CashOperation> ledger = w.ledgerOf(ptId);
    QCOMPARE(ledger.size(), 2);
    QCOMPARE(qRound64(ledger.last().amount * 100), 150050);
    // The act as PDF, the return on the registrator, once each.
    QCOMPARE(t.receipts.size(), 2);
    const QString pdf = t.lastDocumentText();
    // Number 11 is that of the original sale, not of the return being made: the act refers to the
    // receipt under which the money came in.
    QVERIFY2(pdf.contains(QStringLiteral("KM3 ") + t.fiscal()->deviceName() + QStringLiteral(" CHECK 11 SUM 1500.50 KOP 1500.50")),
             qPrintable(pdf));
    QVERIFY(pdf.contains(QStringLiteral("Dealer & Co")));
    QVERIFY(pdf.contains(QStringLiteral("WORDS ") + Utillity::intToWords(1500) + QStringLiteral(" / ")
                         + Utillity::intToWords(50)));
    // The sale from payAndFail comes first and the return last. The item is written as name,
    // amount and 1 joined by bars, with the name unescaped.
    const QList<TestFiscalRegistrator::Receipt> fiscal = t.fiscal()->receipts();
    QCOMPARE(fiscal.size(), 2);
    QVERIFY(fiscal.last().isReturn);
    QCOMPARE(fiscal.last().items, QStringList{QStringLiteral("Phone <&> Co|1500.50|1")});
    QVERIFY(fiscal.last().texts.join(QString()).contains(
        QStringLiteral("RETURN Phone <&> Co No %1 SUM 1500.50").arg(ptId)));
    QVERIFY(kept(ptId, QStringLiteral("km3.html")).contains(QStringLiteral("Dealer &amp; Co")));
    // The folder and the file are open to their owner alone, whatever the umask of the machine
    // running the test would otherwise allow.
    QCOMPARE(keptMode(ptId), 0700);
    QCOMPARE(keptMode(ptId, QStringLiteral("km3.html")), 0600);

    // Reprint: the kept act again, no return, no cash.
    t.finishes.clear();
    t.receipts.clear();
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    // The same window action now opens a dialog with another title, because the payment is already
    // refunded. The title is how the tests tell a reprint from a refund.
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refunded")));
    doubleClick(button(t.dialog(QStringLiteral("Payment refunded")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    QCOMPARE(t.receipts.size(), 1);
    // Equality with the kept file shows that the reprint uses the stored document. The double
    // click above must again give one printout.
    QCOMPARE(t.receipts.first().text, kept(ptId, QStringLiteral("km3.html")));
    QCOMPARE(t.fiscal()->receipts().size(), 2);
    QCOMPARE(w.ledgerOf(ptId).size(), 2);
}

void TestRefundScheme::laterRefund()
{
    SchemeWorld::World &w = t.world();
    const qlonglong ptId = payAndFail(QStringLiteral("12345.67"));
    QVERIFY(ptId > 0);
    // The receipt was registered in session 5 and the registrator now reports session 6, so the
    // refund no longer belongs to the session of its receipt. This has to follow payAndFail, or
    // the sale itself would fall into session 6.
    t.fiscal()->setNumbers(6, 40);
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    fillLaterForm();
    doubleClick(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    QCOMPARE(t.finishes, QList<bool>{true});
    // Two documents are printed, the request first and the cash order second; the text of the
    // first is read from the list and that of the last from its PDF.
    QCOMPARE(t.receipts.size(), 2);
    const QString request = t.receipts.first().text;
    QVERIFY2(request.contains(QStringLiteral("REQUEST Petrov Ivan | CHECK 11 DOC 2015 31 ") + Utillity::monthToWords(12)),
             qPrintable(request));
    QVERIFY(request.contains(QStringLiteral("SUM ") + Utillity::intToWords(12345) + QStringLiteral(" / ")
                             + Utillity::intToWords(67)));
    const QString pdf = t.lastDocumentText();
    QVERIFY2(pdf.contains(QStringLiteral("RKO Petrov Ivan | DOC passport 4500 <123456> issued Office 7 31.12.2015 "
                                         "SUM 12345.67 WHY inability of payment")),
             qPrintable(pdf));
    // Still only the sale: a later refund pays out by cash order and sends no return to the
    // registrator.
    QCOMPARE(t.fiscal()->receipts().size(), 1);
    // Multiplying 12345.67 by 100 in binary need not give an exact whole number, so the result is
    // rounded before it is compared with 1234567.
    QCOMPARE(qRound64(w.ledgerOf(ptId).last().amount * 100), 1234567);
    QCOMPARE(kept(ptId, QStringLiteral("refundrequest.html")), request);
    QVERIFY(kept(ptId, QStringLiteral("rko.html")).contains(QStringLiteral("4500 &lt;123456&gt;")));
    // The payer's identity document is in them: no other account of the machine reads them.
    QCOMPARE(keptMode(ptId), 0700);
    QCOMPARE(keptMode(ptId, QStringLiteral("refundrequest.html")), 0600);
    QCOMPARE(keptMode(ptId, QStringLiteral("rko.html")), 0600);

    // The reprint of a later refund: the request, then the order.
    t.finishes.clear();
    t.receipts.clear();
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refunded")));
    click(button(t.dialog(QStringLiteral("Payment refunded")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    QCOMPARE(t.receipts.size(), 2);
    QVERIFY(t.receipts.first().text.contains(QStringLiteral("REQUEST")));
    QVERIFY(t.receipts.last().text.contains(QStringLiteral("RKO")));
}

// An empty message means that the scheme ends at once with true and shows no dialog; a text means
// a dialog with these words and a finish with false. In the cash column 0 leaves the box as it is,
// a negative value is the shortfall, and NaN stands for a box that cannot be read.
void TestRefundScheme::refusedEntries_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("message");
    QTest::newRow("check error of a check-only payment") << 10.0 << 3 << true << 0.0 << QString();
    QTest::newRow("state 10") << 10.0 << 10 << false << 0.0 << QString();
    QTest::newRow("paid") << 10.0 << 7 << false << 0.0 << QString();
    // The box ends up holding 10.01 - 0.01 = 10.00 against a refund of 10.01, the smallest
    // shortage there can be in whole cents.
    QTest::newRow("a cent more than the cash") << 10.01 << 6 << false << -0.01
                                               << "Not enough money for payment refund";
    QTest::newRow("no sum") << 0.0 << 6 << false << 0.0
                            << "The payment brought no money into the cash box: there is nothing to refund.";
    // A box that could not be read is not taken for an empty one, nor for a full one.
    QTest::newRow("the cash box could not be read") << 10.0 << 6 << false << qQNaN()
                                                    << "The amount in the cash box could not be read: nothing was refunded.";
}

void TestRefundScheme::refusedEntries()
{
    QFETCH(double, sum);
    QFETCH(int, state);
    QFETCH(bool, onlyCheck);
    QFETCH(double, cash);
    QFETCH(QString, message);
    SchemeWorld::World &w = t.world();
    const qlonglong ptId = storeFailed(sum, PaymentStateCode::CodeId(state), onlyCheck);
    QVERIFY(ptId > 0);
    // The box holds the booked sum and the difference asked for.
    if (cash < 0)
        QVERIFY(w.store()->registerEncashment(QStringLiteral("inspector"), 0, w.userId()) >= 0
                && t.putCash(sum + cash));
    // Taken before the ledger is spoiled, as it could not be read afterwards. The final comparison
    // shows that the refusal moved no cash.
    const double before = w.store()->getAmountInCashBox();
    const bool unread = qIsNaN(cash);
    if (unread)
        QVERIFY(StoreFixture::spoilLedgerBalance(w.env().file(QStringLiteral("base"))).isEmpty());
    // Straight to the scheme: the window clears the check-only flag of what it hands over.
    QSharedPointer<AbstractPaymentProcess> scheme = t.prepareScheme(QStringLiteral("refund"));
    Payment payment = w.store()->getPayment(ptId, w.userId());
    // Sets the flag from the row explicitly, so the scheme sees exactly the case under test
    // whatever the copy from the store says.
    payment.onlyCheck = onlyCheck;
    // Handing the payment to the scheme directly bypasses the window, so its dialogs are routed
    // there by hand. The unique connection avoids showing a dialog twice if the link already
    // exists.
    connect(scheme.data(), &UserFlow::showProcessWidget, t.window(), &DeskWindow::onShowProcessWidget,
            Qt::UniqueConnection);
    QVERIFY(scheme->repeatPayment(payment));
    if (message.isEmpty()) {
        QTRY_COMPARE(t.finishes, QList<bool>{true});
        QVERIFY(!t.dialog());
    } else {
        QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
        QCOMPARE(t.dialog(QStringLiteral("Payment refund"))->getTextLabel()->text(), message);
        QVERIFY(!t.dialog(QStringLiteral("Payment refund"))->informativeText().isEmpty());
        click(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
        QTRY_COMPARE(t.finishes, QList<bool>{false});
    }
    // The ledger has to be readable again before the amount in the box is compared below.
    if (unread)
        QVERIFY(StoreFixture::restoreLedger(w.env().file(QStringLiteral("base"))).isEmpty());
    QCOMPARE(int(w.env().state(ptId, w.userId())), state);
    QCOMPARE(w.store()->getAmountInCashBox(), before);
    QVERIFY(t.receipts.isEmpty());
}

// The kopecks values are cast because QFETCH needs the exact type of the column; a plain int would
// not match qint64.
void TestRefundScheme::figuresFromStoredSum_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("rate"); // 0: the provider counts in the operator's currency
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("kopecks");
    QTest::newRow("1500.5") << 1500.5 << 0.0 << "1500.50" << qint64(50);
    // In binary 0.29 * 100 comes out just under 29, so cutting off instead of rounding would print
    // 28.
    QTest::newRow("0.29") << 0.29 << 0.0 << "0.29" << qint64(29);
    QTest::newRow("12345.67") << 12345.67 << 0.0 << "12345.67" << qint64(67);
    // What the box took for a payment of 11.00 in 840 at rate 3.
    QTest::newRow("another currency") << 11.0 << 3.0 << "33.00" << qint64(0);
}

void TestRefundScheme::figuresFromStoredSum()
{
    QFETCH(double, sum);
    QFETCH(double, rate);
    QFETCH(QString, amount);
    QFETCH(qint64, kopecks);
    SchemeWorld::World &w = t.world();
    // The currency and the rate must be in the store before the payment is made: storeFailed reads
    // the provider from there, and the cash is booked at that moment. Here 11.00 * 3 gives 33.00
    // in the box.
    if (rate > 0) {
        Provider provider = w.store()->getProvider(QStringLiteral("hdefault"), -1);
        provider.currencyId = 840;
        QVERIFY(w.addProvider(provider));
        Rate dollars;
        dollars.providerId = provider.providerId;
        dollars.currForSend = 643;
        dollars.provCurr = 840;
        dollars.dealerCurr = 643;
        dollars.provRate = rate;
        RateList rates{dollars};
        QVERIFY(w.store()->updateRates(rates, w.userId()));
    }
    const qlonglong ptId = storeFailed(sum, PaymentStateCode::PsPayError);
    QCOMPARE(QString::number(w.store()->getAmountInCashBox(), 'f', 2), amount);
    // Gives the payment a receipt numbered 33 in session 5, which selects the refund with a
    // question and a return instead of the form for the payer's details.
    QVERIFY(w.store()->addFiscalPayment(ptId, w.userId(), 5, 33));
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    click(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes.size(), 1, 5000);
    QCOMPARE(t.receipts.size(), 2);
    QVERIFY(t.receipts.first().text.contains(QStringLiteral("CHECK 33 SUM %1").arg(amount)));
    // The closing tag is part of the search, so the words for the hundredths must end there and a
    // longer number starting with the same words does not pass.
    QVERIFY(t.receipts.first().text.contains(QStringLiteral(" / ") + Utillity::intToWords(kopecks) + QStringLiteral("</p>")));
    QCOMPARE(t.receipts.last().amount, amount);
    QCOMPARE(t.fiscal()->receipts().last().items,
             QStringList{QStringLiteral("Phone <&> Co|%1|1").arg(amount)});
    QCOMPARE(QString::number(w.ledgerOf(ptId).last().amount, 'f', 2), amount);
    // QCOMPARE of a double with 0.0 leaves practically no tolerance, so even a fraction of a cent
    // left behind by the conversion would fail.
    QCOMPARE(w.store()->getAmountInCashBox(), 0.0);
}

void TestRefundScheme::staleCopyMeetsStoreRefusal()
{
    SchemeWorld::World &w = t.world();
    const qlonglong ptId = storeFailed(25.0, PaymentStateCode::PsPayError);
    // Brings the box to 125. After the first refund of 25 it still holds 100, enough for another,
    // so the refusal can only come from the payment's own state and not from lack of cash.
    QVERIFY(t.putCash(100));
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    // Refunded from elsewhere while this form was open: the copy it holds is stale.
    Payment copy = w.store()->getPayment(ptId, w.userId());
    // Goes to the store directly, behind the back of the open form, which still believes the
    // payment to be refundable.
    QVERIFY(w.store()->refundPayment(copy));
    fillLaterForm();
    click(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    // The form and the refusal share one title, so waiting for the dialog alone would succeed on
    // the old form; the text decides.
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund"))
                && t.dialog(QStringLiteral("Payment refund"))->getTextLabel()->text()
                       == QStringLiteral("The payment was not refunded: it has been refunded already."));
    QVERIFY(t.receipts.isEmpty());
    // The booking and the refund made from elsewhere; a third entry would mean the money was paid
    // out twice.
    QCOMPARE(w.ledgerOf(ptId).size(), 2);
    click(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
}

void TestRefundScheme::repeatedPaymentIsRefused()
{
    SchemeWorld::World &w = t.world();
    const qlonglong parent = storeFailed(25.0, PaymentStateCode::PsPayError);
    // Extra cash keeps a shortage from being the reason for the refusal.
    QVERIFY(t.putCash(100));
    // Its repetition took its cash over.
    Payment repetition;
    repetition.provider = w.store()->getProvider(QStringLiteral("hdefault"), -1);
    repetition.userId = w.userId();
    repetition.sum = 25.0;
    repetition.parentPtId = parent;
    repetition.parentUserId = w.userId();
    // The link to the parent must be set before the payment is added. An id above the parent's
    // also shows that the store accepted it.
    QVERIFY(w.store()->addPayment(repetition) > parent);
    // Read after the repetition is stored, so the comparison at the end covers the refused refund
    // alone.
    const double before = w.store()->getAmountInCashBox();
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(parent, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    QCOMPARE(t.dialog(QStringLiteral("Payment refund"))->getTextLabel()->text(),
             QStringLiteral("The payment was repeated: its money went to the repeated payment and cannot be refunded."));
    click(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_COMPARE(t.finishes, QList<bool>{false});
    QCOMPARE(w.env().state(parent, w.userId()), PaymentStateCode::PsPayError);
    QCOMPARE(w.store()->getAmountInCashBox(), before);
}

void TestRefundScheme::sameSessionWithoutReturnTemplate()
{
    SchemeWorld::World &w = t.world();
    // Replaces the template written by init with an empty one. The receipt added below puts the
    // refund in the same session, where a return is needed and this template with it.
    QVERIFY(w.writeTemplate(QStringLiteral("ru"), QStringLiteral("refund_payment.tmp"), QString()));
    const qlonglong ptId = storeFailed(25.0, PaymentStateCode::PsPayError);
    QVERIFY(w.store()->addFiscalPayment(ptId, w.userId(), 5, 33));
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(ptId, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    click(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund"))
                && t.dialog(QStringLiteral("Payment refund"))->getTextLabel()->text()
                       == QStringLiteral("The fiscal return receipt template is missing or empty: nothing was refunded."));
    QCOMPARE(w.env().state(ptId, w.userId()), PaymentStateCode::PsPayError);
    // Only the booking is there: the template is checked before any cash moves, so the payment
    // stays in its failed state and can be refunded later.
    QCOMPARE(w.ledgerOf(ptId).size(), 1);
    QVERIFY(t.receipts.isEmpty());
}

// Returns 0 if a step fails. If no new payment appeared, the last id is still the original's and
// is returned as it is, so callers must test for an id above the original's and not merely above
// 0.
qlonglong TestRefundScheme::retryUpToCheck(qlonglong original, PaymentStateCode::CodeId answer)
{
    SchemeWorld::World &w = t.world();
    if (!t.prepareScheme(QStringLiteral("default")))
        return 0;
    t.window()->onRetryPayment(original, w.userId());
    if (!QTest::qWaitFor([&] { return t.paymentForm() != nullptr; }, 5000))
        return 0;
    click(button(t.paymentForm(), QStringLiteral("pushButton")));
    const qlonglong retry = w.lastPaymentId();
    // PsPrepared asks for no answer at all: the gateway is not run and the retry is left in the
    // middle of its check.
    if (retry <= original || answer == PaymentStateCode::PsPrepared)
        return retry;
    return w.runUntilState(retry, answer) ? retry : 0;
}

void TestRefundScheme::refusedRetryLeavesTheOriginal_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("check refused") << "refused";
    QTest::newRow("closed while checking") << "checking";
    QTest::newRow("closed after the check") << "checked";
}

void TestRefundScheme::refusedRetryLeavesTheOriginal()
{
    QFETCH(QString, end);
    SchemeWorld::World &w = t.world();
    const qlonglong original = payAndFail(QStringLiteral("250.00"));
    QVERIFY(original > 0);
    // Set only now, because payAndFail needs its own check to succeed.
    if (end == QLatin1String("refused"))
        w.gateway()->setPaymentOutcome(QStringLiteral("check"), 0,
                                       PaymentOutcome{PaymentResultCode::FieldsError, true, QStringLiteral("no"),
                                                      PaymentStateCode::PsCheckError, PaymentStateType::Final});
    // For "checking" the result is PsPrepared, on which retryUpToCheck returns right after the
    // click, so the form is closed while the answer is outstanding.
    const PaymentStateCode::CodeId answer = end == QLatin1String("refused") ? PaymentStateCode::PsCheckError
                                            : end == QLatin1String("checked") ? PaymentStateCode::PsChecked
                                                                              : PaymentStateCode::PsPrepared;
    const qlonglong retry = retryUpToCheck(original, answer);
    QVERIFY(retry > original);
    if (end == QLatin1String("refused")) {
        QTRY_VERIFY(t.dialog(QStringLiteral("Error")));
        click(button(t.dialog(QStringLiteral("Error")), QStringLiteral("pushButtonClose")));
    } else {
        // Closing before the button says Pay would test the previous row again, since the form
        // would not have received the answer yet.
        if (end == QLatin1String("checked"))
            QTRY_VERIFY(t.paymentForm() && button(t.paymentForm(), "pushButton")->text() == QLatin1String("Pay"));
        click(button(t.paymentForm(), QStringLiteral("pushButtonClose")));
    }
    QTRY_COMPARE(t.finishes, QList<bool>{false});
    t.finishes.clear();

    // The original as it was: not repeated, in the statuses, its cash booked and refundable.
    QVERIFY(!w.store()->isRepayed(original, w.userId()));
    QList<PaymentStateCode::CodeId> failed{PaymentStateCode::PsPayError};
    bool listed = false;
    for (const FindedPayment &payment : w.store()->findPaymentByStatus(failed, false, w.userId()))
        listed = listed || payment.ptId == original;
    QVERIFY(listed);
    // Exactly one booking of 250.00: the abandoned retry neither took the cash over nor added its
    // own.
    QCOMPARE(w.store()->getAmountInCashBox(), 250.0);
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(original, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    QCOMPARE(t.dialog(QStringLiteral("Payment refund"))->getTextLabel()->text(),
             QStringLiteral("Do you want to refund money?"));
    doubleClick(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes, QList<bool>{true}, 5000);
    QCOMPARE(w.env().state(original, w.userId()), PaymentStateCode::PsRefunded);
    QCOMPARE(w.store()->getAmountInCashBox(), 0.0);
}

void TestRefundScheme::retryUnderItsOriginalsReceipt_data()
{
    QTest::addColumn<bool>("paid");
    QTest::newRow("copy of a paid retry") << true;
    QTest::newRow("same-session refund of a failed retry") << false;
}

void TestRefundScheme::retryUnderItsOriginalsReceipt()
{
    QFETCH(bool, paid);
    SchemeWorld::World &w = t.world();
    const qlonglong original = payAndFail(QStringLiteral("300.00"));
    QVERIFY(original > 0);
    // Overrides the refusal that payAndFail left in the gateway. In the other row that refusal
    // stays in force and the retry fails as the original did.
    if (paid)
        w.gateway()->setPaymentOutcome(QStringLiteral("pay"), 0,
                                       PaymentOutcome{PaymentResultCode::Success, false, QString(),
                                                      PaymentStateCode::PsOk, PaymentStateType::Final});
    const qlonglong retry = retryUpToCheck(original, PaymentStateCode::PsChecked);
    QVERIFY(retry > original);
    QTRY_VERIFY(t.paymentForm() && button(t.paymentForm(), "pushButton")->text() == QLatin1String("Pay"));
    click(button(t.paymentForm(), QStringLiteral("pushButton")));
    // True in both rows: the window finishes when the pay is handed over, and whether the gateway
    // accepts it is settled by the run on the next line.
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes, QList<bool>{true}, 5000);
    QVERIFY(w.runUntilState(retry, paid ? PaymentStateCode::PsOk : PaymentStateCode::PsPayError));
    // Its money was registered with the original's receipt: the retry printed without a sale.
    QCOMPARE(t.fiscal()->receipts().size(), 1);
    t.finishes.clear();
    t.receipts.clear();

    if (paid) {
        QVERIFY(t.prepareScheme(QStringLiteral("default")));
        t.window()->onMakeCheckCopy(retry, w.userId());
        QVERIFY2(!t.dialog(QStringLiteral("Payment receipt")), "the copy asked to register the retry's money again");
        QTRY_COMPARE(t.receipts.size(), 1);
        // The copy is printed as a plain document. Registering it would count the 300.00 a second
        // time, which the receipt count of 1 below also rules out.
        QCOMPARE(t.receipts.first().needRegister, false);
        QCOMPARE(t.receipts.first().paymentId, retry);
        QTRY_COMPARE(t.finishes, QList<bool>{true});
        QCOMPARE(t.fiscal()->receipts().size(), 1);
        return;
    }
    // Reached only by the failed retry. It has no sale of its own, so the question without the
    // payer's details shows that the original's receipt decides the session.
    QVERIFY(t.prepareScheme(QStringLiteral("refund")));
    t.window()->onReturnPayment(retry, w.userId());
    QTRY_VERIFY(t.dialog(QStringLiteral("Payment refund")));
    QCOMPARE(t.dialog(QStringLiteral("Payment refund"))->getTextLabel()->text(),
             QStringLiteral("Do you want to refund money?"));
    doubleClick(button(t.dialog(QStringLiteral("Payment refund")), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(t.finishes, QList<bool>{true}, 5000);
    QCOMPARE(w.env().state(retry, w.userId()), PaymentStateCode::PsRefunded);
    const QList<TestFiscalRegistrator::Receipt> fiscal = t.fiscal()->receipts();
    // The original's sale and the retry's return, both for 300.00, so the registrator balances
    // although the two belong to different payments.
    QCOMPARE(fiscal.size(), 2);
    QVERIFY(fiscal.last().isReturn);
    QCOMPARE(fiscal.last().items, QStringList{QStringLiteral("Phone <&> Co|300.00|1")});
    QCOMPARE(w.store()->getAmountInCashBox(), 0.0);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestRefundScheme)
#include "tst_refundscheme.moc"
