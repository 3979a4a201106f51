// Auto-detection over pseudo-terminal lines with the fixture drivers, whose devices answer only at
// their own line rate: what is found and where, what is tried, the window's thread left free, a
// stop in the middle of a try, and a detector destroyed in the middle of a scan.
#include "devicedetector.h"
#include "portsfactory.h"
#include "serialportsettings.h"

#include "devicefixtures.h"
#include "memoryappender.h"
#include "threadwarnings.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace DeviceHub;

namespace {

// A whole scan over a few silent lines takes seconds; far beyond that means it hangs.
const int Patience = 60000;

using Ports = QList<QSharedPointer<PortSystem::AbstractPort> >;
using Devices = QList<QSharedPointer<AbstractDevice> >;

Ports portsOn(const QList<PtyPair*>& ptys)
{
    Ports ports;
    for (PtyPair* pty : ptys)
        ports << PortSystem::PortsFactory::createSerialPort(pty->slavePath());
    return ports;
}

int sum(const QSignalSpy& spy)
{
    int total = 0;
    for (const QList<QVariant>& arguments : spy)
        total += arguments.first().toInt();
    return total;
}

bool waitFor(QSignalSpy& spy, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (spy.count() < count && clock.elapsed() < Patience)
        spy.wait(200);
    return spy.count() >= count;
}

} // namespace

