// The send flow: person check, data form, sum form, store, receipt, done dialog.
#include "createmoneytransfer.h"

#include "abstractdb.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "abstractpaymentfieldview.h"

#include <QLabel>
#include <QPixmap>
#include <QVariantMap>

namespace {

const int DataHelpId = 130;
const QString CommentField = QStringLiteral("TransferComment");
const QString PhoneField = QStringLiteral("PhoneSender");

// Sums are worked out in whole cents and turned into a decimal only for the payment record and the
// balance check: 12345 becomes 123.45.
double money(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

CreateMoneyTransfer::CreateMoneyTransfer(QObject *parent)
    : AbstractPaymentProcess(parent),
      coupling(this)
{
}

// The object is reused, so a finish still pending from the previous transfer is cancelled first,
// or it could end this one. The phase is set before the check is requested, because
// finishSubProcess ignores a result that arrives in another phase. True means only that the check
// was requested; the first form opens when it succeeds.
bool CreateMoneyTransfer::start()
{
    LOG_FN(Log::DefaultLogger);
    cancelFinish();
    payment.clear();
    active = true;
    phase = Phase::PersonCheck;
    addProcess(QStringLiteral("checkidentification"));
    return true;
}

// Setting the phase to Idle is what silences forms that may still be on screen: the slots behind
// their buttons act only in their own phase.
bool CreateMoneyTransfer::stop()
{
    LOG_FN(Log::DefaultLogger);
    inputData = QVariant();
    active = false;
    phase = Phase::Idle;
    return true;
}

void CreateMoneyTransfer::startSubProcess()
{
    LOG_FN(Log::DefaultLogger);
    if (subProcess)
        subProcess->start();
}

// Success leads to the data form, failure ends the run. Of the person map only the phone is taken
// over; the names and the person id are not copied into the transfer.
void CreateMoneyTransfer::finishSubProcess(bool ok)
{
    LOG_INFO(Log::DefaultLogger, ok ? QStringLiteral("success") : QStringLiteral("failed"));
    // A person check that ends over a finished or restarted run changes nothing.
    if (phase != Phase::PersonCheck)
        return;
    if (!ok) {
        endRun(false);
        return;
    }
    const QVariantMap person = subProcess ? subProcess->getOutputData().toMap() : QVariantMap();
    if (person.contains(QStringLiteral("phone"))) {
        const QString phone = DocumentTemplate::printable(person.value(QStringLiteral("phone")).toString());
        m_provider.setFieldValue(PhoneField, phone);
    }
    showInputForm();
}

// Tells whether a slot was called for the form now in use. A direct call has no sender and is
// accepted; a signal must come from the given form, so a late click on a replaced form is refused,
// as is a signal when that form is already gone.
bool CreateMoneyTransfer::fromForm(QWidget *form) const
{
    QObject *from = sender();
    return !from || (form && from == form);
}

// Builds the provider's fields followed by an optional comment of up to 255 characters. The
// comment has its own field name so that onInputComplete can separate it from the provider's
// fields again.
void CreateMoneyTransfer::showInputForm()
{
    LOG_FN(Log::DefaultLogger);
    coupling.setCommission(m_provider.commission);

    Field comment;
    comment.name = CommentField;
    comment.caption = tr("Comment");
    comment.type = QStringLiteral("text");
    comment.required = false;
    comment.minLength = 0;
    comment.maxLength = 255;
    auto *list = new PaymentFieldListView;
    fieldList = list;
    list->addPaymentFieldList(m_provider.fields);
    list->addPaymentField(comment);
    connect(list, &PaymentFieldListView::paymentFieldChanged, this, &CreateMoneyTransfer::onProviderFieldChanged);

    PaymentWidget *form = newPaymentForm(QString(), tr("Next"));
    dataForm = form;
    form->setPaymentFieldListView(list);
    form->setProviderName(tr("Money transfer"), false);
    form->setHelpId(DataHelpId);
    // The phone is the one the person check confirmed, so it may be seen but not edited. A
    // provider without this field gives no view to lock.
    if (AbstractPaymentFieldView *phone = list->getPaymentFieldViewByName(PhoneField))
        phone->setReadOnly(true);
    connect(form, &BaseWidget::closeButtonClicked, this, &CreateMoneyTransfer::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CreateMoneyTransfer::onInputComplete);
    // Changes reported before the phase becomes Input are ignored, so the button's first state has
    // to be set here.
    form->setButtonEnable(list->isValid());
    phase = Phase::Input;
    showWidget(form);
}

// The sender compared here is the field list, not the form around it, because the list emits the
// change.
void CreateMoneyTransfer::onProviderFieldChanged(const QString &name, const QString &value)
{
    if (phase != Phase::Input || !fromForm(fieldList))
        return;
    m_provider.setFieldValue(name, value);
    if (dataForm && fieldList)
        dataForm->setButtonEnable(fieldList->isValid());
}

// Validity is tested again here instead of relying on the button's state. The values then go two
// ways: the comment into the payment, the rest into the provider, whose copy the payment receives.
void CreateMoneyTransfer::onInputComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Input || !fromForm(dataForm) || !fieldList || !fieldList->isValid())
        return;
    if (AbstractPaymentFieldView *comment = fieldList->getPaymentFieldViewByName(CommentField))
        payment.comment = comment->paymentField().value;
    // The entered values as the editors hold them, the read-only phone included.
    for (const Field &field : fieldList->fields()) {
        // The comment was stored in the payment above and must not be written as a provider field.
        if (field.name != CommentField)
            m_provider.setFieldValue(field.name, field.value);
    }
    payment.provider = m_provider;
    showEnterSum();
}

