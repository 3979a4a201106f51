// The person search answer: one record per child node of "findperson".
#pragma once

#include "abstractresponseresult.h"
#include "personinfo.h"

#include <QDomNodeList>
#include <QList>

class GATEWIRE_EXPORT FindPersonResult : public AbstractResponseResult
{
public:
    FindPersonResult() {}
    ~FindPersonResult() override;

    // Always true; a foreign element simply yields no persons.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;
    void parsePersonList(QDomNodeList const &list);

    QList<PersonInfo> persons;
};
