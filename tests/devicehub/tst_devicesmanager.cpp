// The devices manager: the registry, restoring stored devices through the fixture drivers on
// pseudo-terminal lines (every refusal on its own), storing a found device, and the scanner relay
// with the fixture scanner driver, whose dialog request is answered through a direct connection.
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "nullmanagerdevicesettings.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "standardmanagerportsettings.h"

#include "devicefixtures.h"
#include "memoryappender.h"
#include "threadwarnings.h"

#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace DeviceHub;

using Map = QHash<QString, QString>;
// Lets a Map travel through a test table as a QVariant. The alias is passed because the comma in
// QHash<QString, QString> would split the macro's argument in two.
Q_DECLARE_METATYPE(Map)

namespace {

const int Patience = 10000;

// Stored devices in memory, in the order they were saved; remembers what was removed.
class MemoryDeviceStore : public AbstractManagerDeviceSettings
{
public:
    // Keeps the saving order, which the hash below can't. loadDevices() hands this list out as it
    // is, so it decides which stored device the manager meets first.
    QStringList names;
    QHash<QString, Map> maps;
    // One entry per removeDevice() call, so a test can tell a removal from a device that was never
    // stored.
    QStringList removed;

    QStringList loadDevices() override { return names; }
    // The call is recorded before the lookup, so asking for an unknown name leaves names and maps
    // alone but still shows up in removed.
    void removeDevice(const QString& name) override
    {
        removed << name;
        names.removeAll(name);
        maps.remove(name);
    }
    // A second save under the same name keeps its place in names and replaces the whole map; keys
    // missing from the new map are gone. The store on a settings file differs here: it merges the
    // keys.
    bool saveDeviceSettings(const Map& settings, const QString& name) override
    {
        if (!names.contains(name))
            names << name;
        maps[name] = settings;
        return true;
    }
    // An unknown name gives an empty map, the same answer as for a device stored without entries.
    Map loadDeviceSettings(const QString& name) override { return maps.value(name); }
};

// A printer of the test itself: no plug-in, started by a flag.
class PlainPrinter : public PrinterDevice
{
public:
    explicit PlainPrinter(const QString& name) { m_deviceName = name; }
    // Changes the name the device reports while the manager may still hold it under the old one;
    // registerTwice() needs the two to differ.
    void rename(const QString& name) { m_deviceName = name; }
    // Counts the calls that reach the device, not those made to the manager, so a repeated
    // enableAll() that is filtered out on the way leaves it at 1.
    int enables = 0;
    int disables = 0;
    QHash<int, QString> supportedModels() const override { return {}; }
    void setModel(int) override {}
    QString ROMVersion() override { return QString(); }
    // Succeeds without any port or hardware, so the tests see only the manager's own decisions.
    bool enable() override
    {
        ++enables;
        m_enabled = true;
        return true;
    }
    void disable() override
    {
        ++disables;
        m_enabled = false;
    }
    QFlags<PrinterState> printerState() override { return {}; }
    bool printString(const QString&) override { return true; }
    bool cut() override { return true; }
    bool feed() override { return true; }
};

// A device that is no printer.
class Validator : public AbstractDevice
{
public:
    Validator() { m_deviceName = QStringLiteral("validator"); }
    QHash<int, QString> supportedModels() const override { return {}; }
    void setModel(int) override {}
    // The type is what sets this device apart from PlainPrinter: printersAndDefault() registers
    // both and expects one printer back.
    DeviceType deviceType() const override { return BillValidator; }
    QString ROMVersion() override { return QString(); }
    bool enable() override { return true; }
    void disable() override {}
    QList<QSharedPointer<PortSystem::AbstractPortSettings> > availablePortSettings() override { return {}; }
};

} // namespace

