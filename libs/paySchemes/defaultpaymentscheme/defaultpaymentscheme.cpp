// The flow of one payment: start, the pay step with its online check, the error form, the finish,
// repeat and duplicate. The form itself is built in defaultpaymentscheme_form.cpp.
#include "defaultpaymentscheme.h"

#include "abstractdb.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "utillity.h"

DefaultPaymentScheme::DefaultPaymentScheme(QObject *parent)
    : AbstractPaymentProcess(parent),
      coupling(this)
{
}

qint64 DefaultPaymentScheme::cents(double value)
{
    return DocumentTemplate::cents(value);
}

double DefaultPaymentScheme::fromCents(qint64 cents)
{
    return DocumentTemplate::fromCents(cents);
}

// Refuses while a payment is open. Otherwise it drops the previous run's check result and payment,
// since the object is reused, then builds a form starting at the lowest allowed amount.
bool DefaultPaymentScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    if (active)
        return false;
    cancelPendingFinish();
    checkPassed = false;
    keepCheckOnReturn = false;
    payment.clear();
    createPaymentWidget();
    coupling.update(minAmount(), true, true);
    updatePaymentWidgetButton();
    phase = Phase::Entering;
    showWidget(paymentWidget.data());
    active = true;
    return true;
}

// Once the phase has left Checking, a late answer or timeout of the check is ignored by its
// handlers.
bool DefaultPaymentScheme::stop()
{
    LOG_FN(Log::DefaultLogger);
    if (isChecking())
        stopChecking();
    active = false;
    // A payment already stored still ends with its finish.
    if (!isFinishing())
        phase = Phase::Idle;
    return true;
}

double DefaultPaymentScheme::minAmount() const
{
    return coupling.amountFor(m_provider.minAmount);
}

double DefaultPaymentScheme::maxAmount() const
{
    return m_provider.maxAmount;
}

// A direct call has no sender and is accepted. Both the payment form and the error form count as
// current, so callers also test the phase to know which of them may act.
bool DefaultPaymentScheme::fromCurrentForm() const
{
    // Signals of a replaced form (its host may still show it a moment) must not act on this run.
    QObject *from = sender();
    return !from || from == paymentWidget.data() || from == errorForm.data();
}

// Only cents are subtracted: an amount of 5150 with 5000 to pay gives a sum of 51.50 and a
// commission of 1.50. The parent ids are not touched, so a repetition keeps its link to the
// original.
void DefaultPaymentScheme::buildPayment()
{
    const qint64 amount = coupling.amountCents();
    const qint64 toPay = coupling.toPayCents();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.sum = fromCents(amount);
    payment.commission = fromCents(amount - toPay);
    payment.state = PaymentStateCode::PsPrepared;
}

// The pay step. With an online check it takes two presses: the first starts the check and returns,
// onCheckingComplete brings the form back locked, and the second sends the checked payment.
// Without a check, one press stores the payment. Both ways end in the shared finish at the bottom.
void DefaultPaymentScheme::onPaymentWidgetButtonClicked()
{
    LOG_FN(Log::DefaultLogger);
    // One check and one payment per press: a second click, Enter or a click while checking or
    // finishing finds the scheme no longer entering.
    if (phase != Phase::Entering || !fromCurrentForm() || !paymentWidget || !paymentWidget->isButtonEnable())
        return;
    // After a passed check the fields stay exactly as they were checked.
    if (!checkPassed)
        m_provider.fields = paymentListView->fields();
    const QString refusal = coupling.refusal(m_provider.currencyId);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    if (!checkEnoughMoney(commissionCalculatorView->amount()))
        return;
    buildPayment();
    if (m_provider.isCheck(QString())) {
        if (!checkPassed) {
            processChecking();
            // Without a positive id there is no stored check to wait for; the timer is stopped so
            // that no timeout follows the error form.
            if (payment.ptId <= 0) {
                stopTimer();
                showNotSaved();
                return;
            }
            phase = Phase::Checking;
            paymentWidget->setWaitState(true, 0);
            return;
        }
        if (!sendCheckedPayment()) {
            showNotSaved();
            return;
        }
    } else {
        const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
        payment.onlyCheck = false;
        // A missing database counts as a failed store.
        payment.ptId = db ? db->addPayment(payment) : -1;
        if (payment.ptId <= 0) {
            payment.ptId = 0;
            showNotSaved();
            return;
        }
    }
    // From here on a further press or a close is refused, because the payment is already stored.
    phase = Phase::Finishing;
    paymentWidget->setWaitState(true, 0);
    // True for a payment without a parent, false for a repetition.
    createPaymentReceipt(payment.parentPtId == 0);
    finishLater();
}

