// Sign-in request: the operator's data, balance and highest payment id.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT InitCommand : public AbstractCommand
{
public:
    InitCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
