// The payment key file: created owner-only on first use, reused afterwards, never replaced when damaged;
// read and prepared once, and again only when the file changes.
#include "paymenthashkey.h"
#include "paymentmac.h"
#include "utillity.h"

#include "filemode.h"

#include <QTemporaryDir>
#include <QtTest>

// Tests the file that holds the payment key and the prepared authentication object built from it.
// Each test points the data folder at a temporary directory, works on the key file there, and
// switches back to the shared home folder at its end. The key is expected to be created on first
// use, read from an existing file, and read again after the file changes. A file of the wrong
// length yields no key, and with it no hash can be made or accepted.
class TestPaymentHashKey : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed together with the test object.
    QTemporaryDir home;

    // Qt takes the user data folder from XDG_DATA_HOME on Linux. The tests switch it in mid-run,
    // so the key class has to follow the current folder and not the first one it saw.
    void useFolder(const QString &folder) { qputenv("XDG_DATA_HOME", folder.toUtf8()); }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        useFolder(home.path());
    }

    void createdOwnerOnly()
    {
        const QString path = PaymentHashKey::keyFilePath();
        QVERIFY(path.startsWith(Utillity::getWritablePath()));
        // Asking for the path must not create the file. The check also needs this test to be the
        // first to use the key in the home folder.
        QVERIFY(!QFileInfo::exists(path));
        const QByteArray key = PaymentHashKey::key();
        QCOMPARE(key.size(), PaymentHashKey::KeySize);
        QFile file(path);
        QCOMPARE(modeOf(path), 0600);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), key);
        // The second call has to return the stored key; a newly generated one would differ.
        QCOMPARE(PaymentHashKey::key(), key);
    }

    void existingFileIsReadAndNarrowed()
    {
        QTemporaryDir other;
        useFolder(other.path());
        const QByteArray stored(PaymentHashKey::KeySize, 'k');
        QFile file(PaymentHashKey::keyFilePath());
        // QFile does not create folders, so this works only if keyFilePath() leaves its folder in
        // place.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();
        // Opens the file for reading by others, so that the 0600 expected below can only come from
        // key() narrowing it.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ReadOther));
        QCOMPARE(PaymentHashKey::key(), stored);
        QCOMPARE(modeOf(file.fileName()), 0600);
        useFolder(home.path());
    }

    void damagedFileGivesNoKeyAndStays()
    {
        QTemporaryDir other;
        useFolder(other.path());
        QFile file(PaymentHashKey::keyFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("short");
        file.close();
        // "short" is 5 bytes and not KeySize, so the result is empty. Replacing the file would
        // make the hashes written with the old key fail, hence the content check at the end.
        QVERIFY(PaymentHashKey::key().isEmpty());
        FindedPayment row;
        row.ptId = 1;
        row.providerId = "1";
        row.postDate = QDateTime::currentDateTime();
        QVERIFY(Utillity::getPaymentHash(row).isEmpty());
        row.hash = "0000000000000000000000000000000000000000";
        // Without a key even a hash of the usual 40 characters is refused.
        QVERIFY(!Utillity::paymentHashIsTrue(row));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("short"));
        useFolder(home.path());
    }

    void readAgainOnlyWhenChanged()
    {
        QTemporaryDir other;
        useFolder(other.path());
        FindedPayment row;
        row.ptId = 7;
        row.userId = 2;
        row.providerId = "1";
        row.postDate = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        const QString firstHash = Utillity::getPaymentHash(row);
        const QSharedPointer<const PaymentMac> first = PaymentHashKey::mac();
        QVERIFY(first);
        // Equal shared pointers mean the same prepared object, not one rebuilt with equal
        // contents.
        QCOMPARE(PaymentHashKey::mac(), first);

        // Another key written into the file (another size of file, then the same size again).
        for (const QByteArray &stored : {QByteArray(PaymentHashKey::KeySize, 'a'), QByteArray(PaymentHashKey::KeySize, 'b')}) {
            QFile file(PaymentHashKey::keyFilePath());
            // Both keys written here have the length of the created one, so the file's size alone
            // cannot reveal the change.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(stored);
            // Closing flushes the data; before that, key() could read an incomplete file.
            file.close();
            QCOMPARE(PaymentHashKey::key(), stored);
        }
        // The old object is still held through first, so its address cannot have been reused by
        // the new one.
        QVERIFY(PaymentHashKey::mac() != first);
        QVERIFY(Utillity::getPaymentHash(row) != firstHash);
        row.hash = firstHash;
        QVERIFY(!Utillity::paymentHashIsTrue(row));

        // A removed file is made anew, as on a first start.
        QVERIFY(QFile::remove(PaymentHashKey::keyFilePath()));
        const QByteArray created = PaymentHashKey::key();
        QCOMPARE(created.size(), PaymentHashKey::KeySize);
        // 'b' was the last key read, so getting it here would mean that a remembered key outlived
        // its file.
        QVERIFY(created != QByteArray(PaymentHashKey::KeySize, 'b'));
        QVERIFY(QFileInfo::exists(PaymentHashKey::keyFilePath()));
        useFolder(home.path());
    }
};

QTEST_GUILESS_MAIN(TestPaymentHashKey)
#include "tst_paymenthashkey.moc"
