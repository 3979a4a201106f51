// The commission to put on top of a to-pay sum.
#pragma once

#include "abstractcommissioncalculator.h"
#include "common_global.h"

class COMMON_EXPORT UpperCommissionCalculator : public AbstractCommissionCalculator
{
public:
    double commission(double toPay) const;
    // What the customer hands over for the to-pay sum: to-pay plus commission.
    double amount(double toPay) const;
};
