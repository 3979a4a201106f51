/*
 * Builds the list from the XML text of a reply, handing each found element to
 * MoneyTransferInfo::parse and keeping document order.
 */
#include "moneytransferinfolist.h"

#include "safexml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

void MoneyTransferInfoList::parse(const QString &xml)
{
    // Cleared before the checks, so a rejected reply cannot leave the transfers of an earlier one.
    clear();
    QDomDocument document;
    // The reply is outside input: no entity expansion, no unbounded nesting.
    if (!SafeXml::parse(xml, document))
        return;
    const QDomElement root = document.documentElement();
    if (root.tagName().toLower() != QLatin1String("moneytransfers"))
        return;
    const QDomNodeList found = root.elementsByTagName(QStringLiteral("moneyTransfer"));
    for (int i = 0; i < found.size(); ++i) {
        // A new object per element keeps values absent here from being carried over from the
        // previous transfer.
        MoneyTransferInfo info;
        info.parse(found.at(i));
        append(info);
    }
}
