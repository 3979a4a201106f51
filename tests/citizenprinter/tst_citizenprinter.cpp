// The Citizen driver through the plug-in loader against the printer emulator: start-up and model
// name, status and paper state, the markup, printing, refusals, a line unplugged mid-receipt, and
// detection and restoring by the devices manager.
#include "citizenemulator.h"
#include "devicedetector.h"
#include "devicesmanager.h"
#include "abstractmanagerdevicesettings.h"
#include "iplugin.h"
#include "nullport.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "standardmanagerportsettings.h"
#include "printerdevice.h"
#include "serialportsettings.h"
#include "threadwarnings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using DeviceHub::PrinterDevice;
using Map = QHash<QString, QString>;

namespace {

// The emulator's line speed in most tests and the default rate of bindTo(); it equals the BaudRate
// the driver offers in identity(), so a default binding leaves the driver's own settings as they
// are.
const int Rate = 19200;

// Gives null when no plug-in has this name or the object is no PrinterDevice. The tests count on
// repeated calls giving the same driver object: cleanup() stops through a fresh call what a test
// started.
QSharedPointer<PrinterDevice> citizen()
{
    return PluginsSystem::PluginsManager::instance()->plugin("CitizenPrinter").dynamicCast<PrinterDevice>();
}

// Two hex digits make one byte, so "1b4501" gives the three bytes 1b 45 01.
QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Binds the driver to the emulator's line with the driver's own settings.
void bindTo(const QSharedPointer<PrinterDevice>& printer, const CitizenEmulator& emulator, int rate = Rate)
{
    QSharedPointer<PortSystem::AbstractPort> port = PortSystem::PortsFactory::createSerialPort(emulator.slavePath());
    // The driver's settings are copied through their hash into a new object, so a changed rate
    // does not reach the driver's own list. The rate is set after fromHash(), because the hash
    // carries a BaudRate too and would overwrite it.
    QSharedPointer<PortSystem::SerialPortSettings> settings(new PortSystem::SerialPortSettings());
    settings->fromHash(printer->availablePortSettings().first()->toHash());
    settings->setBaudRate(PortSystem::BaudRate(rate));
    port->setSettings(settings);
    printer->setPort(port);
}

// A real serial port that notes the size of every write the driver makes.
class RecordingPort : public PortSystem::AbstractPort
{
public:
    // Name and settings are read from the wrapped port once, here, which is why pieces() wraps the
    // port only after bindTo() has configured it.
    explicit RecordingPort(const QSharedPointer<PortSystem::AbstractPort>& inner)
        : AbstractPort(inner->name(), inner->settings())
        , m_inner(inner)
    {
    }
    void flush() override { m_inner->flush(); }
    bool open() override { return m_inner->open(); }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    int write(const QByteArray& data) override
    {
        // Noted before the write is passed on, so the list holds the sizes asked for, whatever the
        // inner port then returns.
        writes << data.size();
        return m_inner->write(data);
    }
    QByteArray read(qint64 maxSize) override { return m_inner->read(maxSize); }
    bool waitForReadyRead(int msecs) override { return m_inner->waitForReadyRead(msecs); }
    QByteArray readByte() override { return m_inner->readByte(); }

    // Public so that a test can empty it after enable(); otherwise the requests made at start-up
    // would stand at the front.
    QList<int> writes;

private:
    // Shared, so the wrapped port lives on when the printer's own pointer is replaced by this
    // wrapper.
    QSharedPointer<PortSystem::AbstractPort> m_inner;
};

// Keeps device settings in memory, keyed by device name. detectedAndRestored() hands one store to
// two devices managers in turn, so the second one loads what the first one saved.
class MemoryDeviceStore : public DeviceHub::AbstractManagerDeviceSettings
{
public:
    QStringList loadDevices() override { return maps.keys(); }
    void removeDevice(const QString& name) override { maps.remove(name); }
    // An entry with the same name is replaced, and saving cannot fail.
    bool saveDeviceSettings(const Map& settings, const QString& name) override
    {
        maps.insert(name, settings);
        return true;
    }
    // An unknown name gives an empty map.
    Map loadDeviceSettings(const QString& name) override { return maps.value(name); }
    QHash<QString, Map> maps;
};

} // namespace

