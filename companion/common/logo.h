// A logo record of a provider or a group: where to fetch it and the digest of the file.
#pragma once

#include "common_global.h"

#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Logo
{
public:
    QString itemId; // a provider id, or a group id in decimal
    bool isProvider = false;
    QString url;
    QString hash;

    QString getFields() const;
};

typedef QList<Logo> LogoList;

Q_DECLARE_METATYPE(Logo)
