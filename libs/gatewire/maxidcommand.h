// Request for the gateway's highest payment id.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT MaxIdCommand : public AbstractCommand
{
public:
    MaxIdCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
