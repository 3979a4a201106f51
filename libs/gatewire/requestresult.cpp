#include "requestresult.h"

#include "metaenumhelper.h"
#include "safexml.h"
#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>

RequestResult::RequestResult()
    : code(RequestResultCode::NoResponse)
    , fatal(true)
{
}

bool RequestResult::initFromNode(QDomNode node)
{
    description = QString();
    code = RequestResultCode::NoResponse;
    fatal = true;
    if (!isElementNamed(node, QLatin1String("result")))
        return false;
    const QDomElement element = node.toElement();
    description = element.text();
    const bool hasCode = element.hasAttribute(QStringLiteral("code"));
    const bool hasFatal = element.hasAttribute(QStringLiteral("fatal"));
    if (hasCode)
        code = MetaEnumHelper::keyValue<RequestResultCode::CodeId>(element.attribute(QStringLiteral("code")));
    if (hasFatal)
        fatal = element.attribute(QStringLiteral("fatal")).toLower() == QLatin1String("true");
    return hasCode && hasFatal;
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
