// The ATOL driver as the system loads it (the plug-in loader, the built plug-in) against the ATOL
// emulator on a pty line at 115200: receipts in the device model's order, faults of the link on
// every receipt step (nothing registered twice), receipt commands left without an answer (judged by
// the registrator's state), refunds in the window's order, damaged answers, the error table, the
// driver's own failures, an unplugged line, reports, cash, shift numbers and printing.
#include "fiscalprinterdevice.h"
#include "iplugin.h"
#include "nullport.h"
#include "nullportsettings.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "qextserialportwrapper.h"
#include "serialportsettings.h"

#include "atolemulator.h"
#include "serialline.h"
#include "memoryappender.h"
#include "threadwarnings.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace DeviceHub;
using Fault = AtolEmulator::Fault;

// QtTest data tables keep their columns as QVariant values, so these two enums need metatypes
// before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(AtolEmulator::Fault)
Q_DECLARE_METATYPE(DeviceHub::PrinterDevice::PrinterError)

namespace {

// Both ends of the line take their speed from here: the emulator in its constructor and the
// driver's port through its settings.
const int Rate = 115200;

// A registrator on its own line, bound to the driver.
struct Registrator
{
    // Declared ahead of the emulator because the emulator is built on it. Members are destroyed in
    // reverse order, so the emulator is gone before its line is.
    PtyPair pty;
    AtolEmulator emulator{pty, Rate};
    // The driver receives this same shared port through setPort(), so it can outlive the struct;
    // cleanup() hands the driver another port before the struct goes.
    QSharedPointer<PortSystem::AbstractPort> port;

    Registrator()
    {
        port = PortSystem::PortsFactory::createSerialPort(pty.slavePath());
        port->setSettings(serialLine(Rate));
    }

    // Entries are compared whole, so the kind, price and quantity must match exactly: "sale 500 x
    // 1000" is not counted for "sale 700 x 1000". Tests use a count of 1 to prove that a command
    // neither vanished nor ran twice.
    int count(const QString& entry) const { return emulator.ledger().count(entry); }
};

} // namespace

// One driver object, loaded once in initTestCase(), serves all the tests, while each run gets a
// registrator of its own. What a test changes in the driver therefore has to be undone in
// cleanup(), or the next run starts with it.
class TestAtolPrinter : public QObject
{
    Q_OBJECT

    QSharedPointer<FiscalPrinterDevice> m_atol;
    // Null between runs, as cleanup() drops it. A test must fill it, by start() or by hand, before
    // emulator() may be called, since that dereferences it unchecked.
    std::unique_ptr<Registrator> m_line;

    // A fresh registrator (shift open unless asked otherwise), the driver started on it.
    bool start(bool shiftOpen = true)
    {
        m_line.reset(new Registrator);
        // The shift is set before the driver is enabled, so that the first state it reads is
        // already the one the test asked for.
        m_line->emulator.setShiftOpen(shiftOpen);
        m_atol->setPort(m_line->port);
        // The result of enable() is not taken alone: the state is asked for afterwards and must
        // carry the connection flag. If enable() fails, the state is not asked for.
        return m_atol->enable() && m_atol->printerState().testFlag(PrinterDevice::ConnectionYesState);
    }

    AtolEmulator& emulator() { return m_line->emulator; }

private slots:
    void initTestCase()
    {
        // Installed ahead of the plug-in loading and the first port, so that what it gathers
        // covers the whole run; cleanup() takes the gathered list after each test and demands that
        // it be empty.
        ThreadWarnings::install();
        qRegisterMetaType<AtolEmulator::Fault>();
        PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
        // The directory is a macro that the build has to define; it must hold the built plug-in
        // before loadPlugins() is called.
        plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        plugins->loadPlugins();
        QCOMPARE(plugins->findWithType("printer").contains("AtolPrinter"), true);
        // dynamicCast shares ownership with the loader's pointer and gives null if the plug-in is
        // of another type, hence the check right after it.
        m_atol = plugins->plugin("AtolPrinter").dynamicCast<FiscalPrinterDevice>();
        QVERIFY(m_atol);
        // A cast from the device interface across to the plug-in interface, which works only if
        // the loaded object really implements both.
        auto* plugin = dynamic_cast<PluginsSystem::IPlugin*>(m_atol.data());
        QVERIFY(plugin);
        QCOMPARE(plugin->pluginName(), QString("AtolPrinter"));
        QCOMPARE(plugin->pluginType(), 12);
        QCOMPARE(m_atol->supportedModels(), (QHash<int, QString>{{1, "Atol KKM Driver"}}));
        QVERIFY(!m_atol->isEnable());
    }

