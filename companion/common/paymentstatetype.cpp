/*
 * Hands each conversion to MetaEnumHelper for TypeId; a name or number that fits no key becomes
 * Unknown.
 */
#include "paymentstatetype.h"

#include "metaenumhelper.h"

QString PaymentStateType::getTypeName(TypeId type)
{
    return MetaEnumHelper::keyName(type);
}

PaymentStateType::TypeId PaymentStateType::getTypeId(const QString &key)
{
    return MetaEnumHelper::keyValue<TypeId>(key);
}

PaymentStateType::TypeId PaymentStateType::fromNumber(int number)
{
    // The numbering starts at 1, so 0 has no key and gives Unknown (3).
    return MetaEnumHelper::validValue<TypeId>(number);
}

PaymentStateType::TypeId PaymentStateType::lastType()
{
    return MetaEnumHelper::lastValue<TypeId>();
}

QList<PaymentStateType::TypeId> PaymentStateType::types()
{
    return MetaEnumHelper::values<TypeId>();
}
