// The dealer's balance with its overdraft and currency: the "balance" element.
#pragma once

#include "abstractresponseresult.h"

class GATEWIRE_EXPORT BalanceResult : public AbstractResponseResult
{
public:
    BalanceResult() {}
    ~BalanceResult() override;

    // True only when both "over" and "currency_id" are present.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    double over = 0;
    double balance = 0;
    int currencyId = 0;
};
