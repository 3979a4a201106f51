/*
 * The logos attribute is written even when empty, and the same text ends the sign text.
 */
#include "providerlistcommand.h"

QDomElement ProviderListCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("provlist"));
    element.setAttribute(QStringLiteral("logos"), logos);
    return element;
}

QString ProviderListCommand::getSign()
{
    return QStringLiteral("Provlist") + logos;
}
