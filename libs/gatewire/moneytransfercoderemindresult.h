// The money-transfer code reminder answer; it carries no data of its own.
#pragma once

#include "abstractresponseresult.h"

class GATEWIRE_EXPORT MoneyTransferCodeRemindResult : public AbstractResponseResult
{
public:
    MoneyTransferCodeRemindResult() {}
    ~MoneyTransferCodeRemindResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;
};
