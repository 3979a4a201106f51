/*
 * Keys one OpenSSL HMAC-SHA256 context in the constructor and starts it again for each text. A
 * failed set-up leaves the context null, which isValid reports and sign answers with an empty
 * array.
 */
#include "paymentmac.h"

#include "log.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

PaymentMac::PaymentMac(const QByteArray &key)
{
    EVP_MAC *hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (hmac)
        keyed = EVP_MAC_CTX_new(hmac);
    // The context keeps its own reference to the algorithm, so this one can be released at once;
    // freeing null does nothing.
    EVP_MAC_free(hmac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (keyed && !key.isEmpty()
        && EVP_MAC_init(keyed, reinterpret_cast<const unsigned char *>(key.constData()),
                        static_cast<size_t>(key.size()), params) == 1)
        return;
    LOG_ERROR(Log::DefaultLogger, QStringLiteral("The payment key cannot be prepared for signing"));
    EVP_MAC_CTX_free(keyed);
    keyed = nullptr;
}

PaymentMac::~PaymentMac()
{
    EVP_MAC_CTX_free(keyed);
}

bool PaymentMac::isValid() const
{
    return keyed != nullptr;
}

QByteArray PaymentMac::sign(const QByteArray &text) const
{
    if (!keyed)
        return QByteArray();
    QByteArray mac(EVP_MAX_MD_SIZE, '\0');
    size_t size = 0;
    // Init, update and final work on the same context, so the lock covers all three.
    QMutexLocker locker(&mutex);
    // Without a key the context starts again from the pads worked out in the constructor.
    const bool ok = EVP_MAC_init(keyed, nullptr, 0, nullptr) == 1
                    && EVP_MAC_update(keyed, reinterpret_cast<const unsigned char *>(text.constData()),
                                      static_cast<size_t>(text.size())) == 1
                    && EVP_MAC_final(keyed, reinterpret_cast<unsigned char *>(mac.data()), &size,
                                     static_cast<size_t>(mac.size())) == 1;
    if (!ok)
        return QByteArray();
    // The buffer has room for the largest digest; SHA-256 fills 32 bytes and the rest is cut off.
    mac.resize(static_cast<int>(size));
    return mac;
}
