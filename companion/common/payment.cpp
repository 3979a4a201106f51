/*
 * Resets a payment by assigning a default-constructed one, and writes its main values into one
 * line of text.
 */
#include "payment.h"

void Payment::clear()
{
    *this = Payment();
}

QString Payment::getFields() const
{
    // Amounts get two decimals, so 10.5 appears as 10.50.
    return QString("payment ptId=%1 serverPtId=%2 parent=%3/%4 user=%5 provider='%6' state=%7 sum=%8 "
                   "commission=%9 onlyCheck=%10")
        .arg(ptId)
        .arg(serverPtId)
        .arg(parentPtId)
        .arg(parentUserId)
        .arg(userId)
        .arg(provider.providerId, PaymentStateCode::getCodeName(state))
        .arg(sum, 0, 'f', 2)
        .arg(commission, 0, 'f', 2)
        .arg(QString(onlyCheck ? "true" : "false"));
}
