/*
 * Turns text into Windows-1251 bytes and digests, signs or verifies those with OpenSSL. Signatures
 * are byte-reversed on the way in and out, because CryptoAPI stores the RSA number lowest byte
 * first and OpenSSL highest byte first. generateKeyPair() supplies matching keys: privatePem fits
 * signCapi() and publicPem fits verifyCapi(). The methods share no state and report failure by an
 * empty or false result.
 */
#include "gatewaycrypto.h"

#include <QCryptographicHash>
#include <QTextCodec>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The pointer leads into the BIO's own memory, so the bytes are copied to outlive it.
QByteArray drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

// The BIO reads pem in place without copying it, so pem must live until the key is parsed. Text
// that does not parse gives a null key, which callers have to test for.
KeyPtr readKey(const QByteArray &pem, bool isPublic)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), pem.size()), BIO_free);
    EVP_PKEY *key = isPublic ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)
                             : PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    return KeyPtr(key, EVP_PKEY_free);
}

} // namespace

// A character the code page lacks becomes '?'. The result is empty if Qt has no such codec.
QByteArray GatewayCrypto::cp1251(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->fromUnicode(text) : QByteArray();
}

// The 20 digest bytes give 28 Base64 characters, for an empty password as well; an empty result
// means that OpenSSL failed.
QString GatewayCrypto::passwordDigest(const QString &password)
{
    const QByteArray bytes = cp1251(password);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sha1(), nullptr) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toBase64());
}

QString GatewayCrypto::md5Signature(const QString &signedText, const QString &passPhrase)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(cp1251(signedText + passPhrase), QCryptographicHash::Md5).toHex());
}

bool GatewayCrypto::verifyCapi(const QString &signedText, const QString &signatureBase64,
                               const QByteArray &publicPem)
{
    const KeyPtr key = readKey(publicPem, true);
    if (!key || signatureBase64.isEmpty())
        return false;
    // Strict decoding turns malformed Base64 into an empty array, which the next test rejects,
    // where the default would skip the bad characters.
    QByteArray signature = QByteArray::fromBase64(signatureBase64.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (signature.isEmpty())
        return false;
    std::reverse(signature.begin(), signature.end());
    const QByteArray data = cp1251(signedText);
    MdCtxPtr ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No padding is set, which leaves PKCS#1 v1.5, the default for RSA keys.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_md5(), nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match; 0 is a mismatch and a negative value an error, so the result must not
    // be used as a plain truth value.
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size())) == 1;
}

QString GatewayCrypto::signCapi(const QString &signedText, const QByteArray &privatePem)
{
    const KeyPtr key = readKey(privatePem, false);
    if (!key)
        return QString();
    const QByteArray data = cp1251(signedText);
    MdCtxPtr ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t length = 0;
    // With a null buffer this call only reports the room a signature needs, 128 bytes for a
    // 1024-bit key.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_md5(), nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char *>(data.constData()),
                          size_t(data.size())) != 1)
        return QString();
    QByteArray signature(int(length), '\0');
    // length goes in as the size of the buffer and comes back as the bytes written, hence the
    // resize before reversing: spare bytes at the end would otherwise land in front.
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size())) != 1)
        return QString();
    signature.resize(int(length));
    std::reverse(signature.begin(), signature.end());
    return QString::fromLatin1(signature.toBase64());
}

TestKeyPair GatewayCrypto::generateKeyPair(int bits)
{
    TestKeyPair pair;
    KeyPtr key(EVP_RSA_gen(unsigned(bits)), EVP_PKEY_free);
    if (!key)
        return pair;
    BioPtr blob(BIO_new(BIO_s_mem()), BIO_free);
    BioPtr priv(BIO_new(BIO_s_mem()), BIO_free);
    BioPtr pub(BIO_new(BIO_s_mem()), BIO_free);
    // The blob writer returns a byte count and the PEM writers return 1, so their checks differ.
    // The null cipher leaves the private PEM unencrypted. On any failure the pair is returned
    // still empty, so isValid() is false.
    if (i2b_PrivateKey_bio(blob.get(), key.get()) <= 0
        || PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1)
        return pair;
    pair.privateBlob = drain(blob.get());
    pair.privatePem = drain(priv.get());
    pair.publicPem = drain(pub.get());
    return pair;
}
