#include "ledgerrow.h"

namespace LedgerRow {

Meaning meaning(const Row &row)
{
    Meaning meaning;
    meaning.income = row.toBox;
    if (row.encashment) {
        meaning.kind = sitEncashment;
        meaning.inPeriod = false;
        return meaning;
    }
    if (row.cashIn) {
        meaning.kind = sitMoneyAdded;
        return meaning;
    }
    if (row.payment == Payment::TransferPayout) {
        meaning.kind = sitTransferPaid;
        meaning.sign = row.toBox ? -1 : 1;
        return meaning;
    }
    if (!row.toBox) {
        // A refund or a deletion: money given back, whatever the payment was for; a transfer
        // given back is not one more transfer sent.
        meaning.kind = sitPaymentRefunded;
        meaning.givesBack = true;
        return meaning;
    }
    meaning.kind = row.payment == Payment::TransferSend ? sitTransferSent : sitPaymentAccepted;
    meaning.collectsFee = row.payment != Payment::None && !row.repeat;
    return meaning;
}

bool isIncome(StatisticItemType kind)
{
    switch (kind) {
    case sitPaymentAccepted:
    case sitTransferSent:
    case sitMoneyAdded:
        return true;
    case sitPaymentRefunded:
    case sitTransferPaid:
    case sitEncashment:
        return false;
    }
    return false;
}

} // namespace LedgerRow
