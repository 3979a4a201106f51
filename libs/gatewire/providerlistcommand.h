// Request for the provider catalogue; logos names the logo kind wanted ("big").
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT ProviderListCommand : public AbstractCommand
{
public:
    explicit ProviderListCommand(const QString &logos = QString()) : logos(logos) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QString logos;
};
