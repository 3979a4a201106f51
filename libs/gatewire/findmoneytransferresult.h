// The money-transfer search answer, kept whole as XML text for the payout scheme to read.
#pragma once

#include "abstractresponseresult.h"

#include <QString>

class GATEWIRE_EXPORT FindMoneyTransferResult : public AbstractResponseResult
{
public:
    FindMoneyTransferResult() {}
    ~FindMoneyTransferResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    QString xml;
};
