// Identification of a payer: the identification form's fields inside a "person" element.
#pragma once

#include "abstractcommand.h"
#include "fieldlist.h"

class GATEWIRE_EXPORT IdentificationCommand : public AbstractCommand
{
public:
    explicit IdentificationCommand(const FieldList &fields = FieldList()) : fields(fields) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    FieldList fields;
};
