// An entered field value of a payment as stored with it: name, value, type and caption.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct FieldShortInfo
{
    FieldShortInfo() = default;
    FieldShortInfo(const QString &name, const QString &value, const QString &type = QString(),
                   const QString &caption = QString())
        : name(name)
        , value(value)
        , type(type)
        , caption(caption)
    {
    }

    QString name;
    QString value;
    QString type;
    QString caption;

    bool operator==(const FieldShortInfo &other) const
    {
        return name == other.name && value == other.value && type == other.type && caption == other.caption;
    }
};

typedef QList<FieldShortInfo> FieldShortInfoList;

Q_DECLARE_METATYPE(FieldShortInfo)
