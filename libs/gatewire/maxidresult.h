// The highest payment id the gateway knows for the point: the "maxid" element.
#pragma once

#include "abstractresponseresult.h"

class GATEWIRE_EXPORT MaxIdResult : public AbstractResponseResult
{
public:
    MaxIdResult() {}
    ~MaxIdResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    qlonglong maxId = 0;
};
