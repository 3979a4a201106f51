// A payment's state at the gateway: the "state" element of a payment answer.
#pragma once

#include "gatewire_global.h"
#include "paymentstatecode.h"
#include "paymentstatetype.h"

#include <QDateTime>
#include <QDomNode>
#include <QString>

class GATEWIRE_EXPORT PaymentState
{
public:
    PaymentState();

    // True only when "code", "type" and "date" were all present; what was read stays.
    bool init(QDomNode node);
    QString print(QString prefix);

    QString description;
    PaymentStateCode::CodeId code;
    PaymentStateType::TypeId type;
    QDateTime date;
};
