/*
 * Wraps the payment's own XML in a status element; the signature puts "Status" before its ids, as
 * in "Status12345" for 12 and 345.
 */
#include "statuscommand.h"

QDomElement StatusCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("status"));
    element.appendChild(payment.getXML(doc));
    return element;
}

QString StatusCommand::getSign()
{
    return QStringLiteral("Status") + payment.getSign();
}
