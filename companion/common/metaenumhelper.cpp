/*
 * Walks an enumeration's keys by index, in the order of their declaration. A name or number that
 * matches no key ends in lastValue, so the key declared last serves as the fallback.
 */
#include "metaenumhelper.h"

QString MetaEnumHelper::keyName(const QMetaEnum &metaEnum, int value)
{
    if (!metaEnum.isValid())
        return QString();
    const char *key = metaEnum.valueToKey(value);
    return key ? QString::fromLatin1(key) : QString();
}

int MetaEnumHelper::keyValue(const QMetaEnum &metaEnum, const QString &key)
{
    // Exact, case-sensitive comparison; QMetaEnum::keyToValue would also accept scoped names.
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (key == QLatin1String(metaEnum.key(i)))
            return metaEnum.value(i);
    }
    return lastValue(metaEnum);
}

int MetaEnumHelper::validValue(const QMetaEnum &metaEnum, int value)
{
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (metaEnum.value(i) == value)
            return value;
    }
    return lastValue(metaEnum);
}

int MetaEnumHelper::lastValue(const QMetaEnum &metaEnum)
{
    const int count = metaEnum.keyCount();
    // Last by declaration, not by size: MirelSettingKey::Id gives 28 (noKey), although 32 stands
    // before it. An enumeration without keys gives 0.
    return count > 0 ? metaEnum.value(count - 1) : 0;
}

QList<int> MetaEnumHelper::values(const QMetaEnum &metaEnum)
{
    QList<int> result;
    for (int i = 0; i < metaEnum.keyCount(); ++i)
        result.append(metaEnum.value(i));
    return result;
}
