#include "gisgmpbills.h"

#include "utillity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString BillNumberName = QStringLiteral("BillNumber");

QString memberText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 2);
    return QString();
}

} // namespace

GisgmpBills::GisgmpBills() = default;

void GisgmpBills::parseAttributes(const QList<Attribute> &attributes)
{
    bills.clear();
    for (const Attribute &attribute : attributes) {
        if (attribute.name == QLatin1String("charges"))
            parseCharges(attribute.value);
        else if (attribute.name == QLatin1String("description"))
            description = attribute.value;
    }
}

void GisgmpBills::parseCharges(const QString &json)
{
    // The value is parsed on its own rather than pasted into a wrapping object: a value that closes
    // the array early cannot add members of its own, and no copy of a large answer is made.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isArray())
        return;
    const QJsonArray charges = document.array();
    for (const QJsonValue &element : charges) {
        const QJsonObject object = element.toObject();
        if (object.isEmpty())
            continue;
        BillInfo bill;
        bill.reserve(object.size());
        QString number;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString text = memberText(it.value());
            if (it.key() == BillNumberName)
                number = text;
            bill.append(Attribute(it.key(), text));
        }
        if (!number.isEmpty())
            bills.insert(number, bill);
    }
}

bool GisgmpBills::isEmpty() const
{
    return bills.isEmpty();
}

QString GisgmpBills::getDescription() const
{
    return description;
}

QStringList GisgmpBills::billNumbers() const
{
    return bills.keys();
}

BillInfo GisgmpBills::getBillByNumber(const QString &number) const
{
    return bills.value(number);
}

bool GisgmpBills::readCharge(const QString &text, double &charge)
{
    charge = 0;
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok) {
        // Beyond 2^53 cents a double no longer holds whole cents.
        if (!std::isfinite(value) || value < 0 || value * 100 >= 9007199254740992.0)
            return false;
        charge = Utillity::roundOur(value, 2);
        return true;
    }
    // A number the double cannot hold is no free bill; any other text reads as 0.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression special(QStringLiteral("^[+-]?(inf|infinity|nan)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return !number.match(trimmed).hasMatch() && !special.match(trimmed).hasMatch();
}
