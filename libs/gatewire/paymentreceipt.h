// Receipt data carried with a payment: date and number, each written only when given.
#pragma once

#include "gatewire_global.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

class GATEWIRE_EXPORT PaymentReceipt
{
public:
    PaymentReceipt(const QDateTime &date = QDateTime(), const QString &number = QString())
        : date(date), number(number)
    {}

    QDomElement getXML(QDomDocument &doc);
    QString getSign();

    QDateTime date;
    QString number;
};
