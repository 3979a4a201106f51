/*
 * Rounds the to-pay sum to two decimals before charging commission on it; amount gives 0 for sums
 * not above zero.
 */
#include "uppercommissioncalculator.h"

#include "utillity.h"

double UpperCommissionCalculator::commission(double toPay) const
{
    return commissionOn(Utillity::roundOur(toPay, 2));
}

double UpperCommissionCalculator::amount(double toPay) const
{
    const double sum = Utillity::roundOur(toPay, 2);
    return sum <= 0.0 ? 0.0 : Utillity::roundOur(sum + commission(sum), 2);
}
