// Per-operator totals of cash-box operations: user id -> kind -> totals.
#pragma once

#include "common_global.h"
#include "statisticitem.h"
#include "statisticitemtype.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Statistic : public QMap<int, QMap<StatisticItemType, StatisticItem>>
{
public:
    // Adds count and amount into the entry of that user and kind, creating it when missing.
    void add(const StatisticItem &item, int userId);

    // The operators that have entries, in ascending id order.
    QList<int> users() const;
    // Number of kinds the operator has entries for (0 for an operator without entries).
    int count(int userId) const;
    // The operator's index-th entry, kinds in ascending order; a default item out of range.
    StatisticItem at(int index, int userId) const;
    // One entry per kind with the counts and amounts of every operator added up, kinds ascending.
    QList<StatisticItem> getSummaryItems() const;
    // Totals of the kinds that bring money into the cash box (true) or take it out (false).
    int totalCount(bool income) const;
    double totalSumm(bool income) const;

    static QString getStatisticTypeName(StatisticItemType type);
    // True for the kinds that take money out of the cash box.
    static bool operationIsReducesAmountInCashbox(StatisticItemType type);
};

Q_DECLARE_METATYPE(Statistic)
