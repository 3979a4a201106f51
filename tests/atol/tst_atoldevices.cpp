// The ATOL driver in the device library: auto-detection finds it on its registrator's line and
// rate (the third it tries); stored, the devices manager restores it from the stored files after a restart.
#include "devicedetector.h"
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "nullport.h"
#include "pluginsmanager.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "serialportsettings.h"
#include "standardmanagerdevicesettings.h"
#include "standardmanagerportsettings.h"

#include "atolemulator.h"
#include "threadwarnings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace DeviceHub;

// Runs the whole life of a device as a single test, because each stage builds on the files and
// objects of the one before. The temporary directory holds both settings files and is removed with
// the object.
class TestAtolDevices : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        ThreadWarnings::install();
        QVERIFY(m_dir.isValid());
        // Registered under its full name with the namespace, as QSignalSpy and queued connections
        // need a known meta type to carry such an argument.
        qRegisterMetaType<QSharedPointer<AbstractDevice> >("QSharedPointer<DeviceHub::AbstractDevice>");
        PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
        plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        plugins->loadPlugins();
    }

    void cleanup()
    {
        // Runs after each test function, so a collected warning fails the test even when its own
        // checks passed.
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    void detectStoreRestore()
    {
        PtyPair line;
        AtolEmulator emulator(line, 57600);
        emulator.setModel(20, "ATOL-TEST-7");
        const QList<PortSystem::SerialEnumerator::Line> lines = {{line.slavePath(), "atol"}};
        // The lambda holds its own copy of the list, so the enumerator reports just the emulator's
        // line and does not depend on the local variable.
        PortSystem::SerialEnumerator::setSource([lines] { return lines; });
        PortSystem::PortsManager* ports = PortSystem::PortsManager::instance();
        QSettings portFile(m_dir.filePath("ports.conf"), QSettings::IniFormat);
        PortSystem::StandardManagerPortSettings portStore(&portFile);
        // The ports manager is a singleton and outlives this function, while the store is a local;
        // that is why the last line takes the store away again.
        ports->setManagerSettings(&portStore);

        const QSharedPointer<FiscalPrinterDevice> atol =
            PluginsSystem::PluginsManager::instance()->plugin("AtolPrinter").dynamicCast<FiscalPrinterDevice>();
        // The cast gives null if the plug-in was not loaded or is of another type, and the test
        // ends here instead of calling through a null pointer.
        QVERIFY(atol);
        QList<QSharedPointer<PortSystem::AbstractPort> > candidates = {ports->port(line.slavePath())};
        QList<QSharedPointer<AbstractDevice> > devices = {atol};
        DeviceDetector detector;
        // Both spies are attached before the scan starts, so no early signal is missed.
        QSignalSpy finished(&detector, &DeviceDetector::finished);
        QSignalSpy detected(&detector, &DeviceDetector::deviceDetected);
        QCOMPARE(detector.scan(candidates, devices), 1);
        // Two minutes is the upper limit; the wait ends as soon as the signal arrives.
        QVERIFY(finished.wait(120000));
        QCOMPARE(detected.count(), 1);
        QVERIFY(atol->isEnable());
        QCOMPARE(atol->deviceName(), QString("ATOL-TEST-7"));
        QCOMPARE(atol->port()->name(), line.slavePath());
        QCOMPARE(int(atol->port()->settings().dynamicCast<PortSystem::SerialPortSettings>()->baudRate()), 57600);
        // The rate is checked on both sides: in the port's settings object and on the terminal
        // line itself.
        QCOMPARE(line.lineSettings().baudRate, 57600);

        // What the settings window does with a found device.
        QSettings deviceFile(m_dir.filePath("devices.conf"), QSettings::IniFormat);
        StandardManagerDeviceSettings deviceStore(&deviceFile);
        {
            // The block destroys this manager before the restart, so the second one further down
            // starts empty and has to learn the device from its store.
            DevicesManager manager;
            manager.setManagerSettings(&deviceStore);
            QVERIFY(manager.registerDevice(atol, true));
            QVERIFY(manager.saveDevice("ATOL-TEST-7"));
            QVERIFY(ports->savePortSettings(line.slavePath()));
        }
        portFile.sync();
        deviceFile.sync();

        // A restart: the driver stopped and unbound, the port's settings forgotten.
        atol->disable();
        // The driver object is shared with the plug-ins manager and survives the simulated
        // restart, so its port and the port's settings are replaced by hand; otherwise the later
        // checks could pass on leftovers from the detection.
        atol->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        ports->port(line.slavePath())->setSettings(QSharedPointer<PortSystem::AbstractPortSettings>(new PortSystem::SerialPortSettings()));
        QSettings portsAgain(m_dir.filePath("ports.conf"), QSettings::IniFormat);
        PortSystem::StandardManagerPortSettings portStoreAgain(&portsAgain);
        ports->setManagerSettings(&portStoreAgain);
        QSettings devicesAgain(m_dir.filePath("devices.conf"), QSettings::IniFormat);
        StandardManagerDeviceSettings deviceStoreAgain(&devicesAgain);
        DevicesManager manager;
        manager.setManagerSettings(&deviceStoreAgain);
        QStringList failed;
        manager.loadDevices(failed);
        QVERIFY(failed.isEmpty());
        QCOMPARE(manager.devices(), QStringList{"ATOL-TEST-7"});
        // Compares pointers: the restored device must be the very driver instance the plug-ins
        // manager handed out, not a second one.
        QCOMPARE(manager.device("ATOL-TEST-7"), atol.staticCast<AbstractDevice>());
        QVERIFY(atol->isEnable());
        QCOMPARE(line.lineSettings().baudRate, 57600);
        QVERIFY(atol->printerState().testFlag(PrinterDevice::ConnectionYesState));

        atol->disable();
        // Lets go of the emulated line and the local stores before they are destroyed at the end
        // of the function.
        atol->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
        ports->setManagerSettings(nullptr);
    }
};

QTEST_MAIN(TestAtolDevices)
#include "tst_atoldevices.moc"
