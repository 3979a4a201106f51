// A tag of a provider for one of its payment schemes, such as "Check" for an online check.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct ProviderTag
{
    QString paySchema;
    QString flag;
};

typedef QList<ProviderTag> ProviderTagList;

Q_DECLARE_METATYPE(ProviderTag)
