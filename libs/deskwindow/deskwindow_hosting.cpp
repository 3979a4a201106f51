// Scheme hosting, receipts, payment actions, the status panel and the balance of the main window.
// Until they are built the window shows the catalogue and the report page and starts nothing.
#include "deskwindow.h"

#include "reportwidget.h"
#include "ui_deskwindow.h"
#include "userflow.h"

void DeskWindow::onProcessFinished(bool isSuccess)
{
    Q_UNUSED(isSuccess)
}

void DeskWindow::onCreateSubProcess(QString processName)
{
    Q_UNUSED(processName)
}

void DeskWindow::onShowProcessWidget()
{
}

void DeskWindow::onPrintReceipt(PrintablePaymentReceipt receipt)
{
    Q_UNUSED(receipt)
}

void DeskWindow::onProviderSelected(QString providerName)
{
    Q_UNUSED(providerName)
}

void DeskWindow::onRetryPayment(qlonglong paymentId, int userId)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
}

void DeskWindow::onDuplicatePayment(qlonglong paymentId, int userId)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
}

void DeskWindow::onMakeCheckCopy(qlonglong paymentId, int userId)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
}

void DeskWindow::onCopyRecipe(qlonglong paymentId, int userId, bool needRegister)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
    Q_UNUSED(needRegister)
}

void DeskWindow::onUpdatePaymentState(qlonglong paymentId, int userId)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
}

void DeskWindow::onReturnPayment(qlonglong paymentId, int userId)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
}

void DeskWindow::showIdentification()
{
}

void DeskWindow::showCreateTransfer()
{
}

void DeskWindow::showBankTransfer()
{
}

void DeskWindow::showGrantTransfer()
{
}

void DeskWindow::showCardTransfer()
{
}

void DeskWindow::showSettings()
{
}

void DeskWindow::showCashBoxOperations()
{
}

void DeskWindow::updateBalanceWidget()
{
}

void DeskWindow::updatePaymentStatusesWidget()
{
}

void DeskWindow::showPaymentReport()
{
    m_reportWidget->prepareToShow(ReportWidget::PaymentReport);
    ui->pages->setCurrentIndex(1);
}

void DeskWindow::showCashReport()
{
    hideBack();
    m_reportWidget->prepareToShow(ReportWidget::CashReport);
    ui->pages->setCurrentIndex(1);
}

void DeskWindow::showProviders()
{
    ui->pages->setCurrentIndex(0);
}

void DeskWindow::onShowPaymentInfo(qlonglong paymentId, int userId)
{
    Q_UNUSED(paymentId)
    Q_UNUSED(userId)
}

void DeskWindow::onShowEncashmentInfo(qlonglong operationId)
{
    Q_UNUSED(operationId)
}

void DeskWindow::onShowCashRefillInfo(qlonglong operationId)
{
    Q_UNUSED(operationId)
}

QSharedPointer<UserFlow> DeskWindow::createProcess(const QString &name) const
{
    Q_UNUSED(name)
    return QSharedPointer<UserFlow>();
}

QSharedPointer<UserFlow> DeskWindow::createPaymentProcess(const Provider &provider) const
{
    Q_UNUSED(provider)
    return QSharedPointer<UserFlow>();
}

bool DeskWindow::preparePaymentProcess(Provider provider)
{
    Q_UNUSED(provider)
    return false;
}

bool DeskWindow::removeProcess(QSharedPointer<UserFlow> process) const
{
    return !process || process->stop();
}
