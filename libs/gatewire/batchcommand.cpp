/*
 * Turns four lists into one element and one signed text; both keep the entries of a list in order,
 * but take the lists in different orders.
 */
#include "batchcommand.h"

namespace {

template <typename Info>
void appendGroup(QDomElement &batch, QDomDocument &doc, const char *name, QList<Info> &entries)
{
    // An empty list leaves no group element, just as it adds nothing to the signed text.
    if (entries.isEmpty())
        return;
    QDomElement group = doc.createElement(QLatin1String(name));
    for (Info &entry : entries)
        group.appendChild(entry.getXML(doc));
    batch.appendChild(group);
}

template <typename Info>
QString shares(QList<Info> &entries)
{
    QString text;
    for (Info &entry : entries)
        text += entry.getSign();
    return text;
}

} // namespace

QDomElement BatchCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("batch"));
    appendGroup(element, doc, "check", checks);
    appendGroup(element, doc, "cashin", cashins);
    appendGroup(element, doc, "pay", pays);
    appendGroup(element, doc, "status", statuses);
    return element;
}

QString BatchCommand::getSign()
{
    // One check K and one cash-in C sign as "Batch" + C + K.
    return QStringLiteral("Batch") + shares(cashins) + shares(checks) + shares(pays) + shares(statuses);
}
