/*
 * Reads an operator's three attributes and its balance, then reports whether all of them were
 * found. Values read before a failure stay, so a false return can leave a partly filled record.
 */
#include "operatorresult.h"

#include "xmlreading.h"

#include <QDomElement>

OperatorResult::~OperatorResult() = default;

bool OperatorResult::init(QDomNode const &node)
{
    // Cleared before the name check, so a refused node leaves no names from an earlier read.
    dealer.clear();
    point.clear();
    user.clear();
    if (!isElementNamed(node, QLatin1String("operator")))
        return false;
    const QDomElement element = node.toElement();
    const bool hasDealer = element.hasAttribute(QStringLiteral("dealer"));
    const bool hasPoint = element.hasAttribute(QStringLiteral("point"));
    const bool hasName = element.hasAttribute(QStringLiteral("name"));
    if (hasDealer)
        dealer = element.attribute(QStringLiteral("dealer"));
    if (hasPoint)
        point = element.attribute(QStringLiteral("point"));
    if (hasName)
        user = element.attribute(QStringLiteral("name"));
    const QVector<QDomElement> balances = descendantElements(element, QStringLiteral("balance"));
    if (balances.isEmpty())
        return false;
    // The balance is read before the attribute flags are judged, so it is filled even when a name
    // is missing.
    const bool balanceRead = balance.init(balances.first());
    return hasDealer && hasPoint && hasName && balanceRead;
}

QString OperatorResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* OperatorResult *>\n")
            + prefix + QStringLiteral("\t dealer=%1  point=%2  user=%3\n").arg(dealer, point, user)
            + balance.print(prefix + QStringLiteral("\t\t"));
}
