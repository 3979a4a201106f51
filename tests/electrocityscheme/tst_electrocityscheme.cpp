// The electricity scheme's forms and poll against the real store: fields to "Check", one
// check-only payment, the arrears on the pay form, amount and to-pay coupled, "Pay" storing one
// payment to pay, the wait until it is paid, one receipt and one finish. The gateway's side is
// played by writing states and attributes into the store; polls are driven through the slot, one
// real one-second poll included.
#include "electrocityscheme.h"

#include "flowenvironment.h"
#include "paymenthashkey.h"
#include "utillity.h"

#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "labelfieldview.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QPixmap>
#include <QtTest>

using FlowEnvironment::Services;

namespace {

const qint32 Operator = 6;

class Probe : public ElectrocityScheme
{
public:
    Payment &current() { return payment; }
    // Polls left before the wait is given up: 120 once the check is stored, 300 once the payment
    // is, one less with each poll that leaves the scheme waiting.
    int ticksLeft() const { return checkTicks; }
};

// The two limits bound different figures. The minimum of 100 is what is paid to the provider, so
// with 1.5 percent on top the least amount is 101.50; the maximum of 15000 is the whole amount,
// commission included. The meter field accepts exactly 11 characters.
Provider meterProvider()
{
    Provider provider;
    provider.providerId = QStringLiteral("501");
    provider.name = QStringLiteral("City Power");
    provider.minAmount = 100;
    provider.maxAmount = 15000;
    provider.commission.percent = 1.5;
    Field meter;
    meter.name = QStringLiteral("meter");
    meter.caption = QStringLiteral("Meter number");
    meter.type = QStringLiteral("number");
    meter.required = true;
    meter.minLength = 11;
    meter.maxLength = 11;
    provider.fields << meter;
    return provider;
}

// One run of the scheme as the main window hosts it: the widget it asks for is shown.
struct Run
{
    Probe scheme;
    QSignalSpy finished{&scheme, &UserFlow::processFinished};
    QSignalSpy receipts{&scheme, &AbstractPaymentProcess::printReceipt};
    // A guarded pointer: it turns null if the form is deleted, and form() and button() then answer
    // null instead of touching freed memory.
    QPointer<QWidget> shown;
    // Every form the run was shown, as the main window keeps a run's forms until the run is over.
    QList<QPointer<QWidget>> owned;

    Run()
    {
        scheme.setUserId(Operator);
        scheme.setUserCurrencyId(643);
        scheme.setProvider(meterProvider());
        // Connected before start(), so that the first form is caught as well. The previous form is
        // hidden but not deleted here, and a form shown again is listed once.
        QObject::connect(&scheme, &UserFlow::showProcessWidget, &scheme, [this] {
            if (shown)
                shown->hide();
            shown = scheme.processWidget;
            if (!owned.contains(shown))
                owned << shown;
            shown->show();
        });
    }
    // The forms go in the destructor body, while the scheme and the spies are still alive. A form
    // deleted earlier has left a null pointer, and deleting null does nothing.
    ~Run()
    {
        for (const QPointer<QWidget> &widget : qAsConst(owned))
            delete widget.data();
    }
    // Gives the shown form only if both its object name and its type fit, otherwise null. The
    // tests use it to ask which step the run is at: electrocityCheckForm, electrocityPayForm,
    // electrocityWaitForm or electrocityErrorForm.
    template <typename T>
    T *form(const QString &name) const
    {
        return shown && shown->objectName() == name ? qobject_cast<T *>(shown.data()) : nullptr;
    }
    QPushButton *button(const char *name = "pushButton") const
    {
        return shown ? shown->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }
    // Answers with a marker text where no error form is up or its advice is empty, so a comparison
    // fails with a readable message instead of on a null pointer.
    QString errorText() const
    {
        auto *error = form<DialogWidget>(QStringLiteral("electrocityErrorForm"));
        if (error && error->informativeText().isEmpty())
            return QStringLiteral("<no advice under the error>");
        return error ? error->getTextLabel()->text() : QStringLiteral("<no error form>");
    }
};

// The "Arrears" row; rows keep the object name "FieldView" the style sheets use.
LabelFieldView *arrearsRow(QWidget *form)
{
    for (LabelFieldView *row : form->findChildren<LabelFieldView *>()) {
        if (row->caption() == QLatin1String("Arrears"))
            return row;
    }
    return nullptr;
}

// A failed QVERIFY leaves this helper, not the test that called it: the test is marked as failed
// but runs on.
void click(QPushButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Press, release, double-click press, release: what the window system delivers for a double click.
void doubleClick(QPushButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    // A push button reports its click on release, so this gives a second click unless the first
    // one disabled the button or replaced the form.
    QTest::mouseRelease(button, Qt::LeftButton);
}

} // namespace

class TestElectrocityScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkButtonFollowsTheFields();
    void endToEndInTheStore();
    void arrearsText_data();
    void arrearsText();
    void amountAndToPayCoupled();
    void statesByPhase_data();
    void statesByPhase();
    void closingWhilePaying_data();
    void closingWhilePaying();
    void timeouts_data();
    void timeouts();
    void refusals();
    void notStored_data();
    void notStored();
    void journalActionsRefused();

private:
    // Starts the run, types a valid meter and clicks "Check"; the check payment's id.
    qlonglong check(Run &run);
    // Answers the check with these attributes and polls once: the pay form is up.
    void answerCheck(Run &run, qlonglong id, const AttributeList &attributes);
    // From the pay form: "Pay" with the amount shown; the payment's id.
    qlonglong pay(Run &run);
    bool setState(qlonglong id, PaymentStateCode::CodeId state, const QString &text = QString());
    int count(const QString &table) const;
    QString stateOf(qlonglong id) const;

