/*
 * Names the provider in an attribute and signs the same text, unaltered, after the word
 * "Vouchers".
 */
#include "getvoucherscommand.h"

QDomElement GetVouchersCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("vouchers"));
    element.setAttribute(QStringLiteral("provider"), provider);
    return element;
}

QString GetVouchersCommand::getSign()
{
    return QStringLiteral("Vouchers") + provider;
}
