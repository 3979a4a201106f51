// The payment integrity key made ready to sign: HMAC-SHA256 with the key's pads worked out once,
// so that each payment costs only the hash of its own text. Safe to share by threads.
#pragma once

#include "common_global.h"

#include <QByteArray>
#include <QMutex>

typedef struct evp_mac_ctx_st EVP_MAC_CTX;

class COMMON_EXPORT PaymentMac
{
public:
    // Empty when the key cannot be used (logged).
    explicit PaymentMac(const QByteArray &key);
    ~PaymentMac();
    PaymentMac(const PaymentMac &) = delete;
    PaymentMac &operator=(const PaymentMac &) = delete;

    bool isValid() const;
    // The 32-byte HMAC-SHA256 of the text; empty when it cannot be computed.
    QByteArray sign(const QByteArray &text) const;

private:
    // Started again for each text from the pads it keeps; one text at a time.
    mutable QMutex mutex;
    EVP_MAC_CTX *keyed = nullptr;
};
