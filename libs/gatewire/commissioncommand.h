// Request for the commission table.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT CommissionCommand : public AbstractCommand
{
public:
    CommissionCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
