// The currency rates answer. Lets the event loop run after every record.
#pragma once

#include "abstractresponseresult.h"
#include "livetoken.h"
#include "rate.h"

#include <QList>

class GATEWIRE_EXPORT RatesResult : public AbstractResponseResult
{
public:
    RatesResult() {}
    ~RatesResult() override;

    // Incomplete records are dropped; false only for a foreign root.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    QList<Rate> rates;

private:
    LiveToken live;
};