// The tests share one driver object, loaded once in initTestCase(), and QtTest runs the slots in
// the order they are declared. The device name set by a successful start stays on the driver
// afterwards, so identity() has to remain the first test.
class TestCitizenPrinter : public QObject
{
    Q_OBJECT

private slots:
    // Search depth and path have to be set before loadPlugins(), which uses them. The serial
    // source is installed before the ports manager gets its settings, and the settings file needs
    // the temporary directory to exist.
    void initTestCase()
    {
        ThreadWarnings::install();
        PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
        plugins->setSearchDeep(1);
        // VELTO_PLUGIN_DIR must expand to a string literal at compile time, as QStringLiteral
        // takes nothing else.
        plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        plugins->loadPlugins();
        QVERIFY(plugins->findWithType("printer").contains("CitizenPrinter"));
        QVERIFY(citizen());
        // Registered so that a QSignalSpy or a queued connection can store arguments of this type.
        qRegisterMetaType<QSharedPointer<DeviceHub::AbstractDevice> >("QSharedPointer<DeviceHub::AbstractDevice>");
        // 'u' is the answer that makes the driver call itself Citizen_PPU_700, the name
        // detectedAndRestored() looks for.
        m_line.setModelId('u');
        // Two lines, with the one at the other rate first, so detection is also offered a line on
        // which the driver must not be found.
        const QList<PortSystem::SerialEnumerator::Line> lines = {{m_elsewhere.slavePath(), "elsewhere"},
                                                                  {m_line.slavePath(), "citizen"}};
        // The lambda captures the list by value, since it is called after this function has
        // returned.
        PortSystem::SerialEnumerator::setSource([lines] { return lines; });
        QVERIFY(m_dir.isValid());
        m_portFile = new QSettings(m_dir.filePath("ports.conf"), QSettings::IniFormat, this);
        PortSystem::PortsManager::instance()->setManagerSettings(new PortSystem::StandardManagerPortSettings(m_portFile, this));
    }

