// The to-pay sum contained in an amount handed over: the largest sum in cents whose commission,
// added on top, fits into the amount.
#pragma once

#include "abstractcommissioncalculator.h"
#include "common_global.h"

class COMMON_EXPORT LowerCommissionCalculator : public AbstractCommissionCalculator
{
public:
    double toPay(double amount) const;
    // The rest of the amount: amount minus to-pay.
    double commission(double amount) const;
};
