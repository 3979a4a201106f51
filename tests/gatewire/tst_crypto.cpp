// Signing primitives: digest test vectors and "capi" signatures checked with the public key.
#include "crypto.h"
#include "rsatestkey.h"

#include <QtTest>

class TestCrypto : public QObject
{
    Q_OBJECT

private slots:
    void md5Vectors_data();
    void md5Vectors();
    void sha1Vectors_data();
    void sha1Vectors();
    void textDigestsStopAtZero();
    void capiSignsVerifiably_data();
    void capiSignsVerifiably();
    void capiSignsUpToFirstZero();
    void capiRefusesUnreadableKeys_data();
    void capiRefusesUnreadableKeys();
    void capiSizesSignatureFromKey();
};

void TestCrypto::md5Vectors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("message digest") << QByteArray("message digest") << "f96b697d7cb7938d525a2f31aaf161d0";
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "c3fcd3d76192e4007dfb496cca67e13b";
}

void TestCrypto::md5Vectors()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, digest);
    QCOMPARE(Crypto::CalcMd5(input), digest);
    QString text = QString::fromLatin1(input);
    QCOMPARE(Crypto::CalcMd5(text), digest);
}

void TestCrypto::sha1Vectors_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QString() << "2jmj7l5rSw0yVb/vlWAYkK/YBwk=";
    QTest::newRow("abc") << "abc" << "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=";
    QTest::newRow("two blocks") << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
                                << "hJg+RBw70m66rkqh+VEp5eVGcPE=";
}

void TestCrypto::sha1Vectors()
{
    QFETCH(QString, input);
    QFETCH(QString, digest);
    QCOMPARE(Crypto::CalcSha1(input), digest);
}

void TestCrypto::textDigestsStopAtZero()
{
    QString withZero = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    QCOMPARE(Crypto::CalcMd5(withZero), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(Crypto::CalcSha1(withZero), QStringLiteral("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
}

void TestCrypto::capiSignsVerifiably_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("base64Length");
    QTest::newRow("1024") << 1024 << 172;
    QTest::newRow("2048") << 2048 << 344;
}

void TestCrypto::capiSignsVerifiably()
{
    QFETCH(int, bits);
    QFETCH(int, base64Length);
    const RsaTestKey key(bits);
    QVERIFY(key.isValid());
    QByteArray data("Balance0b9e3c1e-7f1a-4a57-9e36-6c1b2f0d8a11");
    QString signature;
    QCOMPARE(Crypto::CalcCapi(data, signature, key.privateBlob()), 1);
    QCOMPARE(signature.size(), base64Length);
    QVERIFY(key.verify(data, signature));

    // PKCS #1 v1.5 is deterministic: the same text signs the same way.
    QString again;
    QCOMPARE(Crypto::CalcCapi(data, again, key.privateBlob()), 1);
    QCOMPARE(again, signature);

    QByteArray other("Balance0b9e3c1e-7f1a-4a57-9e36-6c1b2f0d8a12");
    QVERIFY(!key.verify(other, signature));
}

void TestCrypto::capiSignsUpToFirstZero()
{
    const RsaTestKey key(1024);
    QByteArray data("Pay12\0tail", 10);
    QString signature;
    QCOMPARE(Crypto::CalcCapi(data, signature, key.privateBlob()), 1);
    QVERIFY(key.verify(QByteArray("Pay12"), signature));
}

void TestCrypto::capiRefusesUnreadableKeys_data()
{
    static const RsaTestKey key(1024);
    QTest::addColumn<QByteArray>("blob");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("-----BEGIN RSA PRIVATE KEY-----\nnot a blob\n");
    QTest::newRow("public key blob") << key.publicBlob();
    QTest::newRow("truncated private blob") << key.privateBlob().left(100);
    QTest::newRow("header only") << key.privateBlob().left(20);
}

void TestCrypto::capiRefusesUnreadableKeys()
{
    QFETCH(QByteArray, blob);
    QByteArray data("Balance");
    QString signature = QStringLiteral("untouched");
    QTest::ignoreMessage(QtDebugMsg, "Can`t load private key");
    QCOMPARE(Crypto::CalcCapi(data, signature, blob), -3);
    QCOMPARE(signature, QStringLiteral("untouched"));
}

// A key beyond 8192 bits has a signature longer than 1024 bytes: the buffer follows the key.
void TestCrypto::capiSizesSignatureFromKey()
{
    const RsaTestKey key(9216);
    QVERIFY(key.isValid());
    QByteArray data("Statusa1b2");
    QString signature;
    QCOMPARE(Crypto::CalcCapi(data, signature, key.privateBlob()), 1);
    QCOMPARE(QByteArray::fromBase64(signature.toLatin1()).size(), 1152);
    QVERIFY(key.verify(data, signature));
}

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
