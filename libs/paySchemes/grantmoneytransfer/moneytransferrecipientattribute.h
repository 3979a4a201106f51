// One further datum of a transfer's recipient (a document type, a number...), as the gateway sends it.
#pragma once

#include <QDomNode>
#include <QString>

class MoneyTransferRecipientAttribute
{
public:
    // Reads an "attribute" element (any letter case); anything else leaves this unchanged.
    void parse(const QDomNode &node);

    QString type;
    QString value;
    QString title;
};
