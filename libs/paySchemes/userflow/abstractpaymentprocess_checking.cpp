// The online check of a payment: the handler sends the check and writes the answer into the
// store; the process only polls the payment's state there, once a second.
#include "abstractpaymentprocess.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"

#include <QTimer>

namespace {

const int CheckInterval = 1000;
const int CheckPolls = 120;

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

} // namespace

void AbstractPaymentProcess::processChecking()
{
    LOG_FN(Log::DefaultLogger);
    payment.provider = m_provider;
    payment.ptId = 0;
    payment.state = PaymentStateCode::PsPrepared;
    payment.userId = userId();
    payment.onlyCheck = true;
    const QSharedPointer<AbstractDb> db = store();
    payment.ptId = db ? db->addPayment(payment) : -1;
    if (payment.ptId <= 0)
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Payment for online checking of provider %1 is not stored")
                                          .arg(m_provider.providerId));
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Start online checking for provider %1 with id = %2")
                                     .arg(m_provider.providerId)
                                     .arg(payment.ptId));
    startTimer(CheckPolls);
}

void AbstractPaymentProcess::startTimer(int ticks)
{
    // One check at a time: a second start replaces the running timer instead of leaking it.
    stopTimer();
    checkTimer = new QTimer();
    checkTimer->setInterval(CheckInterval);
    connect(checkTimer, &QTimer::timeout, this, &AbstractPaymentProcess::onCheckingCheck);
    checkTicks = ticks;
    checkTimer->start();
}

void AbstractPaymentProcess::stopTimer()
{
    if (!checkTimer)
        return;
    checkTimer->stop();
    checkTimer->disconnect(this);
    // The poll runs inside the timer's own timeout signal: release it from the event loop.
    checkTimer->deleteLater();
    checkTimer = nullptr;
}

bool AbstractPaymentProcess::isChecking() const
{
    return checkTimer != nullptr;
}

void AbstractPaymentProcess::onCheckingCheck()
{
    const qlonglong id = payment.ptId;
    if (id <= 0) {
        stopTimer();
        return;
    }
    const QSharedPointer<AbstractDb> db = store();
    const PaymentStateCode::CodeId state = db ? db->getPaymentState(id, -1) : PaymentStateCode::PsNone;
    if (state != PaymentStateCode::PsChecked && state != PaymentStateCode::PsCheckError
        && state != PaymentStateCode::PsCanceled) {
        if (--checkTicks > 0)
            return;
        stopTimer();
        stopChecking();
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) timeout").arg(id));
        onCheckingTimeout();
        return;
    }
    payment.state = state;
    stopTimer();
    if (state == PaymentStateCode::PsChecked) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) complete").arg(id));
        onCheckingComplete();
        return;
    }
    const QString text = db->paymentErrorMessage(id, -1);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) error %2").arg(id).arg(text));
    onCheckingError(text);
}

bool AbstractPaymentProcess::isStoredCheck() const
{
    return payment.ptId > 0 && payment.userId > 0 && payment.onlyCheck;
}

bool AbstractPaymentProcess::sendCheckedPayment()
{
    if (!isStoredCheck())
        return false;
    const QSharedPointer<AbstractDb> db = store();
    if (db && db->resetOnlyCheck(payment.ptId, payment.userId))
        return true;
    // A repetition books no cash of its own, so the store answers false although it has cleared
    // the flag: the stored row tells whether the payment is now one to pay.
    if (db && payment.parentPtId != 0) {
        const FindedPayment stored = db->findPaymentById(payment.ptId, payment.userId);
        if (stored.ptId == payment.ptId && !stored.onlyCheck)
            return true;
    }
    LOG_ERROR(Log::DefaultLogger, QStringLiteral("Checked payment (id = %1) is not turned into a payment to pay")
                                      .arg(payment.ptId));
    return false;
}
