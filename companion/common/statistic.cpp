#include "statistic.h"

#include <QCoreApplication>

void Statistic::add(const StatisticItem &item, int userId)
{
    QMap<StatisticItemType, StatisticItem> &items = (*this)[userId];
    auto it = items.find(item.type);
    if (it == items.end()) {
        items.insert(item.type, item);
        return;
    }
    it->count += item.count;
    it->amount += item.amount;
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
    return QString();
}

bool Statistic::operationIsReducesAmountInCashbox(StatisticItemType type)
{
    return type == sitPaymentRefunded || type == sitTransferPaid || type == sitEncashment;
}
