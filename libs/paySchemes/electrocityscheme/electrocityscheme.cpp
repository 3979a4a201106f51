/*
 * Takes an electricity payment in two stages: an online check of the entered fields, then a
 * separately stored payment of the amount chosen after seeing the arrears. The phase field carries
 * the run from Check through Checking, Pay and Paying to Paid, and the slots test it so that late
 * clicks and polls do nothing. onCheckingCheck() polls the store for both stages and uses the
 * phase to tell what an answer means. Failures end in the error form, whose button closes the run
 * through onClose().
 */
#include "electrocityscheme.h"

#include "abstractdb.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"

#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "labelfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

const int CheckPolls = 120;
const int PayPolls = 300;

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

} // namespace

ElectrocityScheme::ElectrocityScheme()
    : coupling(this)
{
}

// The finish pending from the run before is cancelled first, or it would end this new one.
// Clearing the payment also resets the id by which onCheckingClick() tells whether the check was
// stored.
bool ElectrocityScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    cancelFinish();
    payment.clear();
    showCheckingForm();
    active = true;
    return true;
}

// Depends on the commission in the coupling, so showCheckingForm() must have set it before this is
// asked. The maximum below is the provider's figure as it stands.
double ElectrocityScheme::minAmount() const
{
    return coupling.amountFor(m_provider.minAmount);
}

double ElectrocityScheme::maxAmount() const
{
    return m_provider.maxAmount;
}

// The first form asks for the fields only, with no amount. The commission is set here already
// because onCheckingClick() works out the check's sum from it.
void ElectrocityScheme::showCheckingForm()
{
    LOG_FN(Log::DefaultLogger);
    coupling.setCommission(m_provider.commission);

    checkListView = new PaymentFieldListView;
    checkListView->addPaymentFieldList(m_provider.fields);
    connect(checkListView, &PaymentFieldListView::paymentFieldChanged, this,
            &ElectrocityScheme::onCheckingFieldChanged);

    checkWidget = newPaymentForm(QStringLiteral("electrocityCheckForm"), tr("Check"));
    checkWidget->setPaymentFieldListView(checkListView);
    checkWidget->setButtonEnable(false);
    showProvider(checkWidget, false);
    connect(checkWidget, &BaseWidget::closeButtonClicked, this, &ElectrocityScheme::onClose);
    connect(checkWidget, &BaseWidget::buttonClicked, this, &ElectrocityScheme::onCheckingClick);
    phase = Phase::Check;
    showWidget(checkWidget);
}

void ElectrocityScheme::onCheckingFieldChanged(QString, QString)
{
    LOG_FN(Log::DefaultLogger);
    if (checkWidget && checkListView)
        checkWidget->setButtonEnable(checkListView->isValid());
}

void ElectrocityScheme::onCheckingClick()
{
    LOG_FN(Log::DefaultLogger);
    // One check per run: a second click, or a click on a form the run has left, does nothing.
    if (phase != Phase::Check || !checkWidget || sender() != checkWidget.data() || !checkListView->isValid())
        return;
    phase = Phase::Checking;
    // The entered values move into m_provider, from where showPayForm() shows them again and
    // onPayClick() stores them with the payment.
    m_provider.fields = checkListView->fields();
    // No amount has been asked yet, so the check carries the smallest one the provider allows.
    payment.sum = minAmount();
    payment.commission = coupling.commissionOn(m_provider.minAmount);
    checkWidget->setWaitState(true, 60);
    processChecking();
    // An id that is still not positive means the check was not stored, so there is nothing to poll
    // for.
    if (payment.ptId <= 0) {
        stopTimer();
        showErrorForm(checkNotSavedText());
    }
}

