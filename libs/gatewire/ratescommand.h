// Request for the currency rates.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT RatesCommand : public AbstractCommand
{
public:
    RatesCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
