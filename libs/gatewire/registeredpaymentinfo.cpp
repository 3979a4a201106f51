/*
 * Writes the two payment ids as attributes, and joins them without a separator for the signature:
 * 12 and 345 give "12345".
 */
#include "registeredpaymentinfo.h"

QDomElement RegisteredPaymentInfo::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("payment"));
    element.setAttribute(QStringLiteral("id"), QString::number(ptId));
    element.setAttribute(QStringLiteral("pt_id"), QString::number(serverPtId));
    return element;
}

QString RegisteredPaymentInfo::getSign()
{
    return QString::number(ptId) + QString::number(serverPtId);
}
