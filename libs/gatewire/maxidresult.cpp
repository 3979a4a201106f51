/*
 * Reads the payment id from the text of the maxid element and prints it.
 */
#include "maxidresult.h"

#include "xmlreading.h"

#include <QDomElement>

MaxIdResult::~MaxIdResult() = default;

bool MaxIdResult::init(QDomNode const &node)
{
    if (!isElementNamed(node, QLatin1String("maxid")))
        return false;
    // Text that is not a whole number gives 0, and init still returns true.
    maxId = node.toElement().text().toLongLong();
    return true;
}

QString MaxIdResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* MaxIdResult *>\n")
            + prefix + QStringLiteral("\tmaxId=") + QString::number(maxId) + QStringLiteral("\n");
}
