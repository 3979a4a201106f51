/*
 * Reads the overall result of a request, either from a node already parsed or from a whole reply
 * text, and prints it. Both ways end in readResultElement, which fills the members.
 */
#include "requestresult.h"

#include "safexml.h"
#include "metaenumhelper.h"
#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>

// Until something is read, the result counts as a fatal missing response.
RequestResult::RequestResult()
    : code(RequestResultCode::NoResponse)
    , fatal(true)
{
}

bool RequestResult::initFromNode(QDomNode node)
{
    // The reader sets the code only when the attribute is there, so an earlier code must not
    // survive here.
    code = RequestResultCode::NoResponse;
    return readResultElement(node, code, fatal, description);
}

bool RequestResult::initFromReply(QString xml)
{
    QDomDocument doc;
    if (!SafeXml::parse(xml, doc))
        return false;
    const QDomElement root = doc.documentElement();
    if (!isElementNamed(root, QLatin1String("response")))
        return false;
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // Only direct children of the root are looked at, and the first match decides. Without a
        // match the members keep their values.
        if (isElementNamed(child, QLatin1String("result")))
            return initFromNode(child);
    }
    return false;
}

QString RequestResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* RequestResult *>\n")
            + prefix + QStringLiteral("\tcode='%1' fatal='%2' decript='%3'\n")
                  .arg(MetaEnumHelper::keyName(code),
                       fatal ? QStringLiteral("true") : QStringLiteral("false"), description);
}
