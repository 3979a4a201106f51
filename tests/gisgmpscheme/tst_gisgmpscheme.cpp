// The state payment scheme's forms against the real store: the find form to one check-only
// payment with the document fields only, the bills of the answer in number order, the chosen
// bill's total as the only amount, "Pay" storing one payment with the payer's fields and the bill
// number, one receipt and one finish a second later; each refusal stores nothing to pay.
#include "gisgmpscheme.h"

#include "flowenvironment.h"
#include "paymenthashkey.h"
#include "utillity.h"

#include "comboboxfieldview.h"
#include "commissioncalculatorview.h"
#include "customcombobox.h"
#include "dialogwidget.h"
#include "labelfieldview.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using FlowEnvironment::Services;

namespace {

// Runs GisgmpScheme with keys and clicks on its forms, against a store opened anew for each test.
// A Run holds one scheme, spies on its signals and keeps track of the form shown; find(), answer()
// and toPayForm() take it from the find form through the bill choice to the pay form. The gateway
// is played by answer(), which writes the result into the store and then calls onCheckingCheck()
// by hand, so no test waits for an answer. Row counts in payTransaction and cashbox show what was
// stored; a search is itself one payTransaction row.
const qint32 Operator = 7;

// Opens the scheme's payment and its remaining poll count to the tests. Nothing is overridden, so
// the behaviour under test is the scheme's own.
class Probe : public GisgmpScheme
{
public:
    // A reference, so it follows the run: after "Find" it holds the search payment, after "Pay"
    // the paid one.
    Payment &current() { return payment; }
    int ticksLeft() const { return checkTicks; }
};

Field field(const QString &name, const QString &caption, const QString &type, bool required = false)
{
    Field result;
    result.name = name;
    result.caption = caption;
    result.type = type;
    result.required = required;
    return result;
}

// Six fields spread over the steps: doc_type and doc_number go to the search, fio, birth_date and
// bill_number to the payment, and comment to neither.
Provider stateProvider()
{
    Provider provider;
    provider.providerId = QStringLiteral("777");
    provider.name = QStringLiteral("State charges");
    provider.minAmount = 1;
    provider.maxAmount = 500000;
    // 1 % with a floor of 10: for a bill of 1500.00 that is 15.00, while for the search's 1.00 the
    // floor of 10.00 applies.
    provider.commission.percent = 1;
    provider.commission.min = 10;
    // No field is marked required here, yet the find form keeps its button disabled until a
    // document type is chosen, so that demand does not come from the provider.
    Field type = field("doc_type", "Document", "list");
    type.variants << Attribute("21", "Passport") << Attribute("22", "Driving licence");
    Field number = field("doc_number", "Document number", "text");
    // Equal limits make the length exactly ten, which 4510123456 meets.
    number.minLength = 10;
    number.maxLength = 10;
    Field name = field("fio", "Full name", "text");
    name.minLength = 3;
    Field birth = field("birth_date", "Date of birth", "text");
    birth.regExp = QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$");
    Field bill = field("bill_number", "Bill", "text");
    Field other = field("comment", "Comment", "text");
    provider.fields << type << number << name << birth << bill << other;
    return provider;
}

// One run of the scheme, with the part a main window would play for it. The scheme is declared
// before the spies because they are built on its address, and it is destroyed after them.
struct Run
{
    Probe scheme;
    QSignalSpy finished{&scheme, &UserFlow::processFinished};
    QSignalSpy receipts{&scheme, &AbstractPaymentProcess::printReceipt};
    // Becomes null when the form is deleted, so the helpers below find nothing instead of a dead
    // widget.
    QPointer<QWidget> shown;
    // Every form the run was shown, as the main window keeps a run's forms until the run is over.
    QList<QPointer<QWidget>> owned;

