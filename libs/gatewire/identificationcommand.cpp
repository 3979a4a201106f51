/*
 * Wraps the form's fields in the request elements and leaves both their XML and their signed text
 * to the shared field writer, which keeps the two in step.
 */
#include "identificationcommand.h"

#include "fieldwriter.h"

QDomElement IdentificationCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("identification"));
    QDomElement person = doc.createElement(QStringLiteral("person"));
    addFieldsToXML(fields, person, doc);
    element.appendChild(person);
    return element;
}

QString IdentificationCommand::getSign()
{
    return QStringLiteral("Identification") + getStringFromFields(fields);
}
