// The open bills of a state payment search, read from the answer's attributes: "charges" holds a
// JSON array of bill objects, "description" what the gateway says when there is nothing to pay.
// The answer is outside input: whatever it holds gives a (possibly empty) table, never a crash.
#pragma once

#include "billinfo.h"

#include <QMap>
#include <QString>
#include <QStringList>

class GisgmpBills
{
public:
    GisgmpBills();

    // Refills the table; the description keeps its last value unless the answer brings one.
    void parseAttributes(const QList<Attribute> &attributes);
    bool isEmpty() const;
    QString getDescription() const;
    // In ascending text order of the numbers.
    QStringList billNumbers() const;
    // Empty when there is no bill of that number.
    BillInfo getBillByNumber(const QString &number) const;

    // A "ChargeAmount" text as money: false when it cannot be paid (negative, infinite, not a
    // number, or too large for a double); a text that is no number at all reads as 0. The charge
    // comes back in whole cents.
    static bool readCharge(const QString &text, double &charge);

private:
    void parseCharges(const QString &json);

    QMap<QString, BillInfo> bills;
    QString description;
};