    // Runs after every test and every data row, and detectedAndRestored() also calls it to imitate
    // a stop. A test's local emulator is already destroyed by then, so the driver must not keep
    // that port. It is disabled first, while it still has the port it was using.
    void cleanup()
    {
        citizen()->disable();
        citizen()->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        // A test whose own checks passed still fails here if warnings were collected.
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    // Runs first: the object as the loader made it.
    void identity()
    {
        const QSharedPointer<PrinterDevice> printer = citizen();
        // A cast across to the plug-in interface, which the same object implements beside
        // PrinterDevice. The raw pointer is valid only while the shared pointer above holds the
        // object.
        const auto plugin = dynamic_cast<PluginsSystem::IPlugin*>(printer.data());
        QVERIFY(plugin);
        QCOMPARE(plugin->pluginName(), QString("CitizenPrinter"));
        QCOMPARE(plugin->pluginType(), 12);
        QCOMPARE(printer->deviceName(), QString("CitizenPrinter"));
        QCOMPARE(printer->lastPrinterError(), PrinterDevice::NoneError);
        QVERIFY(!printer->isEnable());
        QCOMPARE(printer->deviceType(), DeviceHub::AbstractDevice::Printer);
        QCOMPARE(printer->supportedModels(), (QHash<int, QString>{{1, "Citizen"}}));
        const auto settings = printer->availablePortSettings();
        QCOMPARE(settings.size(), 1);
        // bindTo() starts from these values, and enableNamesModel() then finds hardware flow
        // control set on the line.
        QCOMPARE(settings.first()->toHash(), (Map{{"BaudRate", "19200"}, {"DataBits", "8"}, {"Parity", "0"},
                                                  {"StopBits", "1"}, {"Flow", "1"}, {"Timeout", "100"}}));
    }

    // The first byte of the model answer names the device; any other leaves the name (the
    // unknown byte comes first, while the name is still the driver's own).
    void enableNamesModel_data()
    {
        QTest::addColumn<char>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << 'x' << "CitizenPrinter";
        QTest::newRow("S2000") << 'Q' << "Citizen_S2000";
        QTest::newRow("PPU 700") << 'u' << "Citizen_PPU_700";
        QTest::newRow("CBM 1000 II") << '0' << "Citizen_CBM_1000_II";
    }

    // A start asks for the status once and then for the model once. The model byte decides the
    // name, but an unknown one does not make the start fail.
    void enableNamesModel()
    {
        QFETCH(char, id);
        QFETCH(QString, name);
        CitizenEmulator emulator(Rate);
        emulator.setModelId(id);
        emulator.setFirmware("CBM-1.03");
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        QVERIFY(printer->enable());
        QVERIFY(printer->isEnable());
        QCOMPARE(printer->deviceName(), name);
        QCOMPARE(emulator.statusRequests(), 1);
        QCOMPARE(emulator.idRequests(), 1);
        QVERIFY(printer->enable()); // at once
        // Still 1: enabling a started driver succeeds without asking the printer again.
        QCOMPARE(emulator.statusRequests(), 1);
        // Read from the printer over the open port; enableFails() shows the same call giving an
        // empty string once the port is closed.
        QCOMPARE(printer->ROMVersion(), QString("CBM-1.03"));
        QCOMPARE(emulator.pty().lineSettings().baudRate, Rate);
        QVERIFY(emulator.pty().lineSettings().hardwareFlow);
        printer->disable();
        QVERIFY(!printer->isEnable());
        QVERIFY(!printer->port()->isOpen());
    }

    // The status 0x1a is 0x12 with bit 0x08 added and means off line here. In the last row the
    // driver talks at 9600 to an emulator running at 19200.
    void enableFails_data()
    {
        // The enumeration travels as an int, which needs no meta-type of its own, and is cast back
        // in enableFails().
        QTest::addColumn<int>("answers");
        QTest::addColumn<char>("status");
        QTest::addColumn<int>("rate");
        QTest::newRow("silent") << int(CitizenEmulator::Answers::Silent) << char(0x12) << Rate;
        QTest::newRow("off line") << int(CitizenEmulator::Answers::Normal) << char(0x1a) << Rate;
        QTest::newRow("garbled") << int(CitizenEmulator::Answers::Garbled) << char(0x12) << Rate;
        QTest::newRow("other rate") << int(CitizenEmulator::Answers::Normal) << char(0x12) << 9600;
    }

    // Whatever the reason, a failed start leaves the driver disabled and the port closed again.
    void enableFails()
    {
        QFETCH(int, answers);
        QFETCH(char, status);
        QFETCH(int, rate);
        CitizenEmulator emulator(Rate);
        emulator.setAnswers(CitizenEmulator::Answers(answers));
        emulator.setPrinterStatus(status);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator, rate);
        QVERIFY(!printer->enable());
        QVERIFY(!printer->isEnable());
        QVERIFY(!printer->port()->isOpen());
        // The model is asked for only after a good status, so a failed start never gets that far.
        QCOMPARE(emulator.idRequests(), 0);
        QCOMPARE(printer->ROMVersion(), QString()); // the port is closed: nothing to ask
    }

