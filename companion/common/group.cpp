/*
 * Renders a group as one line of text; without parents it ends in "parents=[]".
 */
#include "group.h"

#include <QStringList>

QString Group::getFields() const
{
    QStringList parents;
    for (int parent : parentIds)
        parents << QString::number(parent);
    return QString("group id=%1 name='%2' parents=[%3]").arg(groupId).arg(name, parents.join(' '));
}