// One poll for both stages. A failure ends either stage; PsChecked completes only a check, PsOk
// only a payment; other states use up a tick. In any other phase the timer is stopped, which ends
// polling after the run has moved on.
void ElectrocityScheme::onCheckingCheck()
{
    LOG_FN(Log::DefaultLogger);
    const qlonglong id = payment.ptId;
    if (id <= 0 || (phase != Phase::Checking && phase != Phase::Paying)) {
        stopTimer();
        return;
    }
    const QSharedPointer<AbstractDb> db = store();
    const PaymentStateCode::CodeId state = db ? db->getPaymentState(id, -1) : PaymentStateCode::PsNone;
    const bool checking = phase == Phase::Checking;
    if (isFailed(state)) {
        payment.state = state;
        stopTimer();
        const QString message = db->paymentErrorMessage(id, -1);
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) error %2").arg(id).arg(message));
        onCheckingError(message);
        return;
    }
    if (checking && state == PaymentStateCode::PsChecked) {
        payment.state = state;
        stopTimer();
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) complete").arg(id));
        onCheckingComplete();
        return;
    }
    if (state == PaymentStateCode::PsOk) {
        stopTimer();
        if (checking) {
            // A check is no sale: whatever the store says of it, nothing is printed or registered.
            LOG_ERROR(Log::DefaultLogger, QStringLiteral("Check payment (id = %1) reported as paid").arg(id));
            showErrorForm(tr("The check was answered as a paid payment. Nothing was paid or printed here; "
                             "please look at the payment statuses."));
            return;
        }
        payment.state = state;
        onPaymentComplete();
        return;
    }
    // While paying, a checked payment is a step on the handler's way to paying it.
    if (--checkTicks > 0)
        return;
    // With checkTicks at 3, two undecided polls leave 2 and 1 and return; the third reaches 0 and
    // comes here.
    pollTimedOut();
}

// A payment that stopChecking() could not stop may still succeed, so the operator is told that it
// goes on instead of seeing a plain timeout.
void ElectrocityScheme::pollTimedOut()
{
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) timeout").arg(payment.ptId));
    if (!stopChecking() && phase == Phase::Paying) {
        showErrorForm(tr("The gateway has not finished the payment yet. The payment goes on; "
                         "its result will show in the payment statuses."));
        return;
    }
    onCheckingTimeout();
}

// Builds rich text with the first attribute in bold and each later one on a new line. A first
// value "120;15" gives two bold lines, 120 and 15; a second value "7" adds a plain third. An empty
// list gives an empty text, and showPayForm() then leaves out the arrears row.
QString ElectrocityScheme::arrearsText(const QList<Attribute> &attributes)
{
    static const QRegularExpression breaks(QStringLiteral("\\|\\||;"));
    QString text;
    for (int i = 0; i < attributes.size(); ++i) {
        // Split first, escape each piece: the entities of escaped text hold ";" themselves.
        QStringList pieces = attributes.at(i).value.split(breaks);
        for (QString &piece : pieces)
            piece = piece.toHtmlEscaped();
        const QString value = pieces.join(QStringLiteral("<br>"));
        text += i == 0 ? QStringLiteral("<b>") + value + QStringLiteral("</b>") : QStringLiteral("<br>") + value;
    }
    return text;
}

// The attributes are read under the check's id, which has to happen now: onPayClick() clears the
// payment and takes a new id.
void ElectrocityScheme::onCheckingComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    const QSharedPointer<AbstractDb> db = store();
    const QList<Attribute> attributes = db ? db->getAttributesById(payment.ptId, payment.userId) : QList<Attribute>();
    for (const Attribute &attribute : attributes)
        LOG_INFO(Log::DefaultLogger, QStringLiteral("--=[Attribute]=--:\n name=%1\n value=%2\n")
                                         .arg(attribute.name, attribute.value));
    showPayForm(arrearsText(attributes));
}

void ElectrocityScheme::onCheckingError(QString errorMsg)
{
    LOG_FN(Log::DefaultLogger);
    showErrorForm(errorMsg);
}

void ElectrocityScheme::showPayForm(QString text)
{
    LOG_FN(Log::DefaultLogger);
    commissionCalculatorView = coupling.newView();

    payListView = new PaymentFieldListView;
    payListView->addPaymentFieldList(m_provider.fields);
    if (!text.isEmpty()) {
        auto *arrears = new LabelFieldView;
        arrears->setCaption(tr("Arrears"));
        arrears->textLabel()->setTextFormat(Qt::RichText);
        arrears->textLabel()->setText(text);
        payListView->addFieldView(arrears);
    }
    addMessageRow(payListView);
    // The check answered for exactly these values, so they can no longer be edited; only the
    // amount is still open.
    payListView->setReadOnly(true);

    payWidget = newPaymentForm(QStringLiteral("electrocityPayForm"), tr("Pay"));
    payWidget->setCommissionCalculatorView(commissionCalculatorView);
    payWidget->setPaymentFieldListView(payListView);
    showProvider(payWidget, false);
    connect(payWidget, &BaseWidget::closeButtonClicked, this, &ElectrocityScheme::onClose);
    connect(payWidget, &BaseWidget::buttonClicked, this, &ElectrocityScheme::onPayClick);
    phase = Phase::Pay;
    showWidget(payWidget);
    // The amount starts at the minimum, once the view that shows it is in place.
    coupling.update(minAmount(), true, true);
}