    // QtTest calls this after each test function and after each data row, failed ones included.
    // The order matters: the driver is stopped, then given a null port, and only then is the line
    // with its pty destroyed, so the driver is not left holding a port on a dead line.
    void cleanup()
    {
        m_atol->disable();
        m_atol->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        // The password set by accessPassword() and the poll limit set by reports() would otherwise
        // stay in the shared driver and change the frames and timing of later tests.
        m_atol->setAccessPassword(QString());
        m_atol->setProperty("reportPollLimit", QVariant());
        m_line.reset();
        // Taken last, so that warnings raised while the driver and the line are torn down count
        // against the test that has just run.
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    // The start names the device from its answer; a receipt in the device model's order, on a
    // closed shift, which the recovery opens first.
    void saleReceipt()
    {
        QVERIFY(start(false));
        QCOMPARE(m_atol->deviceName(), QString("ATOL FPrint-55"));
        QVERIFY(m_atol->isEnable());
        QVERIFY(m_atol->enable()); // at once
        Log::MemoryAppender log(Log::DeviceHub);
        const auto state = m_atol->printerState();
        QVERIFY(state.testFlag(PrinterDevice::SessionClosedState));
        QVERIFY(state.testFlag(PrinterDevice::CheckClosedState));
        QVERIFY(state.testFlag(PrinterDevice::PaperOkState));
        // The first attempt meets the closed shift, which leaves the "Session is closed" error in
        // the log checked below; the recovery then opens the shift and the receipt, and the call
        // as a whole still succeeds.
        QVERIFY(m_atol->tryOpenCheck());
        m_atol->setTextWrap(PrinterDevice::WordWrap);
        QVERIFY(m_atol->printString(QString::fromUtf8("Квитанция\n\nTotal 10.10")));
        QVERIFY(m_atol->registration("Payment", "10.10", 1));
        QVERIFY(m_atol->payment("250.00"));
        int session = 0;
        int document = 0;
        QVERIFY(m_atol->getCheckInfo(session, document));
        // The number is 1 because this test opened one shift by command. In damagedAnswers(),
        // where the shift is open from the start and none is opened by command, the same call
        // gives 0.
        QCOMPARE(session, 1);
        QCOMPARE(document, 2);
        QVERIFY(m_atol->closeCheck());
        // Prices are in kopecks and quantities in thousandths: 10.10 becomes 1010, a quantity of 1
        // becomes 1000, and 250.00 becomes 25000. Comparing the whole list also proves that
        // nothing was registered besides these steps.
        QCOMPARE(emulator().ledger(), QStringList({"open shift", "open sale", "sale 1010 x 1000", "payment 25000", "close"}));
        // The empty line in the text reaches the printer as a single space, and the name given to
        // registration() is printed as a line of its own.
        QCOMPARE(emulator().printed(), QStringList({QString::fromUtf8("Квитанция"), " ", "Total 10.10", "Payment"}));
        // The drawer keeps the receipt's total and not the sum tendered: 250.00 was paid against
        // 10.10, so 1010 remains.
        QCOMPARE(emulator().cash(), 1010);
        QCOMPARE(emulator().mode(), 1);
        for (const char* text : {"open session", "session checked", "session opened", "open check", "try open", "check opened",
                                 "print string", "print complete", "registration", "registered", "payment start",
                                 "payment complete", "check closed", "enter register mode", "new mode entered"})
            QVERIFY2(log.messages().contains(text), text);
        QVERIFY(log.messages().contains("Atol KKM Driver error - Session is closed, operation impossible"));

        // The sale command on the wire: price and quantity in packed decimal, their DLEs stuffed.
        const QList<AtolEmulator::Command> frames = emulator().frames();
        const auto sale = std::find_if(frames.begin(), frames.end(), [](const AtolEmulator::Command& c) { return c.data.startsWith('R'); });
        QVERIFY(sale != frames.end());
        // After the command byte and one zero byte come five bytes of price, 00 00 00 10 10 for
        // 1010, and five of quantity, 00 00 00 10 00 for 1000, then a last zero byte. The length
        // is given explicitly because the literal would otherwise end at its first zero byte.
        QCOMPARE(sale->data, QByteArray("R\x00\x00\x00\x00\x10\x10\x00\x00\x00\x10\x00\x00", 13));
        // The value 0x10 is itself the DLE control byte, so each of the three in the data is sent
        // twice: 13 bytes become 16, and the closing ETX (0x03) makes 17. A sum of 10.10 was
        // chosen because it brings this out.
        QVERIFY(m_line->pty.received().contains(QByteArray("R\x00\x00\x00\x00\x10\x10\x10\x10\x00\x00\x00\x10\x10\x00\x00\x03", 17)));
        const auto pay = std::find_if(frames.begin(), frames.end(), [](const AtolEmulator::Command& c) { return c.data.startsWith('\x99'); });
        // The last five bytes are the sum in packed decimal: 00 00 02 50 00 reads as 25000
        // kopecks.
        QCOMPARE(pay->data, QByteArray("\x99\x00\x01\x00\x00\x02\x50\x00", 8));
        const auto close = std::find_if(frames.begin(), frames.end(), [](const AtolEmulator::Command& c) { return c.data.startsWith('J'); });
        QCOMPARE(close->data, QByteArray("J\x00\x01\x00\x00\x00\x00\x00", 8));
    }

    // A refund alone, and as the receipt window prints it (a receipt opened, its text, the refund):
    // each a refund receipt of its own; the empty sale receipt the window opened is cancelled.
    void refund()
    {
        QVERIFY(start());
        // Cash is put in first so that the sums paid out by the two refunds can be read from what
        // is left.
        emulator().setCash(50000);
        QVERIFY(m_atol->enable() && m_atol->printerState().testFlag(PrinterDevice::CheckClosedState));
        // The shift is already open, so openSession() adds nothing to the ledger; the receipt
        // opened and cancelled here gives the first "open sale", "cancel" pair.
        QVERIFY(m_atol->openSession() && m_atol->openCheck() && m_atol->cancelCheck());
        QVERIFY(m_atol->returnAmount("Payment", "120.50", 2));
        // This is the window's order. The receipt opened here is still open when returnAmount() is
        // called, so returnAmount() has to cancel it before it opens the refund receipt, which
        // gives the second "open sale", "cancel" pair.
        QVERIFY(m_atol->tryOpenCheck());
        QVERIFY(m_atol->printString("Refund"));
        QVERIFY(m_atol->returnAmount("Payment", "0.50", 1));
        QCOMPARE(emulator().ledger(), QStringList({"open sale", "cancel", "open refund", "refund 12050 x 2000", "close",
                                                   "open sale", "cancel", "open refund", "refund 50 x 1000", "close"}));
        QVERIFY(!emulator().receiptOpen());
        // The first refund is 120.50 twice, 24100 kopecks, and the second 0.50 once, 50 kopecks,
        // which leaves 25850. The cancelled sale receipts do not move the cash.
        QCOMPARE(emulator().cash(), 50000 - 24100 - 50);
    }

    // The amount text in exact kopecks, never through a truncated float; a text that is no amount
    // sends nothing.
    void amounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("kopecks");
        // Multiplied by 100 as a double, 1.13 comes out just under 113 and would be cut to 112;
        // 0.29 and 19.99 lose a kopeck in the same way. These rows fail if the conversion ever
        // goes through a truncated float.
        QTest::newRow("1.13") << "1.13" << qint64(113);
        QTest::newRow("0.29") << "0.29" << qint64(29);
        QTest::newRow("19.99") << "19.99" << qint64(1999);
        QTest::newRow("12345.67") << "12345.67" << qint64(1234567);
        QTest::newRow("whole") << "250" << qint64(25000);
        QTest::newRow("one decimal") << "0.1" << qint64(10);
        // Half a kopeck is rounded up, 100.5 to 101. Rounding the double would not give this,
        // since the nearest double to 1.005 lies slightly below it.
        QTest::newRow("third decimal") << "1.005" << qint64(101);
        // In the kopecks column -1 marks a text that must be refused; the test only looks at its
        // sign.
        QTest::newRow("letters") << "12a" << qint64(-1);
        QTest::newRow("negative") << "-5.00" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }

