/*
 * Converts setting keys to names and back through the enum itself, without a separate name table.
 */
#include "standardsettingkey.h"

#include "metaenumhelper.h"

QString StandardSettingKey::getName(Id key)
{
    return MetaEnumHelper::keyName(key);
}

StandardSettingKey::Id StandardSettingKey::getId(const QString &name)
{
    return MetaEnumHelper::keyValue<Id>(name);
}
