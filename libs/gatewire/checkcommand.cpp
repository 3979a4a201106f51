/*
 * Writes one payment as a check request; the async flag picks both the attribute and the signed
 * prefix, while the timeout value itself is not signed.
 */
#include "checkcommand.h"

QDomElement CheckCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("check"));
    if (async)
        element.setAttribute(QStringLiteral("async"), QStringLiteral("true"));
    else
        element.setAttribute(QStringLiteral("timeout"), QString::number(timeout));
    element.appendChild(payment.getXML(doc));
    return element;
}

QString CheckCommand::getSign()
{
    return (async ? QStringLiteral("AsyncCheck") : QStringLiteral("Check")) + payment.getSign();
}