// Answers the scanner driver's dialog request the way the main program's pop-up host does.
class DialogHost : public QObject
{
    Q_OBJECT

public:
    // Written back as the dialog's result: the rows of scanToFile_data() use 1 for a scan that
    // goes on and 2 for one the operator refuses.
    int answer = 1;
    // Counts requests, whether or not they carry a place for the result; it must stay 0 when the
    // driver has no scanner to offer.
    int shown = 0;

public slots:
    // The result goes back through a raw pointer that belongs to the sender, so the slot has to
    // run while the sender is still waiting inside its emit. A queued call would write too late. A
    // null pointer means that nobody wants the answer.
    void onShowWindow(DialogWidget* window, int* resultCode)
    {
        Q_UNUSED(window);
        ++shown;
        if (resultCode)
            *resultCode = answer;
    }
};

// The terminal lines, the stored port settings, the ports manager and the plug-in objects are
// shared by all test functions, while each function makes its own DevicesManager. cleanup() resets
// the fixture devices after each row, and a row that stores extra port settings has to take them
// back itself.
class TestDevicesManager : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    PtyPair m_answering; // the fixture driver's device, at 9600 bit/s
    // Has valid port settings, but nothing ever replies, so a driver bound here fails at its start
    // and not earlier.
    PtyPair m_silent;
    PtyPair m_second;    // answers too, for a second binding
    // Listed as a port like the other three. Only its settings are missing, which separates the
    // refusal for missing settings from the one for an unknown port.
    PtyPair m_unstored;  // no port settings stored
    // Both objects are children of the test object, which deletes them. The store works on this
    // file and is handed to the ports manager for the whole run.
    QSettings* m_portFile = nullptr;
    PortSystem::StandardManagerPortSettings* m_portStore = nullptr;

    // Tables and expected messages use short words because the terminal paths are known only at
    // run time. Any other text comes back unchanged, so a path such as /dev/ttyVeltoNone can stand
    // in a row directly.
    QString portPath(const QString& token) const
    {
        if (token == "answering") return m_answering.slavePath();
        if (token == "silent") return m_silent.slavePath();
        if (token == "second") return m_second.slavePath();
        if (token == "unstored") return m_unstored.slavePath();
        return token;
    }

    QSharedPointer<QObject> scanner() { return DeviceFixtures::plugin("fixturescanner"); }

