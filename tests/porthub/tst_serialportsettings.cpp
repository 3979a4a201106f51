// Serial line settings as a text map and a log line, and the null settings.
#include "nullportsettings.h"
#include "serialportsettings.h"

#include "memoryappender.h"

#include <QtTest>

using namespace PortSystem;

using Map = QHash<QString, QString>;
// The alias keeps the comma of QHash<QString, QString> out of the macro, which takes one argument;
// the declaration lets the map be a test-table column and come back through QFETCH.
Q_DECLARE_METATYPE(Map)

namespace {

// Has to equal the logged text character for character, spelling and spacing included, or the
// refused rows of fromHash() fail.
const char FailText[] = "SerialPortSettings: Fail load serial port settigns from hash.Incorrect hash data";

Map lineMap(const QString& rate, const QString& stop, const QString& data, const QString& parity, const QString& flow)
{
    return {{"BaudRate", rate}, {"StopBits", stop}, {"DataBits", data}, {"Parity", parity}, {"Flow", flow}};
}

// Gives all six values in the order of the expected lists, so one comparison also catches a field
// that changed when it should not have.
QList<int> valuesOf(const SerialPortSettings& s)
{
    return {s.baudRate(), s.stopBits(), s.dataBits(), s.parity(), s.flowControl(), s.timeout()};
}

} // namespace

class TestSerialPortSettings : public QObject
{
    Q_OBJECT

private slots:
    void newObject()
    {
        SerialPortSettings settings;
        QVERIFY(settings.isEmpty());
        QCOMPARE(settings.timeout(), 100);
        // -1 marks an unset line field, while the time-out starts with a usable 100.
        QCOMPARE(settings.toString(), QString("BaudRate: -1 StopBits: -1 DataBits: -1 Parity: -1 Flow: -1 Timeout: 100"));
        QCOMPARE(settings.keys(), QStringList({"BaudRate", "StopBits", "DataBits", "Parity", "Flow", "Timeout"}));
        const Map map = settings.toHash();
        QCOMPARE(map.size(), 6);
        QCOMPARE(map.value("Flow"), QString("-1"));
        QCOMPARE(map.value("Timeout"), QString("100"));
    }

    void anyLineFieldMakesItNonEmpty_data()
    {
        QTest::addColumn<int>("field");
        for (int field = 0; field < 5; ++field)
            QTest::newRow(qPrintable(QString::number(field))) << field;
    }

    void anyLineFieldMakesItNonEmpty()
    {
        QFETCH(int, field);
        SerialPortSettings settings;
        // The time-out does not count as a line field: setting it alone leaves the object empty.
        settings.setTimeout(5);
        QVERIFY(settings.isEmpty());
        switch (field) {
        case 0: settings.setBaudRate(Baud9600); break;
        case 1: settings.setStopBits(StopOne); break;
        case 2: settings.setDataBits(Data8); break;
        case 3: settings.setParity(ParityNone); break;
        default: settings.setFlowControl(FlowOff); break;
        }
        QVERIFY(!settings.isEmpty());
    }

    void roundTrip()
    {
        // Every value differs from a new object's, so a field lost on the way through the map
        // shows.
        SerialPortSettings source;
        source.setBaudRate(Baud115200);
        source.setStopBits(StopOneAndHalf);
        source.setDataBits(Data7);
        source.setParity(ParitySpace);
        source.setFlowControl(FlowXonXoff);
        source.setTimeout(250);
        SerialPortSettings copy;
        QVERIFY(copy.fromHash(source.toHash()));
        QCOMPARE(valuesOf(copy), valuesOf(source));
        QCOMPARE(copy.toString(), QString("BaudRate: 115200 StopBits: 15 DataBits: 7 Parity: 4 Flow: 2 Timeout: 250"));

        // A new object's map ("-1" everywhere) is no empty map: it brings the unset fields back.
        SerialPortSettings fresh;
        QVERIFY(copy.fromHash(fresh.toHash()));
        QCOMPARE(valuesOf(copy), valuesOf(fresh));
        QVERIFY(copy.isEmpty());
    }

