// The answer to a batch command: the payment answers grouped by operation.
#pragma once

#include "abstractresponseresult.h"
#include "paymentstatus.h"

#include <QList>

class GATEWIRE_EXPORT BatchResult : public AbstractResponseResult
{
public:
    BatchResult() {}
    ~BatchResult() override;

    // A payment that fails is left out and makes the result false, but the batch goes on.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    QList<PaymentStatus> check;
    QList<PaymentStatus> cashin;
    QList<PaymentStatus> pay;
    QList<PaymentStatus> status;
};
