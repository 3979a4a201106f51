/*
 * Copies the three texts of one attribute element; a text missing there becomes empty, even if the
 * object held one before.
 */
#include "moneytransferrecipientattribute.h"

#include <QDomElement>

void MoneyTransferRecipientAttribute::parse(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    if (element.isNull() || element.tagName().toLower() != QLatin1String("attribute"))
        return;
    type = element.attribute(QStringLiteral("type"));
    value = element.attribute(QStringLiteral("value"));
    title = element.attribute(QStringLiteral("title"));
}
