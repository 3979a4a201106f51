/*
 * Passes both conversions to MetaEnumHelper; an unknown name becomes noKey (28).
 */
#include "mirelsettingkey.h"

#include "metaenumhelper.h"

QString MirelSettingKey::getName(Id key)
{
    return MetaEnumHelper::keyName(key);
}

MirelSettingKey::Id MirelSettingKey::getId(const QString &name)
{
    return MetaEnumHelper::keyValue<Id>(name);
}
