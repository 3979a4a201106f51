// The amount a payer hands over and the sum that reaches the provider, kept consistent on a payment
// form's calculator view through the provider's commission, always in whole cents: the amount is
// clamped into the scheme's range, the to-pay is the part of it that reaches the provider, and a
// to-pay typed by the operator sets the amount that carries it. GUI thread only.
#pragma once

#include "userflow_global.h"

#include "commission.h"
#include "lowercommissioncalculator.h"
#include "uppercommissioncalculator.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <limits>

class AbstractPaymentProcess;
class CommissionCalculatorView;

class USERFLOW_EXPORT CommissionCoupling : public QObject
{
    Q_OBJECT

public:
    // The scheme's amount range at the moment of asking: it may move within a run (a voucher chosen,
    // a contract or a bill found). A maximum of NoMaximum is none.
    using Range = std::function<void(double &minimum, double &maximum)>;
    static constexpr double NoMaximum = std::numeric_limits<double>::infinity();
    // The maximum in cents of a range that has none.
    static constexpr qint64 NoMaximumCents = std::numeric_limits<qint64>::max();

    explicit CommissionCoupling(Range range, QObject *parent = nullptr);
    // The range of the process's minAmount() and maxAmount(). A maxAmount() of 0 is no maximum: the
    // catalogue stores 0 for a provider whose entry names none, and the provider's texts read it so.
    explicit CommissionCoupling(const AbstractPaymentProcess *process);
    ~CommissionCoupling() override;

    void setCommission(double percent, double minimum, double fixed);
    void setCommission(const Commission &commission);

    // The sum that reaches the provider out of an amount.
    double toPay(double amount) const;
    // The commission on top of a to-pay sum, and the amount that carries the sum.
    double commissionOn(double toPay) const;
    double amountFor(double toPay) const;

    // A new calculator view for a form, its edits answered here; the form takes it.
    CommissionCalculatorView *newView();
    CommissionCalculatorView *view() const;

    // Both ranges from the scheme's; the value clamped into the amount range is set as the amount
    // and its to-pay as the to-pay, as asked.
    void update(double value, bool setAmount, bool setToPay);

    // The figures the view shows, in cents.
    qint64 amountCents() const;
    qint64 toPayCents() const;
    // Why the figures cannot be paid: an amount outside the range (a typed figure may stand there),
    // or a to-pay that is not the one that follows from the amount. Empty when they can. Sums are
    // written in the currency given.
    QString refusal(int currencyId) const;

    // The amount range at this moment, in cents; maximum NoMaximumCents when there is none.
    void range(qint64 &minimum, qint64 &maximum) const;
    // The range as a text, "from A to B" or "from A" without a maximum, in the currency given.
    QString rangeText(int currencyId) const;

private:
    void onAmountChanged(double amount);
    void onToPayChanged(double toPay);

    Range m_range;
    LowerCommissionCalculator m_lower;
    UpperCommissionCalculator m_upper;
    QPointer<CommissionCalculatorView> m_view;
};
