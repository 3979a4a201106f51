/*
 * Answers questions about one catalogue entry and turns it into text. The field methods hand over
 * to the FieldList, while the group and tag tests scan their lists and stop at the first match.
 * Commission and amount texts are translated for display, whereas getFields gives a fixed English
 * dump of the record. Sorting goes through getCaption, so a provider without a name takes its
 * place by its id.
 */
#include "provider.h"

#include "utillity.h"

#include <QCoreApplication>

namespace {

const char checkFlag[] = "Check";

QString tr(const char *text)
{
    // The context is spelled out because Provider is no QObject; it has to match the one in the
    // translation files.
    return QCoreApplication::translate("Provider", text);
}

} // namespace

void Provider::appendField(const Field &field)
{
    fields.addField(field);
}

bool Provider::setFieldValue(const QString &name, const QString &value)
{
    return fields.setFieldValue(name, value);
}

bool Provider::getFieldByName(const QString &name, Field &field) const
{
    return fields.getFieldByName(name, field);
}

bool Provider::inGroup(int groupId) const
{
    for (const Group &group : groups) {
        if (group.groupId == groupId)
            return true;
    }
    return false;
}

bool Provider::isCheck(const QString &scheme) const
{
    for (const ProviderTag &tag : tags) {
        if (tag.flag.compare(QLatin1String(checkFlag), Qt::CaseInsensitive) != 0)
            continue;
        // With the scheme "abc", a tag "ABC"/"check" matches; a "Check" tag of another scheme does
        // not end the search.
        if (scheme.isEmpty() || tag.paySchema.compare(scheme, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString Provider::getCaption() const
{
    return name.isEmpty() ? providerId : name;
}

QString Provider::getCommissionText() const
{
    // Without this case the list below would stay empty and the text would end after its colon.
    if (commission.percent == 0.0 && commission.min == 0.0 && commission.fix == 0.0)
        return tr("No commission");
    // Only the non-zero parts appear: 2 percent with a minimum of 10 in currency 643 reads
    // "Commission: 2%, minimum 10.00 ₽".
    QStringList parts;
    if (commission.percent != 0.0)
        parts << tr("%1%").arg(commission.percent);
    if (commission.min != 0.0)
        parts << tr("minimum %1").arg(Utillity::currencyToString(currencyId, commission.min, false));
    if (commission.fix != 0.0)
        parts << tr("plus %1").arg(Utillity::currencyToString(currencyId, commission.fix, false));
    return tr("Commission: %1").arg(parts.join(QLatin1String(", ")));
}

QString Provider::getAmountText() const
{
    // A maximum of 0 stands for no upper limit, so only the lower bound is shown.
    if (maxAmount > 0.0)
        return tr("Amount from %1 to %2")
            .arg(Utillity::currencyToString(currencyId, minAmount, false),
                 Utillity::currencyToString(currencyId, maxAmount, false));
    return tr("Amount from %1").arg(Utillity::currencyToString(currencyId, minAmount, false));
}

QString Provider::getFields() const
{
    QStringList groupIds;
    for (const Group &group : groups)
        groupIds << QString::number(group.groupId);
    QStringList tagTexts;
    for (const ProviderTag &tag : tags)
        tagTexts << tag.paySchema + ':' + tag.flag;
    QString text = QString("provider id='%1' name='%2' groups=[%3] currency=%4 active=%5 min=%6 max=%7 "
                           "schemes=[%8] tags=[%9]")
                       .arg(providerId, name, groupIds.join(' '))
                       .arg(currencyId)
                       .arg(QString(active ? "true" : "false"))
                       .arg(minAmount)
                       .arg(maxAmount)
                       .arg(schemes.join(' '), tagTexts.join(' '));
    text += QString(" priority=%1 %2 fields=%3").arg(priority).arg(commission.getFields()).arg(fields.size());
    return text;
}

bool Provider::operator<(const Provider &other) const
{
    // The comparison is reversed so that the larger priority sorts first.
    if (priority != other.priority)
        return priority > other.priority;
    const int byCaption = getCaption().compare(other.getCaption(), Qt::CaseInsensitive);
    if (byCaption != 0)
        return byCaption < 0;
    // Captions that differ only in case count as equal above; the id then keeps the order the same
    // from sort to sort.
    return providerId < other.providerId;
}
