// The grouped providers answer: groups holding providers with fields, variants and commissions.
// Lets the event loop run after every provider of a group.
#pragma once

#include "abstractresponseresult.h"
#include "commission.h"
#include "field.h"
#include "group.h"
#include "livetoken.h"
#include "provider.h"

#include <QList>

class GATEWIRE_EXPORT ProvidersResult : public AbstractResponseResult
{
public:
    ProvidersResult() {}
    ~ProvidersResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    bool parseGroupIsOk(QDomNode const &node, Group &group);
    bool parseProviderIsOk(QDomNode const &node, Provider &provider);
    bool parseFieldIsOk(QDomNode const &node, Field &field);
    bool parseCommissionIsOk(QDomNode const &node, Commission &commission);

    QList<Group> groups;
    QList<Provider> providers;
    QList<Commission> commissions;

private:
    bool readProviderChildren(const QDomElement &element, Provider &provider);
    void addProvider(Provider &provider, const Group &group);

    LiveToken live;
};
