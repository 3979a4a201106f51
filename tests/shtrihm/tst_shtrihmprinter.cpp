// The Shtrih-M driver plug-in through the plug-in loader, against its registrator emulator on a pty
// pair: the bytes on the line, receipts in the main window's order, recovery of a failed opening,
// the link under lost, garbled and slow answers (nothing registered twice), receipt commands whose
// answer never came whole (judged by the registrator's state), refunds in the window's order, every
// error code, an unplugged line, and detection with the restore of the stored device after a restart.
#include "devicedetector.h"
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "iplugin.h"
#include "nullport.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "serialportsettings.h"
#include "standardmanagerdevicesettings.h"
#include "standardmanagerportsettings.h"

#include "memoryappender.h"
#include "shtrihmemulator.h"
#include "serialline.h"
#include "threadwarnings.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace DeviceHub;
using Emulator = ShtrihmEmulator;

Q_DECLARE_METATYPE(ShtrihmEmulator::Fault)

namespace {

const int Fast = 115200;

// A registrator on a fresh line, and the port the driver talks through.
struct Line
{
    explicit Line(int rate = Fast)
        : emulator(pty, rate)
        , port(PortSystem::PortsFactory::createSerialPort(pty.slavePath()))
    {
        port->setSettings(serialLine(rate));
    }
    PtyPair pty;
    ShtrihmEmulator emulator;
    QSharedPointer<PortSystem::AbstractPort> port;
};

// Serial ports lock their device by name, and pty numbers are reused at once: a lock another
// program still holds on a number just freed would refuse our open. Such a line is set aside.
std::unique_ptr<Line> freshLine(int rate = Fast)
{
    std::vector<std::unique_ptr<Line> > refused;
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<Line> line(new Line(rate));
        if (line->pty.isValid() && line->port->open()) {
            line->port->close();
            return line;
        }
        refused.push_back(std::move(line));
    }
    return nullptr;
}

QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The messages of one command the registrator took.
QList<QByteArray> messagesOf(const ShtrihmEmulator& emulator, quint8 command)
{
    QList<QByteArray> found;
    for (const QByteArray& message : emulator.messages()) {
        if (quint8(message.at(0)) == command)
            found << message;
    }
    return found;
}

} // namespace

class TestShtrihmPrinter : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<FiscalPrinterDevice> m_printer;
    std::unique_ptr<Line> m_line;

    // Starts the driver on the current line.
    bool start()
    {
        m_printer->setPort(m_line->port);
        return m_printer->enable();
    }

    void sale(const QString& item = "Tea", const QString& price = "10.10")
    {
        QVERIFY(m_printer->tryOpenCheck());
        QVERIFY(m_printer->registration(item, price, 1));
        QVERIFY(m_printer->payment(price));
        QVERIFY(m_printer->closeCheck());
    }