    Run()
    {
        scheme.setUserId(Operator);
        scheme.setUserCurrencyId(643);
        scheme.setProvider(stateProvider());
        // The form before is hidden and the new one really shown, because isVisible() is false for
        // the children of a hidden window and some tests ask for it.
        QObject::connect(&scheme, &UserFlow::showProcessWidget, &scheme, [this] {
            if (shown)
                shown->hide();
            shown = scheme.processWidget;
            if (!owned.contains(shown))
                owned << shown;
            shown->show();
        });
    }
    ~Run()
    {
        // Runs while the scheme still exists, since members are destroyed after the destructor's
        // body. A form deleted earlier has left a null pointer, and deleting null does nothing.
        for (const QPointer<QWidget> &widget : qAsConst(owned))
            delete widget.data();
    }
    template <typename T>
    T *form(const QString &name) const
    {
        // Null when another form is up, so asking for a form by name also checks which step the
        // run has reached.
        return shown && shown->objectName() == name ? qobject_cast<T *>(shown.data()) : nullptr;
    }
    // Looked up on the form now shown, so the same call gives "Find", "Next", "Pay" or the error
    // form's button as the run goes on.
    QPushButton *button(const char *name = "pushButton") const
    {
        return shown ? shown->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }
    QString errorText() const
    {
        // Problems come back as marker text and not as null, so a failed QCOMPARE prints which of
        // them it was. An error form without advice fails here too.
        auto *error = form<DialogWidget>(QStringLiteral("gisgmpErrorForm"));
        if (error && error->informativeText().isEmpty())
            return QStringLiteral("<no advice under the error>");
        return error ? error->getTextLabel()->text() : QStringLiteral("<no error form>");
    }
    // The label row of that caption; rows keep the object name "FieldView" the style sheets use.
    LabelFieldView *row(const QString &caption) const
    {
        const QList<LabelFieldView *> rows = shown ? shown->findChildren<LabelFieldView *>() : QList<LabelFieldView *>();
        for (LabelFieldView *row : rows) {
            if (row->caption() == caption)
                return row;
        }
        return nullptr;
    }
    QString label(const QString &caption) const
    {
        // The marker tells a missing row from a row with empty text, which is what a bill without
        // an amount is expected to have.
        LabelFieldView *found = row(caption);
        return found ? found->textLabel()->text() : QStringLiteral("<none>");
    }
};

// The text arrives as key presses, so the line edit's validation and change signals take part. A
// failed QVERIFY2 marks the test as failed but returns from this helper only.
void typeInto(PaymentFieldListView *list, const char *name, const QString &text)
{
    auto *view = qobject_cast<LineEditFieldView *>(list->getPaymentFieldViewByName(QLatin1String(name)));
    QVERIFY2(view, name);
    QTest::keyClicks(view->lineEdit(), text);
}

// A click, then the double-click event and its release, as a hurried second press reaches the
// button. The callers expect one stored payment from it.
void doubleClick(QPushButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// A template because it is given both a form's field list and a stored payment's; an item needs a
// name and a value. The order is kept and so becomes part of the comparison.
template <typename List>
QStringList fieldNames(const List &fields)
{
    QStringList names;
    for (const auto &f : fields)
        names << f.name + QLatin1Char('=') + f.value;
    return names;
}

// The captions of the bill form's rows, in Russian: creation date, size of the debt, purpose of
// the payment, payee. row() matches them exactly, so a changed caption makes label() return its
// marker.
const QString BillDate = QStringLiteral("Дата создания");
const QString ChargeAmount = QStringLiteral("Размер задолженности");
const QString BillFor = QStringLiteral("Назначение платежа");
const QString TreasureBranch = QStringLiteral("Получатель платежа");

// The answer lists 18810 before 03210, the reverse of the expected order. One amount is text and
// the other a JSON number, one date is ISO and the other is not, one purpose holds markup, and
// Extra has no caption above.
const QString TwoBills = QStringLiteral(
    R"([{"BillNumber":"18810","ChargeAmount":"1500.00","BillDate":"2024-03-05T10:00:00","BillFor":"Fine <b>speed</b>","TreasureBranch":"Treasury 1"},)"
    R"({"BillNumber":"03210","ChargeAmount":250,"BillDate":"05/03/2024","BillFor":"Duty","TreasureBranch":"Treasury 2","Extra":"x"}])");

// The pay form's amount typed over what it shows.
void typeAmount(QWidget *payForm, const QString &amount)
{
    auto *edit = payForm->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    // Selecting first makes the keys replace the amount; otherwise they would be added to the
    // digits already there.
    edit->selectAll();
    QTest::keyClicks(edit, amount);
}

} // namespace

class TestGisgmpScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test and each data row, with cleanup() after it, so payments and balances
    // do not pass from one to the next.
    void init();
    void cleanup();

    void findFormFollowsTheFields();
    void findChooseAndPay();
    void searchRefusals_data();
    void searchRefusals();
    void searchTimeout();
    void closeWhileSearching();
    void payRefusals_data();
    void payRefusals();
    void zeroTotalEndsTheRun();
    void billWithoutAmount_data();
    void billWithoutAmount();
    void precheck();
    void notStored();
    void journalActionsRefused();

private:
    // Starts, fills the document fields and clicks "Find"; the search payment's id.
    qlonglong find(Run &run);
    // Answers the search with these attributes and polls once.
    void answer(Run &run, qlonglong id, const AttributeList &attributes);
    // From the bill choice: "Next", then the payer's fields.
    PaymentWidget *toPayForm(Run &run);
    int count(const QString &table) const;
    QString stateOf(qlonglong id) const;

