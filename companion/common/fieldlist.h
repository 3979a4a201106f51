// A provider's (or a form's) input fields, found by exact name.
#pragma once

#include "common_global.h"
#include "field.h"

#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT FieldList : public QList<Field>
{
public:
    FieldList() = default;
    FieldList(const QList<Field> &fields);

    void addField(const Field &field);
    // False when no field has that name.
    bool setFieldValue(const QString &name, const QString &value);
    // Copies the first field of that name into field; false (field untouched) when there is none.
    bool getFieldByName(const QString &name, Field &field) const;
    bool haveField(const QString &name) const;
    // Empty when no field has that name.
    QString fieldValue(const QString &name) const;
    QString getFields() const;

private:
    int indexOfName(const QString &name) const;
};

Q_DECLARE_METATYPE(FieldList)
