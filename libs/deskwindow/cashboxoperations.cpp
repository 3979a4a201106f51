#include "cashboxoperations.h"

CashBoxOperations::CashBoxOperations(QWidget *parent) : DialogWidget(parent)
{
    connect(this, &BaseWidget::closeButtonClicked, this, &CashBoxOperations::hideForm);
}

CashBoxOperations::~CashBoxOperations() = default;

QString CashBoxOperations::getReportText(bool isEncashment, double amount, QString person)
{
    Q_UNUSED(isEncashment)
    Q_UNUSED(amount)
    Q_UNUSED(person)
    return QString();
}

QString CashBoxOperations::getToolTip(bool withBalance, bool byOperator, int encashmentId)
{
    Q_UNUSED(withBalance)
    Q_UNUSED(byOperator)
    Q_UNUSED(encashmentId)
    return QString();
}