// stop() leaves the Finishing phase in place, so a new run has to reset it here along with the
// pending finish itself.
void DefaultPaymentScheme::cancelPendingFinish()
{
    cancelFinish();
    if (phase == Phase::Finishing)
        phase = Phase::Idle;
}

// Rebuilds the form with the amount that was checked, which buildPayment left in payment.sum, and
// disables the fields and the amount so that the second press pays just that.
void DefaultPaymentScheme::onCheckingComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    checkPassed = true;
    createPaymentWidget();
    coupling.update(payment.sum, true, true);
    paymentListView->setEnabled(false);
    commissionCalculatorView->setEnabled(false);
    updatePaymentWidgetButton();
    phase = Phase::Entering;
    showWidget(paymentWidget.data());
}

void DefaultPaymentScheme::onCheckingError(QString errorMsg)
{
    LOG_INFO(Log::DefaultLogger, errorMsg);
    if (phase != Phase::Checking)
        return;
    // With this flag off, closing the error form clears checkPassed and the next press checks
    // again.
    keepCheckOnReturn = false;
    showErrorForm(errorMsg);
}

void DefaultPaymentScheme::onCheckingTimeout()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    keepCheckOnReturn = false;
    showErrorForm(tr("Response waiting timeout"));
}

// Used when the amount is refused before anything is stored. A check that has already passed stays
// valid, so the payer need not be checked twice.
void DefaultPaymentScheme::refuse(const QString &text)
{
    // Nothing is stored: the form comes back with its entries and a consistent amount.
    if (payment.parentPtId == 0)
        payment.sum = fromCents(cents(commissionCalculatorView->amount()));
    keepCheckOnReturn = true;
    showErrorForm(text);
}

void DefaultPaymentScheme::showNotSaved()
{
    // A check that cannot be paid is checked again after the error form.
    keepCheckOnReturn = false;
    showErrorForm(notSavedText());
}

// The main button returns to the payment, the close button ends the run. The phase ErrorShown
// keeps the pay step from running meanwhile.
void DefaultPaymentScheme::showErrorForm(const QString &text)
{
    LOG_INFO(Log::DefaultLogger, text);
    DialogWidget *form = newErrorForm(QString(), text, true);
    errorForm = form;
    errorForm->setInformativeText(tr("Press \"Close\" to return to the payment, check its details with the payer "
                                     "and try again."));
    connect(form, &BaseWidget::buttonClicked, this, &DefaultPaymentScheme::onCheckErrorDone);
    connect(form, &BaseWidget::closeButtonClicked, this, &DefaultPaymentScheme::onPaymentWidgetCloseClicked);
    phase = Phase::ErrorShown;
    showWidget(form);
}

// Decides what survives the error: after refuse() a passed check is kept and the form returns
// locked, after other errors it is dropped and the fields open for editing.
void DefaultPaymentScheme::onCheckErrorDone()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::ErrorShown || !fromCurrentForm())
        return;
    if (!keepCheckOnReturn)
        checkPassed = false;
    keepCheckOnReturn = false;
    rebuildForm();
}

