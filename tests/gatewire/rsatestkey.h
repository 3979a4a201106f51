// RSA keys made at test time, written as CryptoAPI blobs, and the gateway's check of a
// "capi" signature (bytes reversed, RSA PKCS #1 v1.5 over MD5), done directly on OpenSSL.
#pragma once

#include <QByteArray>
#include <QString>

class RsaTestKey
{
public:
    explicit RsaTestKey(int bits);
    ~RsaTestKey();

    bool isValid() const { return key != nullptr; }
    QByteArray privateBlob() const;
    QByteArray publicBlob() const;
    // Verifies a Base64 signature over the given bytes.
    bool verify(const QByteArray &data, const QString &signatureBase64) const;

private:
    RsaTestKey(const RsaTestKey &) = delete;
    RsaTestKey &operator=(const RsaTestKey &) = delete;

    void *key = nullptr;
};
