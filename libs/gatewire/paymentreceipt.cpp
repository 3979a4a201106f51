/*
 * Writes the receipt's date and number; the sign text is the ISO date followed directly by the
 * number, and a missing part adds nothing.
 */
#include "paymentreceipt.h"

QDomElement PaymentReceipt::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("receipt"));
    if (!date.isNull())
        element.setAttribute(QStringLiteral("date"), date.toString(Qt::ISODate));
    if (!number.isEmpty())
        element.setAttribute(QStringLiteral("number"), number);
    return element;
}

QString PaymentReceipt::getSign()
{
    return (date.isNull() ? QString() : date.toString(Qt::ISODate)) + number;
}
