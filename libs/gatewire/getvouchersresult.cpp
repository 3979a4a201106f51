/*
 * Collects the face and airtime of each voucher in the answer as an Attribute pair. Entries are
 * added to the list already held, so each answer needs a fresh object to stand alone.
 */
#include "getvouchersresult.h"

#include "xmlreading.h"

#include <QDomElement>

GetVouchersResult::~GetVouchersResult() = default;

bool GetVouchersResult::init(QDomNode const &node)
{
    if (isElementNamed(node, QLatin1String("vouchers")))
        parseVouchers(node.childNodes());
    return true;
}

void GetVouchersResult::parseVouchers(QDomNodeList const &list)
{
    for (int i = 0; i < list.count(); ++i) {
        const QDomNode node = list.item(i);
        // The match is exact, including letter case; other nodes, such as comments, are passed
        // over.
        if (node.nodeName() != QLatin1String("voucher"))
            continue;
        const QDomElement voucher = node.toElement();
        vouchers.append(Attribute(getAttributeValue(voucher, QStringLiteral("face")),
                                  getAttributeValue(voucher, QStringLiteral("airtime"))));
    }
}

QString GetVouchersResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* GetVouchersResult *>\n");
}
