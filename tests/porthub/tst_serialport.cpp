// The serial port over pseudo-terminal pairs, checked from the pair's own end: what open() puts on
// the line, its refusals, input and output, a line unplugged in the middle of a call, and a port
// opened on one thread and handed to another. Any Qt warning about threads fails the test.
#include "nullport.h"
#include "nullportsettings.h"
#include "portsfactory.h"
#include "qextserialportwrapper.h"
#include "serialportsettings.h"

#include "memoryappender.h"
#include "ptypair.h"
#include "threadwarnings.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace PortSystem;

namespace {

// Far beyond any answer time on a loaded machine; the tests only wait that long when they fail.
const int Patience = 5000;

QSharedPointer<SerialPortSettings> serialSettings(int rate, int stop = 1, int data = 8, int parity = 0, int flow = 0)
{
    QSharedPointer<SerialPortSettings> settings(new SerialPortSettings());
    settings->setBaudRate(BaudRate(rate));
    settings->setStopBits(StopBits(stop));
    settings->setDataBits(DataBits(data));
    settings->setParity(Parity(parity));
    settings->setFlowControl(Flow(flow));
    return settings;
}

QSharedPointer<AbstractPort> openPort(const PtyPair& pty, const QSharedPointer<AbstractPortSettings>& settings)
{
    QSharedPointer<AbstractPort> port = PortsFactory::createSerialPort(pty.slavePath());
    port->setSettings(settings);
    return port;
}

// Reads until count bytes came or the patience ran out.
QByteArray readAtLeast(AbstractPort& port, int count)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (data.size() < count && clock.elapsed() < Patience) {
        if (port.waitForReadyRead(100))
            data += port.read(0);
    }
    return data;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThreadWarnings::install();
    }

    void cleanup()
    {
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    void factory()
    {
        QVERIFY(PortsFactory::createSerialPort(QString()).isNull());
        const QSharedPointer<AbstractPort> port = PortsFactory::createSerialPort("/dev/ttyVelto9");
        QVERIFY(port);
        QCOMPARE(port->name(), QString("/dev/ttyVelto9"));
        QVERIFY(!port->isOpen());
        const auto settings = port->settings().dynamicCast<SerialPortSettings>();
        QVERIFY(settings);
        QVERIFY(settings->isEmpty());
        QCOMPARE(settings->timeout(), 100);
    }

    void rateTable_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("onLine");
        for (int rate : {1200, 1800, 2400, 4800, 9600, 14400, 38400, 56000, 57600, 76800, 115200, 128000, 256000})
            QTest::newRow(qPrintable(QString::number(rate))) << rate << rate;
        QTest::newRow("19200") << 19200 << 19200;
        QTest::newRow("0 (unreadable stored value)") << 0 << 19200;
        QTest::newRow("unknown") << 31337 << 19200;
        QTest::newRow("unset") << -1 << 1200;
    }

    void rateTable()
    {
        QFETCH(int, rate);
        QFETCH(int, onLine);
        PtyPair pty;
        QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
        const auto port = openPort(pty, serialSettings(rate));
        QVERIFY(port->open());
        QCOMPARE(pty.lineSettings().baudRate, onLine);
        port->close();
        QVERIFY(!port->isOpen());
    }

    // A pty always runs 8 bits without parity, whatever was asked; rate, stop bits and flow stay.
    void lineFields_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("stopOnLine");
        QTest::addColumn<bool>("hardware");
        QTest::addColumn<bool>("software");
        QTest::newRow("one stop, no flow") << 1 << 0 << 1 << false << false;
        QTest::newRow("two stops, hardware") << 2 << 1 << 2 << true << false;
        QTest::newRow("unset stops, xon/xoff") << -1 << 2 << 1 << false << true;
        QTest::newRow("unset flow") << 2 << -1 << 2 << false << false;
        // Unknown values and one and a half (which Linux lines lack) leave the line as it was.
        QTest::newRow("stop 3 unchanged") << 3 << 0 << 1 << false << false;
        QTest::newRow("stop 1.5 unchanged") << 15 << 0 << 1 << false << false;
        QTest::newRow("flow 7 unchanged") << 1 << 7 << 1 << false << false;
    }

    void lineFields()
    {
        QFETCH(int, stop);
        QFETCH(int, flow);
        QFETCH(int, stopOnLine);
        QFETCH(bool, hardware);
        QFETCH(bool, software);
        PtyPair pty;
        QVERIFY(pty.isValid());
        const auto port = openPort(pty, serialSettings(9600, stop, -1, 3, flow));
        QVERIFY(port->open());
        const PtyPair::LineSettings line = pty.lineSettings();
        QCOMPARE(line.baudRate, 9600);
        QCOMPARE(line.stopBits, stopOnLine);
        QCOMPARE(line.hardwareFlow, hardware);
        QCOMPARE(line.softwareFlow, software);
        QCOMPARE(line.dataBits, 8);
        QCOMPARE(line.parity, 'N');
    }

    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("null settings") << 0 << "QextSerialPortWrapper: Fail open port %1.Don't cast settings to SerialPortSettings";
        QTest::newRow("no settings") << 1 << "QextSerialPortWrapper: Fail open port %1.Don't cast settings to SerialPortSettings";
        QTest::newRow("empty settings") << 2 << "QextSerialPortWrapper: Fail open port %1. Settings is empty";
    }

    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        PtyPair pty;
        QVERIFY(pty.isValid());
        const PtyPair::LineSettings before = pty.lineSettings();
        QSharedPointer<AbstractPortSettings> settings;
        if (kind == 0)
            settings.reset(new NullPortSettings());
        else if (kind == 2)
            settings.reset(new SerialPortSettings());
        Log::MemoryAppender log(Log::DeviceHub);
        const auto port = openPort(pty, settings);
        QVERIFY(!port->open());
        QVERIFY(!port->isOpen());
        QVERIFY(log.messages().contains(error.arg(pty.slavePath())));
        QCOMPARE(pty.lineSettings().baudRate, before.baudRate);
        QCOMPARE(pty.lineSettings().stopBits, before.stopBits);
    }

    void missingDevice()
    {
        QSharedPointer<AbstractPort> port = PortsFactory::createSerialPort("/dev/velto-no-such-line");
        port->setSettings(serialSettings(9600));
        QVERIFY(!port->open());
        QVERIFY(!port->isOpen());
        QCOMPARE(port->write("x"), -1);
        QVERIFY(!port->sendCommand("x"));
        QVERIFY(!port->waitForReadyRead(1000));
        QVERIFY(port->read(0).isEmpty());
    }

    void nullPort()
    {
        NullPort port;
        QCOMPARE(port.name(), QString("emptyport(nullport)"));
        QVERIFY(port.settings().dynamicCast<NullPortSettings>());
        QVERIFY(!port.open());
        QVERIFY(!port.isOpen());
        QCOMPARE(port.write("abc"), 0);
        QVERIFY(port.sendCommand("abc")); // the null port's 0 is no refusal
        QVERIFY(port.waitForReadyRead(5));
        QVERIFY(!port.waitForReadyRead(0));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(port.readCommand(Patience).isEmpty());
        QVERIFY(clock.elapsed() < Patience / 2);
        QVERIFY(port.readByte().isEmpty());
        QVERIFY(port.read(0).isEmpty());
    }

    void exchange()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        pty.setResponder(PtyPair::script({{"PING\r", "PONG\r"}, {"\x05", "\x06"}}));
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open());
        QVERIFY(port->sendCommand("PING\r"));
        QCOMPARE(readAtLeast(*port, 5), QByteArray("PONG\r"));
        QCOMPARE(port->write("\x05"), 1);
        QVERIFY(port->waitForReadyRead(Patience));
        QCOMPARE(port->readByte(), QByteArray("\x06"));
        QVERIFY(pty.waitForReceived(6, Patience));
        QCOMPARE(pty.received(), QByteArray("PING\r\x05"));
        QCOMPARE(port->write(QByteArray()), 0);
    }

    void nothingWaiting()
    {
        PtyPair pty;
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(port->read(0).isEmpty());
        QVERIFY(port->readByte().isEmpty());
        QVERIFY(!port->waitForReadyRead(0));
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(!port->waitForReadyRead(30)); // the bound holds
    }

    // Bytes that sit on the line are seen by the port's own wait and by a read without one.
    void waitingBytes()
    {
        PtyPair pty;
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open());
        QVERIFY(pty.send("abc"));
        QVERIFY(port->waitForReadyRead(Patience));
        QVERIFY(!port->waitForReadyRead(0)); // 0 never looks
        QVERIFY(port->readCommand(0).isEmpty());
        QCOMPARE(readAtLeast(*port, 3), QByteArray("abc"));
        QVERIFY(pty.send("de"));
        QByteArray direct;
        QElapsedTimer clock;
        clock.start();
        while (direct.size() < 2 && clock.elapsed() < Patience)
            direct += port->read(0); // no wait at all: the read itself takes what the line holds
        QCOMPARE(direct, QByteArray("de"));
    }

    void settingsApplyAtNextOpen()
    {
        PtyPair pty;
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open());
        port->setSettings(serialSettings(57600, 2));
        QCOMPARE(pty.lineSettings().baudRate, 9600);
        QCOMPARE(pty.lineSettings().stopBits, 1);
        port->close();
        QVERIFY(port->open());
        QCOMPARE(pty.lineSettings().baudRate, 57600);
        QCOMPARE(pty.lineSettings().stopBits, 2);
    }

    // A driver may open a line it left open: the new settings reach the line and it stays usable.
    void openAgainWithoutClose()
    {
        PtyPair pty;
        pty.setResponder(PtyPair::script({{"?", "!"}}));
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open());
        port->setSettings(serialSettings(57600, 2));
        QVERIFY(port->open());
        QVERIFY(port->isOpen());
        QCOMPARE(pty.lineSettings().baudRate, 57600);
        QCOMPARE(pty.lineSettings().stopBits, 2);
        QVERIFY(port->sendCommand("?"));
        QCOMPARE(port->readCommand(Patience), QByteArray("!"));
    }

    // The far end goes away in the middle of a call: every call answers at once, the port closes,
    // and the line cannot be opened again.
    void unplugged_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("wait") << "wait";
        QTest::newRow("read") << "read";
        QTest::newRow("write") << "write";
    }

    void unplugged()
    {
        QFETCH(QString, during);
        PtyPair pty;
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open());
        QElapsedTimer clock;
        if (during == "wait") {
            pty.setResponder([](QByteArray& pending, const PtyPair&) {
                pending.clear();
                PtyPair::Reply reply;
                reply.unplug = true;
                return reply;
            });
            QCOMPARE(port->write("BYE"), 3);
            clock.start();
            QVERIFY(!port->waitForReadyRead(Patience * 4));
        } else if (during == "read") {
            pty.unplug();
            clock.start();
            QVERIFY(port->read(0).isEmpty());
            QVERIFY(port->readByte().isEmpty());
            // The kernel hangs the line up a moment after the far end closed; a wait sees it at once.
            QVERIFY(!port->waitForReadyRead(Patience * 4));
        } else {
            pty.unplugAfter(100);
            clock.start();
            QCOMPARE(port->write(QByteArray(256 * 1024, 'x')), -1);
        }
        QVERIFY2(clock.elapsed() < Patience, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(pty.isUnplugged());
        QVERIFY(!port->isOpen());
        clock.restart();
        QVERIFY(!port->waitForReadyRead(Patience));
        QCOMPARE(port->write("x"), -1);
        QVERIFY(!port->sendCommand("x"));
        QVERIFY(port->readCommand(Patience).isEmpty());
        QVERIFY(clock.elapsed() < Patience);
        QVERIFY(!port->open());
        QVERIFY(!port->isOpen());
    }

    void cutShort_data()
    {
        QTest::addColumn<bool>("partway");
        QTest::newRow("held before the first byte") << false;
        QTest::newRow("held partway") << true;
    }

    // The far end stops taking bytes before or partway through a command longer than the line
    // holds: the command is not sent, what did not leave is dropped (which lets the line go), and
    // the next command goes out whole.
    void cutShort()
    {
        QFETCH(bool, partway);
        PtyPair pty;
        const auto port = openPort(pty, serialSettings(256000));
        QVERIFY(port->open());
        const QByteArray command(32 * 1024, 'x');
        if (partway) {
            pty.setResponder([&pty](QByteArray& pending, const PtyPair&) {
                pending.clear();
                pty.holdLine();
                return PtyPair::Reply();
            });
        } else {
            pty.holdLine();
        }
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!port->sendCommand(command));
        const int left = pty.received().size();
        QVERIFY2(partway ? left > 0 && left < command.size() : left == 0, qPrintable(QString::number(left)));
        QCOMPARE(log.messages().contains(QString("AbstractPort: %1 - Command cut short: %2 of %3 bytes sent")
                                             .arg(pty.slavePath()).arg(left).arg(command.size())),
                 partway);
        QVERIFY(port->isOpen());

        pty.setResponder(PtyPair::Responder());
        QVERIFY(port->sendCommand("next"));
        QCOMPARE(pty.releases(), 1);
        QVERIFY(pty.waitForReceived(left + 4, Patience));
        QCOMPARE(pty.received().mid(left), QByteArray("next"));
    }

    // A detection thread opens the line, finds its device and hands the open line to the GUI
    // thread before it ends; the GUI thread goes on talking on it.
    void openedOnAnotherThread()
    {
        PtyPair pty;
        pty.setResponder(PtyPair::script({{"?", "!"}}));
        const auto port = openPort(pty, serialSettings(9600));
        QThread* gui = QThread::currentThread();
        bool answered = false;
        QScopedPointer<QThread> worker(QThread::create([&] {
            if (port->open() && port->sendCommand("?") && port->waitForReadyRead(Patience))
                answered = port->read(0) == "!";
            static_cast<QextSerialPortWrapper*>(port.data())->moveToThread(gui);
        }));
        worker->start();
        QVERIFY(worker->wait(Patience * 2));
        QVERIFY(answered);
        QVERIFY(port->isOpen());
        QVERIFY(port->sendCommand("?"));
        QCOMPARE(readAtLeast(*port, 1), QByteArray("!"));
        port->close();
        QVERIFY(port->open());
        QVERIFY(port->sendCommand("?"));
        QCOMPARE(readAtLeast(*port, 1), QByteArray("!"));
    }

    // A thread that tried the line and closed it again leaves nothing that bothers the next opener.
    void closedOnAnotherThread()
    {
        PtyPair pty;
        pty.setResponder(PtyPair::script({{"?", "!"}}));
        const auto port = openPort(pty, serialSettings(9600));
        QVERIFY(port->open()); // made on this thread first
        port->close();
        QScopedPointer<QThread> worker(QThread::create([&] {
            if (port->open())
                port->close();
        }));
        worker->start();
        QVERIFY(worker->wait(Patience * 2));
        QVERIFY(port->open());
        QVERIFY(port->sendCommand("?"));
        QCOMPARE(readAtLeast(*port, 1), QByteArray("!"));
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
