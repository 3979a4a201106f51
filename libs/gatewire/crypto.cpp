#include "crypto.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QList>
#include <QMutex>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>

namespace {

struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };
struct KeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct CtxFree { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };

// The digest covers the text up to its first zero byte, as the gateway computes it.
QByteArray uptoZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

EVP_PKEY *readKeyBlob(const QByteArray &key)
{
    if (key.isEmpty())
        return nullptr;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(key.constData(), key.size()));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> pkey(b2i_PrivateKey_bio(bio.get()));
    if (!pkey || EVP_PKEY_base_id(pkey.get()) != EVP_PKEY_RSA)
        return nullptr;
    return pkey.release();
}

// Reading a blob costs more than a signature (OpenSSL prepares every new key for fast private
// operations), and an operator signs every request with the same key: the last few keys read
// stay loaded, looked up by their blob.
class KeyCache
{
public:
    ~KeyCache()
    {
        for (const Entry &entry : qAsConst(entries))
            EVP_PKEY_free(entry.key);
    }

    // A new reference to the key of the blob, or null when the blob holds no RSA private key.
    EVP_PKEY *acquire(const QByteArray &blob)
    {
        QMutexLocker locker(&mutex);
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].blob == blob) {
                entries.move(i, 0);
                return upRef(entries.first().key);
            }
        }
        EVP_PKEY *key = readKeyBlob(blob);
        if (!key)
            return nullptr;
        entries.prepend(Entry{ blob, key });
        if (entries.size() > Capacity)
            EVP_PKEY_free(entries.takeLast().key);
        return upRef(key);
    }

private:
    struct Entry
    {
        QByteArray blob;
        EVP_PKEY *key;
    };
    static const int Capacity = 4;

    static EVP_PKEY *upRef(EVP_PKEY *key) { return EVP_PKEY_up_ref(key) == 1 ? key : nullptr; }

    QMutex mutex;
    QList<Entry> entries;
};

EVP_PKEY *loadKey(const QByteArray &blob)
{
    // Constructed after the crypto library's own start-up, so it is destroyed before its clean-up.
    static KeyCache cache;
    return cache.acquire(blob);
}

} // namespace

qint32 Crypto::CalcCapi(QByteArray &data, QString &out, QByteArray key)
{
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx) {
        qDebug() << "EVP_MD_CTX not inicialize";
        return -1;
    }
    const EVP_MD *md = EVP_md5();
    if (!md) {
        qDebug() << "EVP_MD is NULL";
        return -2;
    }
    std::unique_ptr<EVP_PKEY, KeyFree> pkey(loadKey(key));
    if (!pkey) {
        qDebug() << "Can`t load private key";
        return -3;
    }

    // Sized from the key itself, so that no key length can overrun the buffer.
    const int keySize = EVP_PKEY_size(pkey.get());
    QByteArray signature(qMax(keySize, 0), '\0');
    size_t length = size_t(signature.size());
    const QByteArray message = uptoZero(data);
    const bool signedOk = keySize > 0
            && EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, pkey.get()) == 1
            && EVP_DigestSignUpdate(ctx.get(), message.constData(), size_t(message.size())) == 1
            && EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()),
                                   &length) == 1;
    signature.truncate(signedOk ? int(length) : 0);

    // CryptoAPI keeps signatures little-endian.
    std::reverse(signature.begin(), signature.end());
    out = QString::fromLatin1(signature.toBase64());
    return 1;
}

QString Crypto::CalcMd5(QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QString Crypto::CalcMd5(QString &text)
{
    const QByteArray bytes = uptoZero(text.toLocal8Bit());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Crypto::CalcSha1(QString &text)
{
    const QByteArray bytes = uptoZero(text.toLocal8Bit());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64());
}
