/*
 * Sorts payment states into display groups by looking them up in four fixed lists. statusOf() asks
 * the lists in turn and returns the group of the first one that holds the state; the lists share
 * no entry, so their order does not affect the result.
 */
#include "paymentprocessstatus.h"

const QList<PaymentStateCode::CodeId> &PaymentProcessStatus::getProcessCodes()
{
    // Static because a reference is returned: a plain local would be gone by the time the caller
    // reads it.
    static const QList<PaymentStateCode::CodeId> codes{
        PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking, PaymentStateCode::PsPaying,
        PaymentStateCode::PsStatus, PaymentStateCode::PsStatusChecking, PaymentStateCode::PsChecked};
    return codes;
}

const QList<PaymentStateCode::CodeId> &PaymentProcessStatus::getErrorCodes()
{
    // A cancelled payment counts as an error here, so statusOf(PsCanceled) gives InError.
    static const QList<PaymentStateCode::CodeId> codes{
        PaymentStateCode::PsCheckError, PaymentStateCode::PsPayError, PaymentStateCode::PsCanceled};
    return codes;
}

const QList<PaymentStateCode::CodeId> &PaymentProcessStatus::getCompleteCodes()
{
    static const QList<PaymentStateCode::CodeId> codes{PaymentStateCode::PsOk};
    return codes;
}

const QList<PaymentStateCode::CodeId> &PaymentProcessStatus::getRefundCodes()
{
    static const QList<PaymentStateCode::CodeId> codes{PaymentStateCode::PsRefunded};
    return codes;
}

PaymentProcessStatus::StatusId PaymentProcessStatus::statusOf(PaymentStateCode::CodeId state)
{
    if (getProcessCodes().contains(state))
        return InProcess;
    if (getErrorCodes().contains(state))
        return InError;
    if (getCompleteCodes().contains(state))
        return Passed;
    if (getRefundCodes().contains(state))
        return Refunded;
    return Other;
}
