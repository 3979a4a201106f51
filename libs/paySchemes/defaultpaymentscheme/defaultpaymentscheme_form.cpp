// The payment form: the stored attributes and the provider's fields, the amount and the to-pay
// kept consistent through the two calculators, the buttons and the precheck.
#include "defaultpaymentscheme.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "commissioncalculatorview.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "log.h"
#include "lowercommissioncalculator.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "uppercommissioncalculator.h"
#include "utillity.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace {

const int PaymentHelpId = 90;

int precheckSetting()
{
    const QSharedPointer<AbstractSetting> settings =
        InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    if (!settings)
        return 0;
    bool ok = false;
    const int value = settings->value(SettingKey::printers__printPreCheck).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

void DefaultPaymentScheme::configureCalculators()
{
    const Commission &commission = m_provider.commission;
    lowerCalculator->setCommission(commission.percent, commission.min, commission.fix);
    upperCalculator->setCommission(commission.percent, commission.min, commission.fix);
}

void DefaultPaymentScheme::createPaymentWidget()
{
    LOG_FN(Log::DefaultLogger);
    configureCalculators();

    auto *calculator = new CommissionCalculatorView;
    commissionCalculatorView = calculator;
    connect(calculator, &CommissionCalculatorView::amountChanged, this,
            &DefaultPaymentScheme::onCommissionCalculatorViewAmountChanged);
    connect(calculator, &CommissionCalculatorView::toPayChanged, this,
            &DefaultPaymentScheme::onCommissionCalculatorViewToPayChanged);

    auto *list = new PaymentFieldListView;
    paymentListView = list;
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

    auto *form = new PaymentWidget;
    paymentWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setPaymentFieldListView(list);
    paymentWidget->setLeftButtonVisible(false);
    paymentWidget->setRightButtonVisible(false);
    paymentWidget->setCloseButtonVisible(true);
    paymentWidget->setButtonEnable(false);
    paymentWidget->setHelpId(PaymentHelpId);

    precheckMode = false;
    if (precheckSetting() > 0) {
        precheckMode = true;
        paymentWidget->setSecondButtonVisible(true);
        paymentWidget->setSecondButtonText(tr("Print precheck"));
        connect(form, &BaseWidget::secondButtonClicked, this, &DefaultPaymentScheme::onSecondButtonClick);
    }
    if (m_provider.isCheck(QString()) && !checkPassed) {
        paymentWidget->setSecondButtonVisible(false);
        paymentWidget->setButtonText(tr("Check"));
    } else {
        paymentWidget->setButtonText(tr("Pay"));
    }
    paymentWidget->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ")
                                     + m_provider.getAmountText());
    paymentWidget->setProviderName(m_provider.getCaption(), true);
    paymentWidget->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
    connect(form, &BaseWidget::buttonClicked, this, &DefaultPaymentScheme::onPaymentWidgetButtonClicked);
    connect(form, &BaseWidget::closeButtonClicked, this,
            &DefaultPaymentScheme::onPaymentWidgetCloseClicked);
}

void DefaultPaymentScheme::updateCommissionCalculatorView(double value, bool setAmount, bool setToPay)
{
    if (!commissionCalculatorView)
        return;
    const double min = minAmount();
    const double max = maxAmount();
    commissionCalculatorView->setAmountRange(min, max);
    commissionCalculatorView->setToPayRange(lowerCalculator->toPay(min), lowerCalculator->toPay(max));
    double limited = std::isfinite(value) ? value : min;
    if (limited < min)
        limited = min;
    else if (limited > max)
        limited = max;
    limited = fromCents(cents(limited));
    if (setAmount)
        commissionCalculatorView->setAmount(limited);
    if (setToPay)
        commissionCalculatorView->setToPay(fromCents(cents(lowerCalculator->toPay(limited))));
}

void DefaultPaymentScheme::onCommissionCalculatorViewAmountChanged(double amount)
{
    updateCommissionCalculatorView(amount, false, true);
}

void DefaultPaymentScheme::onCommissionCalculatorViewToPayChanged(double toPay)
{
    const double typed = fromCents(cents(toPay));
    updateCommissionCalculatorView(typed + upperCalculator->commission(typed), true, false);
}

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

void DefaultPaymentScheme::onSecondButtonClick()
{
    if (phase != Phase::Entering || !fromCurrentForm() || !paymentWidget)
        return;
    if (!checkEnoughMoney(commissionCalculatorView->amount()))
        return;
    if (precheckMode) {
        if (!checkPassed)
            m_provider.fields = paymentListView->fields();
        const QString refusal = amountRefusal();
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
    commissionCalculatorView->setEnabled(payment.parentPtId == 0);
    paymentWidget->setSecondButtonText(tr("Print precheck"));
    if (m_provider.isCheck(QString())) {
        checkPassed = false;
        paymentWidget->setSecondButtonVisible(false);
        paymentWidget->setButtonText(tr("Check"));
    }
}
