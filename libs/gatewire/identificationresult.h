// The identification answer: the fields the gateway still misses and the person's id.
#pragma once

#include "abstractresponseresult.h"
#include "fieldlist.h"

#include <QDomNodeList>
#include <QString>

class GATEWIRE_EXPORT IdentificationResult : public AbstractResponseResult
{
public:
    IdentificationResult() {}
    ~IdentificationResult() override;

    // Always true; a foreign element simply yields nothing.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;
    void parseFields(QDomNodeList const &list);

    FieldList fields;
    QString personId;
};