    Services *m_services = nullptr;
};

void TestElectrocityScheme::initTestCase()
{
    FlowEnvironment::useTemporaryWritableFolder();
    QVERIFY(!PaymentHashKey::key().isEmpty());
    // The spy on paymentResultError in refusals() records its argument as a QVariant, which needs
    // this enum registered.
    qRegisterMetaType<PaymentResultCode::CodeId>();
}

// QtTest calls this before every test function and before every data row, so each has a Services
// of its own, payment counts begin at zero and leftovers from one row do not reach the next.
void TestElectrocityScheme::init()
{
    m_services = new Services;
    QString error;
    QVERIFY2(m_services->open(error), qPrintable(error));
    QVERIFY(m_services->addActiveOperator(Operator, 20000, 0));
    m_services->enterProgramFolder(QStringLiteral("en"));
    QVERIFY(m_services->writeTemplate(QStringLiteral("electrocity_check_payment.tmp"),
                                      "#%%transactionID%% %%amount%%\n%%attrList%%"));
}

// Runs after a failed test too. By then the test's Run has gone out of scope, so no scheme or form
// of it outlives the store it works with.
void TestElectrocityScheme::cleanup()
{
    delete m_services;
    m_services = nullptr;
}

// Writes a state as if the gateway had answered, with the result code Success.
// closingWhilePaying() goes to the store directly because one of its rows needs another result.
bool TestElectrocityScheme::setState(qlonglong id, PaymentStateCode::CodeId state, const QString &text)
{
    return m_services->store()->changePaymentState(id, state, PaymentResultCode::Success, text, Operator);
}

