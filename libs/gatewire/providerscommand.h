// Request for the grouped providers answer (groups holding providers, fields and commissions).
#pragma once

#include "abstractcommand.h"

class GATEWIRE_EXPORT ProvidersCommand : public AbstractCommand
{
public:
    ProvidersCommand(bool needRange = false, bool needCommission = false, bool imgType = false,
                     const QString &country = QString())
        : needRange(needRange), needCommission(needCommission), imgType(imgType), country(country)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    bool needRange;
    bool needCommission;
    bool imgType;
    QString country;
};
