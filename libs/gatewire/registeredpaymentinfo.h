// A payment the gateway already knows, named by the local and the gateway's id (pay, status).
#pragma once

#include "gatewire_global.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class GATEWIRE_EXPORT RegisteredPaymentInfo
{
public:
    RegisteredPaymentInfo(qlonglong ptId = 0, qlonglong serverPtId = 0)
        : ptId(ptId), serverPtId(serverPtId)
    {}

    QDomElement getXML(QDomDocument &doc);
    QString getSign();

    qlonglong ptId;
    qlonglong serverPtId;
};
