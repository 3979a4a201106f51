// The main window's side of the payment status panel, the payment details and the balance strip:
// loading today's payments, asking for a payment's status, opening the details, and the figures of
// the balance strip and the window title.
#include "deskwindow.h"

#include "balancewidget.h"
#include "clickanimationwidget.h"
#include "paymentstatuseswidget.h"
#include "paymenttooltip.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"
#include "userinfo.h"
#include "utillity.h"

#include <QDateTime>

namespace {

// Looked up afresh at each call and possibly null, so each caller tests the result before using
// it.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

// The library's own version, the same in both editions.
const QString LibraryVersion = QStringLiteral("3.2.1");
const int MaxPanelPayments = 30;

} // namespace

// Loads the payments made between midnight and now in the listed states, and hands them to the
// panel. A state missing from this list does not reach the panel.
void DeskWindow::updatePaymentStatusesWidget()
{
    LOG_FN(Log::DefaultLogger);
    // Calling start() on a running timer would begin its interval again, and frequent refreshes
    // would keep pushing the next timeout away.
    if (!m_statusTimer.isActive())
        m_statusTimer.start();
    QList<PaymentStateCode::CodeId> states{
        PaymentStateCode::PsOk, PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking,
        PaymentStateCode::PsPaying, PaymentStateCode::PsStatus, PaymentStateCode::PsStatusChecking,
        PaymentStateCode::PsChecked, PaymentStateCode::PsCheckError, PaymentStateCode::PsPayError,
        PaymentStateCode::PsCanceled, PaymentStateCode::PsRefunded};
    // Read once for both ends of the range. Two readings around midnight could put the start on
    // the new day and the end on the old one.
    const QDateTime now = QDateTime::currentDateTime();
    QList<FindedPayment> payments;
    // Without a database the list stays empty and is still passed on, so the panel is told that
    // there is nothing to show.
    if (const auto db = store())
        payments = db->findPaymentByStatus(states, QDateTime(now.date(), QTime(0, 0)), now, false, -1, MaxPanelPayments);
    m_paymentStatusesWidget->updatePaymentStatusWidgets(payments);
}

void DeskWindow::onUpdatePaymentState(qlonglong paymentId, int userId)
{
    LOG_FN(Log::DefaultLogger);
    // Stopped so that the refresh below finds the timer idle and starts it again: the next timeout
    // then comes a full interval after this request.
    m_statusTimer.stop();
    updatePaymentStatusesWidget();
    if (const auto db = store()) {
        // The payment is read afresh, since its state may have changed while the details were
        // open. The lookup returns a value and not a pointer, so the id comparison tells whether
        // it was found. Only a payment in PsStatus is reset; any other is left alone.
        const FindedPayment payment = db->findPaymentById(paymentId, userId);
        // Under the payment's own operator: payment ids repeat across operators, and another
        // operator's payment in flight must not be sent again.
        if (payment.ptId == paymentId && payment.state == PaymentStateCode::PsStatus)
            db->resetPayments(QList<qlonglong>{paymentId}, payment.userId);
    }
    // The overlay is closed in every case, also when nothing was reset.
    hideBack();
}

void DeskWindow::onShowPaymentInfo(qlonglong paymentId, int userId)
{
    LOG_FN(Log::DefaultLogger);
    auto *tooltip = new PaymentTooltip(nullptr);
    const auto db = store();
    // Without a database the window still opens, on a default-constructed payment.
    tooltip->setPayment(db ? db->findPaymentById(paymentId, userId) : FindedPayment());
    connect(tooltip, &PaymentTooltip::closeTooltip, this, &DeskWindow::hideBack);
    connect(tooltip, &PaymentTooltip::retryPayment, this, &DeskWindow::onRetryPayment);
    connect(tooltip, &PaymentTooltip::duplicatePayment, this, &DeskWindow::onDuplicatePayment);
    connect(tooltip, &PaymentTooltip::makeCheckCopy, this, &DeskWindow::onMakeCheckCopy);
    connect(tooltip, &PaymentTooltip::updatePaymentState, this, &DeskWindow::onUpdatePaymentState);
    connect(tooltip, &PaymentTooltip::returnPayment, this, &DeskWindow::onReturnPayment);
    showBack(tooltip, Qt::AlignCenter);
    m_ownDialog = tooltip;
}

// Only closing and printing are connected here, none of the payment actions. The printed text
// enters onPrintReceipt(), so it gets the same choice of printer and the same failure reports as a
// payment's receipt.
void DeskWindow::onShowEncashmentInfo(qlonglong operationId)
{
    LOG_FN(Log::DefaultLogger);
    auto *tooltip = new PaymentTooltip(nullptr);
    tooltip->setEncashment(operationId);
    connect(tooltip, &PaymentTooltip::closeTooltip, this, &DeskWindow::hideBack);
    connect(tooltip, &PaymentTooltip::printText, this, &DeskWindow::onPrintReceipt);
    showBack(tooltip, Qt::AlignCenter);
    m_ownDialog = tooltip;
}

void DeskWindow::onShowCashRefillInfo(qlonglong operationId)
{
    LOG_FN(Log::DefaultLogger);
    auto *tooltip = new PaymentTooltip(nullptr);
    tooltip->setCashRefill(operationId);
    connect(tooltip, &PaymentTooltip::closeTooltip, this, &DeskWindow::hideBack);
    connect(tooltip, &PaymentTooltip::printText, this, &DeskWindow::onPrintReceipt);
    showBack(tooltip, Qt::AlignCenter);
    m_ownDialog = tooltip;
}

// Feeds three places from one reading, so that they agree: the balance strip, the window title and
// the button for receiving money.
void DeskWindow::updateBalanceWidget()
{
    LOG_FN(Log::DefaultLogger);
    qreal balance = 0;
    qreal overdraft = 0;
    double cash = 0;
    // Tells an empty cashbox from an unread one. The amount may be 0 in both cases, but the first
    // is shown as a figure and the second as "could not be read".
    bool cashRead = false;
    int currency = -1;
    if (const auto db = store()) {
        db->getBalance(balance, overdraft);
        cashRead = db->readAmountInCashBox(cash);
        currency = db->getActiveUserCurrencyId();
    }
    // The operator can spend the overdraft as well: a balance of 500 with an overdraft of 200 is
    // shown as 700.
    const double available = balance + overdraft;
    if (m_balanceWidget) {
        if (cashRead)
            m_balanceWidget->setBalance(currency, available, cash);
        else
            m_balanceWidget->setCashUnread(currency, available);
    }
    // With no user set, the title shows an empty name and the number 0.
    const QString caption = tr("\"Mirel\" client version %1 - Operator: %2 (%3)")
                                .arg(LibraryVersion, m_user ? m_user->userName : QString())
                                .arg(m_user ? m_user->userId : 0);
    const QString figures = QStringLiteral("  / %1: %2 / %3: %4 /")
                                .arg(tr("Available"), Utillity::currencyToString(currency, available, true),
                                     tr("In cashbox"),
                                     cashRead ? Utillity::currencyToString(currency, cash, true)
                                              : tr("could not be read"));
    setWindowTitle(caption + figures);
    // Needs the permission, a successful reading and an amount above zero, so an unread cashbox
    // disables the button just as an empty one does.
    m_receiveMoneyWrapper->setEnabled(m_grantAvailable && cashRead && cash > 0);
}