class TestDeviceDetector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThreadWarnings::install();
        DeviceFixtures::registerPlugins();
        qRegisterMetaType<QSharedPointer<AbstractDevice> >("QSharedPointer<DeviceHub::AbstractDevice>");
    }

    void cleanup()
    {
        DeviceFixtures::resetDevices();
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    void emptyInputs()
    {
        DeviceDetector detector;
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        Log::MemoryAppender log(Log::DeviceHub);
        Ports noPorts;
        Devices devices = {DeviceFixtures::device("FixtureAlpha")};
        QCOMPARE(detector.scan(noPorts, devices), 0);
        QVERIFY(log.messages().contains("DeviceDetector: STOP SCAN. PORTS IS EMPTY"));
        Ports ports = {PortSystem::PortsFactory::createSerialPort("/dev/ttyVelto5")};
        Devices noDevices;
        QCOMPARE(detector.scan(ports, noDevices), 0);
        QVERIFY(log.messages().contains("DeviceDetector: STOP SCAN. DEVICES IS EMPTY"));
        QVERIFY(!finished.wait(1500)); // no poll tick comes
        QVERIFY(!log.contains("Scanner: Start detect"));
    }

    // Two printers (one group) and a device of another type on two lines: each device found on its
    // own line with the entry that worked, one per type, the other printer stopped.
    void findsEachOnItsLine()
    {
        PtyPair printerLine;
        PtyPair otherLine;
        printerLine.setResponder(DeviceFixtures::emulator("FixtureAlpha", 9600, "ALPHA-01"));
        otherLine.setResponder(DeviceFixtures::emulator("FixtureGamma", 57600, "GAMMA-01"));
        Ports ports = portsOn({&printerLine, &otherLine});
        const QSharedPointer<AbstractDevice> alpha = DeviceFixtures::device("FixtureAlpha");
        const QSharedPointer<AbstractDevice> beta = DeviceFixtures::device("FixtureBeta");
        const QSharedPointer<AbstractDevice> gamma = DeviceFixtures::device("FixtureGamma");
        Devices devices = {alpha, beta, gamma};

        DeviceDetector detector;
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy progress(&detector, &DeviceDetector::progress);
        QSignalSpy detected(&detector, &DeviceDetector::deviceDetected);
        Log::MemoryAppender log(Log::DeviceHub);
        // The window's thread stays free: its timer keeps firing through the scan.
        int ticks = 0;
        QTimer window;
        connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
        window.start(50);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(detector.scan(ports, devices), 6);
        QVERIFY(waitFor(finished, 1));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(ticks >= qMin<qint64>(elapsed / 50 / 4, 10), qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
        QVERIFY(!finished.wait(1500)); // once
        QCOMPARE(finished.count(), 1);

        QCOMPARE(sum(progress), 6);
        QCOMPARE(detected.count(), 2);
        QVERIFY(alpha->isEnable());
        QVERIFY(gamma->isEnable());
        QVERIFY(!beta->isEnable());
        QCOMPARE(alpha->port(), ports.at(0));
        QCOMPARE(gamma->port(), ports.at(1));
        QVERIFY(ports.at(0)->isOpen() && ports.at(1)->isOpen());
        const auto alphaSettings = alpha->port()->settings().dynamicCast<PortSystem::SerialPortSettings>();
        const auto gammaSettings = gamma->port()->settings().dynamicCast<PortSystem::SerialPortSettings>();
        QCOMPARE(int(alphaSettings->baudRate()), 9600);
        QCOMPARE(int(gammaSettings->baudRate()), 57600);
        QCOMPARE(alpha->deviceName(), QString("ALPHA-01"));

        const QStringList messages = log.messages();
        QVERIFY(messages.contains("DeviceDetector: START SCAN"));
        QVERIFY(messages.contains("DeviceDetector: FINDED DEVICES:"));
        QVERIFY(messages.contains("DeviceDetector: " + alpha->toString()));
        QVERIFY(messages.contains("DeviceDetector: " + gamma->toString()));
        QVERIFY(messages.contains(QString("Scanner: ALPHA-01 SUCCESS start on port %1").arg(printerLine.slavePath())));
        QVERIFY(messages.contains(QString("Device started on port %1 with settings %2").arg(printerLine.slavePath(), alphaSettings->toString())));
        QVERIFY(!messages.contains("DeviceDetector: DEVICES NOT FOUND"));
        // Found where it answered, after the entries before 9600 in the list failed: 19200, 115200, 57600, 4800.
        QCOMPARE(DeviceFixtures::requests(printerLine, "FixtureAlpha"), 5);
        QVERIFY(DeviceFixtures::requests(printerLine, "FixtureGamma") == 0 || DeviceFixtures::requests(printerLine, "FixtureGamma") == 6);

        // The lines found stay usable from this thread.
        QVERIFY(alpha->port()->sendCommand("WHO?FixtureAlpha\r"));
        QByteArray answer;
        while (!answer.endsWith('\r') && alpha->port()->waitForReadyRead(Patience))
            answer += alpha->port()->read(0);
        QCOMPARE(answer, QByteArray("I AM ALPHA-01\r"));
    }

    // Nothing answers: each device tries each line once (one request per settings entry), the
    // scan ends once with its message and leaves no line open.
    void silentLines()
    {
        PtyPair first;
        PtyPair second;
        first.setResponder(PtyPair::silent());
        second.setResponder(PtyPair::silent());
        Ports ports = portsOn({&first, &second});
        Devices devices = {DeviceFixtures::device("FixtureAlpha"), DeviceFixtures::device("FixtureBeta")};
        DeviceDetector detector;
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy progress(&detector, &DeviceDetector::progress);
        QSignalSpy detected(&detector, &DeviceDetector::deviceDetected);
        Log::MemoryAppender log(Log::DeviceHub);
        QCOMPARE(detector.scan(ports, devices), 4);
        QVERIFY(waitFor(finished, 1));
        QVERIFY(!finished.wait(1500));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(detected.count(), 0);
        QCOMPARE(sum(progress), 4);
        // The scan is over once the drivers gave up waiting; the line's far end may still be taking
        // the last requests. Six of each driver: 6 × 17 + 6 × 16 bytes.
        for (PtyPair* pty : {&first, &second}) {
            QVERIFY2(pty->waitForReceived(198, Patience),
                     qPrintable(log.messages().filter(pty->slavePath()).join(QLatin1Char('\n'))));
            QCOMPARE(DeviceFixtures::requests(*pty, "FixtureAlpha"), 6);
            QCOMPARE(DeviceFixtures::requests(*pty, "FixtureBeta"), 6);
        }
        QVERIFY(!ports.at(0)->isOpen() && !ports.at(1)->isOpen());
        QCOMPARE(log.messages().count("DeviceDetector: DEVICES NOT FOUND"), 1);
        QVERIFY(log.messages().contains(QString("Scanner:  FAIL start on port %1").arg(first.slavePath())));
    }

    // A started device would answer true at once on any line: it is not tried.
    void startedCandidateNotTried()
    {
        PtyPair own;
        own.setResponder(DeviceFixtures::emulator("FixtureAlpha", 9600, "ALPHA-01"));
        PtyPair other;
        other.setResponder(PtyPair::silent());
        const QSharedPointer<AbstractDevice> alpha = DeviceFixtures::device("FixtureAlpha");
        const QSharedPointer<PortSystem::AbstractPort> ownPort = PortSystem::PortsFactory::createSerialPort(own.slavePath());
        auto settings = QSharedPointer<PortSystem::SerialPortSettings>::create();
        settings->setBaudRate(PortSystem::Baud9600);
        ownPort->setSettings(settings);
        alpha->setPort(ownPort);
        QVERIFY(alpha->enable());

        Ports ports = portsOn({&other});
        Devices devices = {alpha};
        DeviceDetector detector;
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy progress(&detector, &DeviceDetector::progress);
        QSignalSpy detected(&detector, &DeviceDetector::deviceDetected);
        QCOMPARE(detector.scan(ports, devices), 1);
        QVERIFY(waitFor(finished, 1));
        QCOMPARE(detected.count(), 0);
        QCOMPARE(sum(progress), 1);
        QVERIFY(other.received().isEmpty());
        QCOMPARE(alpha->port(), ownPort); // still where it was started
        QVERIFY(ownPort->isOpen());
    }

    // Stopped during a try: the try ends after its settings entry, the other lines are not tried,
    // finished() follows.
    void stopMidTry()
    {
        PtyPair first;
        PtyPair second;
        PtyPair third;
        for (PtyPair* pty : {&first, &second, &third})
            pty->setResponder(PtyPair::silent());
        Ports ports = portsOn({&first, &second, &third});
        Devices devices = {DeviceFixtures::device("FixtureAlpha")};
        DeviceDetector detector;
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy progress(&detector, &DeviceDetector::progress);
        Log::MemoryAppender log(Log::DeviceHub);
        QCOMPARE(detector.scan(ports, devices), 3);
        QVERIFY(first.waitForReceived(1, Patience));
        detector.stopScan();
        QVERIFY(log.messages().contains("DeviceDetector: STOPING SCAN"));
        QVERIFY(waitFor(finished, 1));
        QVERIFY(DeviceFixtures::requests(first, "FixtureAlpha") <= 2);
        QVERIFY(second.received().isEmpty());
        QVERIFY(third.received().isEmpty());
        QCOMPARE(sum(progress), 3);
        QVERIFY(!ports.at(0)->isOpen());
    }

    // Destroyed in the middle of a scan, the detector stops its threads and waits for them.
    void destroyedMidScan()
    {
        PtyPair first;
        PtyPair second;
        first.setResponder(PtyPair::silent());
        second.setResponder(PtyPair::silent());
        Ports ports = portsOn({&first, &second});
        Devices devices = {DeviceFixtures::device("FixtureAlpha"), DeviceFixtures::device("FixtureGamma")};
        auto detector = std::make_unique<DeviceDetector>();
        QCOMPARE(detector->scan(ports, devices), 4);
        QVERIFY(first.waitForReceived(1, Patience));
        detector.reset();
        // Every thread has ended its try (destroying a running one would warn or crash): the
        // devices are stopped and no line is left open.
        QVERIFY(!DeviceFixtures::device("FixtureAlpha")->isEnable());
        QVERIFY(!DeviceFixtures::device("FixtureGamma")->isEnable());
        QVERIFY(!ports.at(0)->isOpen() && !ports.at(1)->isOpen());
    }
};

QTEST_MAIN(TestDeviceDetector)
#include "tst_devicedetector.moc"
