// The actions on a stored payment offered by its details: the provider's scheme repeats it, makes
// a new payment with its data or prints a copy of its receipt; the scheme "refund" refunds it or
// prints its refund documents. The scheme's answer decides what is possible.
#include "deskwindow.h"

#include "abstractpaymentprocess.h"
#include "copycheckconfirm.h"

#include "abstractdb.h"
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "instanceholder.h"
#include "log.h"
#include "payment.h"

namespace {

// The store is looked up by name at every call and may come back null, so callers here test the
// pointer first.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

// Qualified with DeskWindow because a free function has no tr() of its own; the text thus stays in
// the window's translation context.
QString unsupportedAdvice()
{
    return DeskWindow::tr("Choose another action in the payment's details, or start a new payment.");
}

} // namespace

bool DeskWindow::findPaymentData(qlonglong paymentId, qint32 userId, Payment &payment)
{
    LOG_FN(Log::DefaultLogger);
    const auto db = store();
    payment = db ? db->getPayment(paymentId, userId) : Payment();
    // A ptId of 0 means "not found"; the default record used when there is no store goes through
    // the same test.
    if (payment.ptId == 0) {
        showErrorWithAdvice(tr("Payment with id %1 not found").arg(paymentId),
                         tr("Open the payment again from today's payments or the payments report."));
        return false;
    }
    return true;
}

void DeskWindow::runPaymentAction(PaymentAction action, qlonglong paymentId, qint32 userId, bool needRegister)
{
    Payment payment;
    if (!findPaymentData(paymentId, userId, payment))
        return;
    // Only Repeat is barred for a payment already repaid. The test comes before
    // preparePaymentProcess, so this refusal leaves the running process untouched.
    if (action == PaymentAction::Repeat) {
        const auto db = store();
        if (db && db->isRepayed(payment.ptId, payment.userId)) {
            showErrorWithAdvice(tr("Operation not supported for this payment"), unsupportedAdvice());
            return;
        }
    }
    // On false the error window is already up. On true the old process is gone and
    // m_currentProcess is the scheme chosen for this provider.
    if (!preparePaymentProcess(payment.provider))
        return;
    // The local pointer keeps the scheme alive even if it finishes inside the call below and
    // onProcessFinished resets m_currentProcess.
    const auto process = m_currentProcess.dynamicCast<AbstractPaymentProcess>();
    bool accepted = false;
    if (process) {
        switch (action) {
        case PaymentAction::Repeat: accepted = process->repeatPayment(payment); break;
        case PaymentAction::Duplicate: accepted = process->duplicatePayment(payment); break;
        case PaymentAction::Copy: accepted = process->copyRecipe(payment, needRegister); break;
        }
    }
    if (!accepted) {
        // A scheme that is no payment process cannot carry the action: it is refused the same way.
        dropCurrentProcess();
        showErrorWithAdvice(tr("Operation not supported for this payment"), unsupportedAdvice());
        return;
    }
    // Repeat and Duplicate leave the overlay alone, since the scheme may already have shown its
    // own widget there.
    if (action == PaymentAction::Copy)
        hideBack();
}

void DeskWindow::onRetryPayment(qlonglong paymentId, int userId)
{
    LOG_FN(Log::DefaultLogger);
    // needRegister is read for Copy only, so the false has no effect here or in
    // onDuplicatePayment.
    runPaymentAction(PaymentAction::Repeat, paymentId, userId, false);
}

void DeskWindow::onDuplicatePayment(qlonglong paymentId, int userId)
{
    LOG_FN(Log::DefaultLogger);
    runPaymentAction(PaymentAction::Duplicate, paymentId, userId, false);
}

void DeskWindow::onCopyRecipe(qlonglong paymentId, int userId, bool needRegister)
{
    LOG_FN(Log::DefaultLogger);
    runPaymentAction(PaymentAction::Copy, paymentId, userId, needRegister);
}

void DeskWindow::onMakeCheckCopy(qlonglong paymentId, int userId)
{
    LOG_FN(Log::DefaultLogger);
    int sessionNumber = 0;
    int documentNumber = 0;
    if (const auto db = store())
        db->getFiscalPayment(paymentId, userId, sessionNumber, documentNumber);
    // The number stays 0 without a store. With 57, say, the copy is made at once; with 0 the
    // default printer decides: a fiscal one brings up the question, whose copyCheck signal
    // supplies needRegister, while any other leads to the plain copy below.
    if (documentNumber != 0) {
        onCopyRecipe(paymentId, userId, false);
        return;
    }
    const auto device = DeviceHub::DevicesManager::instance()->defaultPrinter();
    if (device.dynamicCast<DeviceHub::FiscalPrinterDevice>()) {
        auto *question = new CopyCheckConfirm;
        question->init(paymentId, userId);
        connect(question, &BaseWidget::closeButtonClicked, this, &DeskWindow::hideBack);
        connect(question, &CopyCheckConfirm::copyCheck, this, &DeskWindow::onCopyRecipe);
        showBack(question, Qt::AlignCenter);
        // The dialog has no parent; m_ownDialog marks it as the window's to delete once the
        // overlay drops it.
        m_ownDialog = question;
        return;
    }
    onCopyRecipe(paymentId, userId, false);
}

void DeskWindow::onReturnPayment(qlonglong paymentId, int userId)
{
    LOG_FN(Log::DefaultLogger);
    // Refused like the other actions: a payment that is not stored cannot be refunded.
    Payment payment;
    if (!findPaymentData(paymentId, userId, payment))
        return;
    if (!removeProcess(m_currentProcess))
        return;
    // Must precede createProcess: if the current process is already "refund", the registry returns
    // the same object, and a later drop would cut the new run's connections.
    dropCurrentProcess();
    m_currentProcess = createProcess(QStringLiteral("refund"));
    if (!m_currentProcess)
        return;
    const auto process = m_currentProcess.dynamicCast<AbstractPaymentProcess>();
    if (!process)
        return;
    const auto db = store();
    // The scheme is fixed rather than chosen by provider, so createPaymentProcess is bypassed and
    // its currency and printReceipt setup is repeated here.
    process->setUserCurrencyId(db ? db->getActiveUserCurrencyId() : -1);
    connect(process.data(), &AbstractPaymentProcess::printReceipt, this, &DeskWindow::onPrintReceipt,
            Qt::UniqueConnection);
    // In this scheme repeatPayment carries out the refund; a payment already refunded only gets
    // its documents printed again.
    if (payment.state == PaymentStateCode::PsRefunded)
        process->copyRecipe(payment, false);
    else
        process->repeatPayment(payment);
}
