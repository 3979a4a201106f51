/*
 * Looks up attributes and elements in a DOM tree for the reply readers. The lookups tell a missing
 * attribute from an empty one, and the tree walk collects its matches in a plain vector.
 */
#include "xmlreading.h"

QString getAttributeValue(const QDomElement &element, QString name)
{
    if (element.isNull() || !element.hasAttribute(name))
        return QString();
    return element.attribute(name);
}

QVector<QDomElement> descendantElements(const QDomNode &root, const QString &name)
{
    QVector<QDomElement> found;
    QDomNode node = root.firstChild();
    while (!node.isNull()) {
        if (node.isElement() && node.nodeName() == name)
            found.append(node.toElement());
        // Children come before siblings, which gives document order.
        QDomNode next = node.firstChild();
        if (next.isNull()) {
            QDomNode up = node;
            // Climbs to the nearest ancestor with a next sibling: in root(a(b), c) the walk goes
            // from b up to a and on to c. Reaching root ends it, so root's own siblings are never
            // visited.
            while (up != root && up.nextSibling().isNull())
                up = up.parentNode();
            if (up == root)
                break;
            next = up.nextSibling();
        }
        node = next;
    }
    return found;
}

bool isElementNamed(const QDomNode &node, QLatin1String lowerName)
{
    return node.isElement() && node.nodeName().toLower() == lowerName;
}

bool readAttribute(const QDomElement &element, const QString &name, QString &value)
{
    QDomElement handle = element; // attributeNode() is not const
    const QDomAttr attribute = handle.attributeNode(name);
    if (attribute.isNull())
        return false;
    // A missing attribute returned above, leaving the caller's value unchanged.
    value = attribute.value();
    return true;
}