    // Set from init() to cleanup(). Qt Test calls a _data function before init(), so data rows
    // cannot use it.
    Services *m_services = nullptr;
};

void TestGisgmpScheme::initTestCase()
{
    // Comes first, so that whatever the key and the store write goes to a temporary folder.
    FlowEnvironment::useTemporaryWritableFolder();
    QVERIFY(!PaymentHashKey::key().isEmpty());
    // Signal spies can record only argument types that Qt's meta-type system knows.
    qRegisterMetaType<PaymentResultCode::CodeId>();
}

void TestGisgmpScheme::init()
{
    // With a new store for each row the tests can expect exact counts, such as 1 after a search.
    m_services = new Services;
    QString error;
    QVERIFY2(m_services->open(error), qPrintable(error));
    QVERIFY(m_services->addActiveOperator(Operator, 20000, 0));
    m_services->enterProgramFolder(QStringLiteral("en"));
    // The receipt is the field list, the amount, a bar and the sum to pay. findChooseAndPay()
    // checks the start and the end of that text.
    QVERIFY(m_services->writeTemplate(QStringLiteral("check_payment.tmp"), "%%fieldList%%%%amount%%|%%toPay%%"));
}

void TestGisgmpScheme::cleanup()
{
    delete m_services;
    m_services = nullptr;
}

