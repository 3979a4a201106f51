/*
 * Wraps the payment's own element in a pay element that states the mode.
 */
#include "paycommand.h"

QDomElement PayCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("pay"));
    if (async)
        element.setAttribute(QStringLiteral("async"), QStringLiteral("true"));
    else
        element.setAttribute(QStringLiteral("timeout"), QString::number(timeout));
    element.appendChild(payment.getXML(doc));
    return element;
}

QString PayCommand::getSign()
{
    // The flag that chose the attribute also chooses the prefix, so async must not change between
    // getXML and getSign.
    return (async ? QStringLiteral("AsyncPay") : QStringLiteral("Pay")) + payment.getSign();
}
