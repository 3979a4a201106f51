/*
 * Builds an empty nodes element and a constant sign text.
 */
#include "nodescommand.h"

QDomElement NodesCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("nodes"));
}

QString NodesCommand::getSign()
{
    return QStringLiteral("Nodes");
}
