/*
 * Asks for the commissions with an empty element and a fixed signed word.
 */
#include "commissioncommand.h"

QDomElement CommissionCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("commissions"));
}

QString CommissionCommand::getSign()
{
    return QStringLiteral("Commissions");
}
