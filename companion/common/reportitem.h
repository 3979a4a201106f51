// One block of a report line: count, commission, amount and bonus of a group of payments.
#pragma once

#include <QMetaType>

struct ReportItem
{
    int count = 0;
    double commission = 0.0;
    double amount = 0.0;
    double bonus = 0.0;
};

Q_DECLARE_METATYPE(ReportItem)