    // Near end is the paper byte 0x12 plus 0x0c, giving 0x1e; paper end adds 0x60 to that, giving
    // 0x7e. Near end still prints. The error column is compared only in rows that are not ready,
    // so the zeros are placeholders.
    void printerState_data()
    {
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("paper");
        QTest::addColumn<bool>("paperAnswered");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("error");
        const int yes = PrinterDevice::ConnectionYesState;
        QTest::newRow("paper ok") << char(0x12) << char(0x12) << true << (yes | PrinterDevice::PaperOkState) << true << 0;
        QTest::newRow("near end") << char(0x12) << char(0x1e) << true << (yes | PrinterDevice::PaperLessState) << true << 0;
        QTest::newRow("paper end") << char(0x12) << char(0x7e) << true << (yes | PrinterDevice::PaperEndState) << false
                                   << int(PrinterDevice::NoPaperError);
        // An off-line printer gives ConnectionNoState alone, although its paper byte is good.
        QTest::newRow("off line") << char(0x1a) << char(0x12) << true << int(PrinterDevice::ConnectionNoState) << false
                                  << int(PrinterDevice::ConnectionError);
        // Here the first answer came and the paper answer did not, so both connection flags are
        // set together.
        QTest::newRow("paper unanswered") << char(0x12) << char(0x12) << false << (yes | PrinterDevice::ConnectionNoState)
                                          << false << int(PrinterDevice::ConnectionError);
    }

    // A refused print sends nothing and leaves the reason; cut and feed check the same way.
    void printerState()
    {
        QFETCH(char, status);
        QFETCH(char, paper);
        QFETCH(bool, paperAnswered);
        QFETCH(int, state);
        QFETCH(bool, ready);
        QFETCH(int, error);
        CitizenEmulator emulator(Rate);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        QVERIFY(printer->enable());
        // Changed only after enable(), which would refuse an off-line printer; clear() then drops
        // what the start had sent, so the checks below see this test's bytes alone.
        emulator.setPrinterStatus(status);
        emulator.setPaperStatus(paper);
        emulator.setPaperAnswered(paperAnswered);
        emulator.clear();
        QCOMPARE(int(printer->printerState()), state);
        QCOMPARE(printer->printString("Hello"), ready);
        QCOMPARE(printer->cut(), ready);
        QCOMPARE(printer->feed(), ready);
        if (ready) {
            // 13 bytes of set-up commands, 5 of text, LF CR, three feeds, 2 for the cut and 1 for
            // the last feed: 26. The text shows five line feeds: one ending the line, three after
            // it and one from feed().
            QVERIFY(emulator.waitForData(26, 5000));
            QCOMPARE(emulator.text(), QString("Hello\n\n\n\n\n"));
        } else {
            // The status requests made while refusing are not part of data(), so it is empty even
            // though the driver did ask.
            QCOMPARE(emulator.data(), QByteArray());
            QCOMPARE(int(printer->lastPrinterError()), error);
        }
    }

