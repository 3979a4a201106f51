/*
 * Keeps cash-box totals in nested maps, by operator and then by kind of operation. add merges rows
 * into these maps; getSummaryItems folds all operators into one, and both totals are computed from
 * that summary. Whether a kind counts as income is decided by LedgerRow alone.
 */
#include "statistic.h"

#include "ledgerrow.h"

#include <QCoreApplication>

void Statistic::add(const StatisticItem &item, int userId)
{
    // operator[] creates the operator's map when it is missing; the readers below use value(),
    // which does not, so asking about an unknown operator adds nothing.
    QMap<StatisticItemType, StatisticItem> &items = (*this)[userId];
    auto it = items.find(item.type);
    if (it == items.end()) {
        items.insert(item.type, item);
        return;
    }
    it->count += item.count;
    it->amount += item.amount;
}

QList<int> Statistic::users() const
{
    return keys();
}

int Statistic::count(int userId) const
{
    return value(userId).size();
}

StatisticItem Statistic::at(int index, int userId) const
{
    const QList<StatisticItem> items = value(userId).values();
    return index >= 0 && index < items.size() ? items.at(index) : StatisticItem();
}

QList<StatisticItem> Statistic::getSummaryItems() const
{
    // User 0 is only a slot in this temporary object and cannot mix with an operator's entries.
    Statistic summary;
    for (auto user = constBegin(); user != constEnd(); ++user) {
        for (const StatisticItem &item : user.value())
            summary.add(item, 0);
    }
    return summary.value(0).values();
}

int Statistic::totalCount(bool income) const
{
    int total = 0;
    for (const StatisticItem &item : getSummaryItems()) {
        // The test is true for kinds that reduce the cash, so "not equal" selects income when
        // income is true and payouts when it is false.
        if (operationIsReducesAmountInCashbox(item.type) != income)
            total += item.count;
    }
    return total;
}

double Statistic::totalSumm(bool income) const
{
    double total = 0.0;
    for (const StatisticItem &item : getSummaryItems()) {
        if (operationIsReducesAmountInCashbox(item.type) != income)
            total += item.amount;
    }
    return total;
}

QString Statistic::getStatisticTypeName(StatisticItemType type)
{
    switch (type) {
    case sitPaymentAccepted:
        return QCoreApplication::translate("Statistic", "Payments accepted");
    case sitPaymentRefunded:
        return QCoreApplication::translate("Statistic", "Payments refunded");
    case sitTransferSent:
        return QCoreApplication::translate("Statistic", "Money transfers sent");
    case sitTransferPaid:
        return QCoreApplication::translate("Statistic", "Money transfers paid out");
    case sitMoneyAdded:
        return QCoreApplication::translate("Statistic", "Cash-ins");
    case sitEncashment:
        return QCoreApplication::translate("Statistic", "Encashments");
    }
    // Reached only for a number outside the enum, for instance one cast from stored data.
    return QString();
}

bool Statistic::operationIsReducesAmountInCashbox(StatisticItemType type)
{
    return !LedgerRow::isIncome(type);
}