void DefaultPaymentScheme::rebuildForm()
{
    createPaymentWidget();
    coupling.update(payment.sum, true, true);
    if (checkPassed)
        paymentListView->setEnabled(false);
    // A repetition keeps its amount, as after "Correct".
    if (checkPassed || payment.parentPtId != 0)
        commissionCalculatorView->setEnabled(false);
    updatePaymentWidgetButton();
    phase = Phase::Entering;
    showWidget(paymentWidget.data());
}

// Also serves both buttons of the refused-repeat form. Closing is possible while entering,
// checking or reading an error.
void DefaultPaymentScheme::onPaymentWidgetCloseClicked()
{
    LOG_FN(Log::DefaultLogger);
    // A stored payment ends with its finish; a closed run ends once.
    if (!active || isFinishing() || phase == Phase::Idle || !fromCurrentForm())
        return;
    endRun(false);
}

bool DefaultPaymentScheme::repeatPayment(const Payment &old)
{
    LOG_FN(Log::DefaultLogger);
    // start() is virtual and runs before the call, so its result is passed in; a subclass can hand
    // over the result of a different start instead.
    return repeatAfterStart(old, start());
}

bool DefaultPaymentScheme::repeatAfterStart(const Payment &old, bool started)
{
    if (!started) {
        endRun(false);
        return false;
    }
    // The parent ids tie the retry to its original, and a non-zero one is what the other methods
    // take as the sign of a repetition.
    payment.parentPtId = old.ptId;
    payment.parentUserId = old.userId;
    payment.comment = tr("repeat payment %1").arg(old.ptId);
    payment.sum = fromCents(cents(old.sum));
    // A retry pays what the payer handed over for the original, never another amount: one the
    // provider's range no longer admits is refused, and nothing is stored.
    qint64 low = 0;
    qint64 high = 0;
    coupling.range(low, high);
    const qint64 amount = cents(payment.sum);
    // Both limits are included. With a range of 1000 to 500000 cents, an original of 5.00 is 500
    // and is refused, while 10.00 is 1000 and passes.
    if (amount < low || amount > high) {
        refuseRepeat(amount);
        // Still true, because the run did start; it ends through the buttons of the error form.
        return true;
    }
    commissionCalculatorView->setEnabled(false);
    coupling.update(payment.sum, true, true);
    updatePaymentWidgetButton();
    return true;
}

void DefaultPaymentScheme::refuseRepeat(qint64 amount)
{
    const QString text = tr("The payment cannot be retried: its amount, %1, is outside the provider's current "
                            "limits, %2.")
                             .arg(Utillity::currencyToString(m_provider.currencyId, fromCents(amount), false),
                                  coupling.rangeText(m_provider.currencyId));
    LOG_INFO(Log::DefaultLogger, text);
    DialogWidget *form = newErrorForm(QStringLiteral("repeatRefusedForm"), text, true);
    // Needed for the buttons to work: fromCurrentForm accepts only the form held here or the
    // payment form.
    errorForm = form;
    form->setInformativeText(tr("A retry pays exactly the original amount. To give the money back, use "
                                "\"Refund money\" in the payment's details; for another amount, start a new payment."));
    // Nothing to return to: either button ends the run.
    connect(form, &BaseWidget::buttonClicked, this, &DefaultPaymentScheme::onPaymentWidgetCloseClicked);
    connect(form, &BaseWidget::closeButtonClicked, this, &DefaultPaymentScheme::onPaymentWidgetCloseClicked);
    phase = Phase::ErrorShown;
    showWidget(form);
}

bool DefaultPaymentScheme::duplicatePayment(const Payment &old)
{
    LOG_FN(Log::DefaultLogger);
    return duplicateAfterStart(old, start());
}

// Unlike a retry, a duplicate sets no parent id and leaves the amount editable. The old amount is
// only a proposal, so the limits are not tested here but by the coupling's refusal when the pay
// button is pressed.
bool DefaultPaymentScheme::duplicateAfterStart(const Payment &old, bool started)
{
    if (!started) {
        endRun(false);
        return false;
    }
    payment.sum = fromCents(cents(old.sum));
    coupling.update(payment.sum, true, true);
    updatePaymentWidgetButton();
    return true;
}
