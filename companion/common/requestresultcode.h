// Result codes of a whole gateway request. The gateway sends key names; the system reacts to the
// numbers below, which are the one numbering of these codes (stored texts: requestresultcode.cpp).
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT RequestResultCode
{
    Q_GADGET
public:
    // Of a fixed underlying type: a number outside the list stays a value that can be held and
    // printed (as no key) instead of being undefined.
    enum CodeId : int {
        Success = 0,
        NotPostRequest = 1,
        XmlParseError = 2,
        XmlSchemaError = 3,
        ManyRequest = 4,
        AuthError = 5,
        DealerLock = 6,
        DisposableCodeRequired = 7, // a one-time code must be entered before the request passes
        NoResponse = 8,             // the client's own: transport failure or unreadable reply
        InternalError = 9,          // handled like 8: signalled, nobody excluded
        XmlLock = 10,
        UserLock = 11,
        SignTypeError = 12,
        OpenKeyError = 13,
        EdsError = 14,
        IPError = 15,
        CertificationError = 16,
        CertificationRequired = 17,
        UnknownError = 18 // last key: any name that is no key
    };
    Q_ENUM(CodeId)

    static QString getCodeName(CodeId code);
    static CodeId getCodeId(const QString &key);
    static CodeId fromNumber(int number);
    static CodeId lastCode();
    static QList<CodeId> codes();
    // Display text in the interface language.
    static QString getCodeDescription(CodeId code);
    // The stored text for "ru" or "en", as the local code table holds it.
    static QString getCodeText(CodeId code, const QString &language);
};
