// An input field of a provider with its rules and the value the operator entered.
#pragma once

#include "common_global.h"
#include "attribute.h"

#include <QMetaType>
#include <QString>

class COMMON_EXPORT Field
{
public:
    QString name;
    QString caption;
    QString type; // "number", "text", "list", "image", "date", ...
    QString format;
    QString regExp;
    bool required = false;
    int minLength = 0;
    int maxLength = 0; // 0: no upper limit
    QString defaultValue;
    int tabOrder = 0;
    AttributeList variants; // list fields: name is the key, value the caption
    QString value;

    // True when the value passes the field's rules; otherwise false with the reason in error.
    bool check(QString &error) const;
    // Caption of the chosen variant of a list field; the value itself when no variant matches.
    QString getCurrentAttributeName() const;
    QString getFields() const;
};

Q_DECLARE_METATYPE(Field)
