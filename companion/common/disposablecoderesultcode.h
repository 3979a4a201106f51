// Answers of the gateway to a one-time code request, sent as key names; the numbers below are the
// one numbering of these codes (texts: disposablecoderesultcode.cpp).
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT DisposableCodeResultCode
{
    Q_GADGET
public:
    enum CodeId {
        Success = 0,       // the code was sent: ask the operator for it
        SendError = 1,     // the gateway could not send the code
        LimitExceeded = 2, // too many code requests
        NoAnswer = 3,      // the reset value: the reply carried no one-time code answer
        UnknownError = 4   // last key: any name that is no key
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
