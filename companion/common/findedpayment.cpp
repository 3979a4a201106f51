/*
 * Picks a payment's key value and renders its main figures as one line of text.
 */
#include "findedpayment.h"

QString FindedPayment::getMainField() const
{
    // Empty values are skipped: the values "" and "555" give "555".
    for (const FieldShortInfo &field : fields) {
        if (!field.value.isEmpty())
            return field.value;
    }
    return QString();
}

QString FindedPayment::getFields() const
{
    // Amounts get two decimals, so 12.5 prints as 12.50.
    return QString("payment ptId=%1 serverPtId=%2 user=%3 provider='%4' state=%5 result=%6 toPay=%7 "
                   "commission=%8 postDate=%9")
        .arg(ptId)
        .arg(serverPtId)
        .arg(userId)
        .arg(providerId, PaymentStateCode::getCodeName(state), PaymentResultCode::getCodeName(result))
        .arg(toPay, 0, 'f', 2)
        .arg(commission, 0, 'f', 2)
        .arg(postDate.toString("yyyy-MM-dd hh:mm:ss"));
}