    void fromHash_data()
    {
        QTest::addColumn<Map>("map");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<int> >("values"); // rate, stop, data, parity, flow, time-out

        const QList<int> untouched = {-1, -1, -1, -1, -1, 100};
        // One filled line field is enough for the map to be taken; the empty texts then become 0,
        // not the unset -1.
        QTest::newRow("rate only") << lineMap("9600", "", "", "", "") << true << QList<int>{9600, 0, 0, 0, 0, 100};
        Map allEmpty = lineMap("", "", "", "", "");
        // A time-out cannot carry the map by itself: the map is refused and the 300 is not stored
        // either.
        allEmpty.insert("Timeout", "300");
        QTest::newRow("all empty, time-out") << allEmpty << false << untouched;
        Map noFlow = lineMap("9600", "1", "8", "0", "0");
        // An absent key is not the same as an empty text: four good fields do not make up for a
        // missing Flow.
        noFlow.remove("Flow");
        noFlow.insert("Timeout", "300");
        QTest::newRow("no Flow") << noFlow << false << untouched;
        QTest::newRow("empty") << Map() << false << untouched;
        QTest::newRow("no Timeout keeps 100") << lineMap("4800", "2", "7", "2", "1") << true << QList<int>{4800, 2, 7, 2, 1, 100};
        Map timeout = lineMap("4800", "2", "7", "2", "1");
        timeout.insert("Timeout", "700");
        QTest::newRow("Timeout") << timeout << true << QList<int>{4800, 2, 7, 2, 1, 700};
        Map emptyTimeout = lineMap("4800", "2", "7", "2", "1");
        // Unlike an empty line field, which turns into 0, an empty time-out leaves the 100 in
        // force.
        emptyTimeout.insert("Timeout", "");
        QTest::newRow("empty Timeout") << emptyTimeout << true << QList<int>{4800, 2, 7, 2, 1, 100};
        // Text that is no number is read as 0 and does not cause a refusal.
        QTest::newRow("unreadable rate") << lineMap("abc", "1", "8", "0", "0") << true << QList<int>{0, 1, 8, 0, 0, 100};
        QTest::newRow("out of range kept") << lineMap("31337", "3", "9", "7", "5") << true << QList<int>{31337, 3, 9, 7, 5, 100};
    }

    void fromHash()
    {
        QFETCH(Map, map);
        QFETCH(bool, accepted);
        QFETCH(QList<int>, values);
        // Created before fromHash() runs, since it has to be in place to catch the message.
        Log::MemoryAppender log(Log::DeviceHub);
        SerialPortSettings settings;
        QCOMPARE(settings.fromHash(map), accepted);
        QCOMPARE(valuesOf(settings), values);
        QCOMPARE(log.messages().contains(FailText), !accepted);
    }

    void refusedMapLeavesEverything()
    {
        SerialPortSettings settings;
        QVERIFY(settings.fromHash(lineMap("57600", "1", "8", "1", "2")));
        const QList<int> before = valuesOf(settings);
        // The four remaining values all differ from the stored ones, so a partial write before the
        // refusal would show.
        Map noFlow = lineMap("1200", "2", "5", "0", "0");
        noFlow.remove("Flow");
        QVERIFY(!settings.fromHash(noFlow));
        QCOMPARE(valuesOf(settings), before);
    }

    void nullSettings()
    {
        NullPortSettings settings;
        // The null settings count as filled although they have no keys, and they refuse even a map
        // that SerialPortSettings would accept.
        QVERIFY(!settings.isEmpty());
        QVERIFY(settings.keys().isEmpty());
        QVERIFY(settings.toHash().isEmpty());
        QVERIFY(settings.toString().isEmpty());
        QVERIFY(!settings.fromHash(lineMap("9600", "1", "8", "0", "0")));
    }
};

QTEST_GUILESS_MAIN(TestSerialPortSettings)
#include "tst_serialportsettings.moc"
