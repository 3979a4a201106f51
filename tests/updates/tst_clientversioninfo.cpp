// Dotted version texts and the entries of the version list file, as the version check reads them.
#include "checkversionprocess.h"
#include "clientversioninfo.h"

#include <QDomDocument>
#include <QtTest>

#include <algorithm>

// Checks how dotted version texts are ordered and how one version element becomes a
// ClientVersionInfo. The _data methods fill tables of inputs and expected results, which the test
// of the same name fetches row by row. compare() pins the exact result of compareVersions(),
// order() runs versionLessThan through a real sort, and entry() hands an XML root to the static
// parseVersion(). No state is shared, so cases can be added or moved freely.
class TestClientVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void order();
    void entry_data();
    void entry();
};

void TestClientVersionInfo::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("shorter number part") << "3.2.1" << "3.2.10" << -1;
    // As texts "3.10" would come before "3.9", because '1' sorts below '9'; as numbers 10 is above
    // 9.
    QTest::newRow("numbers, not texts") << "3.10" << "3.9" << 1;
    // A missing part is not filled up with 0: when the shared parts are equal, the longer text is
    // newer.
    QTest::newRow("fewer parts is older") << "3.2" << "3.2.0" << -1;
    QTest::newRow("more parts is newer") << "3.2.0" << "3.2" << 1;
    QTest::newRow("leading zero") << "03.2" << "3.2" << 0;
    // The result fits a part that is no number counting as 0: 1 against 0 gives 1.
    QTest::newRow("part not a number") << "3.2.1" << "3.2.x" << 1;
    QTest::newRow("same text") << "3.2.1" << "3.2.1" << 0;
    // An empty a gives -1 even when b is empty too, so two empty texts do not compare as equal.
    QTest::newRow("a empty") << "" << "" << -1;
    QTest::newRow("a empty against any") << "" << "1" << -1;
    QTest::newRow("b empty") << "0" << "" << 1;
    QTest::newRow("empty part counts as 0") << "3..1" << "3.0.1" << 0;
    // The first differing part decides: 2 is below 3, whatever the 99s after it.
    QTest::newRow("older major") << "2.99.99" << "3.0" << -1;
}

void TestClientVersionInfo::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(compareVersions(a, b), result);
}

void TestClientVersionInfo::order()
{
    QList<ClientVersionInfo> list;
    for (const char *v : {"3.10", "3.2.1", "3.9", "3.2"}) {
        ClientVersionInfo info;
        info.version = QString::fromLatin1(v);
        list.append(info);
    }
    // A plain text sort would put "3.10" first, so the expected order also shows that the parts
    // are compared as numbers.
    std::sort(list.begin(), list.end(), versionLessThan);
    QStringList order;
    for (const ClientVersionInfo &info : list)
        order << info.version;
    QCOMPARE(order, (QStringList{"3.2", "3.2.1", "3.9", "3.10"}));
}

void TestClientVersionInfo::entry_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("updateUrl");
    const QString ok = QStringLiteral("<link os=\"linux\" arch=\"32\">http://d/a</link>");
    QTest::newRow("plain") << "<v version=\"3.3\">" + ok + "</v>" << true << false << QStringList{"http://d/a"} << "";
    // A rejected entry still has its links collected, so the list is expected filled although the
    // result is false.
    QTest::newRow("no version") << "<v>" + ok + "</v>" << false << false << QStringList{"http://d/a"} << "";
    // The os value is matched with its case, and an entry left without a usable link is rejected
    // although it has a version.
    QTest::newRow("os with a capital") << "<v version=\"3.3\"><link os=\"Linux\" arch=\"32\">x</link></v>"
                                       << false << false << QStringList() << "";
    QTest::newRow("other arch") << "<v version=\"3.3\"><link os=\"linux\" arch=\"64\">x</link></v>"
                                << false << false << QStringList() << "";
    QTest::newRow("link without attributes") << "<v version=\"3.3\"><link>x</link></v>"
                                             << false << false << QStringList() << "";
    // The addresses come as a, a, b, a and leave a, b: the first occurrence fixes the position.
    QTest::newRow("repeated link kept once") << "<v version=\"3.3\">" + ok + ok
                                                    + "<link os=\"linux\" arch=\"32\">http://d/b</link>" + ok + "</v>"
                                             << true << false << QStringList{"http://d/a", "http://d/b"} << "";
    QTest::newRow("required 1") << "<v version=\"3.3\"><required>1</required>" + ok + "</v>"
                                << true << true << QStringList{"http://d/a"} << "";
    QTest::newRow("required 0") << "<v version=\"3.3\"><required>0</required>" + ok + "</v>"
                                << true << false << QStringList{"http://d/a"} << "";
    QTest::newRow("required not a number") << "<v version=\"3.3\"><required>yes</required>" + ok + "</v>"
                                           << true << false << QStringList{"http://d/a"} << "";
    QTest::newRow("last required counts") << "<v version=\"3.3\"><required>1</required><required>0</required>"
                                                 + ok + "</v>"
                                          << true << false << QStringList{"http://d/a"} << "";
    QTest::newRow("element names exact") << "<v version=\"3.3\"><Required>1</Required>" + ok + "</v>"
                                         << true << false << QStringList{"http://d/a"} << "";
#ifdef VELTO_EDITION_MIREL
    // In this edition updateUrl is expected to stay empty although the element is present.
    const QString location;
#else
    const QString location = QStringLiteral("http://u/2/");
#endif
    QTest::newRow("last update location") << "<v version=\"3.3\"><update_url>http://u/1/</update_url>"
                                                 "<update_url>http://u/2/</update_url>" + ok + "</v>"
                                          << true << false << QStringList{"http://d/a"} << location;
}

void TestClientVersionInfo::entry()
{
    QFETCH(QString, xml);
    QFETCH(bool, accepted);
    QFETCH(bool, required);
    QFETCH(QStringList, links);
    QFETCH(QString, updateUrl);
    QDomDocument doc;
    // Stops a row with malformed XML here, before it could pass for a rejected entry.
    QVERIFY(doc.setContent(xml));
    ClientVersionInfo info;
    // parseVersion() fills info in place; the fields are compared for rejected rows as well.
    QCOMPARE(CheckVersionProcess::parseVersion(info, doc.documentElement()), accepted);
    QCOMPARE(info.required, required);
    QCOMPARE(info.links, links);
    QCOMPARE(info.updateUrl, updateUrl);
}

QTEST_GUILESS_MAIN(TestClientVersionInfo)
#include "tst_clientversioninfo.moc"
