/*
 * Turns an amount into its to-pay and back through two calculators holding the same commission,
 * and writes the results to a calculator view. An edit in the view reaches onAmountChanged() or
 * onToPayChanged(); both go on to update(), which asks for the range anew, sets both view ranges
 * and writes only the figure that was not edited. The edited figure therefore stays as typed, even
 * out of range, and refusal() must be asked before the figures are used.
 */
#include "commissioncoupling.h"

#include "abstractpaymentprocess.h"
#include "commissioncalculatorview.h"
#include "documenttemplate.h"
#include "utillity.h"

#include <cmath>

namespace {

const auto cents = &DocumentTemplate::cents;
const auto fromCents = &DocumentTemplate::fromCents;

QString money(int currencyId, qint64 value)
{
    return Utillity::currencyToString(currencyId, fromCents(value), false);
}

} // namespace

CommissionCoupling::CommissionCoupling(Range range, QObject *parent) : QObject(parent), m_range(std::move(range))
{
}

// The lambda keeps the bare process pointer and reads it at every range() call, so the process
// must live as long as ranges are asked for.
CommissionCoupling::CommissionCoupling(const AbstractPaymentProcess *process)
    : CommissionCoupling([process](double &minimum, double &maximum) {
          minimum = process->minAmount();
          const double highest = process->maxAmount();
          maximum = highest > 0 ? highest : NoMaximum;
      })
{
}

CommissionCoupling::~CommissionCoupling() = default;

void CommissionCoupling::setCommission(double percent, double minimum, double fixed)
{
    // Both take the same terms: toPay() uses m_lower, while amountFor() and commissionOn() use
    // m_upper.
    m_lower.setCommission(percent, minimum, fixed);
    m_upper.setCommission(percent, minimum, fixed);
}

void CommissionCoupling::setCommission(const Commission &commission)
{
    setCommission(commission.percent, commission.min, commission.fix);
}

double CommissionCoupling::toPay(double amount) const
{
    return fromCents(cents(m_lower.toPay(fromCents(cents(amount)))));
}

double CommissionCoupling::commissionOn(double toPay) const
{
    return fromCents(cents(m_upper.commission(fromCents(cents(toPay)))));
}

double CommissionCoupling::amountFor(double toPay) const
{
    const double sum = fromCents(cents(toPay));
    // Adding whole cents keeps the result exact: for 100.00 with a commission of 2.504, 10000 +
    // 250 gives 102.50.
    return fromCents(cents(sum) + cents(m_upper.commission(sum)));
}

CommissionCalculatorView *CommissionCoupling::newView()
{
    auto *view = new CommissionCalculatorView;
    m_view = view;
    connect(view, &CommissionCalculatorView::amountChanged, this, &CommissionCoupling::onAmountChanged);
    connect(view, &CommissionCalculatorView::toPayChanged, this, &CommissionCoupling::onToPayChanged);
    return view;
}

CommissionCalculatorView *CommissionCoupling::view() const
{
    return m_view.data();
}

void CommissionCoupling::range(qint64 &minimum, qint64 &maximum) const
{
    double low = 0;
    double high = 0;
    if (m_range)
        m_range(low, high);
    minimum = cents(low);
    // Infinity has to be caught here, since cents() would turn it into a maximum of 0. Without a
    // range function both limits are 0.
    maximum = std::isfinite(high) ? cents(high) : NoMaximumCents;
}

QString CommissionCoupling::rangeText(int currencyId) const
{
    qint64 low = 0;
    qint64 high = 0;
    range(low, high);
    if (high == NoMaximumCents)
        return tr("from %1").arg(money(currencyId, low));
    return tr("from %1 to %2").arg(money(currencyId, low), money(currencyId, high));
}

// Where the maximum lies below the minimum, the minimum wins: 500 to 300 cents yields 500, which
// refusal() still rejects.
void CommissionCoupling::update(double value, bool setAmount, bool setToPay)
{
    if (!m_view)
        return;
    qint64 low = 0;
    qint64 high = 0;
    range(low, high);
    const bool bounded = high != NoMaximumCents;
    m_view->setAmountRange(fromCents(low), bounded ? fromCents(high) : CommissionCalculatorView::NoMaximum);
    m_view->setToPayRange(toPay(fromCents(low)), bounded ? toPay(fromCents(high)) : CommissionCalculatorView::NoMaximum);
    // A figure that is no number counts as the minimum; cents() reads it as 0.
    const qint64 amount = std::isfinite(value) ? qBound(low, cents(value), qMax(low, high)) : low;
    if (setAmount)
        m_view->setAmount(fromCents(amount));
    if (setToPay)
        m_view->setToPay(toPay(fromCents(amount)));
}

void CommissionCoupling::onAmountChanged(double amount)
{
    update(amount, false, true);
}

void CommissionCoupling::onToPayChanged(double toPay)
{
    // Clamping happens on the amount, so a to-pay beyond the range stays in the view beside an
    // amount it does not match.
    update(amountFor(toPay), true, false);
}

qint64 CommissionCoupling::amountCents() const
{
    return m_view ? cents(m_view->amount()) : 0;
}

qint64 CommissionCoupling::toPayCents() const
{
    return m_view ? cents(m_view->toPay()) : 0;
}

QString CommissionCoupling::refusal(int currencyId) const
{
    qint64 low = 0;
    qint64 high = 0;
    range(low, high);
    const qint64 amount = amountCents();
    const qint64 sum = toPayCents();
    // Without a maximum the second test cannot hold, as high is then the largest qint64.
    if (amount < low || amount > high) {
        if (high == NoMaximumCents)
            return tr("The amount must be at least %1.").arg(money(currencyId, low));
        return tr("The amount must be from %1 to %2.").arg(money(currencyId, low), money(currencyId, high));
    }
    // Without a view both figures are 0, so this test refuses whatever the range lets through.
    if (sum <= 0 || sum != cents(toPay(fromCents(amount))))
        return tr("The credited amount does not match the amount: correct the amount or the credited amount.");
    return QString();
}
