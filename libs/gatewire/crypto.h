// Signing and digest primitives of the gateway requests (OpenSSL libcrypto and QtCore).
// Stateless: every operation is static.
#pragma once

#include "gatewire_global.h"

#include <QByteArray>
#include <QString>

class GATEWIRE_EXPORT Crypto
{
public:
    Crypto() {}

    // Signs data with a CryptoAPI PRIVATEKEYBLOB (RSA, MD5, PKCS #1 v1.5); out gets the
    // signature bytes reversed, as Base64. Returns 1, or -1/-2/-3 when signing cannot start.
    static qint32 CalcCapi(QByteArray &data, QString &out, QByteArray key);
    static QString CalcMd5(QByteArray &data);
    static QString CalcMd5(QString &text);
    static QString CalcSha1(QString &text);
};