int TestGisgmpScheme::count(const QString &table) const
{
    // A table name cannot be bound as an SQL parameter, so it is put into the text; the tests pass
    // fixed names.
    return m_services->value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

QString TestGisgmpScheme::stateOf(qlonglong id) const
{
    return m_services->value(QStringLiteral("base"), QStringLiteral("SELECT stateId FROM payTransaction WHERE ptId = ?"),
                             {id}).toString();
}

qlonglong TestGisgmpScheme::find(Run &run)
{
    // -1 stands for a run that did not start or shows another form. Otherwise the result is the id
    // the scheme's payment has after the click, and several tests check that it is above 0 before
    // they go on.
    if (!run.scheme.start())
        return -1;
    auto *form = run.form<PaymentWidget>(QStringLiteral("gisgmpFindForm"));
    if (!form)
        return -1;
    auto *type = qobject_cast<ComboBoxFieldView *>(form->paymentFieldListView()->getPaymentFieldViewByName("doc_type"));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand as well.
    type->comboBox()->setCurrentIndex(0);
    emit type->comboBox()->activated(0);
    typeInto(form->paymentFieldListView(), "doc_number", QStringLiteral("4510123456"));
    QTest::mouseClick(run.button(), Qt::LeftButton);
    return run.scheme.current().ptId;
}

void TestGisgmpScheme::answer(Run &run, qlonglong id, const AttributeList &attributes)
{
    AttributeList stored = attributes;
    // The store gets the answer first and the scheme is polled after it; the other way round the
    // poll would still find the search unanswered.
    QVERIFY(m_services->store()->changePaymentState(id, 6000 + id, stored, PaymentResultCode::Success,
                                                    PaymentStateCode::PsChecked, QString(), false, Operator));
    run.scheme.onCheckingCheck();
}

PaymentWidget *TestGisgmpScheme::toPayForm(Run &run)
{
    // The button is "Next" at this point. The null returned below means that the pay form did not
    // come up.
    QTest::mouseClick(run.button(), Qt::LeftButton);
    auto *form = run.form<PaymentWidget>(QStringLiteral("gisgmpPayForm"));
    if (!form)
        return nullptr;
    typeInto(form->paymentFieldListView(), "fio", QStringLiteral("Ivanova Anna"));
    typeInto(form->paymentFieldListView(), "birth_date", QStringLiteral("01.02.1990"));
    return form;
}

void TestGisgmpScheme::findFormFollowsTheFields()
{
    Run run;
    QVERIFY(run.scheme.start());
    auto *form = run.form<PaymentWidget>(QStringLiteral("gisgmpFindForm"));
    QVERIFY(form);
    QCOMPARE(form->helpId(), 90);
    QCOMPARE(run.button()->text(), QStringLiteral("Find"));
    // The provider's other four fields are absent: three belong to the payment and comment to
    // neither step.
    QCOMPARE(fieldNames(form->paymentFieldListView()->fields()), QStringList({"doc_type=", "doc_number="}));
    QVERIFY(!form->isButtonEnable());
    typeInto(form->paymentFieldListView(), "doc_number", QStringLiteral("4510123456"));
    QVERIFY(!form->isButtonEnable()); // the document type is required too
    auto *type = qobject_cast<ComboBoxFieldView *>(form->paymentFieldListView()->getPaymentFieldViewByName("doc_type"));
    type->comboBox()->setCurrentIndex(1);
    emit type->comboBox()->activated(1);
    QVERIFY(form->isButtonEnable());
}

void TestGisgmpScheme::findChooseAndPay()
{
    Run run;
    QVERIFY(run.scheme.start());
    auto *findForm = run.form<PaymentWidget>(QStringLiteral("gisgmpFindForm"));
    auto *type = qobject_cast<ComboBoxFieldView *>(findForm->paymentFieldListView()->getPaymentFieldViewByName("doc_type"));
    type->comboBox()->setCurrentIndex(0);
    emit type->comboBox()->activated(0);
    typeInto(findForm->paymentFieldListView(), "doc_number", QStringLiteral("4510123456"));
    // Together with the click that follows, several presses on "Find" must store one search, or
    // the gateway would be asked more than once.
    doubleClick(run.button());
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(count("payTransaction"), 1);
    const qlonglong searchId = run.scheme.current().ptId;
    QVERIFY(findForm->isWaiting());
    // The number of polls a search is given; searchTimeout() uses it up.
    QCOMPARE(run.scheme.ticksLeft(), 120);
    const FindedPayment search = m_services->store()->findPaymentById(searchId, Operator);
    // onlyCheck tells a search from a payment, as both are rows of the same table.
    QVERIFY(search.onlyCheck);
    // The stored value is the variant's key 21, not its caption Passport.
    QCOMPARE(fieldNames(search.fields), QStringList({"doc_type=21", "doc_number=4510123456"}));
    QCOMPARE(qRound64((search.toPay + search.commission) * 100), 1100); // the provider's minimum plus its commission

    // A description that comes along with bills must not lead to the error form.
    answer(run, searchId, {Attribute("charges", TwoBills), Attribute("description", "ignored with bills")});
    auto *info = run.form<PaymentWidget>(QStringLiteral("gisgmpInfoForm"));
    QVERIFY(info);
    QCOMPARE(run.button()->text(), QStringLiteral("Next"));
    auto *list = qobject_cast<ComboBoxFieldView *>(info->findChild<PaymentFieldListView *>()->getPaymentFieldViewByName("bill_number"));
    QVERIFY(list);
    QCOMPARE(list->comboBox()->count(), 2);
    QCOMPARE(list->comboBox()->itemText(0), QStringLiteral("03210"));
    // The first bill in number order is chosen without a click, and the labels already belong to
    // it.
    QCOMPARE(list->value(), QStringLiteral("03210"));
    // Not an ISO date, so it is shown as it came. The other bill's 2024-03-05T10:00:00 appears
    // below as 05.03.2024.
    QCOMPARE(run.label(BillDate), QStringLiteral("05/03/2024"));
    QCOMPARE(run.label(ChargeAmount), Utillity::currencyToString(643, 250, false));
    QCOMPARE(run.label(BillFor), QStringLiteral("Duty"));
    QCOMPARE(run.label(TreasureBranch), QStringLiteral("Treasury 2"));

    list->comboBox()->setCurrentIndex(1);
    emit list->comboBox()->activated(1);
    QCOMPARE(run.label(BillDate), QStringLiteral("05.03.2024"));
    QCOMPARE(run.label(ChargeAmount), Utillity::currencyToString(643, 1500, false));
    QCOMPARE(run.label(BillFor), QStringLiteral("Fine <b>speed</b>"));
    LabelFieldView *purpose = run.row(BillFor);
    // As rich text the label would render the tags in the gateway's text; plain text shows them as
    // characters.
    QCOMPARE(purpose->textLabel()->textFormat(), Qt::PlainText);

    // Goes on with 18810, the second in the list, so a form still filled from the first bill would
    // show in both number and amount.
    auto *payForm = toPayForm(run);
    QVERIFY(payForm);
    QCOMPARE(run.button()->text(), QStringLiteral("Pay"));
    // This is the precheck button, and its setting is not switched on in this test.
    QVERIFY(!run.button("pushButtonSecond")->isVisible());
    auto *number = payForm->paymentFieldListView()->getPaymentFieldViewByName("bill_number");
    // The bill number is carried over and locked, since a typed change would part it from its
    // amount.
    QVERIFY(number->isReadOnly());
    QCOMPARE(number->value(), QStringLiteral("18810"));
    // 1500.00 and 1 % of it (15.00, above the minimum of 10.00): both ends of the range.
    CommissionCalculatorView *view = payForm->commissionCalculatorView();
    // amount() is the whole sum with the commission, 1500.00 + 15.00 = 1515.00; toPay() is the
    // bill's part of it.
    QCOMPARE(qRound64(view->amount() * 100), 151500);
    QCOMPARE(qRound64(view->toPay() * 100), 150000);
    QVERIFY(payForm->isButtonEnable());

    doubleClick(run.button());
    QTest::mouseClick(run.button(), Qt::LeftButton);
    // One row for the search and one for the payment, in spite of the extra clicks. The cashbox
    // has one entry, so the search made none.
    QCOMPARE(count("payTransaction"), 2);
    QCOMPARE(count("cashbox"), 1);
    const qlonglong payId = run.scheme.current().ptId;
    const FindedPayment paid = m_services->store()->findPaymentById(payId, Operator);
    QVERIFY(!paid.onlyCheck);
    // The document fields served the search and are not repeated in the payment; the bill number
    // comes last.
    QCOMPARE(fieldNames(paid.fields), QStringList({"fio=Ivanova Anna", "birth_date=01.02.1990", "bill_number=18810"}));
    QCOMPARE(qRound64((paid.toPay + paid.commission) * 100), 151500);
    QCOMPARE(qRound64(paid.commission * 100), 1500);
    QCOMPARE(stateOf(payId), QStringLiteral("PsPrepared"));
    QVERIFY(payForm->isWaiting());

    // The receipt comes out at once, while the finish is still to come: the spy for it is checked
    // to be empty a few steps below.
    QCOMPARE(run.receipts.count(), 1);
    const auto receipt = run.receipts.first().first().value<PrintablePaymentReceipt>();
    QVERIFY(receipt.needRegister);
    QCOMPARE(receipt.paymentId, payId);
    QVERIFY(receipt.text.startsWith(QStringLiteral("Full name: Ivanova Anna\nDate of birth: 01.02.1990\nBill: 18810\n")));
    QVERIFY(receipt.text.endsWith(QString::fromUtf8("1500.00 ₽"))); // a printed document: a plain blank
    QVERIFY(run.finished.isEmpty());
    run.scheme.onClose(); // a close in the last second: still one finish, with success
    QTRY_COMPARE_WITH_TIMEOUT(run.finished.count(), 1, 5000);
    QCOMPARE(run.finished.first().first().toBool(), true);
    // Gives a second finish time to arrive before the count is taken again; without the wait a
    // doubled signal could go unnoticed.
    QTest::qWait(200);
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.receipts.count(), 1);
}

