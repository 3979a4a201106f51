// The dealer's balance request.
#pragma once

#include "abstractcommand.h"

// Holds no state, so one object can serve any number of requests.
class GATEWIRE_EXPORT BalanceCommand : public AbstractCommand
{
public:
    BalanceCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
