/*
 * Assembles the form on top of BaseWidget: a header, then one column with a slot for the fields,
 * the commission label and a holder for the calculator. Fields and calculator may arrive in either
 * order; orderKeys() runs after each arrival and joins their focus chains once both are there.
 */
#include "paymentwidget.h"

#include "commissioncalculatorview.h"
#include "paymentfieldlistview.h"
#include "paymentheader.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PaymentWidget::PaymentWidget(QWidget *parent)
    : BaseWidget(parent)
{
    header = new PaymentHeader;
    setHeaderWidget(header);
    connect(header, &PaymentHeader::helpClicked, this, &BaseWidget::requestHelp);

    // The qualified call is needed: the override returns fieldSlot, which has no value yet and is
    // itself placed inside the base's slot.
    QVBoxLayout *areaLayout = BaseWidget::contentSlot();
    fieldSlot = new QVBoxLayout;
    fieldSlot->setContentsMargins(0, 0, 0, 0);
    areaLayout->addLayout(fieldSlot);

    commissionLabel = new QLabel(contentArea());
    commissionLabel->setObjectName("labelCommission");
    commissionLabel->setWordWrap(true);
    commissionLabel->hide();
    areaLayout->addWidget(commissionLabel);

    // The holder is what the wait state disables; the calculator keeps the state its owner gave it.
    calculatorHolder = new QWidget(contentArea());
    auto *holderLayout = new QVBoxLayout(calculatorHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(calculatorHolder);
}

PaymentWidget::~PaymentWidget() = default;

QVBoxLayout *PaymentWidget::contentSlot() const
{
    return fieldSlot;
}

void PaymentWidget::setPaymentFieldListView(PaymentFieldListView *view)
{
    setContentWidget(view, false);
    orderKeys();
}

// The keys go from the fields to the amount, as the form reads, whichever of the two was given
// first: the focus order otherwise follows the order the widgets joined the form.
void PaymentWidget::orderKeys()
{
    QWidget *fields = contentWidget();
    if (!fields || !calculator)
        return;
    const QList<QWidget *> before = focusOrder(fields);
    if (before.isEmpty())
        return;
    // Each widget becomes the anchor for the next one: with fields f1, f2 and calculator widgets
    // c1, c2 the calls are (f2, c1) and (c1, c2).
    QWidget *previous = before.last();
    for (QWidget *widget : focusOrder(calculator)) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

PaymentFieldListView *PaymentWidget::paymentFieldListView() const
{
    return qobject_cast<PaymentFieldListView *>(contentWidget());
}

void PaymentWidget::setCommissionCalculatorView(CommissionCalculatorView *view)
{
    // Without this return, setting the same view again would schedule the view in use for
    // deletion.
    if (view == calculator)
        return;
    if (calculator) {
        // deleteLater() takes effect only when control is back in the event loop; hiding takes the
        // old view off the form at once.
        calculator->hide();
        calculator->deleteLater();
    }
    calculator = view;
    if (view) {
        calculatorHolder->layout()->addWidget(view);
        view->show();
        orderKeys();
    }
}

CommissionCalculatorView *PaymentWidget::commissionCalculatorView() const
{
    return calculator;
}

void PaymentWidget::setCommissionText(const QString &text)
{
    commissionLabel->setText(text);
    commissionLabel->setVisible(!text.isEmpty());
}

void PaymentWidget::setProviderName(const QString &name, bool wrap)
{
    header->setName(name, wrap);
}

void PaymentWidget::setProviderIcon(const QPixmap &icon)
{
    header->setIcon(icon);
}

void PaymentWidget::setInputEnabled(bool enable)
{
    BaseWidget::setInputEnabled(enable);
    header->setInputEnabled(enable);
    if (calculatorHolder)
        calculatorHolder->setEnabled(enable);
}

void PaymentWidget::setHelpId(int id)
{
    storeHelpId(id);
    // The stored id decides: 0 and above show the button, a negative id hides it.
    header->setHelpVisible(helpId() >= 0);
}