void TestGisgmpScheme::searchRefusals_data()
{
    // state and attributes are what the gateway answers, text is what the error form must show.
    QTest::addColumn<PaymentStateCode::CodeId>("state");
    QTest::addColumn<AttributeList>("attributes");
    QTest::addColumn<QString>("text");
    QTest::newRow("refused") << PaymentStateCode::PsCheckError << AttributeList() << "Document <b>not</b> found";
    QTest::newRow("canceled") << PaymentStateCode::PsCanceled << AttributeList() << "Document <b>not</b> found";
    // The state is that of a successful search here. The empty table makes it a refusal, and the
    // description serves as the message.
    QTest::newRow("no bills, a description") << PaymentStateCode::PsChecked
                                             << AttributeList{Attribute("charges", "[]"), Attribute("description", "Nothing <i>owed</i>")}
                                             << "Nothing <i>owed</i>";
    // Charges that cannot be read and charges that never came end in the same text.
    QTest::newRow("no bills, no description") << PaymentStateCode::PsChecked << AttributeList{Attribute("charges", "not json")}
                                              << "Empty attributes received";
    QTest::newRow("nothing at all") << PaymentStateCode::PsChecked << AttributeList() << "Empty attributes received";
}

void TestGisgmpScheme::searchRefusals()
{
    QFETCH(PaymentStateCode::CodeId, state);
    QFETCH(AttributeList, attributes);
    QFETCH(QString, text);
    Run run;
    const qlonglong id = find(run);
    QVERIFY(id > 0);
    // For the two failed states the text goes in as the payment's error message. For PsChecked
    // that message is empty, so the text has to come from the attributes or from the scheme
    // itself.
    QVERIFY(m_services->store()->changePaymentState(id, 1, attributes, PaymentResultCode::Success, state,
                                                    state == PaymentStateCode::PsChecked ? QString() : text, false,
                                                    Operator));
    run.scheme.onCheckingCheck();
    QCOMPARE(run.errorText(), text);
    QCOMPARE(run.form<DialogWidget>(QStringLiteral("gisgmpErrorForm"))->getTextLabel()->textFormat(), Qt::PlainText);
    // The error form's button ends the run without success, and the search remains the one stored
    // row.
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.finished.first().first().toBool(), false);
    QCOMPARE(count("payTransaction"), 1);
    QCOMPARE(run.receipts.count(), 0);
}

