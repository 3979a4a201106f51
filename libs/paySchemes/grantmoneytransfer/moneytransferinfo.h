// One transfer of a find reply: id, state, currency, fee, amount and recipient.
#pragma once

#include "moneytransferrecipient.h"

#include <QDomNode>
#include <QString>

class MoneyTransferInfo
{
public:
    enum MoneyTransferInfoState { Blocked = 0, Created = 1, Error = 2, Processing = 3, Paid = 4, Limit = 5 };

    // Reads a "moneytransfer" element (any letter case); anything else leaves this unchanged.
    void parse(const QDomNode &node);

    static QString statusCodeToStr(MoneyTransferInfoState state);
    QString statusCodeToStr() const;
    // A summary for a view of the transfer; every value from the gateway is escaped.
    QString toolTip() const;

    QString id;
    MoneyTransferInfoState state = Paid;
    int currency = 643;
    double fee = 0;
    double amount = 0;
    // The amount as the gateway wrote it: money is taken from this text, in whole cents.
    QString amountText;
    MoneyTransferRecipient recipient;
};