    // The payment goes into a receipt with no sale in it, so the last ledger entry depends on the
    // amount alone.
    void amounts()
    {
        QFETCH(QString, amount);
        QFETCH(qint64, kopecks);
        QVERIFY(start());
        QVERIFY(m_atol->tryOpenCheck());
        // Counted after the receipt is opened, so that an unchanged count later shows that a
        // refused amount caused no command to run.
        const int exchanges = emulator().executed().size();
        Log::MemoryAppender log(Log::DeviceHub);
        QCOMPARE(m_atol->payment(amount), kopecks >= 0);
        if (kopecks >= 0) {
            QCOMPARE(emulator().ledger().last(), QString("payment %1").arg(kopecks));
        } else {
            QCOMPARE(emulator().executed().size(), exchanges);
            QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
            QVERIFY(log.contains("Atol KKM Driver error - Wrong sum " + amount));
        }
    }

    // Every receipt step under every fault of the line: each line once in the ledger; a step that
    // failed answers false, and the next receipt registers once.
    void faultsOnReceiptSteps_data()
    {
        QTest::addColumn<char>("step");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("succeeds");
        // The payment code 0x99 does not fit a signed char, hence the explicit cast here and the
        // uchar() wherever the step is passed to cue(); without that the code could arrive as a
        // negative number.
        const QList<QPair<const char*, char>> steps = {{"sale", 'R'}, {"payment", char(0x99)}, {"close", 'J'}, {"refund", 'W'}};
        // The last column: the answer is lost for good, but the registrator's state shows the
        // receipt it closed or opened, so the steps that change a receipt (close, refund) succeed.
        const QList<std::tuple<const char*, Fault, int, bool, bool>> faults = {
            {"lost ACK", Fault::LostAck, 2, true, false},
            {"garbled ACK", Fault::GarbledAck, 1, true, false},
            {"answer before EOT", Fault::EarlyAnswer, 1, true, false},
            {"bad CRC", Fault::BadCrc, 1, true, false},
            {"truncated answer", Fault::Truncated, 1, true, false},
            {"broken stuffing", Fault::BrokenStuffing, 1, true, false},
            {"stray bytes", Fault::StrayBytes, 1, true, false},
            {"slow answer", Fault::SlowAnswer, 2300, true, false},
            {"stale answer held", Fault::StaleAnswer, 2, true, false},
            {"lost answer", Fault::LostAnswer, 1, false, true},
            {"answer's ACK unheard", Fault::IgnoredAck, 1, true, false},
        };
        // Each step is crossed with each fault, 4 by 11, or 44 rows. The result depends on the
        // step only for the lost answer: there the close and the refund succeed, while the sale
        // and the payment fail.
        for (const auto& step : steps) {
            const bool changesReceipt = step.second == 'J' || step.second == 'W';
            for (const auto& fault : faults)
                QTest::newRow(qPrintable(QString("%1, %2").arg(step.first, std::get<0>(fault))))
                    << step.second << std::get<1>(fault) << std::get<2>(fault)
                    << (std::get<3>(fault) || (std::get<4>(fault) && changesReceipt));
        }
    }

