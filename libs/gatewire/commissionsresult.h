// The commissions answer ("comissions", one "m"). Lets the event loop run after every record.
#pragma once

#include "abstractresponseresult.h"
#include "commission.h"
#include "livetoken.h"

#include <QList>

class GATEWIRE_EXPORT CommissionsResult : public AbstractResponseResult
{
public:
    CommissionsResult() {}
    ~CommissionsResult() override;

    // Records without all four attributes are dropped; false only for a foreign root.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    QList<Commission> commissions;

private:
    LiveToken live;
};
