// Kinds of a payment state that the gateway reports with the state, sent as key names. Only a
// final or intermediate state is taken over; anything else asks for the status again later.
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT PaymentStateType
{
    Q_GADGET
public:
    enum TypeId {
        Final = 1,        // the state will not change any more
        Intermediate = 2, // the state may still change
        Unknown = 3       // last key: the reset value and any name that is no key
    };
    Q_ENUM(TypeId)

    static QString getTypeName(TypeId type);
    static TypeId getTypeId(const QString &key);
    static TypeId fromNumber(int number);
    static TypeId lastType();
    static QList<TypeId> types();
};