// Each visit gets a new calculator view from the coupling, which takeSum and fillPayment later ask
// for the figures. The amount starts at the lowest one allowed.
void CreateMoneyTransfer::showEnterSum()
{
    LOG_FN(Log::DefaultLogger);
    CommissionCalculatorView *view = coupling.newView();
    calculatorView = view;

    PaymentWidget *form = newPaymentForm(QString(), tr("Accept"));
    sumForm = form;
    form->setCommissionCalculatorView(view);
    form->setProviderName(tr("Enter transfer sum"), false);
    connect(form, &BaseWidget::closeButtonClicked, this, &CreateMoneyTransfer::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CreateMoneyTransfer::onEnterSumComplete);
    // The second button is connected only if the precheck is offered on this form.
    if (offerPrecheck(form))
        connect(form, &BaseWidget::secondButtonClicked, this, &CreateMoneyTransfer::onPrintPrecheck);
    phase = Phase::Sum;
    showWidget(form);
    coupling.update(minAmount(), true, true);
}

// The provider's lower limit is converted by the coupling, while maxAmount returns the upper limit
// unchanged.
double CreateMoneyTransfer::minAmount() const
{
    return coupling.amountFor(m_provider.minAmount);
}

double CreateMoneyTransfer::maxAmount() const
{
    return m_provider.maxAmount;
}

// Shared by "Accept" and the precheck. The coupling's refusal is tested first, then the available
// money; the payment is filled only when both pass, so a refused sum leaves it untouched.
bool CreateMoneyTransfer::takeSum()
{
    const QString refusal = coupling.refusal(m_provider.currencyId);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return false;
    }
    if (!checkEnoughMoney(money(coupling.amountCents())))
        return false;
    fillPayment();
    return true;
}

// The commission is the difference between the amount and the part to be paid, taken in cents to
// avoid fractions: 10300 and 10000 give a sum of 103.00 and a commission of 3.00. Zero parent ids
// mark a transfer that repeats no other.
void CreateMoneyTransfer::fillPayment()
{
    const qint64 amount = coupling.amountCents();
    const qint64 toPay = coupling.toPayCents();
    payment.parentPtId = 0;
    payment.parentUserId = 0;
    payment.userId = userId();
    payment.provider = m_provider;
    payment.state = PaymentStateCode::PsPrepared;
    payment.sum = money(amount);
    payment.commission = money(amount - toPay);
    payment.onlyCheck = false;
}

void CreateMoneyTransfer::onEnterSumComplete()
{
    LOG_FN(Log::DefaultLogger);
    // One transfer per press: a double "Accept" finds the run already done.
    if (phase != Phase::Sum || !fromForm(sumForm) || !calculatorView || !takeSum())
        return;
    const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    // A missing database gives -1 and so takes the same path as a failed store.
    const qlonglong id = db ? db->addPayment(payment) : -1;
    if (id <= 0) {
        // Nothing was stored: no receipt, the sum form stays for another try.
        payment.ptId = 0;
        showMessage(tr("The money transfer was not saved. Nothing was sent: try again."));
        return;
    }
    payment.ptId = id;
    // The phase moves on before the receipt and the dialog, so another press or a close can no
    // longer act on the stored transfer.
    phase = Phase::Done;
    createPaymentReceipt(true);
    showDoneForm();
}

// Fills the payment but stores nothing, and the phase stays Sum, so the client can still change
// the amount, accept or close.
void CreateMoneyTransfer::onPrintPrecheck()
{
    if (phase != Phase::Sum || !fromForm(sumForm) || !calculatorView || !takeSum())
        return;
    createPaymentReceipt(false);
}

void CreateMoneyTransfer::showMessage(const QString &text)
{
    // A message over the sum form: its button brings the form back as it was.
    auto *dialog = new DialogWidget;
    messageDialog = dialog;
    dialog->setTitle(tr("Error"));
    dialog->setIcon(QPixmap(QStringLiteral(":/error.png")));
    // Plain text keeps characters such as "<" in the message from being read as markup.
    dialog->getTextLabel()->setTextFormat(Qt::PlainText);
    dialog->setText(text);
    dialog->setInformativeText(tr("Press \"Close\" to return to the amount, correct it if needed and accept again."));
    dialog->setButtonText(tr("Close"));
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    QPointer<PaymentWidget> form = sumForm;
    // The phase remains Sum while the message is shown. The button does nothing if the run has
    // moved on, a newer message has replaced this one or the sum form no longer exists; clearing
    // the pointer makes a second click harmless too.
    connect(dialog, &BaseWidget::buttonClicked, this, [this, form, dialog] {
        if (phase != Phase::Sum || messageDialog != dialog || !form)
            return;
        messageDialog.clear();
        showWidget(form.data());
    });
    showWidget(dialog);
}

// The transfer is already stored, so there is no way to cancel: the side and close buttons are
// hidden and the one left leads to the finish.
void CreateMoneyTransfer::showDoneForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *dialog = new DialogWidget;
    doneDialog = dialog;
    dialog->setTitle(tr("Done"));
    dialog->setText(tr("Money transfer created"));
    dialog->setIcon(QPixmap(QStringLiteral(":/done.png")));
    dialog->setButtonText(tr("Print receipt"));
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    connect(dialog, &BaseWidget::buttonClicked, this, &CreateMoneyTransfer::onDoneComplete);
    showWidget(dialog);
}

void CreateMoneyTransfer::onDoneComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Done || !fromForm(doneDialog))
        return;
    // Changed before the finish is scheduled, so a second click cannot schedule another.
    phase = Phase::Finishing;
    doneDialog->setWaitState(true, 0);
    finishLater();
}

// Closing counts only until the transfer is stored; afterwards it must not end the run as failed.
void CreateMoneyTransfer::onClose()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Input && phase != Phase::Sum)
        return;
    endRun(false);
}
