// Request for the PIN vouchers of one provider.
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT GetVouchersCommand : public AbstractCommand
{
public:
    explicit GetVouchersCommand(const QString &provider = QString()) : provider(provider) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QString provider;
};