void TestGisgmpScheme::searchTimeout()
{
    Run run;
    const qlonglong id = find(run);
    QVERIFY(id > 0);
    // 119 polls, one short of the 120 allowed: the run must still be searching, and the next poll
    // ends it.
    for (int i = 1; i < 120; ++i)
        run.scheme.onCheckingCheck();
    QVERIFY(run.scheme.isChecking());
    run.scheme.onCheckingCheck();
    QCOMPARE(run.errorText(), QStringLiteral("Response waiting timeout"));
    // The timeout also closes the search in the store, with a message that differs from the one on
    // the screen.
    QCOMPARE(stateOf(id), QStringLiteral("PsDeleted"));
    QCOMPARE(m_services->store()->paymentErrorMessage(id, Operator), QStringLiteral("operation timeout"));
    // A late answer changes nothing.
    answer(run, id, {Attribute("charges", TwoBills)});
    // Bills have arrived with the late answer, but the bill choice does not open over the error.
    QVERIFY(run.form<DialogWidget>(QStringLiteral("gisgmpErrorForm")));
}

void TestGisgmpScheme::closeWhileSearching()
{
    Run run;
    const qlonglong id = find(run);
    QVERIFY(id > 0);
    QTest::mouseClick(run.button("pushButtonClose"), Qt::LeftButton);
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.finished.first().first().toBool(), false);
    QVERIFY(!run.scheme.isChecking());
    // Closing gives the search up in the store too, not just on the screen.
    QCOMPARE(stateOf(id), QStringLiteral("PsDeleted"));
    // A second close must not announce the end again.
    run.scheme.onClose();
    QCOMPARE(run.finished.count(), 1);
}

void TestGisgmpScheme::payRefusals_data()
{
    QTest::addColumn<QString>("charge");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("typedAmount"); // empty: the amount as shown
    QTest::addColumn<QString>("outcome");     // "shortfall" or "message"
    // 1515.00 is due and the balance is 1000.00.
    QTest::newRow("too little money") << "1500.00" << 1000.0 << QString() << "shortfall";
    // 1000 lies within the provider's limits of 1 to 500000, so it is the bill's own total of
    // 1515.00 that rules it out.
    QTest::newRow("an amount other than the total") << "1500.00" << 20000.0 << "1000" << "message";
    // This charge and the three below are no payable money, yet the pay form still opens: the
    // refusal comes at the click on "Pay".
    QTest::newRow("negative charge") << "-100.00" << 20000.0 << QString() << "message";
    QTest::newRow("inf") << "inf" << 20000.0 << QString() << "message";
    QTest::newRow("nan") << "nan" << 20000.0 << QString() << "message";
    QTest::newRow("1e400") << "1e400" << 20000.0 << QString() << "message";
}

void TestGisgmpScheme::payRefusals()
{
    QFETCH(QString, charge);
    QFETCH(double, balance);
    QFETCH(QString, typedAmount);
    QFETCH(QString, outcome);
    // Set before the run starts, in place of the balance that init() gave.
    QVERIFY(m_services->store()->updateBalance(643, 0, balance, Operator));
    Run run;
    const qlonglong id = find(run);
    answer(run, id, {Attribute("charges", QStringLiteral(R"([{"BillNumber":"1","ChargeAmount":"%1"}])").arg(charge))});
    auto *payForm = toPayForm(run);
    QVERIFY(payForm);
    if (!typedAmount.isEmpty())
        typeAmount(payForm, typedAmount);
    // Created just before the click, so it counts what this click causes and nothing from the
    // search.
    QSignalSpy shortfall(m_services->handler(), &AbstractHandler::paymentResultError);
    QTest::mouseClick(run.button(), Qt::LeftButton);
    // A refusal leaves the operator on the same form, able to try again: it is not waiting,
    // nothing is printed, and the search is still the only stored row.
    QCOMPARE(run.shown.data(), static_cast<QWidget *>(payForm));
    QVERIFY(!payForm->isWaiting());
    QCOMPARE(count("payTransaction"), 1);
    QCOMPARE(run.receipts.count(), 0);
    QVERIFY(run.finished.isEmpty());
    auto *message = payForm->findChild<LabelFieldView *>(QStringLiteral("payMessage"));
    // The two outcomes are reported in different places: a shortage through the handler's signal,
    // the others in the form's own message row. One must not bring the other with it.
    if (outcome == QLatin1String("shortfall")) {
        QCOMPARE(shortfall.count(), 1);
        QVERIFY(!message->isVisible());
    } else {
        QCOMPARE(shortfall.count(), 0);
        QVERIFY(message->isVisible());
        QVERIFY(!message->textLabel()->text().isEmpty());
    }
}