    // The fill rows give the number of spaces for a target width. With [jb] a line after an LF
    // comes to 47 characters and the first line to 48; with [js] they come to 62 and 63. A number
    // in the tag is added to that width.
    void replaceFormatToCommand_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bold") << QByteArray("a[b]word[/b]z") << "a" + bytes("1b4501") + "word" + bytes("1b45001b4700") + "z";
        // These tags have no command here: they are taken out and the text around them joins up.
        QTest::newRow("br, italic, strike, sizes") << QByteArray("[br]a[i]b[/i][s]c[/s][bs]d[sb]") << QByteArray("abcd");
        QTest::newRow("underline, fonts, alignment")
            << QByteArray("[u]u[/u][ss]s[bb][l][c][r]")
            << bytes("1b2d01") + "u" + bytes("1b2d00") + bytes("1b4d01") + "s" + bytes("1b4d00") + bytes("1b6100")
                   + bytes("1b6101") + bytes("1b6102");
        const QByteArray twenty("ABCDEFGHIJ[jb]KLMNOPQRST");
        // 10 + 27 + 10 = 47 characters, with the LF not counted.
        QTest::newRow("jb after an LF") << "x\n" + twenty + "\n" << "x\nABCDEFGHIJ" + QByteArray(27, ' ') + "KLMNOPQRST\n";
        // The first line is one wider: 10 + 28 + 10 = 48.
        QTest::newRow("jb on the first line") << twenty + "\n" << "ABCDEFGHIJ" + QByteArray(28, ' ') + "KLMNOPQRST\n";
        // 27 + 5 = 32 spaces; the leading zero changes nothing.
        QTest::newRow("jb numbered") << QByteArray("x\nABCDEFGHIJ[jb05]KLMNOPQRST\n")
                                     << "x\nABCDEFGHIJ" + QByteArray(32, ' ') + "KLMNOPQRST\n";
        // 27 - 7 = 20 spaces.
        QTest::newRow("jb negative") << QByteArray("x\nABCDEFGHIJ[jb-7]KLMNOPQRST\n")
                                     << "x\nABCDEFGHIJ" + QByteArray(20, ' ') + "KLMNOPQRST\n";
        // Letters in place of the number count as zero, so the plain 27 spaces remain.
        QTest::newRow("jb letters") << QByteArray("x\nABCDEFGHIJ[jbxy]KLMNOPQRST\n")
                                    << "x\nABCDEFGHIJ" + QByteArray(27, ' ') + "KLMNOPQRST\n";
        QTest::newRow("js") << QByteArray("x\nABCDEFGHIJ[js]KLMNOPQRST\n") << "x\nABCDEFGHIJ" + QByteArray(42, ' ') + "KLMNOPQRST\n";
        // 62 + 10 = 72 characters, less the 4 of text, leaves 68 spaces.
        QTest::newRow("js numbered") << QByteArray("x\nAB[js10]CD\n") << "x\nAB" + QByteArray(68, ' ') + "CD\n";
        // Without an LF after it, the line ends with the data.
        QTest::newRow("jb without LF") << QByteArray("x\nABCDEFGHIJ[jb]KLMNOPQRST") << "x\nABCDEFGHIJ" + QByteArray(27, ' ') + "KLMNOPQRST";
        QTest::newRow("js alone") << QByteArray("Total:[js]100") << "Total:" + QByteArray(54, ' ') + "100";
        // 51 characters are already past the width: no space is put in, but the tag still goes.
        QTest::newRow("line too long") << QByteArray(50, 'a') + "[jb]b" << QByteArray(50, 'a') + "b";
        // Removing the inner tag joins its neighbours into another one, which goes as well.
        QTest::newRow("tag formed by a removal") << QByteArray(50, 'a') + "[[jb]jb]b" << QByteArray(50, 'a') + "b";
        // Each line is measured by itself: 48 - 2 = 46 spaces on the first, 47 - 2 = 45 on the
        // second.
        QTest::newRow("two on two lines") << QByteArray("a[jb]b\nc[jb]d\n") << "a" + QByteArray(46, ' ') + "b\nc" + QByteArray(45, ' ') + "d\n";
        // The character right after [fb] or [fs] is the one repeated, and it is not kept in
        // addition: the line holds 47 dashes altogether.
        QTest::newRow("fb") << QByteArray("[fb]-\n") << QByteArray(47, '-') + "\n";
        QTest::newRow("fs") << QByteArray("a[fs]=b") << "a" + QByteArray(62, '=') + "b";
        // No character follows to repeat, so the tag just disappears.
        QTest::newRow("fill at the end") << QByteArray("total[fb]") << QByteArray("total");
    }

    // A plain conversion of bytes: the driver is not started and sits on the NullPort that
    // cleanup() gave it.
    void replaceFormatToCommand()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(citizen()->replaceFormatToCommand(text), expected);
    }

    // The set-up commands, the text in IBM 866 with its markup, LF CR, three feeds; eight status
    // requests in all. A long text arrives whole.
    void printString()
    {
        CitizenEmulator emulator(Rate);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        QVERIFY(printer->enable());
        emulator.clear();
        QVERIFY(printer->printString(QString::fromUtf8("Чек [b]№ 5[/b]\n[c]Итого")));
        // 13 set-up bytes, 4 + 3 of text on the first line, 9 for bold on and off, LF, 3 for the
        // alignment, 5 of text, LF CR and three feeds make 43. IBM 866 takes one byte per
        // character.
        QVERIFY(emulator.waitForData(43, 5000));
        QCOMPARE(emulator.items(), QStringList({"code table 7", "code table 17", "margin 10", "font 0",
                                                QString::fromUtf8("text:Чек "), "bold 1", QString::fromUtf8("text:№ 5"),
                                                "bold 0", "double strike 0", "LF", "align 1",
                                                QString::fromUtf8("text:Итого"), "LF", "CR", "LF", "LF", "LF"}));
        // Two requests, printer and paper, precede the set-up, and two more precede each of the
        // three feeds: 2 + 3 × 2 = 8.
        QCOMPARE(emulator.statusRequests(), 8);

        emulator.clear();
        QString longText;
        for (int i = 0; i < 7; ++i)
            longText += QString("line %1 ").arg(i).leftJustified(41, '.') + "\n";
        longText.chop(1); // 7 × 42 − 1 + LF CR: 295 bytes, three pieces
        QVERIFY(printer->printString(longText));
        QVERIFY(emulator.waitForData(13 + 295 + 3, 5000));
        QCOMPARE(emulator.text(), longText + "\n\n\n\n");
        QCOMPARE(emulator.data().size(), 13 + 295 + 3);
        // Again 8: the pieces of a longer text add no requests of their own.
        QCOMPARE(emulator.statusRequests(), 8);
        QVERIFY(printer->cut());
        QVERIFY(emulator.waitForData(13 + 295 + 3 + 2, 5000));
        QCOMPARE(emulator.items().last(), QString("cut"));
    }

    // Each command is one write; the text goes out in pieces of 128 bytes, the last one shorter.
    void pieces()
    {
        CitizenEmulator emulator(Rate);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        const QSharedPointer<RecordingPort> port(new RecordingPort(printer->port()));
        printer->setPort(port);
        QVERIFY(printer->enable());
        // Drops the writes made by enable(), leaving only those of printString().
        port->writes.clear();
        QVERIFY(printer->printString(QString(298, 'p'))); // 300 bytes with LF CR
        // Two status requests; the two code tables, margin and font (3, 3, 4, 3); 300 = 128 + 128
        // + 44 bytes of text; then three times two requests and a one-byte LF.
        QCOMPARE(port->writes, QList<int>({3, 3, 3, 3, 4, 3, 128, 128, 44, 3, 3, 1, 3, 3, 1, 3, 3, 1}));
        QVERIFY(emulator.waitForData(13 + 300 + 3, 5000));
    }

    // A receipt that takes seconds on a slow line: the status request behind it is answered only
    // once the text has crossed, and the driver waits that long, so all three feeds follow.
    void slowLine()
    {
        CitizenEmulator emulator(9600);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator, 9600);
        QVERIFY(printer->enable());
        // Pacing starts after enable(), so only the receipt has to cross at the real speed of the
        // line.
        emulator.setPaced(true);
        emulator.clear();
        QString receipt;
        for (int i = 0; i < 50; ++i)
            receipt += QString("slow line %1").arg(i).leftJustified(40, '.') + "\n";
        QVERIFY(printer->printString(receipt)); // 2052 bytes: over two seconds at 9600 bit/s
        // 50 lines of 41 bytes plus LF CR are 2052. At ten bits a byte that takes about 2.1
        // seconds.
        QVERIFY(emulator.waitForData(13 + 2052 + 3, 5000));
        QCOMPARE(emulator.text(), receipt + "\n\n\n\n");
        QCOMPARE(emulator.statusRequests(), 8);
    }

    // An answer that comes after the wait is not taken for the next request's.
    void slowAnswer()
    {
        CitizenEmulator emulator(Rate);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        QVERIFY(printer->enable());
        // The delay of 1300 ms is longer than the driver waits for an answer, so the feed below is
        // refused.
        emulator.setAnswers(CitizenEmulator::Answers::Slow, 1300);
        QVERIFY(!printer->feed());
        QCOMPARE(printer->lastPrinterError(), PrinterDevice::ConnectionError);
        emulator.setAnswers(CitizenEmulator::Answers::Normal);
        // Must be longer than the 1300 ms delay; otherwise the late answer would arrive after the
        // next request and the test would prove nothing.
        QTest::qWait(1500); // the late answers are on the line now
        emulator.clear();
        QVERIFY(printer->feed());
        QVERIFY(emulator.waitForData(1, 5000));
        QCOMPARE(emulator.items(), QStringList{"LF"});
    }

    // The line goes mid-receipt (more than the line holds, so the driver is still writing): false
    // with ConnectionError, and the next start fails cleanly.
    void unpluggedMidReceipt()
    {
        CitizenEmulator emulator(Rate);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        QVERIFY(printer->enable());
        emulator.clear();
        // 1500 lines of 41 bytes make 61500, so the line goes long before the driver has written
        // everything.
        emulator.hangUpAfterData(4096);
        QString receipt;
        for (int i = 0; i < 1500; ++i)
            receipt += QString("receipt line %1").arg(i).leftJustified(40, '.') + "\n";
        QVERIFY(!printer->printString(receipt));
        QCOMPARE(printer->lastPrinterError(), PrinterDevice::ConnectionError);
        QVERIFY(emulator.pty().isUnplugged());
        QVERIFY(emulator.text().startsWith("receipt line 0......"));
        // The failed write alone has stopped the driver; nobody called disable().
        QVERIFY(!printer->isEnable());
        QVERIFY(!printer->enable());
        QVERIFY(!printer->isEnable());
        QVERIFY(!printer->feed());
        QCOMPARE(printer->lastPrinterError(), PrinterDevice::ConnectionError);
    }

    // The paper byte is the one the printer reports after the hold. With good paper there is no
    // other reason to give, so the lost text counts as a connection error.
    void heldMidReceipt_data()
    {
        QTest::addColumn<char>("paper");
        QTest::addColumn<int>("error");
        QTest::newRow("out of paper") << char(0x7e) << int(PrinterDevice::NoPaperError);
        QTest::newRow("ready again") << char(0x12) << int(PrinterDevice::ConnectionError);
    }

    // The printer stops taking bytes mid-receipt (more than the line holds, so the driver is still
    // writing) until the driver drops what it could not send: the receipt is not printed, nothing
    // after the piece left out is sent, the error is the one the printer's state then gives, and the
    // printer, still started, prints the next receipt whole.
    void heldMidReceipt()
    {
        QFETCH(char, paper);
        QFETCH(int, error);
        CitizenEmulator emulator(Rate);
        const QSharedPointer<PrinterDevice> printer = citizen();
        bindTo(printer, emulator);
        QVERIFY(printer->enable());
        emulator.clear();
        emulator.holdLineAfterData(4096, paper);
        QString receipt;
        for (int i = 0; i < 1500; ++i)
            receipt += QString("receipt line %1").arg(i).leftJustified(40, '.') + "\n";
        QVERIFY(!printer->printString(receipt));
        QCOMPARE(int(printer->lastPrinterError()), error);
        // The driver dropped its unsent bytes exactly once and did not go on to try the remaining
        // pieces.
        QCOMPARE(emulator.pty().releases(), 1);
        const int printed = emulator.data().size();
        // The upper bound is the set-up plus the whole receipt, 13 + 61500, so reaching it would
        // mean that nothing was lost.
        QVERIFY2(printed >= 4096 && printed < 13 + receipt.size(), qPrintable(QString::number(printed)));
        QCOMPARE((printed - 13) % 128, 0); // whole pieces of the text only
        QVERIFY(receipt.startsWith(emulator.text()));
        QVERIFY(printer->isEnable());

        // Needed for the out of paper row, where the next print would otherwise be refused.
        emulator.setPaperStatus(0x12);
        emulator.clear();
        QVERIFY(printer->printString("after"));
        // One LF ends the text and three are the feeds.
        QVERIFY(emulator.waitForLineFeeds(4, 5000));
        QCOMPARE(emulator.text(), QString("after\n\n\n\n"));
    }

    // Detection finds the driver on its emulator's line at its rate; stored with its port settings,
    // the devices manager restores it on the same line after a restart.
    void detectedAndRestored()
    {
        PortSystem::PortsManager* portsManager = PortSystem::PortsManager::instance();
        QList<QSharedPointer<PortSystem::AbstractPort> > ports;
        for (const QString& name : portsManager->ports())
            ports << portsManager->port(name);
        QCOMPARE(ports.size(), 2);
        QList<QSharedPointer<DeviceHub::AbstractDevice> > devices = {citizen()};
        DeviceDetector detector;
        // Both spies have to exist before scan(), or signals sent early would be missed.
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy detected(&detector, &DeviceDetector::deviceDetected);
        QVERIFY(detector.scan(ports, devices) > 0);
        // QSignalSpy::wait() waits for a further signal only, so the count is checked first in
        // case the scan has already finished.
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(detected.count(), 1);
        QVERIFY(citizen()->isEnable());
        // The very port object of the ports manager, not another one opened on the same path.
        QCOMPARE(citizen()->port(), portsManager->port(m_line.slavePath()));
        QCOMPARE(citizen()->deviceName(), QString("Citizen_PPU_700"));
        QCOMPARE(m_line.pty().lineSettings().baudRate, Rate);

        // The port settings are stored apart from the device entry, which holds just the plug-in
        // and port names. Without this call the rate would be lost to the restore below.
        QVERIFY(portsManager->savePortSettings(m_line.slavePath()));
        MemoryDeviceStore store;
        {
            DeviceHub::DevicesManager manager;
            manager.setManagerSettings(&store);
            QVERIFY(manager.registerDevice(citizen(), false));
            QVERIFY(manager.saveDevice("Citizen_PPU_700"));
        }
        QCOMPARE(store.maps.value("Citizen_PPU_700"), (Map{{"plugin", "CitizenPrinter"}, {"port", m_line.slavePath()}}));
        // As after a restart: the driver stopped, on no line, the port's settings forgotten.
        cleanup();
        // Fresh settings take the place of the detected ones, so the rate found at the end has to
        // come from the saved file.
        portsManager->port(m_line.slavePath())->setSettings(QSharedPointer<PortSystem::AbstractPortSettings>(new PortSystem::SerialPortSettings()));

        // A second manager, sharing only the store with the first, which was destroyed at the end
        // of its block.
        DeviceHub::DevicesManager manager;
        manager.setManagerSettings(&store);
        QStringList failed;
        manager.loadDevices(failed);
        QVERIFY(failed.isEmpty());
        QCOMPARE(manager.devices(), QStringList{"Citizen_PPU_700"});
        QVERIFY(citizen()->isEnable());
        QCOMPARE(citizen()->port()->name(), m_line.slavePath());
        QCOMPARE(m_line.pty().lineSettings().baudRate, Rate);
        m_line.clear();
        QVERIFY(citizen()->printString("restored"));
        // 13 set-up bytes, 8 letters with LF CR, and three feeds.
        QVERIFY(m_line.waitForData(13 + 10 + 3, 5000));
        QCOMPARE(m_line.text(), QString("restored\n\n\n\n"));
    }

private:
    QTemporaryDir m_dir;
    // Lives as long as the test object, unlike the emulators local to the tests, because the
    // serial source keeps offering its path.
    CitizenEmulator m_line{Rate};
    CitizenEmulator m_elsewhere{9600}; // a printer that understands another rate only
    // Created in initTestCase() and owned by this object as its QObject parent.
    QSettings* m_portFile = nullptr;
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included below for its
// meta-object to be linked.
QTEST_MAIN(TestCitizenPrinter)
#include "tst_citizenprinter.moc"
