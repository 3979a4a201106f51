// A provider group of the catalogue with its parent groups.
#pragma once

#include "common_global.h"

#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Group
{
public:
    int groupId = 0;
    QString name;
    QList<int> parentIds;

    QString getFields() const;
};

typedef QList<Group> GroupList;

Q_DECLARE_METATYPE(Group)
