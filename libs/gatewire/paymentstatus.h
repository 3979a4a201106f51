// One payment's answer from the gateway (check, cash-in, pay, status). The store also builds
// these records itself, so the members and their order are part of the interface.
#pragma once

#include "abstractresponseresult.h"
#include "paymentresult.h"
#include "paymentstate.h"
#include "attribute.h"

#include <QDateTime>
#include <QList>

class GATEWIRE_EXPORT PaymentStatus : public AbstractResponseResult
{
public:
    PaymentStatus();
    ~PaymentStatus() override;

    // Reads a "payment" element; the walk over its children stops at the first one that fails.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    PaymentResult paymentResult;
    qlonglong ptId;
    qlonglong serverPtId;
    QDateTime postDate;
    PaymentState state;
    QList<Attribute> parameters;
};
