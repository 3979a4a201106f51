// Request for a one-time code check.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT DisposableCodeCommand : public AbstractCommand
{
public:
    DisposableCodeCommand() {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;
};
