// Small DOM helpers shared by the reply readers.
#pragma once

#include "gatewire_global.h"
#include "metaenumhelper.h"

#include <QDomElement>
#include <QString>
#include <QVector>

// The attribute's value (exact name); a null text for a null element or a missing attribute.
GATEWIRE_EXPORT QString getAttributeValue(const QDomElement &element, QString name);

// Every element below root (root itself excluded) whose name is exactly name, in document
// order. Walks without recursion and without the DOM's live node lists, which are rebuilt
// whenever any document changes.
GATEWIRE_EXPORT QVector<QDomElement> descendantElements(const QDomNode &root, const QString &name);

// True for an element whose name, lowered to small letters, is lowerName.
GATEWIRE_EXPORT bool isElementNamed(const QDomNode &node, QLatin1String lowerName);

// One look-up instead of hasAttribute() and attribute(): false when the attribute is missing.
GATEWIRE_EXPORT bool readAttribute(const QDomElement &element, const QString &name, QString &value);

// A <result code="..." fatal="...">description</result> element, name without regard to case:
// description and fatal (true unless the attribute says otherwise) are always set, the code only
// when its attribute is there. True only when both attributes are.
template <typename Code>
bool readResultElement(const QDomNode &node, Code &code, bool &fatal, QString &description)
{
    description = QString();
    fatal = true;
    if (!isElementNamed(node, QLatin1String("result")))
        return false;
    const QDomElement element = node.toElement();
    description = element.text();
    QString codeName;
    QString fatalText;
    const bool hasCode = readAttribute(element, QStringLiteral("code"), codeName);
    const bool hasFatal = readAttribute(element, QStringLiteral("fatal"), fatalText);
    if (hasCode)
        code = MetaEnumHelper::keyValue<Code>(codeName);
    if (hasFatal)
        fatal = fatalText.toLower() == QLatin1String("true");
    return hasCode && hasFatal;
}
