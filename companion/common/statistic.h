// Per-operator totals of cash-box operations: user id -> kind -> totals.
#pragma once

#include "common_global.h"
#include "statisticitem.h"
#include "statisticitemtype.h"

#include <QMap>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Statistic : public QMap<int, QMap<StatisticItemType, StatisticItem>>
{
public:
    // Adds count and amount into the entry of that user and kind, creating it when missing.
    void add(const StatisticItem &item, int userId);

    static QString getStatisticTypeName(StatisticItemType type);
    // True for the kinds that take money out of the cash box.
    static bool operationIsReducesAmountInCashbox(StatisticItemType type);
};

Q_DECLARE_METATYPE(Statistic)
