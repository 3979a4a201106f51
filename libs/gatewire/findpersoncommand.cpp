/*
 * Sends the phone number as an attribute and signs it, unaltered, after the word "FindPerson".
 */
#include "findpersoncommand.h"

QDomElement FindPersonCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("findperson"));
    element.setAttribute(QStringLiteral("phone"), phone);
    return element;
}

QString FindPersonCommand::getSign()
{
    return QStringLiteral("FindPerson") + phone;
}
