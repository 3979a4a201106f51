/*
 * Maps one XML element to a Field: the element's name becomes the type, its attributes fill the
 * rest, and the items of a list become its variants.
 */
#include "fieldreader.h"

#include "xmlreading.h"

#include <QDomElement>

Field parseFieldFromXML(QDomNode const &node)
{
    Field field;
    if (!node.isElement())
        return field;
    const QDomElement element = node.toElement();
    field.name = getAttributeValue(element, QStringLiteral("id"));
    field.caption = getAttributeValue(element, QStringLiteral("title"));
    field.type = element.nodeName();
    field.regExp = getAttributeValue(element, QStringLiteral("regexp"));
    field.format = getAttributeValue(element, QStringLiteral("format"));
    // Only the text "false", in whatever letter case, makes the field required.
    field.required = getAttributeValue(element, QStringLiteral("optional")).toLower() == QLatin1String("false");
    field.minLength = getAttributeValue(element, QStringLiteral("min")).toInt();
    field.maxLength = getAttributeValue(element, QStringLiteral("max")).toInt();

    // A date without a pattern gets this one together with its input mask, replacing any format
    // read above. The month must be 01 to 12: 05.12.2020 matches, 05.13.2020 does not.
    if (field.type == QLatin1String("date") && field.regExp.isEmpty()) {
        field.regExp = QStringLiteral("^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$");
        field.format = QStringLiteral("00.00.0000;1;_");
    }
    if (field.type == QLatin1String("list")) {
        for (QDomElement item = element.firstChildElement(); !item.isNull();
             item = item.nextSiblingElement()) {
            if (item.nodeName().toLower() == QLatin1String("item"))
                field.variants.append(Attribute(getAttributeValue(item, QStringLiteral("key")), item.text()));
        }
    }
    return field;
}
