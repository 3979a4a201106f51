// A name and value pair: a payment's parameters from the gateway, a field's variants.
#pragma once

#include "common_global.h"

#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Attribute
{
public:
    Attribute() = default;
    Attribute(const QString &name, const QString &value);

    QString name;
    QString value;

    // Names that start with "_" are service parameters: neither shown nor printed.
    bool needShow() const;
    bool needPrint() const;
    // The caption of the name in the interface language (the name itself without a translation).
    QString displayName() const;

    bool operator==(const Attribute &other) const;
    bool operator!=(const Attribute &other) const { return !(*this == other); }
};

typedef QList<Attribute> AttributeList;

Q_DECLARE_METATYPE(Attribute)
