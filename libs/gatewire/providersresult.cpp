/*
 * Reads a providers tree into groups, providers and commissions kept side by side. init parses
 * each group, the group parser reads the providers inside it, and each provider reads its own
 * fields and commissions. Pending events run after every provider and may destroy the object being
 * filled, so a watch taken beforehand tells whether its members may still be touched. A group or
 * provider that is refused is left out, and reading goes on with the next.
 */
#include "providersresult.h"

#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// Reads a required attribute; a missing one clears ok and gives an empty text.
QString required(const QDomElement &element, const char *name, bool &ok)
{
    const QString key = QLatin1String(name);
    // ok is cleared here but never set, so one flag can gather the outcome of many reads.
    if (!element.hasAttribute(key)) {
        ok = false;
        return QString();
    }
    return element.attribute(key);
}

// Anything but "true", in whatever letter case, counts as false, an empty text included.
bool isTrue(const QString &text)
{
    return text.toLower() == QLatin1String("true");
}

} // namespace

ProvidersResult::~ProvidersResult() = default;

bool ProvidersResult::init(QDomNode const &node)
{
    groups.clear();
    providers.clear();
    commissions.clear();
    if (!node.isElement() || node.nodeName() != QLatin1String("providers"))
        return false;
    // This handle keeps the document's tree alive during the walk, even if the caller's own handle
    // goes away while events run.
    const QDomDocument document = node.ownerDocument();
    // The watch shares ownership of the flag, so it can still be read after this object is gone.
    const LiveToken::Watch alive = live.watch();
    for (const QDomElement &element : descendantElements(node, QStringLiteral("group"))) {
        Group group;
        const bool accepted = parseGroupIsOk(element, group);
        // Must come before the append: on a destroyed object, groups is freed memory.
        if (!*alive)
            return false;
        if (accepted)
            groups.append(group);
    }
    return true;
}

// Fills group and adds its providers to the shared list. False means either that the group was
// refused or that this object was destroyed in the loop; init tells the two apart with its own
// watch.
bool ProvidersResult::parseGroupIsOk(QDomNode const &node, Group &group)
{
    if (!node.isElement())
        return false;
    const QDomElement element = node.toElement();
    // Stored before the name is checked, so group can hold an id even when false is returned.
    if (element.hasAttribute(QStringLiteral("id")))
        group.groupId = element.attribute(QStringLiteral("id")).toInt();
    if (!element.hasAttribute(QStringLiteral("name")))
        return false;
    group.name = element.attribute(QStringLiteral("name"));
    if (!element.hasAttribute(QStringLiteral("id")))
        return false;

    const QDomDocument document = node.ownerDocument();
    // group refers to the caller's storage, which may not outlive the events run below, so the
    // loop works with a copy. It is taken once id and name are set.
    const Group listed = group;
    const LiveToken::Watch alive = live.watch();
    for (const QDomElement &providerElement : descendantElements(element, QStringLiteral("provider"))) {
        Provider provider;
        if (parseProviderIsOk(providerElement, provider))
            addProvider(provider, listed);
        // Lets pending events run between providers, so a long answer does not hold up the event
        // loop. On false, return at once without touching a member.
        if (!LiveToken::yield(alive))
            return false;
    }
    return true;
}

// A provider listed under several groups is kept once, with every group it is listed in.
void ProvidersResult::addProvider(Provider &provider, const Group &group)
{
    // Ids match whatever their letter case: AB1 and ab1 are one provider.
    const QString id = provider.providerId.toLower();
    for (Provider &known : providers) {
        if (known.providerId.toLower() == id) {
            // Of a repeated listing just the group is added; name, amounts and fields stay those
            // of the first.
            known.groups.append(group);
            return;
        }
    }
    provider.groups.append(group);
    providers.append(provider);
}