private slots:
    void initTestCase()
    {
        ThreadWarnings::install();
        PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
        plugins->setSearchDeep(1);
        plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        plugins->loadPlugins();
        QVERIFY(plugins->findWithType("printer").contains("ShtrihmPrinter"));
        m_printer = plugins->plugin("ShtrihmPrinter").dynamicCast<FiscalPrinterDevice>();
        QVERIFY(m_printer);
        auto* plugin = qobject_cast<PluginsSystem::IPlugin*>(m_printer.data());
        QVERIFY(plugin);
        QCOMPARE(plugin->pluginName(), QString("ShtrihmPrinter"));
        QCOMPARE(plugin->pluginType(), 12);
    }

    void init()
    {
        m_line = freshLine();
        QVERIFY(m_line);
        m_printer->setAccessPassword(QString());
    }

    void cleanup()
    {
        m_printer->disable();
        m_printer->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        m_line.reset();
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    // The identity and the settings tried during detection.
    void identity()
    {
        QCOMPARE(m_printer->supportedModels(), (QHash<int, QString>{{1, "Shtrihm KKM Driver"}}));
        QCOMPARE(m_printer->ROMVersion(), QString());
        QCOMPARE(m_printer->deviceType(), AbstractDevice::Printer);
        QStringList rates;
        for (const auto& settings : m_printer->availablePortSettings()) {
            const auto serial = settings.dynamicCast<PortSystem::SerialPortSettings>();
            QVERIFY(serial);
            QCOMPARE(serial->timeout(), 50);
            rates << QString::number(serial->baudRate());
        }
        QCOMPARE(rates, QStringList({"115200", "57600", "38400", "19200", "9600", "4800"}));
        QVERIFY(!m_printer->newDocument());
    }

    // The start on the line byte for byte: ENQ, NAK, the frame 02 01 FC FD, ACK, the answer, one
    // ACK back; the name comes from the answer.
    void startBytes()
    {
        m_line->emulator.setName(QString::fromUtf8("ШТРИХ-М-ФР-К"));
        m_line->emulator.setModel(4);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(start());
        QVERIFY(m_printer->isEnable());
        QCOMPARE(m_printer->deviceName(), QString::fromUtf8("ШТРИХ-М-ФР-К"));
        QVERIFY(m_line->pty.waitForReceived(6, 5000));
        QCOMPARE(m_line->pty.received(), bytes("05" "0201fcfd" "06"));
        QVERIFY(m_printer->enable()); // started: nothing more on the line
        QCOMPARE(m_line->pty.received().size(), 6);
        QVERIFY(!log.contains("Shtrihm KKM Driver error"));
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("silent registrator") << "silent" << "Could not start port %1 with settings %2";
        QTest::newRow("other line rate") << "rate" << "Could not start port %1 with settings %2";
        QTest::newRow("error code") << "error" << "Session is opened, operation impossible";
        QTest::newRow("no such port") << "missing" << "Could not open port";
        QTest::newRow("empty settings") << "empty" << "Empty port settings";
        QTest::newRow("not a serial port") << "null" << "Could not convert port settings to SerialPortSettings";
    }

    void startFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QSharedPointer<PortSystem::AbstractPort> port = m_line->port;
        if (how == "silent")
            m_line->emulator.setSilent(true);
        if (how == "rate")
            port->setSettings(serialLine(9600));
        if (how == "error")
            m_line->emulator.addFault(0xFC, Emulator::ErrorCode, 1, 0x3C);
        if (how == "missing") {
            port = PortSystem::PortsFactory::createSerialPort("/dev/ttyVeltoMissing");
            port->setSettings(serialLine(Fast));
        }
        if (how == "empty")
            port->setSettings(QSharedPointer<PortSystem::AbstractPortSettings>(new PortSystem::SerialPortSettings()));
        if (how == "null")
            port.reset(new PortSystem::NullPort());
        m_printer->setPort(port);
        Log::MemoryAppender log(Log::DeviceHub);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!m_printer->enable());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!m_printer->isEnable());
        const QString expected = message.contains("%1") ? message.arg(port->name(), port->settings()->toString()) : message;
        QVERIFY2(log.messages().contains("Shtrihm KKM Driver error - " + expected), qPrintable(log.messages().join('\n')));
        // A refused start ends on the start's own failure, after the registrator's error.
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
    }

    // A port already open: false, nothing logged, nothing sent.
    void startOnOpenPort()
    {
        QVERIFY(m_line->port->open());
        m_printer->setPort(m_line->port);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!m_printer->enable());
        QVERIFY2(!log.contains("Shtrihm"), qPrintable(log.messages().join('\n')));
        QVERIFY(!m_line->pty.waitForReceived(1, 200));
    }

    // The operator password: the factory one while no access password is set, otherwise the set
    // one, least significant byte first.
    void passwords_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<quint32>("password");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("factory") << QString() << quint32(30) << bytes("1e000000");
        QTest::newRow("set") << QString("1234567") << quint32(1234567) << bytes("87d61200");
        QTest::newRow("two digits") << QString("29") << quint32(29) << bytes("1d000000");
    }

    void passwords()
    {
        QFETCH(QString, access);
        QFETCH(quint32, password);
        QFETCH(QByteArray, field);
        m_line->emulator.setPassword(password);
        m_printer->setAccessPassword(access);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(start());
        QVERIFY(m_printer->xReport());
        for (const QByteArray& message : m_line->emulator.messages()) {
            if (quint8(message.at(0)) != 0xFC)
                QCOMPARE(message.mid(1, 4), field);
        }
        for (const QString& line : log.messages()) {
            if (!line.contains("/dev/")) // the port's own lines name the pty
                QVERIFY2(!line.contains(QString::number(password)), qPrintable(line));
        }
        // A password the registrator does not take fails the command.
        m_printer->setAccessPassword(QString::number(password + 1));
        QVERIFY(!m_printer->xReport());
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
    }

    // A sale in the main window's order: the fields as the registrator takes them.
    void saleReceipt()
    {
        m_line->emulator.setNumbers(12, 41);
        QVERIFY(start());
        QVERIFY(m_printer->printerState().testFlag(PrinterDevice::CheckClosedState));
        QVERIFY(m_printer->tryOpenCheck());
        m_printer->setTextWrap(PrinterDevice::WordWrap);
        QVERIFY(m_printer->printString("[b]Receipt[/b]\n\nTotal 250.00"));
        QVERIFY(m_printer->registration("Tea", "10.10", 1));
        QVERIFY(m_printer->registration(QString(50, 'x'), "1.13", 2));
        QVERIFY(m_printer->payment("250.00"));
        int session = 0;
        int document = 0;
        QVERIFY(m_printer->getCheckInfo(session, document));
        QCOMPARE(session, 13);
        QCOMPARE(document, 41);
        QVERIFY(m_printer->closeCheck());
        QCOMPARE(m_line->emulator.ledger(),
                 QStringList({"open", "sale Tea 1000 1010", "sale " + QString(40, 'x') + " 2000 113", "close 25000"}));
        QCOMPARE(m_line->emulator.printed(), QStringList({"[b]Receipt[/b]", " ", "Total 250.00"}));

        const QList<QByteArray> sales = messagesOf(m_line->emulator, 0x80);
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales.at(0).size(), 60);
        QCOMPARE(sales.at(0).mid(5, 15), bytes("e803000000" "f203000000" "0000000000"));
        QCOMPARE(sales.at(0).mid(20), QByteArray("Tea") + QByteArray(37, '\0'));
        QCOMPARE(sales.at(1).mid(10, 5), bytes("7100000000"));
        const QList<QByteArray> closes = messagesOf(m_line->emulator, 0x85);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.at(0).size(), 71);
        QCOMPARE(closes.at(0).mid(5), bytes("a861000000") + QByteArray(61, '\0'));
        QCOMPARE(messagesOf(m_line->emulator, 0x8D).value(0).mid(5), bytes("00"));

        // The kept sum went with the close: a close without payment pays nothing.
        QVERIFY(m_printer->registration("Tea", "10.10", 1));
        QVERIFY(!m_printer->closeCheck());
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::NoPaymentCompleted);
        QCOMPARE(messagesOf(m_line->emulator, 0x85).last().mid(5, 5), bytes("0000000000"));
        // A failed close keeps the sum for the next one.
        m_line->emulator.addFault(0x85, Emulator::ErrorCode, 1, 0x67);
        QVERIFY(m_printer->payment("10.10"));
        QVERIFY(!m_printer->closeCheck());
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::ConnectionError);
        QVERIFY(m_printer->closeCheck());
        QCOMPARE(m_line->emulator.ledger().last(), QString("close 1010"));
    }

    // A refund alone, and as the receipt window prints it (a receipt opened, its text, the
    // refund): registered once as a refund receipt that pays back the line's amount, the empty
    // sale receipt the window opened cancelled, nothing left open.
    void refund_data()
    {
        QTest::addColumn<bool>("windowOrder");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QString>("cash");
        const QStringList refundOfOne{"open", "refund Tea 1000 1010", "close 1010"};
        const QStringList refundOfTwo{"open", "refund Tea 2000 1010", "close 2020"};
        QTest::newRow("alone") << false << 1 << refundOfOne << "-10.10";
        QTest::newRow("alone, two") << false << 2 << refundOfTwo << "-20.20";
        QTest::newRow("window's order") << true << 1 << QStringList("cancel") + refundOfOne << "-10.10";
        QTest::newRow("window's order, two") << true << 2 << QStringList("cancel") + refundOfTwo << "-20.20";
    }

    void refund()
    {
        QFETCH(bool, windowOrder);
        QFETCH(int, quantity);
        QFETCH(QStringList, ledger);
        QFETCH(QString, cash);
        QVERIFY(start());
        if (windowOrder) {
            QVERIFY(m_printer->tryOpenCheck());
            m_printer->setTextWrap(PrinterDevice::WordWrap);
            QVERIFY(m_printer->printString("Refund"));
            ledger.prepend("open");
        }
        QVERIFY(m_printer->returnAmount("Tea", "10.10", quantity));
        QCOMPARE(m_line->emulator.ledger(), ledger);
        QVERIFY(!m_line->emulator.receiptOpen());
        QCOMPARE(m_printer->cashAmount(), cash);
        QCOMPARE(m_line->emulator.count(0x82), 1);
    }

    // A receipt with a line in it refuses the refund before anything is sent.
    void refundIntoSale()
    {
        QVERIFY(start());
        QVERIFY(m_printer->openCheck());
        QVERIFY(m_printer->registration("Tea", "10.10", 1));
        QVERIFY(!m_printer->returnAmount("Tea", "10.10", 1));
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::CheckOpenedError);
        QCOMPARE(m_line->emulator.count(0x82), 0);
        QCOMPARE(m_line->emulator.ledger(), QStringList({"open", "sale Tea 1000 1010"}));
    }

    // Lines split at line feeds and wrapped at 40 characters at the last space.
    void printing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString wrapped = QString(25, 'a') + " " + QString(19, 'b');
        QTest::newRow("empty line between") << "one\n\ntwo" << QStringList({"one", " ", "two"});
        QTest::newRow("45 characters") << wrapped << QStringList({QString(25, 'a'), " " + QString(19, 'b')});
        QTest::newRow("40 with a space") << QString(20, 'c') + " " + QString(19, 'd')
                                         << QStringList({QString(20, 'c'), " " + QString(19, 'd')});
        QTest::newRow("no space") << QString(90, 'e') << QStringList({QString(40, 'e'), QString(40, 'e'), QString(10, 'e')});
        QTest::newRow("cyrillic") << QString::fromUtf8("Итого: 10,00") << QStringList({QString::fromUtf8("Итого: 10,00")});
        QTest::newRow("nothing") << QString() << QStringList({" "});
    }

    void printing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QVERIFY(start());
        QVERIFY(m_printer->printString(text));
        QCOMPARE(m_line->emulator.printed(), lines);
        for (const QByteArray& message : messagesOf(m_line->emulator, 0x17))
            QCOMPARE(message.at(5), '\x01');
    }

    // The registrator's submodes before a command: paper out stops it before anything is sent, a
    // printing registrator is waited for, a stopped one is told to go on.
    void readiness_data()
    {
        QTest::addColumn<int>("submode");
        QTest::addColumn<int>("queries");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<int>("continues");
        QTest::newRow("paper out 1") << 1 << 100 << false << 0;
        QTest::newRow("paper out 2") << 2 << 100 << false << 0;
        QTest::newRow("printing") << 4 << 2 << true << 0;
        QTest::newRow("printing 5") << 5 << 1 << true << 0;
        QTest::newRow("stopped") << 3 << 1 << true << 1;
        QTest::newRow("ready 6") << 6 << 1 << true << 0;
    }

    void readiness()
    {
        QFETCH(int, submode);
        QFETCH(int, queries);
        QFETCH(bool, printed);
        QFETCH(int, continues);
        QVERIFY(start());
        m_line->emulator.setSubmode(submode, queries);
        QCOMPARE(m_printer->printString("line"), printed);
        QCOMPARE(m_line->emulator.count(0x17), printed ? 1 : 0);
        QCOMPARE(m_line->emulator.count(0xB0), continues);
        if (!printed)
            QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::NoPaperError);
    }

    // A registrator that keeps printing: given up after the last pause, nothing sent.
    void busyForever()
    {
        QVERIFY(start());
        m_line->emulator.setSubmode(4, 1000);
        QVERIFY(!m_printer->xReport());
        QCOMPARE(m_line->emulator.count(0x40), 0);
        QCOMPARE(m_line->emulator.count(0x10), 11);
    }

    void state()
    {
        QVERIFY(start());
        QCOMPARE(m_printer->printerState(), PrinterDevice::ConnectionYesState | PrinterDevice::PaperOkState
                                                | PrinterDevice::CheckClosedState | PrinterDevice::SessionOpenedState);
        QVERIFY(m_printer->openCheck());
        m_line->emulator.setPaper(false);
        QCOMPARE(m_printer->printerState(), PrinterDevice::ConnectionYesState | PrinterDevice::PaperEndState
                                                | PrinterDevice::CheckOpenedState | PrinterDevice::SessionOpenedState);
        m_line->emulator.setSilent(true);
        QCOMPARE(m_printer->printerState(), QFlags<PrinterDevice::PrinterState>(PrinterDevice::ConnectionNoState));
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
    }

    // A failed opening recovered by the base's steps: the Z report for an expired shift, a new shift
    // for a closed one, a cancel for a receipt left open; each ran once.
    void recovery_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("ledger");
        QTest::newRow("expired shift") << "expired" << QStringList({"z-report", "open-session", "open"});
        QTest::newRow("closed shift") << "closed" << QStringList({"open-session", "open"});
        QTest::newRow("receipt open") << "open" << QStringList({"open", "cancel", "open"});
    }

    void recovery()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, ledger);
        QVERIFY(start());
        if (setup == "expired")
            m_line->emulator.setShiftExpired(true);
        if (setup == "closed")
            m_line->emulator.setShiftOpen(false);
        if (setup == "open")
            QVERIFY(m_printer->openCheck());
        QVERIFY(!m_printer->openCheck());
        QCOMPARE(m_line->emulator.count(0x8D), setup == "open" ? 1 : 0);
        QVERIFY(m_printer->tryOpenCheck());
        QCOMPARE(m_line->emulator.ledger(), ledger);
        QVERIFY(m_line->emulator.receiptOpen());
    }

    void shiftAndReports()
    {
        QVERIFY(start());
        QVERIFY(m_printer->openSession()); // open already: nothing sent
        QCOMPARE(m_line->emulator.count(0xE0), 0);
        QVERIFY(m_printer->xReport());
        QVERIFY(m_printer->zReport());
        QVERIFY(!m_printer->zReport());
        QVERIFY(m_printer->openSession());
        QVERIFY(m_printer->openCheck());
        QVERIFY(m_printer->cancelCheck());
        QVERIFY(!m_printer->cancelCheck());
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::CheckClosedError);
        QVERIFY(m_printer->cut());
        QVERIFY(m_printer->feed());
        QCOMPARE(messagesOf(m_line->emulator, 0x25).value(0).mid(5), bytes("00"));
        QCOMPARE(messagesOf(m_line->emulator, 0x29).value(0).mid(5), bytes("0302"));
        QCOMPARE(m_line->emulator.ledger(), QStringList({"x-report", "z-report", "open-session", "open", "cancel"}));
    }

    // The cash the registrator holds; a failed request answers "-1", which the windows skip.
    void cash()
    {
        QVERIFY(start());
        m_line->emulator.setCash(150000, 0);
        QCOMPARE(m_printer->cashAmount(), QString("1500.00"));
        m_line->emulator.setCash(150005, 250000);
        QCOMPARE(m_printer->cashAmount(), QString("-999.95"));
        m_line->emulator.setCash(Q_INT64_C(0xFFFFFFFFFFFF), 1);
        QCOMPARE(m_printer->cashAmount(), QString("2814749767106.54"));
        m_line->emulator.addFault(0xAE, Emulator::ErrorCode, 1, 0x80);
        QCOMPARE(m_printer->cashAmount(), QString("-1"));
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::ConnectionError);
        int session = 5;
        int document = 6;
        m_line->emulator.addFault(0x11, Emulator::ErrorCode, 1, 0x80);
        QVERIFY(!m_printer->getCheckInfo(session, document));
        QCOMPARE(session, 5);
        QCOMPARE(document, 6);
        // An answer of its code alone carries no result.
        m_line->emulator.addFault(0x11, Emulator::ShortAnswer);
        QVERIFY(!m_printer->getCheckInfo(session, document));
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
        QCOMPARE(session, 5);
        // A successful answer cut short of the numbers is no success.
        m_line->emulator.addFault(0x11, Emulator::ClippedAnswer, 1, 20);
        QVERIFY(!m_printer->getCheckInfo(session, document));
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
        QCOMPARE(session, 5);
        QCOMPARE(document, 6);
        m_line->emulator.addFault(0xAE, Emulator::ErrorCode, 1, 0x80);
        QCOMPARE(m_printer->cashAmount(), QString("-1"));
        m_line->emulator.addFault(0xAE, Emulator::ClippedAnswer, 1, 10);
        QCOMPARE(m_printer->cashAmount(), QString("-1"));
        QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
    }

    // Every code the registrator may answer: its printer error, its description in the log line.
    void errorCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<PrinterDevice::PrinterError>("error");
        const QHash<int, PrinterDevice::PrinterError> table = {
            {0x15, PrinterDevice::SessionOpenedError}, {0x3C, PrinterDevice::SessionOpenedError},
            {0x45, PrinterDevice::NoPaymentCompleted}, {0x46, PrinterDevice::NoPaymentCompleted},
            {0x49, PrinterDevice::CheckOpenedError}, {0x4A, PrinterDevice::CheckOpenedError},
            {0x4E, PrinterDevice::SessionTimeoutError}, {0x55, PrinterDevice::CheckClosedError},
            {0x5E, PrinterDevice::NotSupportedInCurrentMode}, {0x67, PrinterDevice::ConnectionError},
            {0x6B, PrinterDevice::NoPaperError}, {0x6C, PrinterDevice::NoPaperError},
            {0x71, PrinterDevice::CutterError}, {0x72, PrinterDevice::NotSupportedInCurrentMode},
            {0x73, PrinterDevice::NotSupportedInCurrentMode}, {0x80, PrinterDevice::ConnectionError},
            {0x81, PrinterDevice::ConnectionError}, {0x82, PrinterDevice::ConnectionError},
            {0x83, PrinterDevice::ConnectionError}};
        for (int code = 1; code < 256; ++code)
            QTest::addRow("0x%02X", code) << code << table.value(code, PrinterDevice::UnknowError);
    }

    void errorCodes()
    {
        QFETCH(int, code);
        QFETCH(PrinterDevice::PrinterError, error);
        QVERIFY(start());
        m_line->emulator.addFault(0x25, Emulator::ErrorCode, 1, code);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!m_printer->cut());
        QCOMPARE(m_printer->lastPrinterError(), error);
        QCOMPARE(log.messages(), QStringList({"cut", "Shtrihm KKM Driver error - " + m_printer->printerErrorDescription(error)}));
        QVERIFY(m_printer->cut()); // success leaves the error
        QCOMPARE(m_printer->lastPrinterError(), error);
    }

    // A frame left unacknowledged, an answer lost or damaged, a slow registrator: every step the
    // registrator ran is in its ledger once; a step given up answers false and the next receipt
    // registers once.
    void link_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<ShtrihmEmulator::Fault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("passes");
        const int always = Emulator::Always;
        // verified: the answer is lost for good, but the registrator's state shows the receipt it
        // closed or opened, so the steps that change a receipt (close, refund) pass.
        struct Row { const char* name; Emulator::Fault fault; int times; int value; bool passes; bool verified; };
        const Row rows[] = {
            {"lost frame", Emulator::IgnoredFrame, 2, 0, true, false},
            {"lost ack", Emulator::LostAck, 1, 0, true, false},
            {"lost ack always", Emulator::LostAck, always, 0, true, false},
            {"garbled ack", Emulator::GarbledAck, 1, 0, true, false},
            {"bad lrc", Emulator::BadLrc, 1, 0, true, false},
            {"bad lrc always", Emulator::BadLrc, always, 0, false, false},
            {"len past data", Emulator::LenPastData, 1, 0, true, false},
            {"len past data always", Emulator::LenPastData, always, 0, false, false},
            {"truncated", Emulator::Truncated, 2, 0, true, false},
            {"truncated always", Emulator::Truncated, always, 0, false, false},
            {"stray bytes", Emulator::StrayBytes, 1, 0, true, false},
            {"stray bytes always", Emulator::StrayBytes, always, 0, false, true},
            {"slow answer", Emulator::SlowAnswer, 1, 400, true, false},
            {"answer after the wait", Emulator::SlowAnswer, 1, 1500, true, false},
        };
        const struct { const char* name; int code; } steps[] = {
            {"open", 0x8D}, {"sale", 0x80}, {"close", 0x85}, {"refund", 0x82}};
        for (const auto& step : steps) {
            for (const Row& row : rows) {
                // A fault that never ends costs its bounds in full: tried on the lines' steps only.
                if (row.times == always && step.code == 0x8D)
                    continue;
                const bool verified = row.verified && (step.code == 0x85 || step.code == 0x82);
                QTest::addRow("%s: %s", step.name, row.name) << step.code << row.fault << row.times << row.value
                                                            << (row.passes || verified);
            }
        }
        QTest::newRow("any: stray bytes on ENQ") << int(Emulator::AnyCommand) << Emulator::StrayOnEnq << 3 << 0 << true;
    }

    void link()
    {
        QFETCH(int, command);
        QFETCH(ShtrihmEmulator::Fault, fault);
        QFETCH(int, times);
        QFETCH(int, value);
        QFETCH(bool, passes);
        Emulator& emulator = m_line->emulator;
        QVERIFY(start());
        emulator.addFault(quint8(command), fault, times, value);
        bool done = false;
        QStringList expected;
        if (command == 0x82) {
            done = m_printer->returnAmount("Tea", "10.10", 1);
            expected = QStringList({"open", "refund Tea 1000 1010", "close 1010"});
        } else {
            done = m_printer->tryOpenCheck() && m_printer->registration("Tea", "10.10", 1)
                   && m_printer->payment("10.10") && m_printer->closeCheck();
            expected = QStringList({"open", "sale Tea 1000 1010", "close 1010"});
        }
        QCOMPARE(done, passes);
        const QStringList ledger = emulator.ledger();
        if (passes) {
            QCOMPARE(ledger, expected);
        } else {
            // What ran before the step and the step itself, each once; nothing after it.
            QVERIFY(!ledger.isEmpty());
            QCOMPARE(ledger, expected.mid(0, ledger.size()));
            QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
        }
        emulator.clearFaults();
        QVERIFY(emulator.waitIdle(5000));
        // The next receipt registers once, whatever the last one left open.
        const int before = emulator.ledger().size();
        sale("Bread", "2.00");
        const QStringList next = emulator.ledger().mid(before);
        QCOMPARE(next.count("sale Bread 1000 200"), 1);
        QCOMPARE(next.last(), QString("close 200"));
    }

    // A receipt command whose answer never came whole (the registrator quiet while its mechanism
    // works, an answer cut short): what the registrator's state shows is what is reported, so a
    // receipt it closed is never reported as failed and one it did not close never as closed.
    void doubtfulOutcome_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<ShtrihmEmulator::Fault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("done");
        QTest::newRow("close answered late") << 0x85 << Emulator::BusyAnswer << 1 << 2500 << true;
        QTest::newRow("close run, answer cut short") << 0x85 << Emulator::ClippedAnswer << 1 << 1 << true;
        QTest::newRow("close not run, bare answer") << 0x85 << Emulator::ShortAnswer << 1 << 0 << false;
        QTest::newRow("close never heard") << 0x85 << Emulator::IgnoredFrame << int(Emulator::Always) << 0 << false;
        QTest::newRow("open answered late") << 0x8D << Emulator::BusyAnswer << 1 << 2500 << true;
        QTest::newRow("open not run, bare answer") << 0x8D << Emulator::ShortAnswer << 1 << 0 << false;
        QTest::newRow("refund answered late") << 0x82 << Emulator::BusyAnswer << 1 << 2500 << true;
        QTest::newRow("cancel answered late") << 0x88 << Emulator::BusyAnswer << 1 << 2500 << true;
    }

    void doubtfulOutcome()
    {
        QFETCH(int, command);
        QFETCH(ShtrihmEmulator::Fault, fault);
        QFETCH(int, times);
        QFETCH(int, value);
        QFETCH(bool, done);
        Emulator& emulator = m_line->emulator;
        QVERIFY(start());
        QString entry;
        bool result = false;
        switch (command) {
        case 0x8D:
            emulator.addFault(quint8(command), fault, times, value);
            result = m_printer->openCheck();
            entry = "open";
            QCOMPARE(emulator.receiptOpen(), done);
            break;
        case 0x82:
            emulator.addFault(quint8(command), fault, times, value);
            result = m_printer->returnAmount("Tea", "10.10", 1);
            entry = "refund Tea 1000 1010";
            QVERIFY(!emulator.receiptOpen());
            break;
        case 0x85:
            QVERIFY(m_printer->tryOpenCheck() && m_printer->registration("Tea", "10.10", 1));
            QVERIFY(m_printer->payment("10.10"));
            emulator.addFault(quint8(command), fault, times, value);
            result = m_printer->closeCheck();
            entry = "close 1010";
            QCOMPARE(emulator.receiptOpen(), !done);
            break;
        case 0x88:
            QVERIFY(m_printer->openCheck());
            emulator.addFault(quint8(command), fault, times, value);
            result = m_printer->cancelCheck();
            entry = "cancel";
            QCOMPARE(emulator.receiptOpen(), !done);
            break;
        }
        QCOMPARE(result, done);
        QCOMPARE(emulator.ledger().count(entry), done ? 1 : 0);
        if (!done)
            QCOMPARE(m_printer->lastPrinterError(), PrinterDevice::UnknowError);
        emulator.clearFaults();
        QVERIFY(emulator.waitIdle(5000));
        const int before = emulator.ledger().size();
        sale("Bread", "2.00");
        QCOMPARE(emulator.ledger().mid(before).count("sale Bread 1000 200"), 1);
    }

    // A frame never acknowledged: written ten times, then false; the registrator ran nothing.
    void neverAcknowledged()
    {
        QVERIFY(start());
        m_line->emulator.addFault(0x40, Emulator::IgnoredFrame, Emulator::Always);
        QVERIFY(!m_printer->xReport());
        QCOMPARE(m_line->pty.received().count(QByteArray::fromHex("020540") ), 10);
        QVERIFY(m_line->emulator.ledger().isEmpty());
    }

    // An answer of an earlier exchange held by the registrator is fetched, acknowledged and dropped.
    void staleAnswer()
    {
        QVERIFY(start());
        QVERIFY(m_line->pty.waitForReceived(6, 5000)); // the start's last ACK is in
        QVERIFY(m_line->emulator.waitIdle(5000));
        m_line->pty.clearReceived();
        m_line->emulator.holdStaleAnswer();
        QVERIFY(m_printer->xReport());
        QVERIFY2(m_line->pty.received().startsWith(bytes("05" "06" "05" "020510")), m_line->pty.received().toHex().constData());
        QCOMPARE(m_line->emulator.ledger(), QStringList({"x-report"}));
    }

    // The line closed in the middle of a receipt: false within the protocol's bounds, what ran
    // before in the ledger, and the next start fails cleanly.
    void unplugged_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<ShtrihmEmulator::Fault>("fault");
        QTest::addColumn<QStringList>("ledger");
        QTest::newRow("sale in, not run") << 0x80 << Emulator::UnplugBeforeRun << QStringList({"open"});
        QTest::newRow("sale run") << 0x80 << Emulator::UnplugAfterRun << QStringList({"open", "sale Tea 1000 1010"});
        QTest::newRow("close run") << 0x85 << Emulator::UnplugAfterRun
                                   << QStringList({"open", "sale Tea 1000 1010", "close 1010"});
    }

    void unplugged()
    {
        QFETCH(int, command);
        QFETCH(ShtrihmEmulator::Fault, fault);
        QFETCH(QStringList, ledger);
        QVERIFY(start());
        m_line->emulator.addFault(quint8(command), fault);
        QElapsedTimer clock;
        clock.start();
        const bool done = m_printer->tryOpenCheck() && m_printer->registration("Tea", "10.10", 1)
                          && m_printer->payment("10.10") && m_printer->closeCheck();
        QVERIFY(!done);
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(m_line->pty.isUnplugged());
        QCOMPARE(m_line->emulator.ledger(), ledger);
        QVERIFY(!m_printer->printString("after"));
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!m_printer->enable());
        QVERIFY(!m_printer->isEnable());
        QVERIFY(log.contains("Shtrihm KKM Driver error - "));
    }

    // Detection finds the registrator on its line and rate; stored, it comes back after a restart.
    void detectAndRestore()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::unique_ptr<Line> fresh = freshLine(57600);
        QVERIFY(fresh);
        Line& line = *fresh;
        const QString path = line.pty.slavePath();
        PortSystem::SerialEnumerator::setSource([path] {
            return QList<PortSystem::SerialEnumerator::Line>{{path, "registrator"}};
        });
        PortSystem::PortsManager* ports = PortSystem::PortsManager::instance();
        ports->initialize();
        QSharedPointer<PortSystem::AbstractPort> port = ports->port(path);
        QVERIFY(port);
        QSettings portFile(dir.filePath("ports.conf"), QSettings::IniFormat);
        PortSystem::StandardManagerPortSettings portStore(&portFile);
        ports->setManagerSettings(&portStore);
        QSettings deviceFile(dir.filePath("devices.conf"), QSettings::IniFormat);
        StandardManagerDeviceSettings deviceStore(&deviceFile);

        QList<QSharedPointer<PortSystem::AbstractPort> > scanPorts = {port};
        QList<QSharedPointer<AbstractDevice> > devices = {m_printer};
        DeviceDetector detector;
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy detected(&detector, &DeviceDetector::deviceDetected);
        QCOMPARE(detector.scan(scanPorts, devices), 1);
        QVERIFY(finished.wait(60000));
        QCOMPARE(detected.count(), 1);
        QVERIFY(m_printer->isEnable());
        QCOMPARE(m_printer->port(), port);
        QCOMPARE(m_printer->deviceName(), QString("SHTRIH-M-PTK"));
        QCOMPARE(line.pty.lineSettings().baudRate, 57600);
        {
            DevicesManager manager;
            manager.setManagerSettings(&deviceStore);
            QVERIFY(manager.registerDevice(m_printer, false));
            QVERIFY(ports->savePortSettings(path));
            QVERIFY(manager.saveDevice("SHTRIH-M-PTK"));
            manager.setManagerSettings(nullptr);
        }

        // The restart: the driver stopped on no port, the line's settings forgotten.
        m_printer->disable();
        m_printer->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        port->setSettings(serialLine(9600));
        DevicesManager manager;
        manager.setManagerSettings(&deviceStore);
        QStringList failed;
        manager.loadDevices(failed);
        QCOMPARE(failed, QStringList());
        QCOMPARE(manager.devices(), QStringList({"SHTRIH-M-PTK"}));
        QVERIFY(m_printer->isEnable());
        QCOMPARE(line.pty.lineSettings().baudRate, 57600);
        QVERIFY(m_printer->xReport());
        QCOMPARE(line.emulator.ledger(), QStringList({"x-report"}));
        manager.setManagerSettings(nullptr);
        m_printer->disable();
        ports->setManagerSettings(nullptr);
    }
};

QTEST_MAIN(TestShtrihmPrinter)
#include "tst_shtrihmprinter.moc"
