// Look-up of a money transfer by its number.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT FindMoneyTransferCommand : public AbstractCommand
{
public:
    explicit FindMoneyTransferCommand(const QString &search = QString()) : search(search) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QString search;
};
