/*
 * Reads a provlist tree into three flat lists. init walks the root's direct children and hands
 * each group or provider to its own parser, which appends the finished record itself. Both parsers
 * pass logos on to parseLogoIsOk, which keeps them in one shared list, told apart by the owner's
 * id and the isProvider flag.
 */
#include "providerlistresult.h"

#include "xmlreading.h"

#include <QDomElement>

namespace {

// Empty parts are dropped, so repeated or outer blanks add no entries: "3  7 " gives 3 and 7, and
// an empty text gives an empty list.
QStringList blankSeparated(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Expects a name already in lower case. The element name becomes the field's type, so a new kind
// must be added here before parseFieldIsOk accepts it.
bool isFieldName(const QString &lowerName)
{
    return lowerName == QLatin1String("number") || lowerName == QLatin1String("text")
            || lowerName == QLatin1String("list") || lowerName == QLatin1String("image");
}

} // namespace

ProviderListResult::~ProviderListResult() = default;

bool ProviderListResult::init(QDomNode const &node)
{
    // Emptied before the root check, so a refused answer leaves empty lists and not those of an
    // earlier one.
    groups.clear();
    providers.clear();
    logos.clear();
    const QDomElement root = node.toElement();
    // The root name must match in letter case too, while the names of its children are lowered
    // first.
    if (root.isNull() || root.nodeName() != QLatin1String("provlist"))
        return false;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName().toLower();
        // Starts true so that other children, such as comments or unknown elements, are passed
        // over.
        bool ok = true;
        if (name == QLatin1String("group"))
            ok = parseGroupIsOk(child);
        else if (name == QLatin1String("provider"))
            ok = parseProviderIsOk(child);
        if (!ok)
            return false;
    }
    return true;
}

bool ProviderListResult::parseGroupIsOk(QDomNode const &node)
{
    if (node.isNull() || node.nodeName().toLower() != QLatin1String("group"))
        return false;
    const QDomElement element = node.toElement();
    Group group;
    group.groupId = getAttributeValue(element, QStringLiteral("id")).toInt();
    // A group may have several parents: "2 5" gives the parent ids 2 and 5, and an entry that is
    // not a number gives 0.
    for (const QString &parent : blankSeparated(getAttributeValue(element, QStringLiteral("group"))))
        group.parentIds.append(parent.toInt());
    group.name = getAttributeValue(element, QStringLiteral("title"));
    const QVector<QDomElement> groupLogos = descendantElements(element, QStringLiteral("logo"));
    // Just the first logo is taken. The id is turned into text because the same list also holds
    // logos of providers, whose ids are text.
    if (!groupLogos.isEmpty())
        parseLogoIsOk(groupLogos.first(), false, QString::number(group.groupId));
    groups.append(group);
    return true;
}

bool ProviderListResult::parseProviderIsOk(QDomNode const &node)
{
    if (node.isNull() || node.nodeName().toLower() != QLatin1String("provider"))
        return false;
    const QDomElement element = node.toElement();
    Provider provider;
    provider.providerId = getAttributeValue(element, QStringLiteral("id"));
    provider.name = getAttributeValue(element, QStringLiteral("title"));
    provider.groups.clear();
    // These entries carry just the group's id; its name and parents have to be looked up in
    // groups.
    for (const QString &id : blankSeparated(getAttributeValue(element, QStringLiteral("group")))) {
        Group group;
        group.groupId = id.toInt();
        provider.groups.append(group);
    }
    provider.currencyId = getAttributeValue(element, QStringLiteral("currency")).toInt();
    provider.minAmount = getAttributeValue(element, QStringLiteral("min")).toDouble();
    provider.maxAmount = getAttributeValue(element, QStringLiteral("max")).toDouble();
    // "default" stands in when the attribute is missing; one that is present but empty gives an
    // empty list.
    provider.schemes = element.hasAttribute(QStringLiteral("schema"))
            ? blankSeparated(element.attribute(QStringLiteral("schema")))
            : QStringList(QStringLiteral("default"));
    provider.tags.clear();
    for (const QString &item : blankSeparated(getAttributeValue(element, QStringLiteral("tags")))) {
        // "a:b" gives a and b, "a" without a colon gives a for both parts, and "a:b:c" gives a and
        // c.
        const QStringList sections = item.split(QLatin1Char(':'));
        provider.tags.append(ProviderTag{ sections.first(), sections.last() });
    }
    provider.active = true;

    provider.fields.clear();
    int accepted = 0;
    // Each child is tried as a field first. What is not a field goes to parseLogoIsOk, which turns
    // away everything but a logo, so its return value is not needed.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        Field field;
        if (parseFieldIsOk(child, field)) {
            // Counts accepted fields alone, so the order runs 0, 1, 2 without gaps even when a
            // logo stands between two fields.
            field.tabOrder = accepted++;
            provider.appendField(field);
        } else {
            parseLogoIsOk(child, true, provider.providerId);
        }
    }
    providers.append(provider);
    return true;
}

// On false the field is untouched, and the caller may try the node as something else.
bool ProviderListResult::parseFieldIsOk(QDomNode const &node, Field &field)
{
    const QString type = node.nodeName().toLower();
    if (node.isNull() || !isFieldName(type))
        return false;
    const QDomElement element = node.toElement();
    field.name = getAttributeValue(element, QStringLiteral("id"));
    field.caption = getAttributeValue(element, QStringLiteral("title"));
    // Missing "optional" reads as "false": the field is required.
    field.required = getAttributeValue(element, QStringLiteral("optional")).toLower() != QLatin1String("true");
    field.minLength = getAttributeValue(element, QStringLiteral("min")).toInt();
    field.maxLength = getAttributeValue(element, QStringLiteral("max")).toInt();
    field.regExp = getAttributeValue(element, QStringLiteral("regex"));
    field.format = getAttributeValue(element, QStringLiteral("format"));
    field.variants.clear();
    field.type = type;
    // Just a list has choices: the key attribute and the text of each item make one variant.
    if (type == QLatin1String("list")) {
        for (const QDomElement &item : descendantElements(element, QStringLiteral("item")))
            field.variants.append(Attribute(getAttributeValue(item, QStringLiteral("key")), item.text()));
    }
    return true;
}

// A node of another name stores nothing. itemId is the group or provider that owns the logo, as
// isProvider tells.
bool ProviderListResult::parseLogoIsOk(QDomNode const &node, bool isProvider, QString itemId)
{
    if (node.isNull() || node.nodeName().toLower() != QLatin1String("logo"))
        return false;
    const QDomElement element = node.toElement();
    Logo logo;
    logo.itemId = itemId;
    logo.isProvider = isProvider;
    logo.url = getAttributeValue(element, QStringLiteral("url"));
    logo.hash = getAttributeValue(element, QStringLiteral("hash"));
    logos.append(logo);
    return true;
}

QString ProviderListResult::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* ProviderListResult *>\n");
    text += prefix + QStringLiteral("\tgroups:\n");
    // qAsConst keeps the loop from detaching a list that shares its data.
    for (const Group &group : qAsConst(groups))
        text += prefix + group.getFields() + QLatin1Char('\n');
    text += prefix + QStringLiteral("\tproviders:\n");
    for (const Provider &provider : qAsConst(providers))
        text += prefix + provider.getFields() + QLatin1Char('\n');
    text += prefix + QStringLiteral("\tlogos:\n");
    for (const Logo &logo : qAsConst(logos))
        text += prefix + logo.getFields() + QLatin1Char('\n');
    return text;
}
