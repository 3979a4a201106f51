// Currency rates of a provider: the currency amounts are sent in, the provider's and the dealer's.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct Rate
{
    QString providerId;
    int currForSend = 0;
    int provCurr = 1;
    int dealerCurr = 1;
    double provRate = 1.0;
    double dealerRate = 1.0;
};

typedef QList<Rate> RateList;

Q_DECLARE_METATYPE(Rate)
