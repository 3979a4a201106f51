/*
 * Accepts the answer by its element name alone; nothing else is read, so print shows just a
 * heading.
 */
#include "moneytransfercoderemindresult.h"

#include "xmlreading.h"

MoneyTransferCodeRemindResult::~MoneyTransferCodeRemindResult() = default;

bool MoneyTransferCodeRemindResult::init(QDomNode const &node)
{
    return isElementNamed(node, QLatin1String("moneytransfercoderemind"));
}

QString MoneyTransferCodeRemindResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* MoneyTransferCodeRemindResult *>\n");
}
