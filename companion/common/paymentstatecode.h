// States of a payment. Stored and sent as key names; the numbers below are the one numbering of
// the states (stored texts: paymentstatecode.cpp).
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT PaymentStateCode
{
    Q_GADGET
public:
    enum CodeId {
        PsInputData = -1, // still being entered; never stored by the system
        PsPrepared = 0,
        PsPayLater = 1,
        PsChecking = 2,
        PsCheckError = 3,
        PsChecked = 4,
        PsPaying = 5,
        PsPayError = 6,
        PsOk = 7,
        PsStatus = 8,
        PsStatusChecking = 9,
        PsCanceled = 10,
        PsDeleted = 11,
        PsRefunded = 12,
        PsNone = 13 // last key: the reset value and any name that is no key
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
