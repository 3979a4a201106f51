// Builds a command's element in a document of its own and compares it through the DOM.
#pragma once

#include "abstractcommand.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QMap>
#include <QString>
#include <QStringList>

inline QDomElement commandElement(AbstractCommand &command, QDomDocument &doc)
{
    QDomElement element = command.getXML(doc);
    doc.appendChild(element);
    // Round trip through text, as the gateway sees it.
    QDomDocument reparsed;
    reparsed.setContent(doc.toString(1));
    doc = reparsed;
    return doc.documentElement();
}

inline QMap<QString, QString> attributesOf(const QDomElement &element)
{
    QMap<QString, QString> result;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        result.insert(map.item(i).nodeName(), map.item(i).nodeValue());
    return result;
}

inline QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags << child.tagName();
    return tags;
}

typedef QMap<QString, QString> AttributeMap;
