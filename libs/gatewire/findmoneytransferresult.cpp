/*
 * Serialises the answer element with all its content into one string. A foreign element is refused
 * before xml is touched, so earlier text stays.
 */
#include "findmoneytransferresult.h"

#include "xmlreading.h"

#include <QTextStream>

FindMoneyTransferResult::~FindMoneyTransferResult() = default;

bool FindMoneyTransferResult::init(QDomNode const &node)
{
    if (!isElementNamed(node, QLatin1String("moneytransfers")))
        return false;
    QString text;
    QTextStream stream(&text);
    node.save(stream, 0);
    // The stream buffers its output; text is complete only after this.
    stream.flush();
    xml = text;
    return true;
}

QString FindMoneyTransferResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* FindMoneyTransferResult *>\n")
            + prefix + QStringLiteral("\txml='") + xml + QStringLiteral("'\n");
}
