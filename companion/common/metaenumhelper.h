// Key name <-> number conversion for the code enumerations, through their registered meta-enums.
// Codes leave the process as key names; a name that is no key reads as the enumeration's last key.
#pragma once

#include "common_global.h"

#include <QList>
#include <QMetaEnum>
#include <QString>

class COMMON_EXPORT MetaEnumHelper
{
public:
    // The key of the value; empty when the value has no key.
    static QString keyName(const QMetaEnum &metaEnum, int value);
    // The value of the key; for an empty text or a text that is no key, the last key's value.
    static int keyValue(const QMetaEnum &metaEnum, const QString &key);
    // The value itself when some key has it, otherwise the last key's value.
    static int validValue(const QMetaEnum &metaEnum, int value);
    static int lastValue(const QMetaEnum &metaEnum);
    static QList<int> values(const QMetaEnum &metaEnum);

    // Looked up once per enumeration: the look-up goes by name, and stored states are read
    // for every payment of a selection.
    template <typename E>
    static const QMetaEnum &metaEnumOf()
    {
        static const QMetaEnum metaEnum = QMetaEnum::fromType<E>();
        return metaEnum;
    }

    template <typename E>
    static QString keyName(E value)
    {
        return keyName(metaEnumOf<E>(), static_cast<int>(value));
    }

    template <typename E>
    static E keyValue(const QString &key)
    {
        return static_cast<E>(keyValue(metaEnumOf<E>(), key));
    }

    template <typename E>
    static E validValue(int value)
    {
        return static_cast<E>(validValue(metaEnumOf<E>(), value));
    }

    template <typename E>
    static E lastValue()
    {
        return static_cast<E>(lastValue(metaEnumOf<E>()));
    }

    template <typename E>
    static QList<E> values()
    {
        QList<E> result;
        for (int value : values(metaEnumOf<E>()))
            result.append(static_cast<E>(value));
        return result;
    }
};
