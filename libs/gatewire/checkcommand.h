// Online check of a payment before it is taken. Carries either "async" or its timeout.
#pragma once

#include "abstractcommand.h"
#include "paymentinfo.h"

class GATEWIRE_EXPORT CheckCommand : public AbstractCommand
{
public:
    CheckCommand(bool async = false, int timeout = 15000, const PaymentInfo &payment = PaymentInfo())
        : async(async), timeout(timeout), payment(payment)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    bool async;
    int timeout;
    PaymentInfo payment;
};
