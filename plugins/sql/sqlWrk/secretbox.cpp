/*
 * Seals short texts with AES-256-GCM for storage in a database column and opens them again. A
 * sealed value is the prefix followed by the Base64 of nonce, ciphertext and tag, in that order,
 * and seal and open must agree on this layout and on the column name. Both fetch the key through
 * loadKey, which reads it from the key file on first use and keeps it in memory. Only seal may
 * create a missing key file. setKeyFile has to come before the first sealing or opening of a
 * sealed value.
 */
#include "secretbox.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

// These sizes fix the stored layout: changing the nonce or tag size makes open cut existing values
// at the wrong places. A secret of 8 ASCII characters gives 12 + 8 + 16 = 36 bytes, which is 48
// Base64 characters plus the 6 of the prefix.
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Frees the cipher context on each way out of seal and open, early returns included.
struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// Group or other bits on the key file would let another account read every operator's secrets.
bool isOwnerOnly(const QFileInfo &info)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return !(info.permissions() & others);
}

} // namespace

const QString SecretBox::Prefix = QStringLiteral("$gcm1$");

void SecretBox::setKeyFile(const QString &path)
{
    // Setting the same path again keeps the loaded key. For another path the bytes are overwritten
    // first, because clear() only releases the buffer. The new file is not touched until a key is
    // needed.
    if (path != m_keyFile) {
        m_key.fill('\0');
        m_key.clear();
    }
    m_keyFile = path;
}

QString SecretBox::keyFile() const
{
    return m_keyFile;
}

bool SecretBox::isSealed(const QString &stored)
{
    return stored.startsWith(Prefix);
}

bool SecretBox::seal(const QString &plain, const QString &column, QString &stored, QString &reason)
{
    if (plain.isEmpty()) {
        stored.clear();
        return true;
    }
    // Sealing may make the key file, since a first secret has no key yet.
    if (!loadKey(true, reason))
        return false;

    // GCM must not use a nonce twice under one key, so each call draws a new one; sealing the same
    // text twice therefore gives different stored values.
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(bytes(nonce), NonceSize) != 1) {
        reason = QStringLiteral("no random bytes for a nonce");
        return false;
    }
    const QByteArray aad = column.toUtf8();
    const QByteArray text = plain.toUtf8();
    QByteArray cipher(text.size(), '\0');
    QByteArray tag(TagSize, '\0');
    int len = 0;
    int total = 0;

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
    // set. The column name goes in with no output buffer before the text, so it is authenticated
    // but not stored, and a value copied into another column does not open.
    bool ok = ctx
              && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
              && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(m_key), bytes(nonce)) == 1
              && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(aad), aad.size()) == 1
              && EVP_EncryptUpdate(ctx.get(), bytes(cipher), &len, bytes(text), text.size()) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + total, &len) == 1;
    total += len;
    // The tag exists only once the final step has run.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) == 1;
    if (!ok) {
        reason = QStringLiteral("encryption failed");
        return false;
    }
    cipher.truncate(total);
    stored = Prefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
    return true;
}

bool SecretBox::open(const QString &stored, const QString &column, QString &plain, QString &reason)
{
    if (!isSealed(stored)) {
        plain = stored;
        return true;
    }
    const QByteArray blob = QByteArray::fromBase64(stored.mid(Prefix.size()).toLatin1());
    // Nonce and tag alone take 28 bytes; anything shorter cannot be split, and the size passed to
    // mid() below would go negative.
    if (blob.size() < NonceSize + TagSize) {
        reason = QStringLiteral("sealed value is damaged");
        return false;
    }
    // No key is created here: a new random key could not open a value sealed under another one,
    // and would hide that the old key file is missing.
    if (!loadKey(false, reason))
        return false;

    const QByteArray nonce = blob.left(NonceSize);
    QByteArray tag = blob.right(TagSize);
    const QByteArray cipher = blob.mid(NonceSize, blob.size() - NonceSize - TagSize);
    const QByteArray aad = column.toUtf8();
    QByteArray text(cipher.size(), '\0');
    int len = 0;
    int total = 0;

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    bool ok = ctx
              && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
              && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(m_key), bytes(nonce)) == 1
              && EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(aad), aad.size()) == 1
              && EVP_DecryptUpdate(ctx.get(), bytes(text), &len, bytes(cipher), cipher.size()) == 1;
    total = len;
    // The expected tag has to be set before the final step, which compares against it.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1;
    // The tag check happens here: a wrong key or a changed byte fails.
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), bytes(text) + total, &len) == 1;
    total += len;
    if (!ok) {
        // The update above has already written decrypted bytes that failed the check, so they are
        // wiped and plain stays untouched.
        text.fill('\0');
        reason = QStringLiteral("sealed value does not open with the key in '%1'").arg(m_keyFile);
        return false;
    }
    text.truncate(total);
    plain = QString::fromUtf8(text);
    text.fill('\0');
    return true;
}

bool SecretBox::loadKey(bool create, QString &reason)
{
    // The key in memory wins, so the file is read once per path. An existing file is only read,
    // never replaced, even if it turns out unusable, because a new key would make all values
    // sealed with the old one unreadable.
    if (m_key.size() == KeySize)
        return true;
    if (m_keyFile.isEmpty()) {
        reason = QStringLiteral("no key file set (store not connected)");
        return false;
    }
    if (QFileInfo::exists(m_keyFile))
        return readKey(reason);
    if (!create) {
        reason = QStringLiteral("key file '%1' not found").arg(m_keyFile);
        return false;
    }
    return createKey(reason);
}

bool SecretBox::readKey(QString &reason)
{
    QFile file(m_keyFile);
    // A file with wider permissions is narrowed on the spot; the key is refused only when that
    // fails.
    if (!isOwnerOnly(QFileInfo(m_keyFile)) && !file.setPermissions(OwnerOnly)) {
        reason = QStringLiteral("key file '%1' is readable by others and cannot be restricted")
                     .arg(m_keyFile);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("cannot read key file '%1': %2").arg(m_keyFile, file.errorString());
        return false;
    }
    // One byte more than the key is asked for, so a file that is too long shows up as 33 bytes
    // instead of passing as a valid key.
    QByteArray key = file.read(KeySize + 1);
    if (key.size() != KeySize) {
        key.fill('\0');
        reason = QStringLiteral("key file '%1' does not hold a 256-bit key").arg(m_keyFile);
        return false;
    }
    m_key = key;
    return true;
}

bool SecretBox::createKey(QString &reason)
{
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(bytes(key), KeySize) != 1) {
        reason = QStringLiteral("no random bytes for a key");
        return false;
    }
    QFile file(m_keyFile);
    // NewOnly fails when the file exists, so two stores starting together cannot overwrite each
    // other's key.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Another store may have made it a moment ago.
        if (QFileInfo::exists(m_keyFile))
            return readKey(reason);
        reason = QStringLiteral("cannot create key file '%1': %2").arg(m_keyFile, file.errorString());
        return false;
    }
    // Restricted while still empty, before the key is written.
    const bool ok = file.setPermissions(OwnerOnly) && file.write(key) == KeySize && file.flush();
    file.close();
    if (!ok) {
        key.fill('\0');
        // A partial file left behind would be found by the next loadKey and rejected for its size,
        // and no new key could be made.
        file.remove();
        reason = QStringLiteral("cannot write key file '%1'").arg(m_keyFile);
        return false;
    }
    // The key is taken into use only after it was written, so no value gets sealed with a key the
    // file does not hold.
    m_key = key;
    return true;
}
