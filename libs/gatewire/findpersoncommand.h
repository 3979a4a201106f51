// Look-up of an identified person by phone number.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT FindPersonCommand : public AbstractCommand
{
public:
    explicit FindPersonCommand(const QString &phone = QString()) : phone(phone) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QString phone;
};
