// What one row of the cash-box ledger counts as: the kind it is listed and totalled under, whether
// it brings money into the box or takes it out, and what it does to its payment's fee. The store's
// ledger list, statistics and encashment figures and the cash-box window all read it here, so that
// the totals' income minus expense is what the rows added to the box.
#pragma once

#include "common_global.h"
#include "statisticitemtype.h"

namespace LedgerRow {

// The payment behind a row, as its provider's schemes make it; None for a row of no payment.
enum class Payment { None, Ordinary, TransferSend, TransferPayout };

struct Row
{
    bool toBox = true;
    bool cashIn = false;     // a cash-in's row
    bool encashment = false; // an encashment's row
    Payment payment = Payment::None;
    bool repeat = false;     // the payment repeats another: its money came in with that one
};

struct Meaning
{
    StatisticItemType kind = sitPaymentAccepted;
    // 1: the row adds one operation and its amount to its kind; -1: it takes them off again (the
    // cash of a pay-out that came back into the box is a pay-out that did not happen).
    int sign = 1;
    bool income = true;       // money into the box
    bool collectsFee = false; // takes a payment's money in, and with it the payment's fee
    bool givesBack = false;   // hands a payment's money back, its fee with it
    bool inPeriod = true;     // false for an encashment: it closes a period, it is not part of one
};

COMMON_EXPORT Meaning meaning(const Row &row);

// Whether a kind's totals bring money into the box (income) or take it out (expense).
COMMON_EXPORT bool isIncome(StatisticItemType kind);

} // namespace LedgerRow
