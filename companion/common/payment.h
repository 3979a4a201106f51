// A payment being made or sent: ids, operator, provider with the entered values in its fields,
// the payment's own service fields, state and amounts (sum includes the commission).
#pragma once

#include "common_global.h"
#include "fieldshortinfo.h"
#include "paymentstatecode.h"
#include "provider.h"

#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT Payment
{
public:
    qlonglong ptId = 0;
    qlonglong serverPtId = 0;
    qlonglong parentPtId = 0;
    qint32 parentUserId = 0;
    qint32 userId = 0;
    Provider provider;
    FieldShortInfoList fields;
    PaymentStateCode::CodeId state = PaymentStateCode::PsPrepared;
    double sum = 0.0;
    double commission = 0.0;
    bool onlyCheck = false;
    QString hash;
    QString comment;

    // Back to a new, empty payment.
    void clear();
    QString getFields() const;
};

typedef QList<Payment> PaymentList;

Q_DECLARE_METATYPE(Payment)
