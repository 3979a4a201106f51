/*
 * Holds one OpenSSL key as an untyped pointer from constructor to destructor, writes it out
 * through temporary memory BIOs and checks signatures with it.
 */
#include "rsatestkey.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>

namespace {

EVP_PKEY *pkey(void *key)
{
    return static_cast<EVP_PKEY *>(key);
}

// The bytes belong to the BIO, so they are copied before the caller frees it.
QByteArray drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

} // namespace

// Generation can fail and leave a null key, which isValid() reports.
RsaTestKey::RsaTestKey(int bits)
    : key(EVP_RSA_gen(unsigned(bits)))
{
}

RsaTestKey::~RsaTestKey()
{
    EVP_PKEY_free(pkey(key));
}

QByteArray RsaTestKey::privateBlob() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    const QByteArray blob = i2b_PrivateKey_bio(bio, pkey(key)) > 0 ? drain(bio) : QByteArray();
    BIO_free(bio);
    return blob;
}

QByteArray RsaTestKey::publicBlob() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    const QByteArray blob = i2b_PublicKey_bio(bio, pkey(key)) > 0 ? drain(bio) : QByteArray();
    BIO_free(bio);
    return blob;
}

bool RsaTestKey::verify(const QByteArray &data, const QString &signatureBase64) const
{
    QByteArray signature = QByteArray::fromBase64(signatureBase64.toLatin1());
    // Text that decodes to nothing is refused before OpenSSL is involved.
    if (signature.isEmpty())
        return false;
    // CryptoAPI stores signatures with the lowest byte first, while OpenSSL expects the highest
    // first.
    std::reverse(signature.begin(), signature.end());
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_md5(), nullptr, pkey(key)) == 1
            && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
                                size_t(signature.size()),
                                reinterpret_cast<const unsigned char *>(data.constData()),
                                size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}
