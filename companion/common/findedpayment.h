// A stored payment as read back: ids, provider, entered and service fields, gateway attributes,
// amounts in the provider's and the dealer's currency, dates, flags, state, result and hash.
// A default record (payment id 0, empty provider id, result 11) stands for "no payment".
#pragma once

#include "common_global.h"
#include "attribute.h"
#include "fieldshortinfo.h"
#include "paymentresultcode.h"
#include "paymentstatecode.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT FindedPayment
{
public:
    qlonglong ptId = 0;
    qlonglong serverPtId = 0;
    qlonglong parentPtId = 0;
    qint32 userId = 0;
    qint32 parentUserId = 0;
    QString providerId;
    QString providerTitle;
    FieldShortInfoList fields;
    FieldShortInfoList serviceFields;
    AttributeList attributes;
    double toPay = 0.0;
    double commission = 0.0;
    double dealerToPay = 0.0;
    double dealerCommission = 0.0;
    QDateTime postDate;
    QDateTime stateUpdate;
    bool onlyCheck = false;
    bool fatalError = false;
    PaymentStateCode::CodeId state = PaymentStateCode::PsNone;
    PaymentResultCode::CodeId result = PaymentResultCode::UnknownError;
    QString errorMsg;
    QString hash;
    QString comment;

    // The value of the payment's key field: the first entered field with a value.
    QString getMainField() const;
    QString getFields() const;
};

typedef QList<FindedPayment> FindedPaymentList;

Q_DECLARE_METATYPE(FindedPayment)
