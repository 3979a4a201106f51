/*
 * Builds an empty request element and signs it with one fixed word.
 */
#include "balancecommand.h"

QDomElement BalanceCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("balance"));
}

QString BalanceCommand::getSign()
{
    return QStringLiteral("Balance");
}
