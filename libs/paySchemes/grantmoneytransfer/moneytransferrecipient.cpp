/*
 * Reads the recipient of a transfer from its XML element and looks up its further attributes by
 * type.
 */
#include "moneytransferrecipient.h"

#include <QDomElement>
#include <QDomNodeList>

void MoneyTransferRecipient::parse(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    if (element.isNull() || element.tagName().toLower() != QLatin1String("recipient"))
        return;
    // These attribute names are matched with exactly this letter case; a missing one gives an
    // empty text and overwrites the former value.
    firstName = element.attribute(QStringLiteral("Fname"));
    middleName = element.attribute(QStringLiteral("Mname"));
    lastName = element.attribute(QStringLiteral("Lname"));
    birthday = element.attribute(QStringLiteral("Birthday"));
    // Without this a second parse would append to the attributes of the first.
    attributes.clear();
    const QDomNodeList found = element.elementsByTagName(QStringLiteral("attribute"));
    for (int i = 0; i < found.size(); ++i) {
        MoneyTransferRecipientAttribute attribute;
        attribute.parse(found.at(i));
        attributes.append(attribute);
    }
}

// A linear search in document order; the result is a copy, so changing it does not alter the list.
MoneyTransferRecipientAttribute MoneyTransferRecipient::getAttributeByType(const QString &type) const
{
    for (const MoneyTransferRecipientAttribute &attribute : attributes) {
        if (attribute.type.compare(type, Qt::CaseInsensitive) == 0)
            return attribute;
    }
    return MoneyTransferRecipientAttribute();
}