    // The faulted step uses 7.00 and the preparation 5.00, so the ledger line that is counted
    // cannot come from the preparation.
    void faultsOnReceiptSteps()
    {
        QFETCH(char, step);
        QFETCH(Fault, fault);
        QFETCH(int, value);
        QFETCH(bool, succeeds);
        QVERIFY(start());
        QString line;
        QVERIFY(m_atol->tryOpenCheck());
        // Each step gets just the receipt it needs: a sale needs an open one, a payment a sale
        // before it, and a close both. The refund starts over the empty sale receipt, as in the
        // receipt window.
        if (step != 'W') {
            if (step != 'R')
                QVERIFY(m_atol->registration("Payment", "5.00", 1));
            if (step == 'J')
                QVERIFY(m_atol->payment("5.00"));
        }
        // The fault is tied to the command byte and cued after the preparation, so the earlier
        // commands run undisturbed.
        emulator().cue(fault, uchar(step), value);
        bool result = false;
        switch (step) {
        case 'R': result = m_atol->registration("Payment", "7.00", 1); line = "sale 700 x 1000"; break;
        case char(0x99): result = m_atol->payment("7.00"); line = "payment 700"; break;
        case 'J': result = m_atol->closeCheck(); line = "close"; break;
        case 'W': result = m_atol->returnAmount("Payment", "7.00", 1); line = "refund 700 x 1000"; break;
        }
        QCOMPARE(result, succeeds);
        if (!succeeds)
            QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
        // The count is 1 even where the step answered false: the registrator ran the command and
        // only its answer was lost. A driver that sent it again as a new command would make this
        // 2.
        QCOMPARE(m_line->count(line), 1);
        // A failed sale or payment leaves its receipt open. The next tryOpenCheck() must not carry
        // on with that receipt but open a new one, so "open sale" grows by exactly one while the
        // tested line stays at one.
        const int opened = m_line->count("open sale");
        QVERIFY(m_atol->tryOpenCheck());
        QCOMPARE(m_line->count("open sale"), opened + 1);
        QCOMPARE(m_line->count(line), 1);
        QVERIFY(emulator().receiptOpen());
    }

    // A receipt command whose exchange ended without an answer: every ACK of it lost (the driver
    // gives up with EOT, which makes the registrator run the frame it took), or every frame unheard.
    // What the registrator's state shows is what is reported: a receipt it closed is never reported
    // as failed, one it did not close never as closed; the next receipt registers once.
    void doubtfulOutcome_data()
    {
        QTest::addColumn<char>("step");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("done");
        QTest::newRow("close, every ACK lost") << 'J' << Fault::LostAcks << true;
        QTest::newRow("close never heard") << 'J' << Fault::LostFrames << false;
        QTest::newRow("refund, every ACK lost") << 'W' << Fault::LostAcks << true;
        QTest::newRow("refund never heard") << 'W' << Fault::LostFrames << false;
        QTest::newRow("cancel, every ACK lost") << 'Y' << Fault::LostAcks << true;
    }

    // Each step is prepared in full before its fault is cued, so the fault strikes the doubtful
    // command alone. The result, the ledger and the receipt's real state are then compared with
    // the same expectation.
    void doubtfulOutcome()
    {
        QFETCH(char, step);
        QFETCH(Fault, fault);
        QFETCH(bool, done);
        QVERIFY(start());
        QVERIFY(m_atol->tryOpenCheck());
        bool result = false;
        QString entry;
        switch (step) {
        case 'J':
            QVERIFY(m_atol->registration("Payment", "5.00", 1) && m_atol->payment("5.00"));
            emulator().cue(fault, uchar(step));
            result = m_atol->closeCheck();
            entry = "close";
            // The emulator's own state is the reference: the receipt is closed if the command ran
            // despite the lost ACKs and still open if no frame was heard. What the driver returned
            // is compared separately below.
            QCOMPARE(emulator().receiptOpen(), !done);
            break;
        case 'W':
            emulator().cue(fault, uchar(step));
            result = m_atol->returnAmount("Payment", "7.00", 1);
            entry = "refund 700 x 1000";
            // This holds for both rows: even when the refund was never heard, neither a refund
            // receipt nor the sale receipt opened above may remain.
            QVERIFY(!emulator().receiptOpen());
            break;
        case 'Y':
            emulator().cue(fault, uchar(step));
            result = m_atol->cancelCheck();
            entry = "cancel";
            QCOMPARE(emulator().receiptOpen(), !done);
            break;
        }
        QCOMPARE(result, done);
        QCOMPARE(m_line->count(entry), done ? 1 : 0);
        if (!done)
            QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
        const int sales = m_line->count("sale 200 x 1000");
        // After a close that was never heard the old receipt is still open, so this call has to
        // recover from it first. The 2.00 sale differs from the earlier sums and shows that the
        // new receipt is registered once.
        QVERIFY(m_atol->tryOpenCheck());
        QVERIFY(m_atol->registration("Bread", "2.00", 1) && m_atol->payment("2.00") && m_atol->closeCheck());
        QCOMPARE(m_line->count("sale 200 x 1000"), sales + 1);
        QCOMPARE(emulator().ledger().last(), QString("close"));
        QVERIFY(!emulator().receiptOpen());
    }

