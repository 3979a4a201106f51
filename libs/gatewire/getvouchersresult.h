// The voucher list answer: face value as the entry's name, airtime as its value.
#pragma once

#include "abstractresponseresult.h"
#include "attribute.h"

#include <QDomNodeList>
#include <QList>

class GATEWIRE_EXPORT GetVouchersResult : public AbstractResponseResult
{
public:
    GetVouchersResult() {}
    ~GetVouchersResult() override;

    // Always true; a foreign element simply yields no vouchers.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;
    void parseVouchers(QDomNodeList const &list);

    QList<Attribute> vouchers;
};
