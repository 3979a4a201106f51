// A provider's commission: a percent with a minimum, plus a fixed part.
#pragma once

#include "common_global.h"

#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Commission
{
public:
    QString providerId;
    double min = 0.0;
    double percent = 0.0;
    double fix = 0.0;

    QString getFields() const;
};

typedef QList<Commission> CommissionList;

Q_DECLARE_METATYPE(Commission)
