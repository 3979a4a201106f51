/*
 * Reads a balance element into numbers and prints the amounts with two decimals.
 */
#include "balanceresult.h"

#include "xmlreading.h"

#include <QDomElement>

BalanceResult::~BalanceResult() = default;

bool BalanceResult::init(QDomNode const &node)
{
    // Cleared first, so a reused object keeps nothing from an earlier reply.
    over = 0;
    balance = 0;
    currencyId = 0;
    if (!isElementNamed(node, QLatin1String("balance")))
        return false;
    const QDomElement element = node.toElement();
    // Text that is not a number reads as 0 and is not an error.
    balance = element.text().toDouble();
    const bool hasOver = element.hasAttribute(QStringLiteral("over"));
    if (hasOver)
        over = element.attribute(QStringLiteral("over")).toDouble();
    // The balance and any overdraft already read stay set despite the false.
    if (!element.hasAttribute(QStringLiteral("currency_id")))
        return false;
    currencyId = element.attribute(QStringLiteral("currency_id")).toInt();
    return hasOver;
}

QString BalanceResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* BalanceResult *>\n")
            + prefix + QStringLiteral("\tover=%1  currencyId=%2 balance=%3\n")
                  .arg(QString::number(over, 'f', 2), QString::number(currencyId),
                       QString::number(balance, 'f', 2));
}
