/*
 * Copies a person's attributes into text members without converting or checking them.
 */
#include "personinfo.h"

#include "xmlreading.h"

#include <QDomElement>

void PersonInfo::parseXML(QDomNode const &node)
{
    if (!node.isElement())
        return;
    const QDomElement element = node.toElement();
    // Each member is overwritten on every call that gets an element, and the caller is not told
    // whether an attribute was there.
    id = getAttributeValue(element, QStringLiteral("id"));
    firstname = getAttributeValue(element, QStringLiteral("firstname"));
    middlename = getAttributeValue(element, QStringLiteral("middlename"));
    lastname = getAttributeValue(element, QStringLiteral("lastname"));
    phone = getAttributeValue(element, QStringLiteral("phone"));
    idenlevel = getAttributeValue(element, QStringLiteral("idenlevel"));
}
