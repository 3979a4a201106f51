// A payment as the gateway first sees it (check, cash-in): provider, amounts, receipt, fields.
// amount is the provider's part; amount + commission is what the payer paid.
#pragma once

#include "gatewire_global.h"
#include "fieldlist.h"
#include "paymentreceipt.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class GATEWIRE_EXPORT PaymentInfo
{
public:
    PaymentInfo(qlonglong ptId = 0, const QString &provider = QString(), double amount = 0,
                double commission = 0, const PaymentReceipt &receipt = PaymentReceipt(),
                const FieldList &fields = FieldList())
        : ptId(ptId), provider(provider), amount(amount), commission(commission), receipt(receipt),
          fields(fields)
    {}

    QDomElement getXML(QDomDocument &doc);
    QString getSign();

    qlonglong ptId;
    QString provider;
    double amount;
    double commission;
    PaymentReceipt receipt;
    FieldList fields;
};
