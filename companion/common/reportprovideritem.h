// One report line per provider and day: the payments in processing, failed and succeeded.
#pragma once

#include "reportitem.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>

struct ReportProviderItem
{
    QString providerId;
    QString providerName;
    QDate date;
    ReportItem processing;
    ReportItem error;
    ReportItem success;
};

typedef QList<ReportProviderItem> ReportProviderItemList;

Q_DECLARE_METATYPE(ReportProviderItem)
