/*
 * Writes provider fields as XML and as text to be signed. Both functions walk the list in the same
 * order and share takesPart and wireValue, so the two forms carry the same names and values; a
 * change to one must be made in the other.
 */
#include "fieldwriter.h"

#include "utillity.h"

namespace {

bool takesPart(const Field &field)
{
    return field.required || !field.value.isEmpty();
}

// An "image" field names a file; the gateway gets the file's content.
QString wireValue(const Field &field)
{
    // The file is read for the XML and again for the signed text, so it must stay unchanged
    // between the two.
    if (field.type == QLatin1String("image"))
        return QString::fromUtf8(Utillity::getBase64FromFile(field.value));
    return field.value;
}

} // namespace

void addFieldsToXML(FieldList fields, QDomElement &parent, QDomDocument &doc)
{
    for (const Field &field : qAsConst(fields)) {
        if (!takesPart(field))
            continue;
        QDomElement element = doc.createElement(QStringLiteral("field"));
        element.setAttribute(QStringLiteral("name"), field.name);
        const QString value = wireValue(field);
        // A required field without a value still goes out, as an element with a name only.
        if (!value.isEmpty())
            element.appendChild(doc.createTextNode(value));
        parent.appendChild(element);
    }
}

QString getStringFromFields(FieldList fields)
{
    QString text;
    for (const Field &field : qAsConst(fields)) {
        if (takesPart(field))
            text += field.name + wireValue(field);
    }
    return text;
}

QString amountText(double amount)
{
    return QString::number(amount, 'f', 2).replace(QLatin1Char(','), QLatin1Char('.'));
}
