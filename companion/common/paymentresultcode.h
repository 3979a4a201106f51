// Result codes of one payment at the gateway. Stored and sent as key names; the numbers below are
// the one numbering of these codes (stored texts: paymentresultcode.cpp).
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT PaymentResultCode
{
    Q_GADGET
public:
    enum CodeId {
        Success = 0,
        ProviderNotExistsOrLock = 1,
        ProviderNotActive = 2,
        AmountMinError = 3,
        DealerBalanceLimit = 4,
        FieldsError = 5,
        RequiredFieldsError = 6,
        PaymentNotFound = 7,
        PaymentNotCheck = 8,
        InternalError = 9,
        RequestError = 10, // the client's own: the request failed or the check timed out
        UnknownError = 11  // last key: any name that is no key; also a record the store cannot give
    };
    Q_ENUM(CodeId)

    static QString getCodeName(CodeId code);
    static CodeId getCodeId(const QString &key);
    static CodeId fromNumber(int number);
    static CodeId lastCode();
    static QList<CodeId> codes();
    static QString getCodeDescription(CodeId code);
    static QString getCodeText(CodeId code, const QString &language);
};
