// Registration of a cash payment; the timeout is written only when positive.
#pragma once

#include "abstractcommand.h"
#include "paymentinfo.h"

class GATEWIRE_EXPORT CashinCommand : public AbstractCommand
{
public:
    CashinCommand(const PaymentInfo &payment = PaymentInfo(), int timeout = 0)
        : payment(payment), timeout(timeout)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    PaymentInfo payment;
    int timeout;
};
