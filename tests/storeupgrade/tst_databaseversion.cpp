// Versions as the version tables and update file names write them: parsing, the null text and
// ordering, including the answers for invalid versions.
#include "databaseversion.h"

#include <QtTest>

using DatabaseTools::DatabaseVersion;

// Qt Test calls parsing and comparison once for each row added by the slot of the same name ending
// in _data, so the two names must change together.
class TestDatabaseVersion : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data();
    void parsing();
    void defaultBuilt();
    void comparison_data();
    void comparison();
};

void TestDatabaseVersion::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("asText");
    QTest::addColumn<QList<int>>("parts");
    QTest::newRow("current") << "1.0.0.6" << true << "1.0.0.6" << QList<int>({1, 0, 0, 6});
    // The zeros stay in toString() but are gone from toList(), which gives 6 for 06.
    QTest::newRow("leading zeros") << "01.0.0.06" << true << "01.0.0.06" << QList<int>({1, 0, 0, 6});
    // Splitting at the dots gives five pieces, one of them empty; the empty one does not count, so
    // four parts remain.
    QTest::newRow("empty piece") << "1..0.0.6" << true << "1..0.0.6" << QList<int>({1, 0, 0, 6});
    QTest::newRow("NA") << "NA" << true << "0.0.0.0" << QList<int>({0, 0, 0, 0});
    QTest::newRow("na mixed case") << "nA" << true << "0.0.0.0" << QList<int>({0, 0, 0, 0});
    QTest::newRow("three parts") << "1.0.0" << false << "" << QList<int>();
    QTest::newRow("five parts") << "1.0.0.0.0" << false << "" << QList<int>();
    QTest::newRow("letter") << "1.0.x.6" << false << "" << QList<int>();
    QTest::newRow("empty") << "" << false << "" << QList<int>();
}

void TestDatabaseVersion::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, asText);
    QFETCH(QList<int>, parts);
    const DatabaseVersion version(text);
    QCOMPARE(version.isValid(), valid);
    QCOMPARE(version.toString(), asText);
    QCOMPARE(version.toList(), parts);
}

// The folder scan relies on an empty or NULL version value meaning "0.0.0.0".
void TestDatabaseVersion::defaultBuilt()
{
    DatabaseVersion version;
    QVERIFY(!version.isValid());
    QVERIFY(version.setFromString(QString()));
    QCOMPARE(version.toString(), QStringLiteral("0.0.0.0"));
    QVERIFY(!version.setFromString(QStringLiteral("NA")));
    QVERIFY(!version.isValid());
    QVERIFY(version.toString().isEmpty());
}

void TestDatabaseVersion::comparison_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("compare");
    QTest::newRow("equal") << "1.0.0.6" << "01.0.0.06" << 0;
    QTest::newRow("lower") << "1.0.0.5" << "1.0.0.6" << -1;
    QTest::newRow("higher by number") << "1.0.0.10" << "1.0.0.9" << 1;
    QTest::newRow("first part wins") << "2.0.0.0" << "1.9.9.9" << 1;
    // The codes -2 and -3 tell which side is invalid, left or right, and stay apart from the
    // ordering answers -1, 0 and 1.
    QTest::newRow("this invalid") << "1.0" << "1.0.0.6" << -2;
    QTest::newRow("other invalid") << "1.0.0.6" << "x" << -3;
}

void TestDatabaseVersion::comparison()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, compare);
    const DatabaseVersion a(left);
    const DatabaseVersion b(right);
    QCOMPARE(a.compare(b), compare);
    // With an invalid side compare() gives -2 or -3, so ==, <, > and <= are all false and != alone
    // is true. Hence !(a <= b) does not imply a > b.
    QCOMPARE(a == b, compare == 0);
    QCOMPARE(a != b, compare != 0);
    QCOMPARE(a < b, compare == -1);
    QCOMPARE(a > b, compare == 1);
    QCOMPARE(a <= b, compare == -1 || compare == 0);
}

QTEST_GUILESS_MAIN(TestDatabaseVersion)
#include "tst_databaseversion.moc"
