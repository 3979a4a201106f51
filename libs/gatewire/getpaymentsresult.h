// The payment search answer: the payments registered at the gateway, as stored-payment records.
#pragma once

#include "abstractresponseresult.h"
#include "findedpayment.h"

#include <QList>

class GATEWIRE_EXPORT GetPaymentsResult : public AbstractResponseResult
{
public:
    GetPaymentsResult() {}
    ~GetPaymentsResult() override;

    // Stops at the first payment that cannot be read, keeping those before it.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;
    bool tryParsePaymentNode(QDomNode const &node, FindedPayment &payment) const;

    QList<FindedPayment> payments;

private:
    bool readChild(const QDomNode &child, FindedPayment &payment) const;
};
