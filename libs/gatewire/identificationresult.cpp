/*
 * Picks two things out of an identification answer: the person's id and the fields still to be
 * supplied. init finds both by exact child name and passes the field nodes to parseFields, which
 * converts them one by one.
 */
#include "identificationresult.h"

#include "fieldreader.h"
#include "fieldwriter.h"
#include "xmlreading.h"

#include <QDomElement>

IdentificationResult::~IdentificationResult() = default;

bool IdentificationResult::init(QDomNode const &node)
{
    if (!isElementNamed(node, QLatin1String("identification")))
        return true;
    const QDomNodeList children = node.childNodes();
    for (int i = 0; i < children.count(); ++i) {
        const QDomNode child = children.item(i);
        if (child.nodeName() == QLatin1String("missingfields"))
            parseFields(child.childNodes());
        else if (child.nodeName() == QLatin1String("person"))
            personId = getAttributeValue(child.toElement(), QStringLiteral("id"));
    }
    return true;
}

void IdentificationResult::parseFields(QDomNodeList const &list)
{
    for (int i = 0; i < list.count(); ++i) {
        const Field field = parseFieldFromXML(list.item(i));
        // Nodes that are not elements come back as an empty Field, so this drops them along with
        // fields that have no id.
        if (!field.name.isEmpty())
            fields.addField(field);
    }
}

QString IdentificationResult::print(QString prefix)
{
    // Shows only fields that are required or have a value, as names and values run together.
    return prefix + QStringLiteral("<* IdentificationResult *>\n")
            + prefix + QStringLiteral("\txml='") + getStringFromFields(fields) + QStringLiteral("'\n");
}