    // Damaged answer frames are refused and asked for again; never taken as they came.
    void damagedAnswers_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("bad CRC once") << Fault::BadCrc << 1 << true;
        // Eleven damaged answers are more than one request will sit through, so the call fails;
        // yet they must not spoil the request after it, since the test ends with a call that has
        // to succeed.
        QTest::newRow("bad CRC always") << Fault::BadCrc << 11 << false;
        QTest::newRow("truncated twice") << Fault::Truncated << 2 << true;
        QTest::newRow("broken stuffing once") << Fault::BrokenStuffing << 1 << true;
        QTest::newRow("broken stuffing always") << Fault::BrokenStuffing << 11 << false;
        QTest::newRow("stray bytes before the frame") << Fault::StrayBytes << 3 << true;
    }

    // The faults are cued on '?', the state request that getCheckInfo() sends, so a damaged answer
    // here means damaged shift and document numbers.
    void damagedAnswers()
    {
        QFETCH(Fault, fault);
        QFETCH(int, times);
        QFETCH(bool, succeeds);
        QVERIFY(start());
        QVERIFY(m_atol->tryOpenCheck());
        emulator().cue(fault, '?', times);
        // The value -7 cannot come from the registrator, so finding it afterwards shows that a
        // failed call left the caller's number untouched.
        int session = -7;
        int document = -7;
        QCOMPARE(m_atol->getCheckInfo(session, document), succeeds);
        if (succeeds) {
            QCOMPARE(session, 0);
            QCOMPARE(document, 2);
        } else {
            QCOMPARE(session, -7);
            QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
        }
        // The line is usable again at once.
        QVERIFY(m_atol->getCheckInfo(session, document));
    }

    void errorCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<PrinterDevice::PrinterError>("error");
        // Besides the codes with a meaning of their own, the table holds neighbours of theirs,
        // such as 0x65, 0x69, 0x9D, 0xD0 and 0xD2, which must fall to the unknown error. A range
        // check in place of exact codes would be caught by them.
        const QList<QPair<int, PrinterDevice::PrinterError>> table = {
            {0x66, PrinterDevice::NotSupportedInCurrentMode}, {0x67, PrinterDevice::NoPaperError},
            {0x68, PrinterDevice::ConnectionError}, {0x71, PrinterDevice::NoPaymentCompleted},
            {0x72, PrinterDevice::NoPaymentCompleted}, {0x73, PrinterDevice::NoPaymentCompleted},
            {0x82, PrinterDevice::CheckOpenedError}, {0x86, PrinterDevice::NoPaymentCompleted},
            {0x87, PrinterDevice::CheckOpenedError}, {0x88, PrinterDevice::SessionTimeoutError},
            {0x89, PrinterDevice::CheckOpenedError}, {0x9A, PrinterDevice::CheckClosedError},
            {0x9B, PrinterDevice::CheckOpenedError}, {0x9C, PrinterDevice::SessionOpenedError},
            {0xC9, PrinterDevice::ConnectionError}, {0xD1, PrinterDevice::Overheat},
            {0x01, PrinterDevice::UnknowError}, {0x65, PrinterDevice::UnknowError}, {0x69, PrinterDevice::UnknowError},
            {0x9D, PrinterDevice::UnknowError}, {0xD0, PrinterDevice::UnknowError}, {0xD2, PrinterDevice::UnknowError},
            {0xFF, PrinterDevice::UnknowError}};
        for (const auto& row : table)
            QTest::newRow(qPrintable(QString("0x%1").arg(row.first, 2, 16, QChar('0')))) << row.first << row.second;
    }

    // The cut command is used because it needs no receipt and changes none. The cued code answers
    // one cut only, so the second cut in the same row succeeds.
    void errorCodes()
    {
        QFETCH(int, code);
        QFETCH(PrinterDevice::PrinterError, error);
        if (!m_line && !start())
            QFAIL("no start");
        Log::MemoryAppender log(Log::DeviceHub);
        emulator().cue(Fault::ErrorCode, 'u', code);
        QVERIFY(!m_atol->cut());
        QCOMPARE(m_atol->lastPrinterError(), error);
        // The whole log is compared, so a failed command must write exactly its start and one
        // error line, with no duplicate reports.
        QCOMPARE(log.messages(), QStringList({"cut check", "Atol KKM Driver error - " + m_atol->printerErrorDescription(error)}));
        QVERIFY(!m_atol->printerErrorDescription(error).isEmpty());
        // A success leaves the error in place.
        QVERIFY(m_atol->cut());
        QCOMPARE(m_atol->lastPrinterError(), error);
    }

    // The driver's own failures, each with its text.
    void ownFailures_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("not serial settings") << "null settings" << "Could not convert port settings to SerialPortSettings";
        QTest::newRow("empty settings") << "empty settings" << "Empty port settings";
        QTest::newRow("no such line") << "missing" << "Could not open port";
        // Here the expected text is a pattern; the test fills %1 and %2 with the port's name and
        // settings.
        QTest::newRow("silent registrator") << "silent" << "Could not start port %1 with settings %2";
    }

    // The driver is enabled by hand instead of through start(), because the port has to be spoiled
    // before the driver first uses it.
    void ownFailures()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        m_line.reset(new Registrator);
        QSharedPointer<PortSystem::AbstractPort> port = m_line->port;
        if (line == "null settings")
            port->setSettings(QSharedPointer<PortSystem::AbstractPortSettings>(new PortSystem::NullPortSettings()));
        else if (line == "empty settings")
            port->setSettings(QSharedPointer<PortSystem::AbstractPortSettings>(new PortSystem::SerialPortSettings()));
        else if (line == "missing")
            port = PortSystem::PortsFactory::createSerialPort("/dev/velto-no-such-line");
        else
            emulator().setSilent(true);
        // The missing device still gets good serial settings; without them the start could fail on
        // the settings and never reach the opening of the port.
        if (line == "missing")
            port->setSettings(serialLine(Rate));
        m_atol->setPort(port);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!m_atol->enable());
        QVERIFY(!m_atol->isEnable());
        QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
        const QString expected = text.contains("%1") ? text.arg(port->name(), port->settings()->toString()) : text;
        QCOMPARE(log.messages().last(), "Atol KKM Driver error - " + expected);
        if (line == "silent") {
            // Five ENQs unanswered, then EOT.
            m_line->pty.waitForReceived(6, 5000);
            // The exact bytes also prove that no command frame was sent to a registrator that had
            // not answered the handshake.
            QCOMPARE(m_line->pty.received(), QByteArray(5, '\x05') + '\x04');
        }
    }

    // The line unplugged in the middle of a receipt: false within the protocol's bounds, the
    // ledger holds what ran, and the next start fails cleanly.
    void unplugged_data()
    {
        QTest::addColumn<bool>("afterSale");
        QTest::newRow("closed once the sale ran") << true;
        QTest::newRow("closed in the payment frame") << false;
    }

    // Both variants end with the same ledger for different reasons: in one the sale ran but its
    // answer was cut off, in the other the sale was complete and the payment never arrived whole.
    void unplugged()
    {
        QFETCH(bool, afterSale);
        QVERIFY(start());
        QVERIFY(m_atol->tryOpenCheck());
        if (afterSale)
            emulator().cue(Fault::Unplug, 'R');
        else
            QVERIFY(m_atol->registration("Payment", "5.00", 1));
        // The line goes dead six bytes from now. The payment data alone is eight bytes and the
        // handshake comes before it, so the registrator cannot receive the whole frame.
        if (!afterSale)
            m_line->pty.unplugAfter(m_line->pty.received().size() + 6);
        Log::MemoryAppender log(Log::DeviceHub);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(afterSale ? !m_atol->registration("Payment", "5.00", 1) : !m_atol->payment("5.00"));
        // The limit in milliseconds keeps a dead line from being waited on through every retry and
        // timeout while the caller is blocked.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(m_line->pty.isUnplugged());
        QVERIFY(log.contains("Atol KKM Driver error - Line lost on port " + m_line->port->name()));
        // The sale stands in the ledger even where registration() returned false, so a false
        // answer on a lost line does not mean that nothing was registered.
        QCOMPARE(emulator().ledger(), QStringList({"open sale", "sale 500 x 1000"}));
        QVERIFY(!m_atol->enable());
        QVERIFY(!m_atol->isEnable());
        QVERIFY(log.contains("Atol KKM Driver error - Could not open port"));
    }

    // The columns printing and clearing say for how many polls the emulator stays in each phase,
    // and -1 makes a phase endless. The cue column is a plain word that reports() turns into a
    // fault.
    void reports_data()
    {
        QTest::addColumn<bool>("z");
        QTest::addColumn<int>("printing");
        QTest::addColumn<int>("clearing");
        QTest::addColumn<QString>("cue");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<PrinterDevice::PrinterError>("error");
        QTest::newRow("x") << false << 3 << 0 << "" << true << PrinterDevice::NoneError;
        QTest::newRow("z with clearing") << true << 2 << 4 << "" << true << PrinterDevice::NoneError;
        QTest::newRow("x, paper runs out") << false << 3 << 0 << "paper" << false << PrinterDevice::NoPaperError;
        QTest::newRow("z, paper runs out") << true << 3 << 2 << "paper" << false << PrinterDevice::NoPaperError;
        QTest::newRow("x, no answer while polling") << false << 3 << 0 << "no answer" << false << PrinterDevice::UnknowError;
        QTest::newRow("x never ends") << false << -1 << 0 << "" << false << PrinterDevice::UnknowError;
        QTest::newRow("z clearing never ends") << true << 1 << -1 << "" << false << PrinterDevice::UnknowError;
        QTest::newRow("x refused") << false << 3 << 0 << "refused" << false << PrinterDevice::NoPaperError;
    }

    // Reports poll the registrator's state until it leaves the report; an error found, no answer
    // or a report that never ends fails the report.
    void reports()
    {
        QFETCH(bool, z);
        QFETCH(int, printing);
        QFETCH(int, clearing);
        QFETCH(QString, cue);
        QFETCH(bool, succeeds);
        QFETCH(PrinterDevice::PrinterError, error);
        QVERIFY(start());
        emulator().setReportPolls(printing, clearing);
        // A short limit keeps the rows that never end quick. It is in milliseconds and the log
        // gives whole seconds, so 1500 appears there as "1 sec".
        m_atol->setProperty("reportPollLimit", 1500);
        const char command = z ? 'Z' : 'g';
        // With "paper" the report starts and the paper runs out during it, so it is in the ledger
        // once. With "refused" the paper is out beforehand, so the report never starts and the
        // count is 0.
        if (cue == "paper")
            emulator().cue(Fault::PaperRunsOut, command);
        else if (cue == "no answer")
            emulator().cue(Fault::LostAnswer, 'E');
        else if (cue == "refused")
            emulator().setPaperOut(true);
        Log::MemoryAppender log(Log::DeviceHub);
        QCOMPARE(z ? m_atol->zReport() : m_atol->xReport(), succeeds);
        QCOMPARE(m_line->count(z ? "z report" : "x report"), cue == "refused" ? 0 : 1);
        if (succeeds) {
            QCOMPARE(emulator().mode(), 1);
            QVERIFY(log.messages().contains(z ? "z-report complete" : "x-report complete"));
            const QByteArray executed = emulator().executed();
            // The driver must poll once for each step of the report and once more to see that it
            // is over: 3 + 0 + 1 = 4 for the X report and 2 + 4 + 1 = 7 for the Z report. One poll
            // too few or another command in between breaks the comparison.
            const QByteArray polls = executed.mid(executed.indexOf(command) + 1).left(printing + clearing + 1);
            QCOMPARE(polls, QByteArray(printing + clearing + 1, 'E'));
            // The clearing phase is logged on entry and not on each poll: one message for four
            // clearing polls, and none where there is no clearing.
            QCOMPARE(log.messages().count("extinguish registers"), clearing > 0 ? 1 : 0);
        } else {
            QCOMPARE(m_atol->lastPrinterError(), error);
            QVERIFY(!log.messages().contains(z ? "z-report complete" : "x-report complete"));
            if (printing < 0 || clearing < 0)
                QVERIFY(log.messages().contains("Atol KKM Driver error - Report not complete in 1 sec"));
        }
    }

    // A shift past 24 hours: the recovery closes it with a Z report, opens a new one and the receipt.
    void expiredShiftRecovery()
    {
        QVERIFY(start());
        emulator().setShiftExpired(true);
        // The recovery runs a real Z report, so its phases are cut to one poll each to keep the
        // test short.
        emulator().setReportPolls(1, 1);
        QVERIFY(m_atol->tryOpenCheck());
        QCOMPARE(emulator().ledger(), QStringList({"z report", "open shift", "open sale"}));
    }

    // Opening on a closed shift or over an open receipt asks nothing but the state.
    void openCheckRefusals()
    {
        QVERIFY(start(false));
        const QByteArray before = emulator().executed();
        QVERIFY(!m_atol->openCheck());
        QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::SessionClosedError);
        // Only the two state requests were run: the driver refused from the state it read, without
        // sending an open command for the registrator to reject.
        QCOMPARE(emulator().executed().mid(before.size()), QByteArray("?E"));
        QVERIFY(m_atol->openSession());
        QVERIFY(m_atol->openSession()); // already open: nothing more
        QCOMPARE(m_line->count("open shift"), 1);
        QVERIFY(m_atol->openCheck());
        QVERIFY(!m_atol->openCheck());
        QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::CheckOpenedError);
        QVERIFY(m_atol->cancelCheck());
        // The two refused attempts left no entry, and neither did the second openSession().
        QCOMPARE(emulator().ledger(), QStringList({"open shift", "open sale", "cancel"}));
    }

    // The registrator's kopecks must come out as a text with two decimals, so 5 gives "0.05". A
    // failure is the text "-1", the same for an error code as for a lost answer, so the caller has
    // to test for it before using the value as a sum.
    void cashAmount()
    {
        QVERIFY(start());
        emulator().setCash(1234567);
        QCOMPARE(m_atol->cashAmount(), QString("12345.67"));
        emulator().setCash(5);
        QCOMPARE(m_atol->cashAmount(), QString("0.05"));
        emulator().cue(Fault::ErrorCode, 'M', 0x67);
        QCOMPARE(m_atol->cashAmount(), QString("-1"));
        emulator().cue(Fault::LostAnswer, 'M');
        QCOMPARE(m_atol->cashAmount(), QString("-1"));
    }

    // The access password field: packed decimal of the password's digits; the factory one while
    // none is set. It never reaches the log.
    void accessPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("field");
        // The field is two bytes, or four decimal digits, filled from the right: "30" gives 00 30
        // and not 30 00. The explicit lengths keep the zero bytes in the literals.
        QTest::newRow("none") << QString() << QByteArray("\x00\x00", 2);
        QTest::newRow("four digits") << "1234" << QByteArray("\x12\x34", 2);
        QTest::newRow("two digits") << "30" << QByteArray("\x00\x30", 2);
        QTest::newRow("one digit") << "7" << QByteArray("\x00\x07", 2);
        QTest::newRow("other characters skipped") << "1-2" << QByteArray("\x00\x12", 2);
    }

    // The start is done by hand because the password must be in the driver before enable(): the
    // very first frames already carry it, and the loop below checks each one.
    void accessPassword()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, field);
        m_line.reset(new Registrator);
        m_line->emulator.setShiftOpen(true);
        m_atol->setPort(m_line->port);
        m_atol->setAccessPassword(password);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(m_atol->enable());
        QVERIFY(m_atol->tryOpenCheck());
        for (const AtolEmulator::Command& command : emulator().frames())
            QCOMPARE(command.password, field);
        // Opening the receipt ends with this mode command and two more, hence the third frame from
        // the end. Its data is the same in every row, so the access password travels in its own
        // field and does not alter the command.
        const QByteArray mode = emulator().frames().at(emulator().frames().size() - 3).data;
        QCOMPARE(mode, QByteArray("V\x01\x00\x00\x00\x01", 6));
        // An empty text is contained in any string, so the row without a password has to be left
        // out. The row with "7" is the strictest: no message logged during the start and the
        // opening may contain that digit at all.
        if (!password.isEmpty()) {
            for (const QString& message : log.messages())
                QVERIFY(!message.contains(password));
        }
    }

    // Lines wrap at the width of the model the registrator reports; a line that fills it is whole.
    void printing_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("width");
        QTest::newRow("model 46") << 46 << 72;
        QTest::newRow("model 13") << 13 << 40;
        QTest::newRow("model 54") << 54 << 36;
        QTest::newRow("model 0") << 0 << 36;
    }

    // The model is set before enable(), which is when the driver learns it from the registrator,
    // so start() cannot be used here.
    void printing()
    {
        QFETCH(int, model);
        QFETCH(int, width);
        m_line.reset(new Registrator);
        emulator().setModel(model, "ATOL");
        m_atol->setPort(m_line->port);
        QVERIFY(m_atol->enable());
        // At width 36 these are 31 + 5 = 36 characters, an exact fit that must stay whole; 33 + 6
        // = 39, broken at a space that moves to the next line; and 40 without a space, cut at 36
        // with four left over.
        const QString full = QString(width - 5, 'a') + " bcde";
        const QString longer = QString(width - 3, 'x') + " yy zz";
        const QString unbroken = QString(width + 4, 'q');
        QVERIFY(m_atol->printString(full + "\n" + longer + "\n" + unbroken));
        QCOMPARE(emulator().printed(), QStringList({full, QString(width - 3, 'x'), " yy zz", QString(width, 'q'), "qqqq"}));
        QVERIFY(m_atol->feed());
        // The text above took five printed lines, so what follows is the feed alone: five lines of
        // one space each.
        QCOMPARE(emulator().printed().mid(5), QStringList({" ", " ", " ", " ", " "}));
        // Markup passes unaltered.
        QVERIFY(m_atol->printString("[b]bold[/b]"));
        QCOMPARE(emulator().printed().last(), QString("[b]bold[/b]"));
    }

    // The handshake refused: up to four NAKs are waited out, the fifth gives up with EOT.
    void refusedHandshake()
    {
        QVERIFY(start());
        // The -1 ties the fault to the handshake instead of to a command byte. Four refusals still
        // leave the fifth ENQ to be accepted, so the cut goes through.
        emulator().cue(Fault::RefusedEnq, -1, 4);
        QVERIFY(m_atol->cut());
        emulator().cue(Fault::RefusedEnq, -1, 5);
        // Cleared so that the buffer holds only the failing exchange, whose bytes are compared
        // exactly below.
        m_line->pty.clearReceived();
        QVERIFY(!m_atol->cut());
        QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
        m_line->pty.waitForReceived(6, 5000);
        QCOMPARE(m_line->pty.received(), QByteArray(5, '\x05') + '\x04');
    }

    // The registrator's handshake unanswered: no state at all (and nothing more asked), and the
    // failure reported; the next exchange goes through.
    void silentLine()
    {
        QVERIFY(start());
        // Five unanswered ENQs are exactly one exchange, so the fault is used up by printerState()
        // and the cut after it finds the line working.
        emulator().cue(Fault::Silence, -1, 5);
        const QByteArray before = emulator().executed();
        // An exact comparison: without an answer no flag about paper, shift or receipt may be set
        // beside the missing connection.
        QCOMPARE(m_atol->printerState(), QFlags<PrinterDevice::PrinterState>(PrinterDevice::ConnectionNoState));
        QVERIFY(m_atol->cut());
        QCOMPARE(emulator().executed().mid(before.size()), QByteArray("u"));
        // Unlike a cued fault, this silence lasts until it is switched off, so the cut fails
        // however often the driver tries.
        emulator().setSilent(true);
        QVERIFY(!m_atol->cut());
        QCOMPARE(m_atol->lastPrinterError(), PrinterDevice::UnknowError);
        emulator().setSilent(false);
        QVERIFY(m_atol->cut());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include has to stay
// below, as the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestAtolPrinter)
#include "tst_atolprinter.moc"