int TestElectrocityScheme::count(const QString &table) const
{
    return m_services->value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// Reads the stored column directly, past the scheme and the store's own methods. The column holds
// the code's name, so the tests compare with texts such as PsOk.
QString TestElectrocityScheme::stateOf(qlonglong id) const
{
    return m_services->value(QStringLiteral("base"), QStringLiteral("SELECT stateId FROM payTransaction WHERE ptId = ?"),
                             {id}).toString();
}

// Gives -1 when the run does not start, when the form or its meter field is absent, or when 11
// digits leave the button disabled. After the click it hands on whatever id the scheme holds, so
// it is for the caller to see that it is above zero.
qlonglong TestElectrocityScheme::check(Run &run)
{
    if (!run.scheme.start())
        return -1;
    auto *form = run.form<PaymentWidget>(QStringLiteral("electrocityCheckForm"));
    if (!form)
        return -1;
    auto *meter = qobject_cast<LineEditFieldView *>(form->paymentFieldListView()->getPaymentFieldViewByName("meter"));
    if (!meter)
        return -1;
    QTest::keyClicks(meter->lineEdit(), QStringLiteral("04123456789"));
    if (!form->isButtonEnable())
        return -1;
    QTest::mouseClick(run.button(), Qt::LeftButton);
    return run.scheme.current().ptId;
}

// Leaves PsChecked and the attributes in the store, then calls the poll slot itself, so no second
// has to pass. The QVERIFY at the end stops this helper alone; a caller then finds no pay form.
void TestElectrocityScheme::answerCheck(Run &run, qlonglong id, const AttributeList &attributes)
{
    AttributeList stored = attributes;
    QVERIFY(m_services->store()->changePaymentState(id, 7000 + id, stored, PaymentResultCode::Success,
                                                    PaymentStateCode::PsChecked, QString(), false, Operator));
    run.scheme.onCheckingCheck();
    QVERIFY(run.form<PaymentWidget>(QStringLiteral("electrocityPayForm")));
}

// The click is judged by the form that follows: no wait form means the payment was refused or not
// stored, and the answer is -1.
qlonglong TestElectrocityScheme::pay(Run &run)
{
    QTest::mouseClick(run.button(), Qt::LeftButton);
    return run.form<DialogWidget>(QStringLiteral("electrocityWaitForm")) ? run.scheme.current().ptId : -1;
}

// Ten digits keep the button disabled, the eleventh enables it and Backspace disables it again, so
// the fields are judged as they change and not once when the meter is complete.
void TestElectrocityScheme::checkButtonFollowsTheFields()
{
    Run run;
    QVERIFY(run.scheme.start());
    auto *form = run.form<PaymentWidget>(QStringLiteral("electrocityCheckForm"));
    QVERIFY(form);
    QCOMPARE(run.button()->text(), QStringLiteral("Check"));
    QVERIFY(!form->isButtonEnable());
    QVERIFY(!run.button("pushButtonLeft")->isVisible());
    QVERIFY(run.button("pushButtonClose")->isVisible());
    auto *meter = qobject_cast<LineEditFieldView *>(form->paymentFieldListView()->getPaymentFieldViewByName("meter"));
    QTest::keyClicks(meter->lineEdit(), QStringLiteral("0412345678"));
    QVERIFY(!form->isButtonEnable());
    // A disabled button stores nothing, however often it is pressed.
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(count("payTransaction"), 0);
    QTest::keyClicks(meter->lineEdit(), QStringLiteral("9"));
    QVERIFY(form->isButtonEnable());
    QTest::keyClick(meter->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!form->isButtonEnable());
}

// The whole way once: fields, check, pay form, payment, wait, receipt, finish. The store is read
// along the way, since an extra row in payTransaction or cashbox would mean a payment taken twice.
void TestElectrocityScheme::endToEndInTheStore()
{
    Run run;
    QVERIFY(run.scheme.start());
    auto *form = run.form<PaymentWidget>(QStringLiteral("electrocityCheckForm"));
    auto *meter = qobject_cast<LineEditFieldView *>(form->paymentFieldListView()->getPaymentFieldViewByName("meter"));
    QTest::keyClicks(meter->lineEdit(), QStringLiteral("04123456789"));
    // Three clicks in all, and one stored payment expected: the first click has to shut out the
    // ones behind it.
    doubleClick(run.button());
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(count("payTransaction"), 1);
    const qlonglong checkId = run.scheme.current().ptId;
    QVERIFY(checkId > 0);
    QVERIFY(run.scheme.isChecking());
    QCOMPARE(run.scheme.ticksLeft(), 120);
    QVERIFY(form->isWaiting());
    const FindedPayment stored = m_services->store()->findPaymentById(checkId, Operator);
    QVERIFY(stored.onlyCheck);
    // Sums are compared as rounded cents, because doubles that went through a calculation and the
    // store need not be equal bit for bit. The check carries 100.00 plus 1.5 percent, 10150 cents.
    QCOMPARE(qRound64((stored.toPay + stored.commission) * 100), 10150); // the provider's minimum plus its commission
    QCOMPARE(qRound64(stored.commission * 100), 150);

    // One real poll, a second after the check, finds the answer.
    AttributeList answer = {Attribute("debt", "Arrears: 120.00"), Attribute("name", "Ngozi;Lagos")};
    QVERIFY(m_services->store()->changePaymentState(checkId, 8001, answer, PaymentResultCode::Success,
                                                    PaymentStateCode::PsChecked, QString(), false, Operator));
    // QTRY_VERIFY keeps the event loop running, so the scheme's own timer gets to poll; five
    // seconds leave room around the one second.
    QTRY_VERIFY_WITH_TIMEOUT(run.form<PaymentWidget>(QStringLiteral("electrocityPayForm")), 5000);
    auto *payForm = run.form<PaymentWidget>(QStringLiteral("electrocityPayForm"));
    LabelFieldView *arrears = arrearsRow(payForm);
    QVERIFY(arrears);
    QCOMPARE(arrears->caption(), QStringLiteral("Arrears"));
    QCOMPARE(arrears->textLabel()->text(), QStringLiteral("<b>Arrears: 120.00</b><br>Ngozi<br>Lagos"));
    QCOMPARE(run.button()->text(), QStringLiteral("Pay"));
    QVERIFY(payForm->isButtonEnable());
    QCOMPARE(qRound64(payForm->commissionCalculatorView()->amount() * 100), 10150);
    QCOMPARE(qRound64(payForm->commissionCalculatorView()->toPay() * 100), 10000);

    auto *amount = payForm->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("507.5"));
    // Of 507.50 the provider gets 500.00, since 500 plus 1.5 percent is 507.50; the stored
    // commission further down is the other 7.50.
    QCOMPARE(qRound64(payForm->commissionCalculatorView()->toPay() * 100), 50000);
    doubleClick(run.button());
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QVERIFY(run.form<DialogWidget>(QStringLiteral("electrocityWaitForm")));
    QCOMPARE(run.form<DialogWidget>(QStringLiteral("electrocityWaitForm"))->icon().toImage(),
             QPixmap(QStringLiteral(":/forms/wait.png")).toImage());
    QCOMPARE(count("payTransaction"), 2);
    // Two payments but one cash entry: the check takes no cash.
    QCOMPARE(count("cashbox"), 1);
    const qlonglong payId = run.scheme.current().ptId;
    QVERIFY(payId != checkId);
    const FindedPayment paid = m_services->store()->findPaymentById(payId, Operator);
    QVERIFY(!paid.onlyCheck);
    QCOMPARE(qRound64((paid.toPay + paid.commission) * 100), 50750);
    QCOMPARE(qRound64(paid.commission * 100), 750);
    QCOMPARE(stateOf(checkId), QStringLiteral("PsChecked"));
    // The count starts anew for the payment; the polls spent on the check are not taken off the
    // 300.
    QCOMPARE(run.scheme.ticksLeft(), 300);

    // The handler checks before it pays: 4 is one more tick of the wait.
    QVERIFY(setState(payId, PaymentStateCode::PsChecked));
    run.scheme.onCheckingCheck();
    QVERIFY(run.form<DialogWidget>(QStringLiteral("electrocityWaitForm")));
    QCOMPARE(run.scheme.ticksLeft(), 299);
    QVERIFY(setState(payId, PaymentStateCode::PsPaying));
    run.scheme.onCheckingCheck();
    AttributeList token = {Attribute("token", R"({"token":"12345678901234567890"})")};
    QVERIFY(m_services->store()->changePaymentState(payId, 8002, token, PaymentResultCode::Success,
                                                    PaymentStateCode::PsOk, QString(), false, Operator));
    run.scheme.onCheckingCheck();
    // Polled once more after the paid state was seen, to catch a second receipt.
    run.scheme.onCheckingCheck();
    QCOMPARE(run.receipts.count(), 1);
    const auto receipt = run.receipts.first().first().value<PrintablePaymentReceipt>();
    QString currency, name;
    bool before = false;
    Utillity::currencyInfo(643, currency, name, before, true);
    const QString money = before ? currency + QStringLiteral(" 507.50") : QStringLiteral("507.50 ") + currency;
    QCOMPARE(receipt.text, QStringLiteral("#%1 %2\nToken: 1234 5678 9012\n3456 7890\n\n").arg(payId).arg(money));
    QVERIFY(receipt.needRegister);
    QCOMPARE(receipt.paymentId, payId);
    QCOMPARE(receipt.amount, QStringLiteral("507.50"));
    // A close in the last second changes nothing: the run ends once, with success.
    run.scheme.onClose();
    // The finish comes a little after the receipt, so there must be none yet; it is waited for
    // next, and 200 milliseconds more would show a second one.
    QVERIFY(run.finished.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(run.finished.count(), 1, 5000);
    QCOMPARE(run.finished.first().first().toBool(), true);
    QTest::qWait(200);
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(stateOf(payId), QStringLiteral("PsOk"));
}

void TestElectrocityScheme::arrearsText_data()
{
    QTest::addColumn<AttributeList>("attributes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << AttributeList() << QString();
    // A double bar counts as one break, and a break inside the first value stays within the bold
    // part. The names a and b are not shown.
    QTest::newRow("first bold, breaks") << AttributeList{Attribute("a", "x||y;z"), Attribute("b", "w")}
                                        << "<b>x<br>y<br>z</b><br>w";
    // The value is broken at its own semicolons before it is escaped. The sent entity therefore
    // loses its semicolon to a line break and shows as plain characters, while the semicolons that
    // escaping adds are left alone.
    QTest::newRow("markup escaped") << AttributeList{Attribute("a", "<img src=x>&amp;"), Attribute("b", "\"q\";<i>")}
                                    << "<b>&lt;img src=x&gt;&amp;amp<br></b><br>&quot;q&quot;<br>&lt;i&gt;";
    QTest::newRow("empty first value") << AttributeList{Attribute("a", ""), Attribute("b", "v")} << "<b></b><br>v";
}

// Checks the text by itself, then through a run: the Arrears row must exist exactly when there is
// text, so a check without attributes gives a pay form without the row.
void TestElectrocityScheme::arrearsText()
{
    QFETCH(AttributeList, attributes);
    QFETCH(QString, text);
    QCOMPARE(ElectrocityScheme::arrearsText(attributes), text);
    Run run;
    const qlonglong id = check(run);
    QVERIFY(id > 0);
    answerCheck(run, id, attributes);
    LabelFieldView *arrears = arrearsRow(run.shown);
    QCOMPARE(arrears != nullptr, !text.isEmpty());
}

void TestElectrocityScheme::amountAndToPayCoupled()
{
    Run run;
    const qlonglong id = check(run);
    QVERIFY(id > 0);
    answerCheck(run, id, {});
    auto *view = run.form<PaymentWidget>(QStringLiteral("electrocityPayForm"))->commissionCalculatorView();
    auto *amount = view->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    auto *toPay = view->findChild<QLineEdit *>(QStringLiteral("toPayEdit"));
    toPay->selectAll();
    QTest::keyClicks(toPay, QStringLiteral("1000"));
    QCOMPARE(qRound64(view->amount() * 100), 101500);
    // Below the minimum the typed amount stays, the to-pay is that of the minimum; "Pay" refuses.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("50"));
    QCOMPARE(qRound64(view->amount() * 100), 5000);
    QCOMPARE(qRound64(view->toPay() * 100), 10000);
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(count("payTransaction"), 1);
    auto *message = run.shown->findChild<LabelFieldView *>(QStringLiteral("payMessage"));
    QVERIFY(message && message->isVisible());
    // A to-pay whose amount passes the maximum: amount at the maximum, to-pay as typed; refused.
    toPay->selectAll();
    // 20000 with its commission would come to 20300, above 15000, so the amount stops at the
    // maximum.
    QTest::keyClicks(toPay, QStringLiteral("20000"));
    QCOMPARE(qRound64(view->amount() * 100), 1500000);
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(count("payTransaction"), 1);
    // Values binary floating point gets wrong: whole cents stored.
    amount->selectAll();
    // 100.3 has no exact binary form; cut off instead of rounded, it could become 10029 cents.
    QTest::keyClicks(amount, QStringLiteral("100.3"));
    QCOMPARE(qRound64(view->amount() * 100), 10030);
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(count("payTransaction"), 1); // below 101.50
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("15000"));
    // 15000 is itself allowed. It does not divide evenly: 15000 / 1.015 is about 14778.325, so the
    // stored to-pay must be the rounded one on the form, and commission and to-pay must still add
    // up to 1500000 cents.
    const qlonglong payId = pay(run);
    QVERIFY(payId > 0);
    const FindedPayment paid = m_services->store()->findPaymentById(payId, Operator);
    QCOMPARE(qRound64((paid.toPay + paid.commission) * 100), 1500000);
    QCOMPARE(qRound64(paid.toPay * 100), qRound64(view->toPay() * 100));
    QVERIFY(!message->isVisible());
}

// The same state means different things in the two phases. PsChecked ends the check but is one
// more tick while paying; PsOk is a success while paying but an error during the check, which
// sells nothing.
void TestElectrocityScheme::statesByPhase_data()
{
    QTest::addColumn<bool>("paying");
    QTest::addColumn<PaymentStateCode::CodeId>("state");
    QTest::addColumn<QString>("outcome"); // "pay", "wait", "receipt", "error: <text>", "tick"

    QTest::newRow("checking: 4 gives the pay form") << false << PaymentStateCode::PsChecked << "pay";
    QTest::newRow("checking: 3") << false << PaymentStateCode::PsCheckError << "error: refused";
    QTest::newRow("checking: 10") << false << PaymentStateCode::PsCanceled << "error: refused";
    QTest::newRow("checking: 6") << false << PaymentStateCode::PsPayError << "error: refused";
    QTest::newRow("checking: 7 is no sale") << false << PaymentStateCode::PsOk << "error: no sale";
    QTest::newRow("checking: 2 ticks") << false << PaymentStateCode::PsChecking << "tick";
    QTest::newRow("paying: 4 ticks") << true << PaymentStateCode::PsChecked << "tick";
    QTest::newRow("paying: 5 ticks") << true << PaymentStateCode::PsPaying << "tick";
    QTest::newRow("paying: 8 ticks") << true << PaymentStateCode::PsStatus << "tick";
    QTest::newRow("paying: 3") << true << PaymentStateCode::PsCheckError << "error: refused";
    QTest::newRow("paying: 6") << true << PaymentStateCode::PsPayError << "error: refused";
    QTest::newRow("paying: 10") << true << PaymentStateCode::PsCanceled << "error: refused";
    QTest::newRow("paying: 7 prints") << true << PaymentStateCode::PsOk << "receipt";
}

// While paying, the id moves on from the check to the payment, since the scheme then polls that
// one. Each row writes one state and polls once.
void TestElectrocityScheme::statesByPhase()
{
    QFETCH(bool, paying);
    QFETCH(PaymentStateCode::CodeId, state);
    QFETCH(QString, outcome);
    Run run;
    qlonglong id = check(run);
    QVERIFY(id > 0);
    if (paying) {
        answerCheck(run, id, {});
        id = pay(run);
        QVERIFY(id > 0);
    }
    const int ticks = run.scheme.ticksLeft();
    // The text goes in with every state, but is expected on screen for the refused ones alone;
    // PsOk during the check gets a message of its own.
    QVERIFY(setState(id, state, QStringLiteral("refused")));
    run.scheme.onCheckingCheck();
    if (outcome == QLatin1String("tick")) {
        QVERIFY(run.scheme.isChecking());
        QCOMPARE(run.scheme.ticksLeft(), ticks - 1);
        QVERIFY(run.form<QWidget>(paying ? QStringLiteral("electrocityWaitForm") : QStringLiteral("electrocityCheckForm")));
    } else if (outcome == QLatin1String("pay")) {
        QVERIFY(run.form<PaymentWidget>(QStringLiteral("electrocityPayForm")));
    } else if (outcome == QLatin1String("receipt")) {
        QCOMPARE(run.receipts.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(run.finished.count(), 1, 5000);
    } else {
        QVERIFY(!run.scheme.isChecking());
        if (outcome == QLatin1String("error: refused"))
            QCOMPARE(run.errorText(), QStringLiteral("refused"));
        else
            QVERIFY2(run.errorText().contains(QLatin1String("paid payment")), qPrintable(run.errorText()));
        QCOMPARE(run.receipts.count(), 0);
        click(run.button());
        QCOMPARE(run.finished.count(), 1);
        QCOMPARE(run.finished.first().first().toBool(), false);
        QCOMPARE(stateOf(id), PaymentStateCode::getCodeName(state));
    }
    if (outcome != QLatin1String("receipt")) {
        QTest::qWait(50);
        QCOMPARE(run.receipts.count(), 0);
    }
}

// A close may delete the payment only while nothing has been sent: of these rows, that is
// PsPrepared with the result Success. PsPrepared with RequestError has been out once already, so
// it is kept like the later states.
void TestElectrocityScheme::closingWhilePaying_data()
{
    QTest::addColumn<PaymentStateCode::CodeId>("state");
    QTest::addColumn<PaymentResultCode::CodeId>("result");
    QTest::addColumn<PaymentStateCode::CodeId>("after");
    const auto ok = PaymentResultCode::Success;
    QTest::newRow("not yet sent: prepared") << PaymentStateCode::PsPrepared << ok << PaymentStateCode::PsDeleted;
    // The cash-in request that pays it is at the gateway from here on.
    QTest::newRow("cash-in out: checking") << PaymentStateCode::PsChecking << ok << PaymentStateCode::PsChecking;
    QTest::newRow("put back after a failed request")
        << PaymentStateCode::PsPrepared << PaymentResultCode::RequestError << PaymentStateCode::PsPrepared;
    QTest::newRow("registered, not paid: checked") << PaymentStateCode::PsChecked << ok << PaymentStateCode::PsChecked;
    QTest::newRow("pay request out") << PaymentStateCode::PsPaying << ok << PaymentStateCode::PsPaying;
    QTest::newRow("status") << PaymentStateCode::PsStatus << ok << PaymentStateCode::PsStatus;
    QTest::newRow("status checking") << PaymentStateCode::PsStatusChecking << ok << PaymentStateCode::PsStatusChecking;
    QTest::newRow("paid before the poll saw it") << PaymentStateCode::PsOk << ok << PaymentStateCode::PsOk;
}

void TestElectrocityScheme::closingWhilePaying()
{
    QFETCH(PaymentStateCode::CodeId, state);
    QFETCH(PaymentResultCode::CodeId, result);
    QFETCH(PaymentStateCode::CodeId, after);
    Run run;
    const qlonglong checkId = check(run);
    answerCheck(run, checkId, {});
    const qlonglong id = pay(run);
    QVERIFY(id > 0);
    // The cash is booked as soon as the payment is stored: the form's starting amount, 101.50.
    QCOMPARE(m_services->store()->getAmountInCashBox(), 101.5);
    QVERIFY(m_services->store()->changePaymentState(id, state, result, QString(), Operator));
    click(run.button("pushButtonClose"));
    // A deleted payment first puts up the hand-back note, 10150 being cents, and the run ends with
    // that form's button. In the other cases the close itself ends the run.
    if (after == PaymentStateCode::PsDeleted) {
        // Its cash left the cash box with it: the operator is told to hand it back, then the run ends.
        QCOMPARE(m_services->store()->getAmountInCashBox(), 0.0);
        QCOMPARE(run.errorText(), StoreFixture::handBackNote(10150));
        QVERIFY(run.finished.isEmpty());
        click(run.button());
    } else {
        QCOMPARE(m_services->store()->getAmountInCashBox(), 101.5);
    }
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.finished.first().first().toBool(), false);
    QVERIFY(!run.scheme.isChecking());
    QCOMPARE(stateOf(id), PaymentStateCode::getCodeName(after));
    QCOMPARE(stateOf(checkId), QStringLiteral("PsChecked"));
    QCOMPARE(run.receipts.count(), 0);
}

// A wait that runs out deletes the check, or a payment not yet sent. The check took no cash, so
// its text has no hand-back note. For the other rows the state stays and the operator is told that
// the payment goes on.
void TestElectrocityScheme::timeouts_data()
{
    QTest::addColumn<bool>("paying");
    QTest::addColumn<PaymentStateCode::CodeId>("state");
    QTest::addColumn<PaymentStateCode::CodeId>("after");
    QTest::addColumn<QString>("text");
    QTest::newRow("check, 120 polls") << false << PaymentStateCode::PsChecking << PaymentStateCode::PsDeleted
                                      << "Response waiting timeout";
    QTest::newRow("pay not sent, 300 polls") << true << PaymentStateCode::PsPrepared << PaymentStateCode::PsDeleted
                                             << "Response waiting timeout\n" + StoreFixture::handBackNote(10150);
    QTest::newRow("cash-in out, 300 polls") << true << PaymentStateCode::PsChecking << PaymentStateCode::PsChecking
                                            << "goes on";
    QTest::newRow("registered, 300 polls") << true << PaymentStateCode::PsChecked << PaymentStateCode::PsChecked
                                           << "goes on";
    QTest::newRow("pay request out, 300 polls") << true << PaymentStateCode::PsPaying << PaymentStateCode::PsPaying
                                                << "goes on";
    QTest::newRow("status, 300 polls") << true << PaymentStateCode::PsStatus << PaymentStateCode::PsStatus << "goes on";
}

void TestElectrocityScheme::timeouts()
{
    QFETCH(bool, paying);
    QFETCH(PaymentStateCode::CodeId, state);
    QFETCH(PaymentStateCode::CodeId, after);
    QFETCH(QString, text);
    Run run;
    qlonglong id = check(run);
    if (paying) {
        answerCheck(run, id, {});
        id = pay(run);
    }
    QVERIFY(id > 0);
    QVERIFY(setState(id, state));
    // These are the numbers the tick counter starts with. One poll less, 119 or 299, must leave
    // the run waiting and the state unchanged; the poll after the loop is the one that ends it.
    const int polls = paying ? 300 : 120;
    for (int i = 1; i < polls; ++i)
        run.scheme.onCheckingCheck();
    QVERIFY(run.scheme.isChecking());
    QCOMPARE(stateOf(id), PaymentStateCode::getCodeName(state));
    run.scheme.onCheckingCheck();
    QVERIFY(!run.scheme.isChecking());
    QCOMPARE(stateOf(id), PaymentStateCode::getCodeName(after));
    if (after == PaymentStateCode::PsDeleted) {
        QCOMPARE(m_services->store()->paymentErrorMessage(id, Operator), QStringLiteral("operation timeout"));
        QCOMPARE(run.errorText(), text);
    } else {
        QVERIFY2(run.errorText().contains(text), qPrintable(run.errorText()));
        QVERIFY(run.errorText().contains(QLatin1String("payment statuses")));
    }
    click(run.button());
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(stateOf(id), PaymentStateCode::getCodeName(after));
    QCOMPARE(run.receipts.count(), 0);
}

void TestElectrocityScheme::refusals()
{
    // Too little money: result 4 through the handler, the form as it was, nothing stored.
    QVERIFY(m_services->store()->updateBalance(643, 0, 200, Operator));
    Run run;
    const qlonglong checkId = check(run);
    answerCheck(run, checkId, {});
    // Created after the check and before Pay, so the one signal counted belongs to the payment.
    QSignalSpy shortfall(m_services->handler(), &AbstractHandler::paymentResultError);
    auto *form = run.form<PaymentWidget>(QStringLiteral("electrocityPayForm"));
    auto *amount = form->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    amount->selectAll();
    // 300 lies within the provider's limits, 101.50 to 15000, so the form lets it through and the
    // refusal comes from the handler as DealerBalanceLimit.
    QTest::keyClicks(amount, QStringLiteral("300"));
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(shortfall.count(), 1);
    QCOMPARE(shortfall.first().first().value<PaymentResultCode::CodeId>(), PaymentResultCode::DealerBalanceLimit);
    QCOMPARE(run.shown.data(), static_cast<QWidget *>(form));
    QVERIFY(!form->isWaiting());
    QCOMPARE(count("payTransaction"), 1);
    QCOMPARE(count("cashbox"), 0);
    QVERIFY(!run.scheme.isChecking());
    // Closing the pay form ends the run once and leaves the check payment as it is.
    click(run.button("pushButtonClose"));
    QCOMPARE(run.finished.count(), 1);
    // A second close must not report a second finish.
    run.scheme.onClose();
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(stateOf(checkId), QStringLiteral("PsChecked"));
}

void TestElectrocityScheme::notStored_data()
{
    QTest::addColumn<bool>("atPay");
    QTest::newRow("the check") << false;
    QTest::newRow("the payment") << true;
}

void TestElectrocityScheme::notStored()
{
    QFETCH(bool, atPay);
    Run run;
    qlonglong id = -1;
    // A trigger in the database itself makes the insert fail, so the error comes up through the
    // real store. It is added after the check when the payment is to fail, because the check needs
    // an insert too.
    const QString refuse = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    if (atPay) {
        id = check(run);
        answerCheck(run, id, {});
        QVERIFY(m_services->exec(QStringLiteral("base"), refuse));
        QTest::mouseClick(run.button(), Qt::LeftButton);
    } else {
        QVERIFY(m_services->exec(QStringLiteral("base"), refuse));
        check(run);
    }
    QVERIFY2(run.errorText().contains(QLatin1String("saved")), qPrintable(run.errorText()));
    QVERIFY(!run.scheme.isChecking());
    // With the payment refused, the earlier check is the one row left, and no cash entry may stay
    // behind without its payment.
    QCOMPARE(count("payTransaction"), atPay ? 1 : 0);
    QCOMPARE(count("cashbox"), 0);
    click(run.button());
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.finished.first().first().toBool(), false);
    QCOMPARE(run.receipts.count(), 0);
}

void TestElectrocityScheme::journalActionsRefused()
{
    Run run;
    Probe &scheme = run.scheme;
    QVERIFY(!scheme.repeatPayment(Payment()));
    QVERIFY(!scheme.duplicatePayment(Payment()));
    QVERIFY(scheme.start()); // the calculators take the provider's commission with the first form
    // Only the minimum is raised by the commission, 100.00 to 101.50; the maximum already includes
    // it.
    QCOMPARE(qRound64(scheme.minAmount() * 100), 10150);
    QCOMPARE(qRound64(scheme.maxAmount() * 100), 1500000);
}

QTEST_MAIN(TestElectrocityScheme)
#include "tst_electrocityscheme.moc"
