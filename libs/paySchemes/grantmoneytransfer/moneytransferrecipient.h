// The person a found transfer is for: names, birthday as sent, and further attributes.
#pragma once

#include "moneytransferrecipientattribute.h"

#include <QDomNode>
#include <QList>
#include <QString>

class MoneyTransferRecipient
{
public:
    // Reads a "recipient" element (any letter case): the texts, then the attribute list anew.
    void parse(const QDomNode &node);
    // The first attribute of that type (letter case ignored); an empty one when none.
    MoneyTransferRecipientAttribute getAttributeByType(const QString &type) const;

    QString firstName;
    QString middleName;
    QString lastName;
    QString birthday;
    QList<MoneyTransferRecipientAttribute> attributes;
};
