// The gateway's side of request signatures, written straight on OpenSSL so that it checks the
// client's signing code instead of repeating it; plus key material that tests generate.
#pragma once

#include <QByteArray>
#include <QString>

struct TestKeyPair
{
    QByteArray privateBlob;  // CryptoAPI PRIVATEKEYBLOB, the form an operator's key file has
    QByteArray privatePem;   // PKCS#8 PEM of the same key
    QByteArray publicPem;    // SubjectPublicKeyInfo PEM, what the gateway keeps per operator
    bool isValid() const { return !privateBlob.isEmpty() && !publicPem.isEmpty(); }
};

class GatewayCrypto
{
public:
    // Text as the gateway reads signed shares: Windows-1251 bytes.
    static QByteArray cp1251(const QString &text);
    // The password an operator registered at a desk signs in with: the request's "password" element
    // and the cash service's "Password" carry it as the Base64 SHA-1 of its Windows-1251 bytes.
    static QString passwordDigest(const QString &password);
    // "md5" mode: lower-case hex MD5 of the Windows-1251 bytes of share + pass phrase.
    static QString md5Signature(const QString &signedText, const QString &passPhrase);
    // "capi" mode: Base64 of an RSA PKCS#1 v1.5 MD5 signature with its bytes reversed.
    static bool verifyCapi(const QString &signedText, const QString &signatureBase64,
                           const QByteArray &publicPem);
    // Signs as a CryptoAPI client would; for tests that build documents by hand.
    static QString signCapi(const QString &signedText, const QByteArray &privatePem);
    static TestKeyPair generateKeyPair(int bits = 1024);
};
