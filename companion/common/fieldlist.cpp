/*
 * Keeps input fields in list order and finds them by one linear, case-sensitive name search that
 * the setter and the lookups share. Adding does not look for duplicates, so of two fields with one
 * name the later stays hidden from them.
 */
#include "fieldlist.h"

FieldList::FieldList(const QList<Field> &fields)
    : QList<Field>(fields)
{
}

void FieldList::addField(const Field &field)
{
    append(field);
}

bool FieldList::setFieldValue(const QString &name, const QString &value)
{
    const int index = indexOfName(name);
    if (index < 0)
        return false;
    (*this)[index].value = value;
    return true;
}

bool FieldList::getFieldByName(const QString &name, Field &field) const
{
    const int index = indexOfName(name);
    if (index < 0)
        return false;
    field = at(index);
    return true;
}

bool FieldList::haveField(const QString &name) const
{
    return indexOfName(name) >= 0;
}

// A missing field and one with an empty value look the same here; haveField tells them apart.
QString FieldList::fieldValue(const QString &name) const
{
    const int index = indexOfName(name);
    return index < 0 ? QString() : at(index).value;
}

QString FieldList::getFields() const
{
    QStringList texts;
    for (const Field &field : *this)
        texts << field.getFields();
    return texts.join('\n');
}

int FieldList::indexOfName(const QString &name) const
{
    for (int i = 0; i < size(); ++i) {
        if (at(i).name == name)
            return i;
    }
    return -1;
}
