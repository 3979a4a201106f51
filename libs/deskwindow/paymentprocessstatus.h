// Display groups of the payment states, one grouping for the status panel, the payment details
// and the reports. Each list is built once and kept for the life of the process.
#pragma once

#include "deskwindow_global.h"

#include "paymentstatecode.h"

#include <QList>

class DESKWINDOW_EXPORT PaymentProcessStatus
{
public:
    enum StatusId {
        Passed = 0,
        InProcess = 1,
        InError = 2,
        Refunded = 3,
        Other = 4
    };

    static const QList<PaymentStateCode::CodeId> &getProcessCodes();
    static const QList<PaymentStateCode::CodeId> &getErrorCodes();
    static const QList<PaymentStateCode::CodeId> &getCompleteCodes();
    static const QList<PaymentStateCode::CodeId> &getRefundCodes();

    // The group of a state: Other for every state outside the four lists.
    static StatusId statusOf(PaymentStateCode::CodeId state);
};
