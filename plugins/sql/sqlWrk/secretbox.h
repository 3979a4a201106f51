// Keeps the operators' secrets (password, pass phrase) out of the database files in the clear:
// AES-256-GCM with a random nonce, the column name as associated data, and a 256-bit key held in
// an owner-only key file outside the databases. Relies on OpenSSL's libcrypto.
#pragma once

#include <QByteArray>
#include <QString>

class SecretBox
{
public:
    // Marks a sealed value; anything else in a secret column is a row written in the clear by an
    // earlier version and is read back unchanged.
    static const QString Prefix;

    SecretBox() = default;

    // The key file to use; forgets a key loaded from another file.
    void setKeyFile(const QString &path);
    QString keyFile() const;

    static bool isSealed(const QString &stored);

    // Empty stays empty (no secret to hide). False, with a reason that never carries the secret,
    // when the key cannot be read or made.
    bool seal(const QString &plain, const QString &column, QString &stored, QString &reason);
    // A value without the prefix is returned unchanged. False when a sealed value cannot be opened
    // (key missing or different, value damaged).
    bool open(const QString &stored, const QString &column, QString &plain, QString &reason);

private:
    bool loadKey(bool create, QString &reason);
    bool readKey(QString &reason);
    bool createKey(QString &reason);

    QString m_keyFile;
    QByteArray m_key;
};
