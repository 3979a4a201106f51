// The result of one payment inside a payment answer: its "result" element.
#pragma once

#include "gatewire_global.h"
#include "paymentresultcode.h"

#include <QDomNode>
#include <QString>

class GATEWIRE_EXPORT PaymentResult
{
public:
    // A record that no answer has filled never reads as success.
    PaymentResult();

    // Like the request result, but the code keeps its value until a "code" attribute is read.
    bool init(QDomNode node);
    QString print(QString prefix);

    QString description;
    PaymentResultCode::CodeId code;
    bool fatal;
};
