// A catalogue entry: a provider with its groups, input fields, schemes, tags, rate and commission.
#pragma once

#include "common_global.h"
#include "commission.h"
#include "fieldlist.h"
#include "group.h"
#include "providertag.h"
#include "rate.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class COMMON_EXPORT Provider
{
public:
    QString providerId;
    QList<Group> groups;
    QString name;
    int currencyId = 643;
    bool active = false;
    double minAmount = 0.0;
    double maxAmount = 0.0;
    FieldList fields;
    QStringList schemes; // payment scheme (plug-in) names
    ProviderTagList tags;
    Rate rate;
    int priority = 0;
    Commission commission;

    void appendField(const Field &field);
    bool setFieldValue(const QString &name, const QString &value);
    bool getFieldByName(const QString &name, Field &field) const;

    bool inGroup(int groupId) const;
    // True when a tag flags an online check before payment; an empty scheme matches any scheme.
    bool isCheck(const QString &scheme) const;

    // The name, or the id when the name is empty.
    QString getCaption() const;
    QString getCommissionText() const;
    QString getAmountText() const;
    QString getFields() const;

    // Most used first, then by caption (case-insensitive), then by id.
    bool operator<(const Provider &other) const;
};

typedef QList<Provider> ProviderList;

Q_DECLARE_METATYPE(Provider)
