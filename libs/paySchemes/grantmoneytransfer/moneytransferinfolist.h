// The transfers of a find reply, in reply order.
#pragma once

#include "moneytransferinfo.h"

#include <QList>
#include <QString>

class MoneyTransferInfoList : public QList<MoneyTransferInfo>
{
public:
    // Empties the list and reads one transfer per "moneyTransfer" element below a "moneytransfers"
    // root (any letter case). Text that is not acceptable XML leaves the list empty.
    void parse(const QString &xml);
};
