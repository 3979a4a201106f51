/*
 * Sends the search text as an attribute and signs the same text, unaltered, after the word
 * "MoneyTransfers".
 */
#include "findmoneytransfercommand.h"

QDomElement FindMoneyTransferCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("moneyTransfers"));
    element.setAttribute(QStringLiteral("search"), search);
    return element;
}

QString FindMoneyTransferCommand::getSign()
{
    return QStringLiteral("MoneyTransfers") + search;
}
