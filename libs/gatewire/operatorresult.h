// An operator record with its balance: the "operator" element.
#pragma once

#include "abstractresponseresult.h"
#include "balanceresult.h"

#include <QString>

class GATEWIRE_EXPORT OperatorResult : public AbstractResponseResult
{
public:
    OperatorResult() {}
    ~OperatorResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    BalanceResult balance;
    QString dealer;
    QString point;
    QString user;
};
