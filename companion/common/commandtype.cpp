/*
 * Converts command types between numbers and key names through the enum's Qt meta-object.
 */
#include "commandtype.h"

#include "metaenumhelper.h"

QString CommandType::getTypeName(TypeId type)
{
    return MetaEnumHelper::keyName(type);
}

CommandType::TypeId CommandType::getTypeId(const QString &key)
{
    return MetaEnumHelper::keyValue<TypeId>(key);
}

CommandType::TypeId CommandType::fromNumber(int number)
{
    // The numbering has gaps: 13 to 15, 19 and 26 read as NoCommand.
    return MetaEnumHelper::validValue<TypeId>(number);
}

CommandType::TypeId CommandType::lastType()
{
    return MetaEnumHelper::lastValue<TypeId>();
}

QList<CommandType::TypeId> CommandType::types()
{
    return MetaEnumHelper::values<TypeId>();
}
