/*
 * Leads a state payment from a document search to one paid bill. The search is a check payment
 * whose stored answer fills the bill table; the operator picks a bill, and showBillInfo turns its
 * charge into the amount limits that the coupling reads for the pay form. takeBill then builds the
 * real payment, which onPayClick stores and onPrintPrecheck only prints. The phase ties the steps
 * together: slots compare it before acting, so late answers and repeated clicks fall through.
 */
#include "gisgmpscheme.h"

#include "abstractdb.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "utillity.h"

#include "abstractpaymentfieldview.h"
#include "comboboxfieldview.h"
#include "commissioncalculatorview.h"
#include "customcombobox.h"
#include "dialogwidget.h"
#include "labelfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QDateTime>
#include <QLabel>

namespace {

const int HelpId = 90;

// The lookup can come back empty, so callers test the pointer before using it.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

// Money is compared and subtracted in whole cents, because a double difference such as 100.10 -
// 100.00 is not exactly 0.10.
const auto cents = &DocumentTemplate::cents;
const auto fromCents = &DocumentTemplate::fromCents;

// Copies of the named catalogue fields, each required, in the order asked for.
FieldList requiredFields(const FieldList &catalogue, const QStringList &names)
{
    FieldList list;
    for (const QString &name : names) {
        Field field;
        // A name the catalogue lacks is passed over, so the form simply has no such row.
        if (!catalogue.getFieldByName(name, field))
            continue;
        field.required = true;
        list.addField(field);
    }
    return list;
}

// Tells a bill without the member from one whose member is empty or 0; showBillInfo treats the two
// differently.
bool hasMember(const BillInfo &bill, const QString &name)
{
    for (const Attribute &member : bill) {
        if (member.name == name)
            return true;
    }
    return false;
}

} // namespace

// The callback reads both limits at the moment it is called, so showBillInfo can move them by
// plain assignment.
GisgmpScheme::GisgmpScheme()
    : coupling([this](double &minimum, double &maximum) {
          // Exactly the chosen bill plus its commission.
          minimum = smallestAmount;
          maximum = largestAmount;
      })
{
}

bool GisgmpScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    // The host hands the provider over again before every run; its catalogue list is kept apart,
    // since the provider's own list carries the entered values from here on.
    catalogueFields = m_provider.fields;
    // A delayed end still pending from a paid run must not close the new one.
    cancelFinish();
    // onFindClick judges by the payment's id whether the check was stored, so an id from an
    // earlier run must not survive.
    payment.clear();
    selectedBillNumber.clear();
    chargeRefused = false;
    billHasCharge = false;
    showFindForm();
    active = true;
    return true;
}

double GisgmpScheme::minAmount() const
{
    return m_provider.minAmount;
}

double GisgmpScheme::maxAmount() const
{
    return m_provider.maxAmount;
}

void GisgmpScheme::showFindForm()
{
    LOG_FN(Log::DefaultLogger);
    // An earlier run may have left both limits at the total of its bill.
    largestAmount = maxAmount();
    smallestAmount = minAmount();
    coupling.setCommission(m_provider.commission);

    FieldList fields = requiredFields(catalogueFields, {QStringLiteral("doc_type"), QStringLiteral("doc_number")});
    findListView = new PaymentFieldListView;
    findListView->addPaymentFieldList(fields);
    connect(findListView, &PaymentFieldListView::paymentFieldChanged, this, &GisgmpScheme::onFindFieldChanged);

    findWidget = newPaymentForm(QStringLiteral("gisgmpFindForm"), tr("Find"));
    findWidget->setPaymentFieldListView(findListView);
    showProvider(findWidget, false);
    findWidget->setHelpId(HelpId);
    connect(findWidget, &BaseWidget::closeButtonClicked, this, &GisgmpScheme::onClose);
    connect(findWidget, &BaseWidget::buttonClicked, this, &GisgmpScheme::onFindClick);
    // The button is set here once by hand; later changes come through onFindFieldChanged.
    findWidget->setButtonEnable(findListView->isValid());
    phase = Phase::Find;
    showWidget(findWidget);
}

void GisgmpScheme::onFindFieldChanged(QString, QString)
{
    LOG_FN(Log::DefaultLogger);
    if (findWidget && findListView)
        findWidget->setButtonEnable(findListView->isValid());
}

