#include "lowercommissioncalculator.h"

#include "utillity.h"

#include <QtGlobal>

#include <cmath>

namespace {

const double cent = 0.01;
qint64 cents(double value)
{
    return qRound64(value * 100.0);
}
const int maxSteps = 1000;

} // namespace

double LowerCommissionCalculator::toPay(double amount) const
{
    const double handed = Utillity::roundOur(amount, 2);
    if (handed <= 0.0)
        return 0.0;
    // to-pay + max(to-pay * percent / 100, minimum) + fixed <= amount, solved for both branches.
    const double factor = 1.0 + percent() / 100.0;
    const double byPercent = factor > 0.0 ? (handed - fixed()) / factor : handed;
    const double byMinimum = handed - fixed() - minimum();
    double sum = std::floor(qMin(byPercent, byMinimum) * 100.0 + 1e-6) / 100.0;
    if (sum <= 0.0)
        return 0.0;
    // The commission is rounded to cents: step to the largest sum that still fits.
    // Compared in whole cents: near the largest amounts an absolute tolerance is below the spacing
    // of doubles, and the sum would drop a cent.
    const qint64 limit = cents(handed);
    for (int step = 0; step < maxSteps && sum > 0.0 && cents(sum) + cents(commissionOn(sum)) > limit; ++step)
        sum = Utillity::roundOur(sum - cent, 2);
    for (int step = 0; step < maxSteps && cents(sum + cent) + cents(commissionOn(sum + cent)) <= limit; ++step)
        sum = Utillity::roundOur(sum + cent, 2);
    return qMax(sum, 0.0);
}

double LowerCommissionCalculator::commission(double amount) const
{
    const double handed = Utillity::roundOur(amount, 2);
    return handed <= 0.0 ? 0.0 : Utillity::roundOur(handed - toPay(handed), 2);
}
