// A number range of a provider's field, used to find a provider by an entered number.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct Range
{
    int rangeId = 0;
    QString providerId;
    QString fieldId;
    QString start;
    QString end;
};

typedef QList<Range> RangeList;

Q_DECLARE_METATYPE(Range)
