// One row of the cash-box ledger with its kind and the running balance after it.
#pragma once

#include "common_global.h"
#include "statisticitemtype.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>

class COMMON_EXPORT CashOperation
{
public:
    CashOperation();

    qlonglong id;
    StatisticItemType type;
    bool toBox;
    qlonglong ptId;
    QDateTime postDate;
    double amount;
    double balance;
    qlonglong encId;
    qlonglong operationId;
    int userId;
};

typedef QList<CashOperation> CashOperationList;

Q_DECLARE_METATYPE(CashOperation)
