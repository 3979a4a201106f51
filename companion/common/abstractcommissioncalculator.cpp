/*
 * Keeps the three parts of a commission rule and works out the commission on a sum from them; all
 * are zero until set.
 */
#include "abstractcommissioncalculator.h"

#include "utillity.h"

#include <QtGlobal>

AbstractCommissionCalculator::~AbstractCommissionCalculator() = default;

void AbstractCommissionCalculator::setCommission(double percent, double minimum, double fixed)
{
    commissionPercent = percent;
    commissionMinimum = minimum;
    commissionFixed = fixed;
}

void AbstractCommissionCalculator::setCommission(const Commission &commission)
{
    setCommission(commission.percent, commission.min, commission.fix);
}

double AbstractCommissionCalculator::commissionOn(double toPay) const
{
    if (toPay <= 0.0)
        return 0.0;
    const double byPercent = toPay * commissionPercent / 100.0;
    // With 2 percent, minimum 5 and fixed 1, a sum of 100 gives 5 + 1 = 6, and 1,000 gives 20 + 1
    // = 21.
    return Utillity::roundOur(qMax(byPercent, commissionMinimum) + commissionFixed, 2);
}
