/*
 * Sets up the receipt question and turns its two buttons into one signal: either click emits
 * copyCheck() with the ids stored by init(), and the last argument tells registration (true) from
 * a plain copy (false).
 */
#include "copycheckconfirm.h"

CopyCheckConfirm::CopyCheckConfirm() : DialogWidget(nullptr)
{
}

void CopyCheckConfirm::init(qlonglong payment, qint32 user)
{
    paymentId = payment;
    userId = user;
    setFixedWidth(800);
    setTitle(tr("Payment receipt"));
    setText(tr("Payment was not registered on cash register"));
    setIcon(QPixmap(QStringLiteral(":/forms/question.png")));
    setLeftButtonVisible(false);
    setRightButtonVisible(true);
    setCloseButtonVisible(true);
    setButtonText(tr("Print receipt"));
    setRightButtonText(tr("Register and print receipt"));
    // init() may run again for another payment; UniqueConnection keeps one click from emitting
    // copyCheck() twice.
    connect(this, &BaseWidget::buttonClicked, this, &CopyCheckConfirm::onConfirmClick, Qt::UniqueConnection);
    connect(this, &BaseWidget::rightButtonClicked, this, &CopyCheckConfirm::onRegisterClick, Qt::UniqueConnection);
}

void CopyCheckConfirm::onConfirmClick()
{
    emit copyCheck(paymentId, userId, false);
}

void CopyCheckConfirm::onRegisterClick()
{
    emit copyCheck(paymentId, userId, true);
}