bool ProvidersResult::parseProviderIsOk(QDomNode const &node, Provider &provider)
{
    if (!node.isElement())
        return false;
    const QDomElement element = node.toElement();
    bool ok = true;
    // Reading goes on after a missing attribute, and ok remembers the gap. Numbers are checked for
    // presence, not form: a min_amount of "abc" gives 0 and passes.
    provider.providerId = required(element, "id", ok);
    provider.name = required(element, "name", ok);
    provider.currencyId = required(element, "currency_id", ok).toInt();
    provider.minAmount = required(element, "min_amount", ok).toDouble();
    provider.maxAmount = required(element, "max_amount", ok).toDouble();
    provider.active = isTrue(getAttributeValue(element, QStringLiteral("active")));
    const QString scheme = element.hasAttribute(QStringLiteral("pay_schema"))
            ? element.attribute(QStringLiteral("pay_schema")) : QStringLiteral("default");
    provider.schemes.clear();
    // The text is kept whole as one scheme and is not split at blanks.
    provider.schemes.append(scheme);
    // Uses the scheme settled above: without a pay_schema attribute the tag pairs "default" with
    // "Check".
    if (isTrue(getAttributeValue(element, QStringLiteral("is_check"))))
        provider.tags.append(ProviderTag{ scheme, QStringLiteral("Check") });
    // The children are read just when all required attributes are present, so a provider that
    // lacks one adds nothing to commissions.
    return ok && readProviderChildren(element, provider);
}

// Children other than commissions and fields (logos, images) are passed over.
bool ProvidersResult::readProviderChildren(const QDomElement &element, Provider &provider)
{
    // A commission goes to the shared list and names its provider in its own attribute, while a
    // field goes into the provider itself. The first one that cannot be read refuses the provider.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.nodeName().toLower();
        if (name == QLatin1String("commission")) {
            Commission commission;
            if (!parseCommissionIsOk(child, commission))
                return false;
            commissions.append(commission);
        } else if (name == QLatin1String("field")) {
            Field field;
            if (!parseFieldIsOk(child, field))
                return false;
            provider.appendField(field);
        }
    }
    return true;
}

bool ProvidersResult::parseFieldIsOk(QDomNode const &node, Field &field)
{
    if (!node.isElement())
        return false;
    const QDomElement element = node.toElement();
    bool ok = true;
    field.name = required(element, "name", ok);
    field.caption = required(element, "caption", ok);
    field.type = required(element, "type", ok);
    field.required = isTrue(required(element, "required", ok));
    field.minLength = required(element, "min_length", ok).toInt();
    field.maxLength = required(element, "max_length", ok).toInt();
    // Has to follow the reading of type, which it overrides: type "text" with is_number "true"
    // ends as "number".
    if (isTrue(required(element, "is_number", ok)))
        field.type = QStringLiteral("number");
    field.tabOrder = required(element, "tab_order", ok).toInt();
    // These three are optional, so a missing one leaves ok as it is.
    field.format = getAttributeValue(element, QStringLiteral("format"));
    field.defaultValue = getAttributeValue(element, QStringLiteral("default"));
    field.regExp = getAttributeValue(element, QStringLiteral("regexp"));
    // Checked before the variants are read, so a field that lacks a required attribute gets none.
    if (!ok)
        return false;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.nodeName().toLower() != QLatin1String("variant"))
            continue;
        // One variant without its key or value refuses the whole field, and through
        // readProviderChildren the provider too. An empty value is accepted.
        if (!child.hasAttribute(QStringLiteral("key")) || !child.hasAttribute(QStringLiteral("value")))
            return false;
        field.variants.append(Attribute(child.attribute(QStringLiteral("key")),
                                        child.attribute(QStringLiteral("value"))));
    }
    return true;
}

// All four attributes must be present, but a percent, min or fix that is not a number reads as 0
// and is accepted.
bool ProvidersResult::parseCommissionIsOk(QDomNode const &node, Commission &commission)
{
    if (!node.isElement())
        return false;
    const QDomElement element = node.toElement();
    bool ok = true;
    commission.providerId = required(element, "provider", ok);
    commission.percent = required(element, "percent", ok).toDouble();
    commission.min = required(element, "min", ok).toDouble();
    commission.fix = required(element, "fix", ok).toDouble();
    return ok;
}

QString ProvidersResult::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* ProvidersResult *>\n");
    text += prefix + QStringLiteral("\tgroups:\n");
    for (const Group &group : qAsConst(groups))
        text += prefix + group.getFields() + QLatin1Char('\n');
    text += prefix + QStringLiteral("\tproviders:\n");
    for (const Provider &provider : qAsConst(providers))
        text += prefix + provider.getFields() + QLatin1Char('\n');
    // Commissions get a section of their own because they are stored apart from the providers.
    text += prefix + QStringLiteral("\tcomissions:\n");
    for (const Commission &commission : qAsConst(commissions))
        text += prefix + commission.getFields() + QLatin1Char('\n');
    return text;
}