void TestGisgmpScheme::zeroTotalEndsTheRun()
{
    Run run;
    Provider provider = stateProvider();
    // With the commission cleared the charge alone makes the total, and "no amount" reads as 0, so
    // the total is 0.
    provider.commission = Commission();
    // Replaces the provider that Run's constructor set, which has to happen before find() starts
    // the scheme.
    run.scheme.setProvider(provider);
    const qlonglong id = find(run);
    answer(run, id, {Attribute("charges", R"([{"BillNumber":"1","ChargeAmount":"no amount"}])")});
    QVERIFY(toPayForm(run));
    QTest::mouseClick(run.button(), Qt::LeftButton);
    // With nothing to pay, "Pay" ends the run without success, unlike the refusals above, which
    // keep the form open.
    QCOMPARE(run.finished.count(), 1);
    QCOMPARE(run.finished.first().first().toBool(), false);
    QCOMPARE(count("payTransaction"), 1);
    QCOMPARE(run.receipts.count(), 0);
}

void TestGisgmpScheme::billWithoutAmount_data()
{
    // Bills in the order the operator shows them; the last one is paid.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("label");
    // Whole cents can be compared exactly: 50000000 is the provider's maximum of 500000.00.
    QTest::addColumn<qint64>("amountShown");    // cents the pay form starts at
    QTest::addColumn<QString>("typedAmount");   // empty: the amount as shown
    QTest::addColumn<qint64>("stored");         // cents of the stored sum, 0: nothing stored
    const QString charged = Utillity::currencyToString(643, 1500, false);
    // The provider's limits (1.00 to 500000.00) when the bill names no amount; only its bill's own
    // total when it names one.
    // Bill "0", listed first, names no amount; "1" names 1500.00, "3" an amount that is not one.
    QTest::newRow("the first bill shown") << QStringList() << QString() << qint64(50000000) << "110"
                                          << qint64(11000);
    // Bill "1" narrows the range to 1515.00. Going on to "0" has to bring the provider's limits
    // back, or the typed 110 would be refused.
    QTest::newRow("after a bill with an amount") << QStringList{"1", "0"} << QString() << qint64(50000000)
                                                 << "110" << qint64(11000);
    QTest::newRow("after it, as shown") << QStringList{"1", "0"} << QString() << qint64(50000000)
                                        << QString() << qint64(0);
    // The opposite direction: the wide limits of "0" must give way to 1500.00 plus 15.00
    // commission, 1515.00.
    QTest::newRow("with an amount after one without") << QStringList{"1"} << charged << qint64(151500)
                                                      << QString() << qint64(151500);
    // Passing over a bill with an unusable amount must not leave a limit behind either.
    QTest::newRow("after a bill whose amount is not valid") << QStringList{"3", "0"} << QString()
                                                            << qint64(50000000) << "110" << qint64(11000);
}

void TestGisgmpScheme::billWithoutAmount()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, label);
    QFETCH(qint64, amountShown);
    QFETCH(QString, typedAmount);
    QFETCH(qint64, stored);
    Run run;
    const qlonglong id = find(run);
    answer(run, id, {Attribute("charges", QStringLiteral(
        R"([{"BillNumber":"1","ChargeAmount":"1500.00","BillFor":"Fine"},{"BillNumber":"0","BillFor":"Duty"},)"
        R"({"BillNumber":"3","ChargeAmount":"no amount"}])"))});
    auto *info = run.form<PaymentWidget>(QStringLiteral("gisgmpInfoForm"));
    QVERIFY(info);
    auto *list = qobject_cast<ComboBoxFieldView *>(info->findChild<PaymentFieldListView *>()->getPaymentFieldViewByName("bill_number"));
    // Each number is chosen in turn, as an operator looking through the bills would do it. With an
    // empty list nothing is clicked and "0" stays chosen, being first in number order.
    for (const QString &number : shown) {
        const int index = list->comboBox()->findText(number);
        QVERIFY(index >= 0);
        list->comboBox()->setCurrentIndex(index);
        emit list->comboBox()->activated(index);
    }
    // For bill "0" the label must be empty, even when "1" filled it a moment before.
    QCOMPARE(run.label(ChargeAmount), label);
    auto *payForm = toPayForm(run);
    QVERIFY(payForm);
    CommissionCalculatorView *view = payForm->commissionCalculatorView();
    QCOMPARE(qRound64(view->amount() * 100), amountShown);
    if (!typedAmount.isEmpty())
        typeAmount(payForm, typedAmount);
    QTest::mouseClick(run.button(), Qt::LeftButton);
    if (stored == 0) {
        QCOMPARE(count("payTransaction"), 1); // only the search
        QCOMPARE(count("cashbox"), 0);
        return;
    }
    QCOMPARE(count("payTransaction"), 2);
    const FindedPayment paid = m_services->store()->findPaymentById(run.scheme.current().ptId, Operator);
    // The typed amount includes the commission: 110 typed is stored as 110.00 in all, not as
    // 110.00 with the commission on top.
    QCOMPARE(qRound64((paid.toPay + paid.commission) * 100), stored);
    // bill_number is the last stored field. For an empty list the index is -1, which is out of
    // range, so value() returns the fallback "0", the bill chosen by default.
    QCOMPARE(paid.fields.last().value, shown.value(shown.size() - 1, QStringLiteral("0")));
    // The cashbox takes the same sum, commission included, in currency units and not in cents.
    QCOMPARE(m_services->value(QStringLiteral("base"), QStringLiteral("SELECT SUM(amount) FROM cashbox")).toDouble(),
             double(stored) / 100);
}

