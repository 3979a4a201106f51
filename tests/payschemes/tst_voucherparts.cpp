// The money and data rules of the voucher and travel-contract schemes on their own: the split of a
// travel payment into parts within the provider's limits, in whole cents, and the reading of the
// gateway's "voucher" parameter, whatever the gateway sends.
#include "itourscheme.h"
#include "pinscheme.h"

#include <QTest>

// Checks two static functions, ItourScheme::splitAmount() and PinScheme::parseJSON(), against
// tables of input and expected output, with no window, store or gateway involved. Qt Test fills a
// table from the slot ending in _data, then runs the slot of the same name once per row, which
// fetches its columns by name. Amounts are whole cents in qint64, and an empty list is the
// expected answer when no split or no reading is possible. The list type is registered here so
// that a test column can carry it.
Q_DECLARE_METATYPE(QList<qint64>)

class TestVoucherParts : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void parseVoucher_data();
    void parseVoucher();
};

void TestVoucherParts::split_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<QList<qint64>>("parts");
    QTest::newRow("31000") << qint64(3100000) << qint64(1000) << qint64(1500000)
                           << QList<qint64>{1500000, 1500000, 100000};
    // Two full parts would leave 500 cents, below the minimum of 1000, so the second part gives up
    // 500: 1499500 and 1000.
    QTest::newRow("30005") << qint64(3000500) << qint64(1000) << qint64(1500000)
                           << QList<qint64>{1500000, 1499500, 1000};
    QTest::newRow("8000") << qint64(800000) << qint64(1000) << qint64(1500000) << QList<qint64>{800000};
    QTest::newRow("the maximum") << qint64(1500000) << qint64(1000) << qint64(1500000) << QList<qint64>{1500000};
    QTest::newRow("30005.10") << qint64(3000510) << qint64(1000) << qint64(1500000)
                              << QList<qint64>{1500000, 1499510, 1000};
    // One cent over the maximum: the last part still needs 1000, so 999 cents come off the first.
    QTest::newRow("15000.01") << qint64(1500001) << qint64(1000) << qint64(1500000)
                              << QList<qint64>{1499001, 1000};
    QTest::newRow("the minimum") << qint64(1000) << qint64(1000) << qint64(1500000) << QList<qint64>{1000};
    // Two full parts leave 100, and lifting that to 1000 would push the second down to 600. The
    // sum is spread evenly instead: 3100 / 3 is 1033, and the odd cent goes to the first part.
    QTest::newRow("narrow limits") << qint64(3100) << qint64(1000) << qint64(1500) << QList<qint64>{1034, 1033, 1033};
    // Two parts hold at most 2400 and three need at least 3000, so no number of parts fits 2500.
    QTest::newRow("no split within limits") << qint64(2500) << qint64(1000) << qint64(1200) << QList<qint64>();
    QTest::newRow("below the minimum") << qint64(999) << qint64(1000) << qint64(1500000) << QList<qint64>();
    QTest::newRow("maximum 0") << qint64(100000) << qint64(0) << qint64(0) << QList<qint64>();
    QTest::newRow("negative maximum") << qint64(100000) << qint64(0) << qint64(-100) << QList<qint64>();
    QTest::newRow("minimum above maximum") << qint64(100000) << qint64(2000) << qint64(1000) << QList<qint64>();
    QTest::newRow("nothing to pay") << qint64(0) << qint64(0) << qint64(1000) << QList<qint64>();
    QTest::newRow("a million parts") << qint64(100000000) << qint64(0) << qint64(1) << QList<qint64>();
}

void TestVoucherParts::split()
{
    QFETCH(qint64, amount);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(QList<qint64>, parts);
    const QList<qint64> made = ItourScheme::splitAmount(amount, minimum, maximum);
    QCOMPARE(made, parts);
    qint64 total = 0;
    for (const qint64 part : made) {
        // The lists are already equal here, so this also catches a table row whose own parts break
        // the limits.
        QVERIFY(part >= minimum && part <= maximum);
        total += part;
    }
    if (!made.isEmpty())
        QCOMPARE(total, amount);
}

void TestVoucherParts::parseVoucher_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("object") << R"({"pin":"1234","face":"100","airtime":"110"})"
                            << QStringList{"airtime=110", "face=100", "pin=1234"};
    QTest::newRow("accented letter") << QString::fromUtf8(R"({"pin":"12Ä4","note":"Škoda"})")
                                     << QStringList{QString::fromUtf8("note=Škoda"), QString::fromUtf8("pin=12Ä4")};
    QTest::newRow("not JSON") << "PIN 1234" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("array") << R"(["1234"])" << QStringList();
    QTest::newRow("string") << R"("1234")" << QStringList();
    QTest::newRow("empty object") << "{}" << QStringList();
    // A value that is not a string keeps its name and reads as empty text; the nested object is
    // not flattened.
    QTest::newRow("nested") << R"({"pin":{"value":"1234"},"face":"100"})" << QStringList{"face=100", "pin="};
    QTest::newRow("numbers") << R"({"pin":1234,"face":100.5,"ok":true,"none":null})"
                             << QStringList{"face=", "none=", "ok=", "pin="};
    QTest::newRow("other letter case") << R"({"PIN":"1234","Expire":"2027"})"
                                       << QStringList{"Expire=2027", "PIN=1234"};
    // The closing brace is missing: the pair read so far is dropped too.
    QTest::newRow("broken") << R"({"pin":"1234")" << QStringList();
    QTest::newRow("markup") << R"({"pin":"<img src=x>"})" << QStringList{"pin=<img src=x>"};
    const QString huge = QString(1 << 20, QLatin1Char('7'));
    QTest::newRow("huge") << QStringLiteral("{\"pin\":\"%1\"}").arg(huge) << QStringList{"pin=" + huge};
}

void TestVoucherParts::parseVoucher()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QStringList read;
    // Joined as name=value, so one comparison covers content, count and order, which is by name.
    for (const Attribute &attribute : PinScheme::parseJSON(text))
        read << attribute.name + QLatin1Char('=') + attribute.value;
    QCOMPARE(read, entries);
}

QTEST_MAIN(TestVoucherParts)
#include "tst_voucherparts.moc"
