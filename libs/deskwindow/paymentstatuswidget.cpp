/*
 * Shows one payment as a tile with name, sum and an information line, plus a coloured strip for
 * its status group. setPayment() fills in everything, while updatePayment() takes a new copy but
 * redraws only the status. Both end in setStatus(), which derives the group from the state and has
 * updateIndicator() choose the strip's colour for paintEvent().
 */
#include "paymentstatuswidget.h"
#include "ui_paymentstatuswidget.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "utillity.h"

#include <QPainter>

PaymentStatusWidget::PaymentStatusWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui_PaymentStatusWidget), m_backgroundColor(239, 241, 242)
{
    ui->setupUi(this);
    // The line under the name ends in the payment's account, which tells today's payments apart:
    // a narrow panel shortens the date before it.
    ui->labelInfo->setElideMode(Qt::ElideLeft);
    // Strip and background match until a status is set, so an empty tile shows no strip.
    m_indicatorColor = m_backgroundColor;
}

PaymentStatusWidget::~PaymentStatusWidget()
{
    delete ui;
}

QColor PaymentStatusWidget::groupColor(PaymentProcessStatus::StatusId status)
{
    switch (status) {
    case PaymentProcessStatus::Passed: return QColor(107, 197, 122);
    case PaymentProcessStatus::InProcess: return QColor(255, 176, 52);
    case PaymentProcessStatus::InError: return QColor(235, 53, 88);
    case PaymentProcessStatus::Refunded: return QColor(56, 129, 218);
    case PaymentProcessStatus::Other: break;
    }
    // An invalid colour stands for "no strip"; updateIndicator() tests for it.
    return QColor();
}

void PaymentStatusWidget::setPayment(FindedPayment &stored)
{
    payment = stored;
    QString title = payment.providerTitle;
    if (title.isEmpty()) {
        // The provider id is the last resort: it stays as the title when there is no database or
        // the provider is not found there.
        title = payment.providerId;
        const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
        if (store) {
            const Provider provider = store->getProvider(payment.providerId, -1);
            if (!provider.providerId.isEmpty())
                title = provider.getCaption();
        }
    }
    // The sum shows whole; in a narrow panel the name ends in "…" and the line under it begins with
    // one, each whole in its tooltip.
    ui->labelName->setFullText(title);
    // The sum includes the commission: 100 to pay with 2.5 commission shows as 102.50.
    ui->labelSum->setText(QString::number(payment.toPay + payment.commission, 'f', 2));
    ui->labelInfo->setFullText(QStringLiteral("%1  \u0387  %2")
                                   .arg(Utillity::dateTimeToString(payment.postDate), payment.getMainField()));
    setStatus(payment.state);
}

void PaymentStatusWidget::updatePayment(FindedPayment &stored)
{
    // Name, sum and information line keep the text setPayment() gave them.
    payment = stored;
    setStatus(payment.state);
}

void PaymentStatusWidget::setStatus(const PaymentStateCode::CodeId &state)
{
    payment.state = state;
    m_status = PaymentProcessStatus::statusOf(state);
    updateIndicator();
}

void PaymentStatusWidget::updateIndicator()
{
    const QColor color = groupColor(m_status);
    m_indicatorColor = color.isValid() ? color : m_backgroundColor;
    update();
}

void PaymentStatusWidget::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    // The strip may be using the background colour, so it has to be worked out again.
    updateIndicator();
}

void PaymentStatusWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    painter.fillRect(QRect(0, 0, 3, height()), m_indicatorColor);
    // Ended before the base class handler runs, so that no painter is still active on the widget.
    painter.end();
    QWidget::paintEvent(event);
}

void PaymentStatusWidget::mouseReleaseEvent(QMouseEvent *event)
{
    emit showPaymentInfo(payment.ptId, payment.userId);
    QWidget::mouseReleaseEvent(event);
}
