/*
 * Builds provider, field and user records for tests from a few arguments and fixed literals, so
 * equal arguments give equal records. A provider gets its two fields through the field builder;
 * users are built on their own.
 */
#include "catalogue.h"

namespace Catalogue {

Field field(const QString &name, int tabOrder, const AttributeList &variants)
{
    Field f;
    f.name = name;
    f.caption = QStringLiteral("Caption of ") + name;
    f.type = QStringLiteral("text");
    f.format = QStringLiteral("fmt");
    f.regExp = QStringLiteral("^\\d+$");
    // Only tab order 0 makes a field required: in a provider, "account" is and "sum" is not.
    f.required = tabOrder == 0;
    f.minLength = 1;
    // Grows with the tab order, so "account" gets 10 and "sum" 11.
    f.maxLength = 10 + tabOrder;
    f.defaultValue = QStringLiteral("def");
    f.tabOrder = tabOrder;
    f.variants = variants;
    return f;
}

Provider provider(const QString &id, int currency, const QStringList &schemes, const QList<int> &groups)
{
    Provider p;
    p.providerId = id;
    p.name = QStringLiteral("Provider ") + id;
    p.currencyId = currency;
    p.minAmount = 1.5;
    p.maxAmount = 15000;
    p.schemes = schemes;
    // Order and duplicates are kept; an empty list adds no group.
    for (int groupId : groups) {
        Group g;
        g.groupId = groupId;
        p.groups << g;
    }
    p.fields << field(QStringLiteral("account"), 0,
                      {Attribute(QStringLiteral("k1"), QStringLiteral("v1")),
                       Attribute(QStringLiteral("k2"), QStringLiteral("v2"))});
    p.fields << field(QStringLiteral("sum"), 1);
    p.tags << ProviderTag{QStringLiteral("default"), QStringLiteral("check")};
    return p;
}

UserInfo user(qint32 id, int currency)
{
    UserInfo u;
    u.userId = id;
    u.currencyId = currency;
    // Login and hash carry the id (7 gives "user7" and "hash7"), while the password is the same
    // for every user.
    u.login = QStringLiteral("user%1").arg(id);
    u.password = QStringLiteral("pw");
    u.hash = QStringLiteral("hash%1").arg(id);
    u.signType = QStringLiteral("pwd");
    return u;
}

} // namespace Catalogue
