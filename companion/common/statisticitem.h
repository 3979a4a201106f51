// Totals of one kind of cash-box operation: number of ledger rows and their amount.
#pragma once

#include "statisticitemtype.h"

#include <QMetaType>

struct StatisticItem
{
    StatisticItem() = default;
    StatisticItem(StatisticItemType type, int count, double amount)
        : type(type)
        , count(count)
        , amount(amount)
    {
    }

    StatisticItemType type = sitPaymentAccepted;
    int count = 0;
    double amount = 0.0;
};

Q_DECLARE_METATYPE(StatisticItem)
