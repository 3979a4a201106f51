// Request for the gateway's nodes.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT NodesCommand : public AbstractCommand
{
public:
    NodesCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