void GisgmpScheme::onFindClick()
{
    LOG_FN(Log::DefaultLogger);
    // One search per run: a second click, or a click on a form the run has left, does nothing.
    if (phase != Phase::Find || !findWidget || !findListView || sender() != findWidget.data()
        || !findListView->isValid())
        return;
    // Set before the check is sent, since onCheckingComplete and onCheckingError drop an answer
    // that arrives in another phase.
    phase = Phase::Searching;
    // The entered document fields stand in the provider only while the check is made; afterwards
    // its former list is put back.
    const FieldList saved = m_provider.fields;
    m_provider.fields = findListView->fields();
    // No bill is known yet, so the check carries the provider's minimum plus the commission on it.
    payment.commission = coupling.commissionOn(minAmount());
    payment.sum = coupling.amountFor(minAmount());
    findWidget->setWaitState(true, 0);
    processChecking();
    m_provider.fields = saved;
    // Without a stored check there is no answer to wait for, so the timer is stopped before the
    // error is shown.
    if (payment.ptId <= 0) {
        stopTimer();
        showErrorForm(checkNotSavedText());
    }
}

void GisgmpScheme::onCheckingComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Searching)
        return;
    const QSharedPointer<AbstractDb> db = store();
    // Without a database the list is empty, which ends in the error form like an answer without
    // bills.
    showSearchAnswer(db ? db->getAttributesById(payment.ptId, payment.userId) : QList<Attribute>());
}

// Bills take precedence: a description sent along with them is not shown. It serves as the message
// only when the table is empty.
void GisgmpScheme::showSearchAnswer(const QList<Attribute> &attributes)
{
    bills.parseAttributes(attributes);
    if (!bills.isEmpty()) {
        showInfoForm();
        return;
    }
    const QString description = bills.getDescription();
    showErrorForm(description.isEmpty() ? tr("Empty attributes received") : description);
}

void GisgmpScheme::onCheckingError(QString errorMsg)
{
    LOG_FN(Log::DefaultLogger);
    if (phase == Phase::Searching)
        showErrorForm(errorMsg);
}

// Only builds the row; the caller places it in a list view and keeps the pointer to change the
// text later.
LabelFieldView *GisgmpScheme::addLabelField(QString caption, QString text)
{
    LOG_FN(Log::DefaultLogger);
    auto *label = new LabelFieldView;
    label->setCaption(caption);
    // Bill members come from the gateway: shown as they are, never as markup.
    label->textLabel()->setTextFormat(Qt::PlainText);
    label->textLabel()->setText(text);
    return label;
}

void GisgmpScheme::showInfoForm()
{
    LOG_FN(Log::DefaultLogger);
    const QStringList numbers = bills.billNumbers();
    // The first number in text order, where "10" comes before "9"; value(0) gives an empty text
    // should the list be empty.
    selectedBillNumber = numbers.value(0);

    // This field is built by hand and not taken from the catalogue, because its choices are the
    // bills just found.
    Field list;
    list.name = QStringLiteral("bill_number");
    list.caption = tr("Номер задолженности", "bill_number");
    list.type = QStringLiteral("list");
    list.required = false;
    list.minLength = 0;
    list.maxLength = 0;
    list.defaultValue = selectedBillNumber;
    list.value = selectedBillNumber;
    list.variants.reserve(numbers.size());
    // The number serves as both parts of the variant, so the value reported on a change can be
    // looked up in the table directly.
    for (const QString &number : numbers)
        list.variants.append(Attribute(number, number));

    infoListView = new PaymentFieldListView;
    infoListView->addPaymentField(list);
    // The labels must exist before showBillInfo runs below, as it writes the first bill into them.
    billDateLabel = addLabelField(tr("Дата создания", "bill_date"), QString());
    chargeAmountLabel = addLabelField(tr("Размер задолженности", "charge_amount"), QString());
    billForLabel = addLabelField(tr("Назначение платежа", "BillFor"), QString());
    treasureBranchLabel = addLabelField(tr("Получатель платежа", "TreasureBranch"), QString());
    infoListView->addFieldView(billDateLabel);
    infoListView->addFieldView(chargeAmountLabel);
    infoListView->addFieldView(billForLabel);
    infoListView->addFieldView(treasureBranchLabel);
    infoListView->setStyleSheet(QStringLiteral("#FieldView  #input {font-size: 26px; padding-left: 20px;}"));

    // Thousands of bills: the list is as wide as the form, never measured item by item.
    if (auto *numbers = qobject_cast<ComboBoxFieldView *>(infoListView->getPaymentFieldViewByName(list.name))) {
        numbers->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        numbers->comboBox()->setMinimumContentsLength(12);
    }
    showBillInfo(bills.getBillByNumber(selectedBillNumber));
    connect(infoListView, &PaymentFieldListView::paymentFieldChanged, this, &GisgmpScheme::onInfoFieldChanged);

    infoWidget = newPaymentForm(QStringLiteral("gisgmpInfoForm"), tr("Next"));
    infoWidget->setContentWidget(infoListView, false);
    infoWidget->setButtonEnable(true);
    showProvider(infoWidget, false);
    connect(infoWidget, &BaseWidget::closeButtonClicked, this, &GisgmpScheme::onClose);
    connect(infoWidget, &BaseWidget::buttonClicked, this, &GisgmpScheme::onNextClick);
    phase = Phase::Choosing;
    showWidget(infoWidget);
}

