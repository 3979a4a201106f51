/*
 * Wraps one payment in a request element; the signed text is "Cashin" plus the payment's share and
 * leaves the timeout out.
 */
#include "cashincommand.h"

QDomElement CashinCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("cashin"));
    if (timeout > 0)
        element.setAttribute(QStringLiteral("timeout"), QString::number(timeout));
    element.appendChild(payment.getXML(doc));
    return element;
}

QString CashinCommand::getSign()
{
    return QStringLiteral("Cashin") + payment.getSign();
}
