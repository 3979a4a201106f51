/*
 * Builds the bare "init" element and its signed text, "Init".
 */
#include "initcommand.h"

QDomElement InitCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("init"));
}

QString InitCommand::getSign()
{
    return QStringLiteral("Init");
}
