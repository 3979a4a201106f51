// The provider catalogue answer ("provlist"): groups, providers with their fields, and logos.
// Lenient: apart from the root, nothing is rejected. Does not yield to the event loop.
#pragma once

#include "abstractresponseresult.h"
#include "field.h"
#include "group.h"
#include "logo.h"
#include "provider.h"

#include <QList>

class GATEWIRE_EXPORT ProviderListResult : public AbstractResponseResult
{
public:
    ProviderListResult() {}
    ~ProviderListResult() override;

    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    bool parseGroupIsOk(QDomNode const &node);
    bool parseProviderIsOk(QDomNode const &node);
    bool parseFieldIsOk(QDomNode const &node, Field &field);
    bool parseLogoIsOk(QDomNode const &node, bool isProvider, QString itemId);

    QList<Group> groups;
    QList<Provider> providers;
    QList<Logo> logos;
};
