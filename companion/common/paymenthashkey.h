// The secret key of the payment integrity hash. It lives in the file "payment.key" in the writable
// folder (beside the settings file), readable by its owner only, and is created with 32 random bytes
// on first use. Deleting or changing the file makes every stored payment fail its integrity test.
#pragma once

#include "common_global.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class PaymentMac;

class COMMON_EXPORT PaymentHashKey
{
public:
    static constexpr int KeySize = 32;

    static QString keyFilePath();
    // The key of the current writable folder, read or created once and read again only when its
    // file changes; empty (and logged) on failure.
    static QByteArray key();
    // The same key ready to sign, worked out once per key; null when there is no usable key.
    static QSharedPointer<const PaymentMac> mac();

private:
    struct Entry;
    static Entry current();

    static QByteArray loadOrCreate(const QString &path);
    static QByteArray readKeyFile(const QString &path);
    static QByteArray createKeyFile(const QString &path);
};