void TestGisgmpScheme::precheck()
{
    // Switched on before the run, so the setting is in place when the pay form is built.
    m_services->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    Run run;
    const qlonglong id = find(run);
    answer(run, id, {Attribute("charges", TwoBills)});
    QTest::mouseClick(run.button(), Qt::LeftButton);
    auto *payForm = run.form<PaymentWidget>(QStringLiteral("gisgmpPayForm"));
    QVERIFY(payForm);
    QPushButton *second = run.button("pushButtonSecond");
    QVERIFY(second->isVisible());
    QCOMPARE(second->text(), QStringLiteral("Print precheck"));
    // Disabled until the payer's fields are filled, so a precheck cannot be printed with blanks in
    // them.
    QVERIFY(!second->isEnabled());
    typeInto(payForm->paymentFieldListView(), "fio", QStringLiteral("Ivanova Anna"));
    typeInto(payForm->paymentFieldListView(), "birth_date", QStringLiteral("01.02.1990"));
    QVERIFY(second->isEnabled());
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(run.receipts.count(), 1);
    // A precheck is paper only: it is not to be registered, stores no payment and does not finish
    // the run, and the form stays ready for "Pay".
    QVERIFY(!run.receipts.first().first().value<PrintablePaymentReceipt>().needRegister);
    QCOMPARE(count("payTransaction"), 1);
    QVERIFY(run.finished.isEmpty());
    QVERIFY(!payForm->isWaiting());
}

void TestGisgmpScheme::notStored()
{
    Run run;
    // The SQLite trigger aborts each insert into payTransaction while the rest of the database
    // goes on working, so the failure hits exactly the step of storing a payment.
    QVERIFY(m_services->exec(QStringLiteral("base"), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    // The returned id is not used, since no row could be stored; the error form is what counts.
    find(run);
    QVERIFY2(run.errorText().contains(QLatin1String("not be saved")), qPrintable(run.errorText()));
    QVERIFY(!run.scheme.isChecking());
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QCOMPARE(run.finished.count(), 1);

    // With the trigger gone the second run can store its search. The trigger comes back just
    // before "Pay", so this time the payment itself fails.
    QVERIFY(m_services->exec(QStringLiteral("base"), QStringLiteral("DROP TRIGGER refuse")));
    Run second;
    const qlonglong id = find(second);
    answer(second, id, {Attribute("charges", TwoBills)});
    QVERIFY(toPayForm(second));
    QVERIFY(m_services->exec(QStringLiteral("base"), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QTest::mouseClick(second.button(), Qt::LeftButton);
    QVERIFY2(second.errorText().contains(QLatin1String("not saved")), qPrintable(second.errorText()));
    // No receipt may go out for a payment that the store does not hold.
    QCOMPARE(second.receipts.count(), 0);
    QTest::mouseClick(second.button(), Qt::LeftButton);
    QCOMPARE(second.finished.count(), 1);
    QCOMPARE(second.finished.first().first().toBool(), false);
    // The cashbox must not keep an entry for a payment whose own row failed.
    QCOMPARE(count("cashbox"), 0);
}

void TestGisgmpScheme::journalActionsRefused()
{
    Probe scheme;
    scheme.setProvider(stateProvider());
    // Repeating and duplicating are both turned down, here with a blank payment and no run
    // started.
    QVERIFY(!scheme.repeatPayment(Payment()));
    QVERIFY(!scheme.duplicatePayment(Payment()));
    // With no bill chosen the limits are the provider's own.
    QCOMPARE(scheme.minAmount(), 1.0);
    QCOMPARE(scheme.maxAmount(), 500000.0);
}

// Widgets, key presses and clicks need a full QApplication, which this macro creates.
QTEST_MAIN(TestGisgmpScheme)
#include "tst_gisgmpscheme.moc"
