// Many checks, cash-ins, payments and status questions in one request. The gateway signs
// cash-ins before checks, while the document lists checks first.
#pragma once

#include "abstractcommand.h"
#include "paymentinfo.h"
#include "registeredpaymentinfo.h"

#include <QList>

class GATEWIRE_EXPORT BatchCommand : public AbstractCommand
{
public:
    BatchCommand(const QList<PaymentInfo> &checks = QList<PaymentInfo>(),
                 const QList<PaymentInfo> &cashins = QList<PaymentInfo>(),
                 const QList<RegisteredPaymentInfo> &pays = QList<RegisteredPaymentInfo>(),
                 const QList<RegisteredPaymentInfo> &statuses = QList<RegisteredPaymentInfo>())
        : checks(checks), cashins(cashins), pays(pays), statuses(statuses)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QList<PaymentInfo> checks;
    QList<PaymentInfo> cashins;
    QList<RegisteredPaymentInfo> pays;
    QList<RegisteredPaymentInfo> statuses;
};