// Shows a bill and sets what may be paid for it. With its own charge both limits become one
// figure: a charge of 1000.00 with a commission of 20.00 sets them to 1020.00. The label shows the
// bare charge, 1000.00.
void GisgmpScheme::showBillInfo(const BillInfo &bill)
{
    LOG_FN(Log::DefaultLogger);
    // A bill without its own amount is paid within the provider's limits, never at the total of
    // the bill shown before it.
    if (!hasMember(bill, QStringLiteral("ChargeAmount"))) {
        chargeRefused = false;
        billHasCharge = false;
        smallestAmount = minAmount();
        largestAmount = maxAmount();
        if (chargeAmountLabel)
            chargeAmountLabel->textLabel()->clear();
    }
    for (const Attribute &member : bill) {
        if (member.name == QLatin1String("ChargeAmount")) {
            billHasCharge = true;
            double charge = 0;
            // A charge that cannot be paid sets both limits to 0, and its raw text is shown. The
            // flag keeps it apart from a real zero, which takeBill handles differently.
            chargeRefused = !GisgmpBills::readCharge(member.value, charge);
            const double total = chargeRefused ? 0 : coupling.amountFor(charge);
            smallestAmount = total;
            largestAmount = total;
            if (chargeAmountLabel)
                chargeAmountLabel->textLabel()->setText(
                    chargeRefused ? member.value : Utillity::currencyToString(m_provider.currencyId, charge, false));
        } else if (member.name == QLatin1String("BillDate")) {
            // A date that is not in ISO form is shown as the gateway sent it.
            const QDateTime date = QDateTime::fromString(member.value, Qt::ISODate);
            if (billDateLabel)
                billDateLabel->textLabel()->setText(date.isValid() ? Utillity::dateToString(date.date())
                                                                   : member.value);
        } else if (member.name == QLatin1String("BillFor")) {
            if (billForLabel)
                billForLabel->textLabel()->setText(member.value);
        } else if (member.name == QLatin1String("TreasureBranch")) {
            if (treasureBranchLabel)
                treasureBranchLabel->textLabel()->setText(member.value);
        }
    }
}

void GisgmpScheme::onInfoFieldChanged(QString name, QString value)
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Choosing || name != QLatin1String("bill_number"))
        return;
    selectedBillNumber = value;
    // A number without a bill gives an empty one, which takes the path of a bill without a charge.
    showBillInfo(bills.getBillByNumber(value));
}

void GisgmpScheme::onNextClick()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Choosing || !infoWidget || sender() != infoWidget.data())
        return;
    showPayForm();
}

// Takes the chosen bill over into the form, with its number locked so that the payment matches the
// limits set for that bill.
void GisgmpScheme::showPayForm()
{
    LOG_FN(Log::DefaultLogger);
    commissionCalculatorView = coupling.newView();

    FieldList fields = requiredFields(
        catalogueFields, {QStringLiteral("fio"), QStringLiteral("birth_date"), QStringLiteral("bill_number")});
    fields.setFieldValue(QStringLiteral("bill_number"), selectedBillNumber);
    payListView = new PaymentFieldListView;
    payListView->addPaymentFieldList(fields);
    if (AbstractPaymentFieldView *number = payListView->getPaymentFieldViewByName(QStringLiteral("bill_number")))
        number->setReadOnly(true);
    // payableAmount writes its refusals into this row.
    addMessageRow(payListView);
    connect(payListView, &PaymentFieldListView::paymentFieldChanged, this, &GisgmpScheme::onPayFieldChanged);

    payWidget = newPaymentForm(QStringLiteral("gisgmpPayForm"), tr("Pay"));
    payWidget->setCommissionCalculatorView(commissionCalculatorView);
    payWidget->setPaymentFieldListView(payListView);
    showProvider(payWidget, false);
    connect(payWidget, &BaseWidget::closeButtonClicked, this, &GisgmpScheme::onClose);
    connect(payWidget, &BaseWidget::buttonClicked, this, &GisgmpScheme::onPayClick);
    payWidget->setButtonEnable(payListView->isValid());

    // The second button is wired only when the base offers a precheck for this form.
    if (offerPrecheck(payWidget)) {
        connect(payWidget, &BaseWidget::secondButtonClicked, this, &GisgmpScheme::onPrintPrecheck);
        payWidget->setSecondButtonEnable(payWidget->isButtonEnable());
    }
    phase = Phase::Pay;
    showWidget(payWidget);
    // Opens at the upper limit: the bill's total, or the provider's maximum for a bill without a
    // charge.
    coupling.update(largestAmount, true, true);
}

