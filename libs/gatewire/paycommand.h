// Payment of a registered payment. Carries either "async" or its timeout.
#pragma once

#include "abstractcommand.h"
#include "registeredpaymentinfo.h"

class GATEWIRE_EXPORT PayCommand : public AbstractCommand
{
public:
    PayCommand(bool async = false, int timeout = 15000,
               const RegisteredPaymentInfo &payment = RegisteredPaymentInfo())
        : async(async), timeout(timeout), payment(payment)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    bool async;
    int timeout;
    RegisteredPaymentInfo payment;
};