// Refusals come before anything is cleared or stored, so after a bad figure or too little money
// the form stays open for another try.
void ElectrocityScheme::onPayClick()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Pay || !payWidget || sender() != payWidget.data())
        return;
    // A typed figure may stand outside its range, and amount and to-pay may then disagree.
    const QString refusal = coupling.refusal(m_provider.currencyId);
    if (!refusal.isEmpty()) {
        showMessageRow(payListView, refusal);
        return;
    }
    const double amount = DocumentTemplate::fromCents(coupling.amountCents());
    if (!checkEnoughMoney(amount))
        return;
    showMessageRow(payListView, QString());
    // The check's record is dropped here, its id included, so the payment is stored as a new one
    // and not as a continuation of the check.
    payment.clear();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.sum = amount;
    // Subtracted in whole cents so that sum, commission and to-pay agree exactly: 10500 less 10000
    // leaves 500 cents, a commission of 5.00.
    payment.commission = DocumentTemplate::fromCents(coupling.amountCents() - coupling.toPayCents());
    payment.state = PaymentStateCode::PsPrepared;
    payment.onlyCheck = false;
    const QSharedPointer<AbstractDb> db = store();
    // A missing database is treated like a failed store: no phase change, no polling, only the
    // error form.
    payment.ptId = db ? db->addPayment(payment) : -1;
    if (payment.ptId <= 0) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Electricity payment is not stored"));
        showErrorForm(notSavedText());
        return;
    }
    // The id and the phase must both be set before the timer starts, because onCheckingCheck()
    // stops it when either is wrong.
    phase = Phase::Paying;
    showWaitForm();
    startTimer(PayPolls);
}

void ElectrocityScheme::showWaitForm()
{
    LOG_FN(Log::DefaultLogger);
    waitForm = newWaitForm(QStringLiteral("electrocityWaitForm"));
    connect(waitForm, &BaseWidget::closeButtonClicked, this, &ElectrocityScheme::onClose);
    showWidget(waitForm);
}

// Shared by both stages. Phase::Error makes a leftover poll stop the timer, while onClose() still
// accepts the button and ends the run.
void ElectrocityScheme::showErrorForm(const QString &message)
{
    LOG_INFO(Log::DefaultLogger, message);
    errorForm = newErrorForm(QStringLiteral("electrocityErrorForm"), message);
    errorForm->setInformativeText(tr("Check the meter number with the payer and start the payment again. "
                                     "If the error repeats, contact support."));
    connect(errorForm, &BaseWidget::buttonClicked, this, &ElectrocityScheme::onClose);
    phase = Phase::Error;
    showWidget(errorForm);
}

void ElectrocityScheme::onPaymentComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Paying)
        return;
    // Leaving Paying before the receipt is made keeps a repeated call from printing a second one.
    phase = Phase::Paid;
    createPaymentReceipt(true);
    finishLater();
}

// During Paying the close first tries to take the payment back. If that succeeds the run stays
// open on the error form, whose button leads here again; if not, the run ends as unsuccessful.
void ElectrocityScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // The paid run ends by itself a second later; an ended run ends only once.
    if (phase == Phase::Paid || phase == Phase::Finished || phase == Phase::Idle)
        return;
    // A payment taken back out of the cash box ends with the note to hand its money back.
    if (phase == Phase::Paying && takeBackOnClose()) {
        showErrorForm(handBackText());
        return;
    }
    finish(false);
}

void ElectrocityScheme::finish(bool ok)
{
    // Set before endRun(), so a close that arrives while the run is ending is ignored by
    // onClose().
    phase = Phase::Finished;
    endRun(ok);
}