void GisgmpScheme::onPayFieldChanged(QString, QString)
{
    LOG_FN(Log::DefaultLogger);
    if (!payWidget || !payListView)
        return;
    payWidget->setButtonEnable(payListView->isValid());
    payWidget->setSecondButtonEnable(payWidget->isButtonEnable());
}

// Fills both outputs only when it returns true; otherwise the reason stands in the message row.
// The refused charge is tested first, as its limits of 0 say nothing useful to the operator.
bool GisgmpScheme::payableAmount(double &amount, double &toPay)
{
    if (chargeRefused) {
        showMessageRow(payListView, tr("The amount of this bill is not valid; it cannot be paid."));
        return false;
    }
    // A bill's own amount is paid exactly, plus its commission; a typed figure may stand outside
    // that range. A bill without one is paid within the provider's limits.
    const QString refusal = coupling.refusal(m_provider.currencyId);
    if (!billHasCharge && !refusal.isEmpty()) {
        showMessageRow(payListView, refusal);
        return false;
    }
    if (!refusal.isEmpty()) {
        showMessageRow(payListView, tr("The amount must be the bill's total: %1.")
                                        .arg(Utillity::currencyToString(m_provider.currencyId, largestAmount, false)));
        // The wrong figure is replaced by the total, but the click is still refused, so the
        // operator sees the corrected amount before paying.
        coupling.update(largestAmount, true, true);
        return false;
    }
    amount = fromCents(coupling.amountCents());
    toPay = fromCents(coupling.toPayCents());
    // Clears a refusal left by an earlier click.
    showMessageRow(payListView, QString());
    return true;
}

// Shared by paying and the precheck, so both use the same tests and figures. On true the payment
// is ready but not stored, and its id is still unset.
bool GisgmpScheme::takeBill(bool paying)
{
    if (phase != Phase::Pay || !payWidget || sender() != payWidget.data() || !payListView->isValid())
        return false;
    // A total of zero leaves nothing to pay, so the pay button just ends the run. A refused charge
    // also has a zero total but must go on to its message.
    if (paying && cents(largestAmount) == 0 && !chargeRefused) {
        onClose();
        return false;
    }
    double amount = 0;
    double toPay = 0;
    if (!payableAmount(amount, toPay) || !checkEnoughMoney(amount))
        return false;
    // The entered fields go into the provider first, because the payment takes the provider over a
    // few lines below.
    m_provider.fields = payListView->fields();
    // The object still holds the check payment of the search, including its id.
    payment.clear();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.sum = amount;
    // The commission is whatever the payer gives beyond the to-pay figure: 1020.00 less 1000.00 is
    // 20.00.
    payment.commission = fromCents(cents(amount) - cents(toPay));
    payment.state = PaymentStateCode::PsPrepared;
    payment.onlyCheck = false;
    return true;
}

void GisgmpScheme::onPayClick()
{
    LOG_FN(Log::DefaultLogger);
    if (!takeBill(true))
        return;
    const QSharedPointer<AbstractDb> db = store();
    // A missing database counts as a failed save: -1 leads to the same error form.
    payment.ptId = db ? db->addPayment(payment) : -1;
    if (payment.ptId <= 0) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Payment of bill %1 is not stored").arg(selectedBillNumber));
        showErrorForm(notSavedText());
        return;
    }
    // From here a second click fails in takeBill and onClose does nothing, so the bill is not
    // stored twice while the receipt is made.
    phase = Phase::Paid;
    payWidget->setWaitState(true, 0);
    createPaymentReceipt(true);
    finishLater();
}

// Nothing is stored and the phase stays at Pay, so the operator can still pay or change the fields
// afterwards.
void GisgmpScheme::onPrintPrecheck()
{
    LOG_FN(Log::DefaultLogger);
    if (takeBill(false))
        createPaymentReceipt(false);
}

// Ends the search or payment step with a message; the form's button leads to onClose, which closes
// the run as failed.
void GisgmpScheme::showErrorForm(const QString &message)
{
    LOG_INFO(Log::DefaultLogger, message);
    errorForm = newErrorForm(QStringLiteral("gisgmpErrorForm"), message);
    errorForm->setInformativeText(tr("Check the document number with the payer and start the search again."));
    connect(errorForm, &BaseWidget::buttonClicked, this, &GisgmpScheme::onClose);
    phase = Phase::Error;
    showWidget(errorForm);
}

void GisgmpScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // The paid run ends by itself a second later; an ended run ends only once.
    if (phase == Phase::Paid || phase == Phase::Finished || phase == Phase::Idle)
        return;
    finish(false);
}

void GisgmpScheme::finish(bool ok)
{
    // Set before the run is ended, so that an onClose arriving meanwhile finds it finished and
    // returns.
    phase = Phase::Finished;
    endRun(ok);
}
