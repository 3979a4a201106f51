// Asks the gateway to send a money transfer's code again.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT MoneyTransferCodeRemindCommand : public AbstractCommand
{
public:
    explicit MoneyTransferCodeRemindCommand(const QString &id = QString()) : id(id) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QString id;
};
