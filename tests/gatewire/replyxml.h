// Reply fragments for the reader tests: parsed the way the envelope parses them.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

inline QDomDocument replyDocument(const QString &xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    return doc;
}
