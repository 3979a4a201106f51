/*
 * Builds the bare getMaxId element and a constant sign text.
 */
#include "maxidcommand.h"

QDomElement MaxIdCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("getMaxId"));
}

QString MaxIdCommand::getSign()
{
    return QStringLiteral("GetMaxId");
}