private slots:
    // The order matters: warnings are collected before the plug-ins are registered, and the list
    // of lines is in place before this class first asks for the ports manager. The check for 4
    // ports shows that the manager took this list and not the machine's real ports.
    void initTestCase()
    {
        ThreadWarnings::install();
        QVERIFY(m_dir.isValid());
        DeviceFixtures::registerPlugins();
        m_answering.setResponder(DeviceFixtures::emulator("FixtureAlpha", 9600, "ALPHA-01"));
        // Reports the same name, ALPHA-01, as the first line, so binding the driver here can't
        // create a second registry entry by name alone.
        m_second.setResponder(DeviceFixtures::emulator("FixtureAlpha", 9600, "ALPHA-01"));
        m_silent.setResponder(PtyPair::silent());
        const QList<PortSystem::SerialEnumerator::Line> lines = {
            {m_answering.slavePath(), "answering"}, {m_silent.slavePath(), "silent"},
            {m_second.slavePath(), "second"}, {m_unstored.slavePath(), "unstored"}};
        // The lambda holds its own copy of the list, so the source stays usable after this
        // function has returned.
        PortSystem::SerialEnumerator::setSource([lines] { return lines; });
        PortSystem::PortsManager* ports = PortSystem::PortsManager::instance();
        QCOMPARE(ports->ports().size(), 4);
        m_portFile = new QSettings(m_dir.filePath("ports.conf"), QSettings::IniFormat, this);
        m_portStore = new PortSystem::StandardManagerPortSettings(m_portFile, this);
        const Map at9600 = {{"BaudRate", "9600"}, {"StopBits", "1"}, {"DataBits", "8"}, {"Parity", "0"}, {"Flow", "0"}, {"Timeout", "100"}};
        // Leaves out m_unstored on purpose; the rows about missing port settings depend on it.
        for (const PtyPair* pty : {&m_answering, &m_silent, &m_second})
            QVERIFY(m_portStore->savePortSettings(at9600, pty->slavePath()));
        ports->setManagerSettings(m_portStore);
    }

    // Runs after every test function and every data row. The fixture drivers outlive each
    // DevicesManager, so a device left enabled or bound would otherwise change the next row. The
    // second check fails any row that caused a threading warning, even if its own checks passed.
    void cleanup()
    {
        DeviceFixtures::resetDevices();
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    // The flag decides what happens to a device that is already known: false refuses and logs,
    // true accepts. Accepting it again under an unchanged name adds nothing, so the list still
    // holds a single P.
    void registerTwice()
    {
        DevicesManager manager;
        const QSharedPointer<PlainPrinter> printer(new PlainPrinter("P"));
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(manager.registerDevice(printer, false));
        QVERIFY(log.messages().contains("DevicesManager: Registred device P"));
        QVERIFY(!manager.registerDevice(printer, false));
        QVERIFY(log.messages().contains("DevicesManager: Fail register device P.Device is already registred"));
        QVERIFY(manager.registerDevice(printer, true));
        QVERIFY(manager.registerDevice(printer, true));
        QCOMPARE(manager.devices(), QStringList{"P"});
        QCOMPARE(manager.device("P"), printer.staticCast<AbstractDevice>());
        QVERIFY(manager.device("Q").isNull());

        // The registry key does not follow the device's name. The object is still found under P,
        // so an unforced registration as Q is refused with both names in the message. The forced
        // one adds a second key, which makes two entries for one object.
        printer->rename("Q");
        QVERIFY(!manager.registerDevice(printer, false));
        QVERIFY(log.messages().contains("DevicesManager: Fail register device Q.Device is already registred with name P"));
        QVERIFY(manager.registerDevice(printer, true));
        QCOMPARE(manager.devices().size(), 2);
    }

    // The flag also overrides the check for an empty name. After the forced call the registry
    // holds one entry whose key is the empty string, which is not the same as an empty registry.
    void registerWithoutName()
    {
        DevicesManager manager;
        const QSharedPointer<PlainPrinter> printer(new PlainPrinter(QString()));
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!manager.registerDevice(printer, false));
        QVERIFY(log.messages().contains("DevicesManager: Fail register device. Device name is empty"));
        QVERIFY(manager.devices().isEmpty());
        QVERIFY(manager.registerDevice(printer, true));
        QCOMPARE(manager.devices(), QStringList{QString()});
    }

    void printersAndDefault()
    {
        DevicesManager manager;
        const QSharedPointer<PlainPrinter> printer(new PlainPrinter("P"));
        QVERIFY(manager.registerDevice(printer, false));
        QVERIFY(manager.registerDevice(QSharedPointer<Validator>::create(), false));
        const auto printers = manager.avaiblePrinters();
        QCOMPARE(printers.size(), 1);
        // Compares raw pointers after a cast to the common base, because the two shared pointers
        // have different types.
        QCOMPARE(printers.first().data(), static_cast<PrinterDevice*>(printer.data()));

        QSignalSpy changed(&manager, &DevicesManager::defaultPrinterChanged);
        // A null printer is ignored and no signal goes out.
        manager.setDefaultPrinter(QSharedPointer<PrinterDevice>());
        QCOMPARE(changed.count(), 0);
        Log::MemoryAppender log(Log::DeviceHub);
        manager.setDefaultPrinter(printer);
        QCOMPARE(changed.count(), 1);
        QVERIFY(log.messages().contains("DevicesManager: default printer change to P"));
        // Setting the current default again is no change: the count stays at 1, so receivers of
        // the signal see real changes only.
        manager.setDefaultPrinter(printer);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.defaultPrinter().data(), static_cast<PrinterDevice*>(printer.data()));

        // Of two calls in a row only the first reaches the printer, which is counted in enables;
        // disableAll() below behaves the same way with disables.
        manager.enableAll();
        manager.enableAll();
        QCOMPARE(printer->enables, 1);
        manager.disableAll();
        manager.disableAll();
        QCOMPARE(printer->disables, 1);
    }

    void saveDevice()
    {
        DevicesManager manager;
        // A manager that was given no store already has one that refuses every save, so callers
        // need no null check before saving.
        QVERIFY(dynamic_cast<NullManagerDeviceSettings*>(manager.managerSettings()));
        const QSharedPointer<PlainPrinter> printer(new PlainPrinter("P"));
        QVERIFY(manager.registerDevice(printer, false));
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!manager.saveDevice("P")); // the null store refuses
        QVERIFY(log.messages().contains("DevicesManager: Fail save device settings for device P"));
        QVERIFY(!manager.saveDevice("ghost"));
        QVERIFY(log.messages().contains("DevicesManager: Fail save device ghost. Device don't registred"));

        MemoryDeviceStore store;
        manager.setManagerSettings(&store);
        QCOMPARE(manager.managerSettings(), static_cast<AbstractManagerDeviceSettings*>(&store));
        QVERIFY(manager.saveDevice("P"));
        QVERIFY(log.messages().contains("DevicesManager: Saved device settings for device P"));
        // A device without a port and without a plug-in is still stored, with placeholders for
        // both. Such an entry can't be loaded again: the noplugin row of loadRefusals_data() shows
        // it refused and removed.
        QCOMPARE(store.maps.value("P"), Map({{"port", "emptyport(nullport)"}, {"plugin", "noplugin"}}));
        // Passing null leads back to refused saves, the same outcome as before any store was set.
        manager.setManagerSettings(nullptr);
        QVERIFY(!manager.saveDevice("P"));
    }

    // One row per reason for which a stored device is not loaded. The expected text is compared
    // with whole log messages, so spelling, spaces and full stops all count.
    void loadRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Map>("stored");
        QTest::addColumn<QString>("error");
        // True when the manager must also delete the entry from the store. The first two rows keep
        // theirs: neither an empty name nor a device that is already loaded says anything against
        // the stored settings.
        QTest::addColumn<bool>("removed");
        // True when the name must be reported back to the caller. Only a driver that was found,
        // bound and then did not start counts; entries that are unusable as stored are dropped
        // without being reported.
        QTest::addColumn<bool>("failed");
        const Map good = {{"port", "answering"}, {"plugin", "FixtureAlpha"}};
        QTest::newRow("empty name") << "" << good << "DevicesManager: Fail load device. Device name is empty" << false << false;
        QTest::newRow("already loaded") << "P" << good << "DevicesManager: Fail load device P. Device already loaded" << false << false;
        // The three rows from here differ in what is missing (the port, the plug-in's name, or
        // everything) but end in the same message.
        QTest::newRow("no port entry") << "x" << Map({{"plugin", "FixtureAlpha"}})
                                       << "DevicesManager: Fail load device x. Uncorrect settings." << true << false;
        QTest::newRow("empty plug-in") << "x" << Map({{"port", "answering"}, {"plugin", ""}})
                                       << "DevicesManager: Fail load device x. Uncorrect settings." << true << false;
        QTest::newRow("no entries") << "x" << Map() << "DevicesManager: Fail load device x. Uncorrect settings." << true << false;
        QTest::newRow("unknown plug-in") << "x" << Map({{"port", "answering"}, {"plugin", "NoSuchDriver"}})
                                         << "DevicesManager: Fail load device x. Fail load plugin name NoSuchDriver" << true << false;
        // The plug-in exists but drives a scanner, not a device. The message is the same as for a
        // name that no plug-in has.
        QTest::newRow("no device") << "x" << Map({{"port", "answering"}, {"plugin", "fixturescanner"}})
                                   << "DevicesManager: Fail load device x. Fail load plugin name fixturescanner" << true << false;
        // This is the value saveDevice() writes for a device that came from no plug-in.
        QTest::newRow("noplugin") << "x" << Map({{"port", "answering"}, {"plugin", "noplugin"}})
                                  << "DevicesManager: Fail load device x. Fail load plugin name noplugin" << true << false;
        QTest::newRow("unregistered port") << "x" << Map({{"port", "/dev/ttyVeltoNone"}, {"plugin", "FixtureAlpha"}})
                                           << "DevicesManager: Fail load divece x. Don't found port name /dev/ttyVeltoNone" << true << false;
        QTest::newRow("no port settings") << "x" << Map({{"port", "unstored"}, {"plugin", "FixtureAlpha"}})
                                          << "DevicesManager: Fail load device x.Don't load settings for port unstored" << true << false;
        // portMap is no device setting. loadRefusals() takes it out of the map before storing and
        // uses it to choose which faulty port settings to save first.
        QTest::newRow("port settings without Flow") << "x" << Map({{"port", "unstored"}, {"plugin", "FixtureAlpha"}, {"portMap", "noflow"}})
                                                    << "DevicesManager: Fail load device x.Don't load settings for port unstored" << true << false;
        QTest::newRow("port settings all empty") << "x" << Map({{"port", "unstored"}, {"plugin", "FixtureAlpha"}, {"portMap", "empty"}})
                                                 << "DevicesManager: Fail load device x.Don't load settings for port unstored" << true << false;
        // The only row where everything stored is right: port, port settings and plug-in are all
        // found, and the refusal comes from the driver's attempt to reach a device on a line that
        // stays quiet. So the entry is removed and the name is reported as well.
        QTest::newRow("driver does not start") << "x" << Map({{"port", "silent"}, {"plugin", "FixtureAlpha"}})
                                               << "DevicesManager: Fail load device x. Don't check plugin FixtureAlphaon port silent" << true << true;
    }

    // Builds a store with the row's single device, loads it, and then checks every trace a refusal
    // leaves: the message, the removal, the caller's list, the registry and the state of the
    // driver's device.
    void loadRefusals()
    {
        QFETCH(QString, name);
        QFETCH(Map, stored);
        QFETCH(QString, error);
        QFETCH(bool, removed);
        QFETCH(bool, failed);
        // The test for the key is needed because writing through operator[] would create a port
        // entry, and the row without one would no longer test its absence.
        if (stored.contains("port"))
            stored["port"] = portPath(stored.value("port"));
        // Port settings stored for this row only, which fail to load.
        const QString portMap = stored.take("portMap");
        if (!portMap.isEmpty()) {
            // With noflow the line keeps BaudRate, StopBits, DataBits and Parity. Otherwise every
            // key is present but only Timeout has a value. Both must be treated like settings that
            // were never stored.
            Map line = {{"BaudRate", "9600"}, {"StopBits", "1"}, {"DataBits", "8"}, {"Parity", "0"}, {"Flow", "0"}};
            if (portMap == "noflow")
                line.remove("Flow");
            else
                line = {{"BaudRate", ""}, {"StopBits", ""}, {"DataBits", ""}, {"Parity", ""}, {"Flow", ""}, {"Timeout", "100"}};
            QVERIFY(m_portStore->savePortSettings(line, m_unstored.slavePath()));
        }
        // Runs on every way out, including a failed check that returns early, so the next row
        // finds the line without settings again. Rows that stored nothing pass through the same
        // removal.
        const auto forgetPortMap = qScopeGuard([&] { m_portStore->removePortSettings(m_unstored.slavePath()); });
        // Puts the real paths into the expected text: "for port unstored" becomes "for port"
        // followed by that terminal's path, as the manager logs it.
        for (const char* token : {"answering", "silent", "unstored"})
            error.replace(QLatin1String(token), portPath(QLatin1String(token)));
        DevicesManager manager;
        // Needed by the row for a device that is already loaded. In the others it lets the final
        // check show that the registry was left exactly as it was.
        const QSharedPointer<PlainPrinter> loaded(new PlainPrinter("P"));
        QVERIFY(manager.registerDevice(loaded, false));
        MemoryDeviceStore store;
        store.names << name;
        store.maps.insert(name, stored);
        manager.setManagerSettings(&store);
        // An entry from before the call shows that loadDevices() appends to the list and does not
        // clear it.
        QStringList failedNames = {"earlier"};
        Log::MemoryAppender log(Log::DeviceHub);
        manager.loadDevices(failedNames);
        const QStringList messages = log.messages();
        QVERIFY2(messages.contains(error), qPrintable(messages.join('\n')));
        // The log was attached after P was registered, so the first and last messages can only
        // come from loadDevices(). The closing message must appear after a refusal too.
        QCOMPARE(messages.first(), QString("DevicesManager: Start load devices"));
        QCOMPARE(messages.last(), QString("DevicesManager: Stop load devices"));
        QCOMPARE(store.removed, removed ? QStringList{name} : QStringList());
        // Presence must equal the flag, so a row that keeps its entry also fails if the removal
        // message is logged.
        QCOMPARE(messages.contains(QString("DevicesManager: Remove unused device settings for device %1").arg(name)), removed);
        QCOMPARE(failedNames, failed ? QStringList({"earlier", name}) : QStringList{"earlier"});
        QCOMPARE(manager.devices(), QStringList{"P"});
        // Matters most for the row whose driver did not start: a failed attempt must not leave the
        // shared device enabled.
        QVERIFY(!DeviceFixtures::device("FixtureAlpha")->isEnable());
    }

    // The device registers under the name its driver reports, bound to the registered port with
    // the stored settings; the fiscal password reaches it; storing it again uses the reported name.
    void loadAndSave()
    {
        DevicesManager manager;
        MemoryDeviceStore store;
        // Stored as alpha while the driver reports ALPHA-01, so the checks below can tell which of
        // the two names the registry uses.
        store.saveDeviceSettings({{"port", m_answering.slavePath()}, {"plugin", "FixtureAlpha"}}, "alpha");
        manager.setManagerSettings(&store);
        // Set before loading, because the drivers only become known to the manager during
        // loadDevices().
        manager.setFiscalRegistratorAccessPassword("30");
        QStringList failed;
        Log::MemoryAppender log(Log::DeviceHub);
        manager.loadDevices(failed);
        QVERIFY(failed.isEmpty());
        QVERIFY(store.removed.isEmpty());
        QCOMPARE(manager.devices(), QStringList{"ALPHA-01"});
        const QSharedPointer<AbstractDevice> device = manager.device("ALPHA-01");
        QCOMPARE(device, DeviceFixtures::device("FixtureAlpha"));
        QVERIFY(device->isEnable());
        QCOMPARE(device->port(), PortSystem::PortsManager::instance()->port(m_answering.slavePath()));
        // Read from the terminal itself, so it proves that the stored speed was applied to the
        // line and not merely kept in the port object.
        QCOMPARE(m_answering.lineSettings().baudRate, 9600);
        QVERIFY(log.messages().contains(QString("DevicesManager: Loaded device alpha on plugin FixtureAlpha on port %1 with settings %2")
                                            .arg(m_answering.slavePath(), device->port()->settings()->toString())));
        QString password;
        // The plug-in is known here only as a QObject, so its method is called by name. The direct
        // connection makes the return value available at once.
        QMetaObject::invokeMethod(DeviceFixtures::plugin("FixtureAlpha").data(), "accessPassword", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, password));
        QCOMPARE(password, QString("30"));
        QCOMPARE(manager.avaiblePrinters().size(), 1);

        QVERIFY(manager.saveDevice("ALPHA-01"));
        QCOMPARE(store.maps.value("ALPHA-01"), Map({{"port", m_answering.slavePath()}, {"plugin", "FixtureAlpha"}}));
    }

    // One plug-in is one object: the second stored name binds it to the second port, where its
    // enable() answers at once, and it stays registered once under its name.
    void onePluginTwoNames()
    {
        DevicesManager manager;
        MemoryDeviceStore store;
        // The store keeps the saving order, so a is loaded before b and the second line is the one
        // the device ends up on.
        store.saveDeviceSettings({{"port", m_answering.slavePath()}, {"plugin", "FixtureAlpha"}}, "a");
        store.saveDeviceSettings({{"port", m_second.slavePath()}, {"plugin", "FixtureAlpha"}}, "b");
        manager.setManagerSettings(&store);
        QStringList failed;
        manager.loadDevices(failed);
        QVERIFY(failed.isEmpty());
        QCOMPARE(manager.devices(), QStringList{"ALPHA-01"});
        QCOMPARE(manager.device("ALPHA-01")->port()->name(), m_second.slavePath());
        // The device was already enabled through the first line, so binding it to the second sends
        // no request there. A count above 0 would mean that the driver was started afresh.
        QCOMPARE(DeviceFixtures::requests(m_second, "FixtureAlpha"), 0);
    }

    // The call without a list of failed names. The refusal is logged and the entry removed as in
    // the other form; only the report to the caller is missing.
    void partnerEditionLoad()
    {
        DevicesManager manager;
        MemoryDeviceStore store;
        store.saveDeviceSettings({{"port", m_silent.slavePath()}, {"plugin", "FixtureAlpha"}}, "quiet");
        manager.setManagerSettings(&store);
        Log::MemoryAppender log(Log::DeviceHub);
        manager.loadDevices();
        QCOMPARE(store.removed, QStringList{"quiet"});
        QVERIFY(manager.devices().isEmpty());
        QVERIFY(log.messages().contains(QString("DevicesManager: Fail load device quiet. Don't check plugin FixtureAlphaon port %1")
                                            .arg(m_silent.slavePath())));
    }

    void scannerDriver()
    {
        DevicesManager manager;
        // FixtureAlpha is registered as well but is not listed, so the manager picks out the
        // plug-ins that drive scanners.
        QCOMPARE(manager.getScannerDrivers(), QStringList{"fixturescanner"});
        QVERIFY(!manager.haveScanner());
        QVERIFY(manager.getAvailableScanners().isEmpty());
        // Without a driver each scanner call gives a plain negative answer: false, an empty list,
        // and no scan started.
        QVERIFY(!manager.scanToFile(m_dir.filePath("none.png")));

        Log::MemoryAppender log(Log::DeviceHub);
        manager.setScannerDriver("fixturescanner");
        QCOMPARE(log.messages().count("DevicesManager: Scanner driver set to fixturescanner"), 1);
        // Choosing the current driver again does nothing, so the message still appears once.
        manager.setScannerDriver("fixturescanner");
        QCOMPARE(log.messages().count("DevicesManager: Scanner driver set to fixturescanner"), 1);
        const QSharedPointer<QObject> driver = scanner();
        // Forgets the calls made while the driver was being set, so that the list checked below
        // holds the two queries alone.
        DeviceFixtures::clearCalls(driver);
        driver->setProperty("scanners", 2);
        QVERIFY(manager.haveScanner());
        QCOMPARE(manager.getAvailableScanners(), QStringList({"scanner 1", "scanner 2"}));
        // Each query opens and closes the driver for itself; nothing stays initialized between
        // calls. Two queries therefore give two complete groups of three.
        QCOMPARE(DeviceFixtures::calls(driver), QStringList({"1 initialize", "3 getScannersCount", "2 deinitialize",
                                                              "1 initialize", "4 getAvailableScanners", "2 deinitialize"}));

        // A name that is no scanner driver leaves none, and logs nothing of its own.
        log.clear();
        // The plug-in exists but is no scanner driver. The earlier choice is dropped rather than
        // kept, so haveScanner() turns false although fixturescanner still reports two scanners.
        manager.setScannerDriver("FixtureAlpha");
        QVERIFY(!log.contains("Scanner driver set to"));
        QVERIFY(!manager.haveScanner());
        manager.setScannerDriver(QString());
        QVERIFY(!manager.haveScanner());
    }

    // Each row stops the scan at another step, and its list of calls shows how far it got. All
    // lists end with deinitialize, so the driver is closed on every path. The %1 stands for the
    // target file, which is known only in the test.
    void scanToFile_data()
    {
        QTest::addColumn<int>("scanners");
        QTest::addColumn<int>("dialogAnswer");
        QTest::addColumn<bool>("prepareOk");
        QTest::addColumn<bool>("scanOk");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("completions"); // -1: none, else the result
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("scanned") << 1 << 1 << true << true << true << 1
                                 << QStringList({"1 initialize", "3 getScannersCount", "6 selectScanner 1", "7 prepareScan",
                                                 "8 processScan %1", "readyToStop", "2 deinitialize"});
        // A scan that was started and then failed still returns true; the failure arrives only as
        // scanComplete(false).
        QTest::newRow("scan failed") << 1 << 1 << true << false << true << 0
                                     << QStringList({"1 initialize", "3 getScannersCount", "6 selectScanner 1", "7 prepareScan",
                                                     "8 processScan %1", "readyToStop", "2 deinitialize"});
        // The dialog's answer is handed to the driver as the argument of selectScanner. With 2 the
        // driver refuses, and neither prepareScan nor processScan follows.
        QTest::newRow("operator refused") << 1 << 2 << true << true << false << -1
                                          << QStringList({"1 initialize", "3 getScannersCount", "6 selectScanner 2", "2 deinitialize"});
        QTest::newRow("not prepared") << 1 << 1 << false << true << false << -1
                                      << QStringList({"1 initialize", "3 getScannersCount", "6 selectScanner 1", "7 prepareScan",
                                                      "2 deinitialize"});
        // With a count of 0 the sequence ends before selectScanner, so no dialog is requested and
        // the answer in this row is not used.
        QTest::newRow("no scanner") << 0 << 1 << true << true << false << -1
                                    << QStringList({"1 initialize", "3 getScannersCount", "2 deinitialize"});
    }

    void scanToFile()
    {
        QFETCH(int, scanners);
        QFETCH(int, dialogAnswer);
        QFETCH(bool, prepareOk);
        QFETCH(bool, scanOk);
        QFETCH(bool, started);
        QFETCH(int, completions);
        QFETCH(QStringList, calls);
        // Every row gets a file of its own, so the check for the file's existence can't be met by
        // the picture of an earlier row.
        const QString path = m_dir.filePath(QString("scan-%1.png").arg(QTest::currentDataTag()));
        calls.replaceInStrings("%1", path);
        DevicesManager manager;
        manager.setScannerDriver("fixturescanner");
        const QSharedPointer<QObject> driver = scanner();
        // The driver object is shared between rows and keeps its properties, so each row sets all
        // three, even those it does not vary.
        driver->setProperty("scanners", scanners);
        driver->setProperty("prepareOk", prepareOk);
        driver->setProperty("scanOk", scanOk);
        DeviceFixtures::clearCalls(driver);
        DialogHost host;
        host.answer = dialogAnswer;
        // Both objects live in this thread, so the default connection calls the slot directly and
        // the answer is in place when the driver's request returns.
        QVERIFY(connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*))));
        QSignalSpy complete(&manager, &DevicesManager::scanComplete);
        Log::MemoryAppender log(Log::DeviceHub);
        QCOMPARE(manager.scanToFile(path), started);
        // No event loop ran: whatever came, came before scanToFile returned.
        QCOMPARE(complete.count(), completions < 0 ? 0 : 1);
        if (completions >= 0)
            QCOMPARE(complete.first().first().toBool(), completions == 1);
        QCOMPARE(DeviceFixtures::calls(driver), calls);
        // Only a successful scan leaves a file; a failed one must not leave a partial picture
        // behind.
        QCOMPARE(QFile::exists(path), completions == 1);
        QCOMPARE(host.shown, scanners > 0 ? 1 : 0);
        // The driver's log messages land as warnings.
        if (dialogAnswer == 1 && scanners > 0) {
            // The position found in the messages is used in the list of levels too, as both lists
            // have one entry per message in the same order.
            const int at = log.messages().indexOf("Select scanner complete");
            QVERIFY(at >= 0);
            QCOMPARE(log.levels().at(at), Log::Level::Warn);
            // The selection succeeds in the row that is not prepared too, so only this second
            // message tells that row from the scanned ones.
            QCOMPARE(log.messages().contains("Prepare scan complete"), prepareOk);
        }
    }
};

QTEST_MAIN(TestDevicesManager)
#include "tst_devicesmanager.moc"
