// The commission rule of a provider: the larger of percent of the to-pay sum and the minimum, plus
// the fixed part, in whole cents. The two calculators answer it in both directions.
#pragma once

#include "common_global.h"
#include "commission.h"

class COMMON_EXPORT AbstractCommissionCalculator
{
public:
    virtual ~AbstractCommissionCalculator();

    void setCommission(double percent, double minimum, double fixed);
    void setCommission(const Commission &commission);

    double percent() const { return commissionPercent; }
    double minimum() const { return commissionMinimum; }
    double fixed() const { return commissionFixed; }

protected:
    // The commission on top of a to-pay sum; 0 for a sum that is not above 0.
    double commissionOn(double toPay) const;

private:
    double commissionPercent = 0.0;
    double commissionMinimum = 0.0;
    double commissionFixed = 0.0;
};
