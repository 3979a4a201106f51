// Question for the state of a registered payment.
#pragma once

#include "abstractcommand.h"
#include "registeredpaymentinfo.h"

class GATEWIRE_EXPORT StatusCommand : public AbstractCommand
{
public:
    explicit StatusCommand(const RegisteredPaymentInfo &payment = RegisteredPaymentInfo())
        : payment(payment)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    RegisteredPaymentInfo payment;
};
