/*
 * Writes the id as an attribute of the request element and ends the sign text with that same id.
 */
#include "moneytransfercoderemindcommand.h"

QDomElement MoneyTransferCodeRemindCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("moneyTransferCodeRemind"));
    element.setAttribute(QStringLiteral("id"), id);
    return element;
}

QString MoneyTransferCodeRemindCommand::getSign()
{
    return QStringLiteral("MoneyTransferCodeRemind") + id;
}
