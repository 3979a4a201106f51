// The payment form: the stored attributes and the provider's fields, the amount and the to-pay
// kept consistent through the two calculators, the buttons and the precheck.
#include "defaultpaymentscheme.h"

#include "abstractdb.h"
#include "commissioncalculatorview.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLabel>

namespace {

const int PaymentHelpId = 90;

} // namespace

// Called at the top of createPaymentWidget(), before coupling.newView(), so a new view starts with
// this provider's commission.
void DefaultPaymentScheme::configureCalculators()
{
    coupling.setCommission(m_provider.commission);
}

// Builds and wires a form from the current payment, m_provider and checkPassed; it neither shows
// the form nor changes phase, which stays with the caller.
void DefaultPaymentScheme::createPaymentWidget()
{
    LOG_FN(Log::DefaultLogger);
    configureCalculators();

    CommissionCalculatorView *calculator = coupling.newView();
    commissionCalculatorView = calculator;

    auto *list = new PaymentFieldListView;
    paymentListView = list;
    // Only a stored payment has attributes to list above the input fields. Without a database the
    // list is empty and the form is still built.
    if (payment.ptId > 0) {
        const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
        const AttributeList attributes = db ? db->getAttributesById(payment.ptId, payment.userId) : AttributeList();
        for (const Attribute &attribute : attributes) {
            if (!attribute.needShow())
                continue;
            auto *row = new LabelFieldView;
            row->setCaption(attribute.displayName());
            // The gateway's values are data, never markup.
            row->textLabel()->setTextFormat(Qt::PlainText);
            row->textLabel()->setText(attribute.value);
            paymentListView->addFieldView(row);
        }
    }
    paymentListView->addPaymentFieldList(m_provider.fields);
    connect(list, &PaymentFieldListView::paymentFieldChanged, this,
            &DefaultPaymentScheme::onPaymentListViewFieldChanged);

    // A provider with an online check gets "Check" first. Once checkPassed is set, a form built
    // again here says "Pay" for the same fields.
    const bool checking = m_provider.isCheck(QString()) && !checkPassed;
    PaymentWidget *form = newPaymentForm(QString(), checking ? tr("Check") : tr("Pay"));
    paymentWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setPaymentFieldListView(list);
    paymentWidget->setButtonEnable(false);
    paymentWidget->setHelpId(PaymentHelpId);

    precheckMode = offerPrecheck(form);
    if (precheckMode)
        connect(form, &BaseWidget::secondButtonClicked, this, &DefaultPaymentScheme::onSecondButtonClick);
    // No precheck is offered while the online check is still due.
    if (checking)
        paymentWidget->setSecondButtonVisible(false);
    showProvider(form, true);
    connect(form, &BaseWidget::buttonClicked, this, &DefaultPaymentScheme::onPaymentWidgetButtonClicked);
    connect(form, &BaseWidget::closeButtonClicked, this,
            &DefaultPaymentScheme::onPaymentWidgetCloseClicked);
}

// The three pointers go null when the host deletes a replaced form, so a late field signal ends
// here. Both buttons need valid fields and a to-pay of at least one whole cent.
void DefaultPaymentScheme::updatePaymentWidgetButton()
{
    if (!paymentWidget || !paymentListView || !commissionCalculatorView)
        return;
    const bool enabled = paymentListView->isValid() && cents(commissionCalculatorView->toPay()) > 0;
    paymentWidget->setButtonEnable(enabled);
    paymentWidget->setSecondButtonEnable(enabled);
}

void DefaultPaymentScheme::onPaymentListViewFieldChanged(const QString &name, const QString &value)
{
    Q_UNUSED(name)
    Q_UNUSED(value)
    updatePaymentWidgetButton();
}

// The second button toggles on precheckMode. True: the click stores the entered data, locks the
// form and prints the precheck. False: the click unlocks the form for correction.
void DefaultPaymentScheme::onSecondButtonClick()
{
    if (phase != Phase::Entering || !fromCurrentForm() || !paymentWidget)
        return;
    if (!checkEnoughMoney(commissionCalculatorView->amount()))
        return;
    if (precheckMode) {
        // After a passed check m_provider.fields already holds the checked values, so the form
        // does not overwrite them.
        if (!checkPassed)
            m_provider.fields = paymentListView->fields();
        const QString refusal = coupling.refusal(m_provider.currencyId);
        if (!refusal.isEmpty()) {
            refuse(refusal);
            return;
        }
        buildPayment();
        commissionCalculatorView->setEnabled(false);
        paymentListView->setEnabled(false);
        precheckMode = false;
        createPaymentReceipt(false);
        paymentWidget->setSecondButtonText(tr("Correct"));
        return;
    }
    precheckMode = true;
    paymentListView->setEnabled(true);
    // A payment with a parent keeps its amount locked; only its fields open again.
    commissionCalculatorView->setEnabled(payment.parentPtId == 0);
    paymentWidget->setSecondButtonText(tr("Print precheck"));
    // Unlocked fields may now differ from what was checked, so the earlier pass is dropped and the
    // main button asks for a new check.
    if (m_provider.isCheck(QString())) {
        checkPassed = false;
        paymentWidget->setSecondButtonVisible(false);
        paymentWidget->setButtonText(tr("Check"));
    }
}
