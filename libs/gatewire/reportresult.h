// The payment report answer: per provider, the counts and sums of payments in process, failed
// and succeeded. Lets the event loop run after every provider.
#pragma once

#include "abstractresponseresult.h"
#include "livetoken.h"
#include "reportprovideritem.h"

#include <QDate>
#include <QList>

class GATEWIRE_EXPORT ReportResult : public AbstractResponseResult
{
public:
    ReportResult() {}
    ~ReportResult() override;

    // Items without their required attributes are left out; false only for a foreign root.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    QList<ReportProviderItem> items;
    QDate date;

private:
    LiveToken live;
};
