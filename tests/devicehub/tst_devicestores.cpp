// The stores of stored devices on real settings files, and both stores handed out by the settings
// object: what is saved comes back through a new settings object over the same file, which stays
// owner-only; names with a slash round-trip.
#include "nullmanagerdevicesettings.h"
#include "standardmanagerdevicesettings.h"
#include "abstractmanagerportsettings.h"

#include "inisetting.h"
#include "memoryappender.h"

#include "filemode.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DeviceHub;

using Map = QHash<QString, QString>;

class TestDeviceStores : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the files, so each test function and each data row starts with a settings file that
    // nobody has written to.
    int m_files = 0;

    QString newPath() { return m_dir.filePath(QString("devices%1.conf").arg(++m_files)); }

private slots:
    // The configuration folder is redirected before any QSettings object is made.
    // defaultSettings() writes to the default location, which would otherwise be the user's own
    // configuration.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        QCoreApplication::setOrganizationName("VeltoTest");
        QCoreApplication::setApplicationName("tst_devicestores");
    }

    void saveAndList()
    {
        QSettings file(newPath(), QSettings::IniFormat);
        Log::MemoryAppender log(Log::DeviceHub);
        StandardManagerDeviceSettings store(&file);
        QVERIFY(log.messages().contains("StandardManagerDeviceSettings: I'am Created"));
        QCOMPARE(store.groupName(), QString("devices"));
        QVERIFY(store.loadDevices().isEmpty());
        const Map map = {{"port", "/dev/ttyS0"}, {"plugin", "ShtrihmPrinter"}};
        QVERIFY(store.saveDeviceSettings(map, "A"));
        QCOMPARE(store.loadDevices(), QStringList{"A"});
        QCOMPARE(store.loadDeviceSettings("A"), map);
        // Shows the layout in the file: group, device name, then key. Other readers of the file
        // depend on this path.
        QCOMPARE(file.value("devices/A/port").toString(), QString("/dev/ttyS0"));
        // A new key joins the stored ones; nothing is removed before a save.
        QVERIFY(store.saveDeviceSettings({{"model", "2"}}, "A"));
        // port and plugin from the first save plus model from the second. A key that is no longer
        // wanted therefore stays until the whole device is removed.
        QCOMPARE(store.loadDeviceSettings("A").size(), 3);
        QVERIFY(store.loadDeviceSettings(QString()).isEmpty());
        QVERIFY(store.loadDeviceSettings("B").isEmpty());
    }

    void refusals()
    {
        QSettings file(newPath(), QSettings::IniFormat);
        StandardManagerDeviceSettings store(&file);
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!store.saveDeviceSettings(Map(), "A"));
        QVERIFY(log.messages().contains("StandardManagerDeviceSettings: Fail save device settings for device A. Hash is empty"));
        QVERIFY(!store.saveDeviceSettings({{"port", "x"}}, QString()));
        QVERIFY(log.messages().contains("Fail save device settings. Device name is empty"));
        store.removeDevice(QString());
        QVERIFY(log.messages().contains("StandardManagerDeviceSettings: Fail remove device settings.Device name is empty"));

        // Saving writes key by key and stops at the empty key, so whatever came before it stays in
        // the file. Which keys those are depends on the hash's order, which is not fixed.
        Map withEmptyKey = {{"port", "x"}, {"plugin", "y"}, {"a", "1"}, {"b", "2"}};
        withEmptyKey.insert(QString(), "z");
        QStringList before;
        // Walks this same hash up to the empty key to learn what the store will have written. If
        // the order were a, port, empty, b, plugin, the expected keys would be a and port.
        for (auto it = withEmptyKey.constBegin(); it != withEmptyKey.constEnd() && !it.key().isEmpty(); ++it)
            before << it.key();
        QVERIFY(!store.saveDeviceSettings(withEmptyKey, "A"));
        QVERIFY(log.messages().contains("StandardManagerDeviceSettings: Fail save device settings for device A. Key settings is empty"));
        QStringList stored = store.loadDeviceSettings("A").keys();
        // Both lists are sorted because the map that was read back may be ordered differently from
        // the one that was saved.
        stored.sort();
        before.sort();
        QCOMPARE(stored, before);

        QVERIFY(store.saveDeviceSettings({{"port", "x"}}, "B"));
        // Names are compared with their letter case: removing b must leave B alone.
        store.removeDevice("b");
        QVERIFY(store.loadDevices().contains("B"));
        store.removeDevice("B");
        QVERIFY(!store.loadDevices().contains("B"));
        QVERIFY(store.loadDeviceSettings("B").isEmpty());

        // An empty group name is replaced by the default one. The rejected name is part of the
        // message, which is why nothing stands between the equals sign and the full stop.
        store.setGroupName(QString());
        QVERIFY(log.messages().contains("StandardManagerDeviceSettings: Uncorrect group name = .Use group name = devices"));
        QCOMPARE(store.groupName(), QString("devices"));
    }

    void defaultSettings()
    {
        Log::MemoryAppender log(Log::DeviceHub);
        {
            StandardManagerDeviceSettings store(nullptr);
            QVERIFY(log.messages().contains("StandardManagerDeviceSettings: Uncorrect QSettings object.Use default QSettings object."));
            QVERIFY(store.saveDeviceSettings({{"port", "/dev/ttyS3"}}, "D"));
        }
        QVERIFY(log.messages().contains("StandardManagerDeviceSettings: I'am Deleted"));
        // Made without a path, it opens the file given by the organization and application names
        // set in initTestCase(), the same one the store fell back to.
        QSettings defaults;
        QCOMPARE(defaults.value("devices/D/port").toString(), QString("/dev/ttyS3"));
    }

    void nullStore()
    {
        NullManagerDeviceSettings store;
        QVERIFY(!store.saveDeviceSettings({{"port", "x"}}, "A"));
        QVERIFY(store.loadDevices().isEmpty());
        QVERIFY(store.loadDeviceSettings("A").isEmpty());
        // Nothing to compare: the call only has to return without doing harm.
        store.removeDevice("A");
    }

    // Both stores of the settings object, back through a new one over the same file.
    void settingsObjectRoundTrip_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("port");
        QTest::newRow("device path") << "SHTRIH-M-FR-K" << "/dev/ttyS0";
        // QSettings takes a slash as a separator between groups. Written as it is, this name would
        // split into a group "FPrint 22" with a child K, and loadDevices() could not give it back
        // whole.
        QTest::newRow("slash in the device name") << "FPrint 22/K" << "/dev/ttyUSB0";
        QTest::newRow("plain port name") << "Citizen" << "COM1";
    }

    void settingsObjectRoundTrip()
    {
        QFETCH(QString, device);
        QFETCH(QString, port);
        const QString path = newPath();
        const Map portMap = {{"BaudRate", "115200"}, {"StopBits", "1"}, {"DataBits", "8"},
                             {"Parity", "0"}, {"Flow", "0"}, {"Timeout", "100"}};
        const Map deviceMap = {{"port", port}, {"plugin", "AtolPrinter"}};
        {
            IniSetting settings(path);
            QVERIFY(settings.managerPortSettings());
            QVERIFY(settings.managerDeviceSettings());
            QVERIFY(settings.managerPortSettings()->savePortSettings(portMap, port));
            QVERIFY(settings.managerDeviceSettings()->saveDeviceSettings(deviceMap, device));
            // A plain setting goes into the same file, to show that neither the stores nor this
            // value disturbs the other.
            QVERIFY(settings.setValueByName("printers__defaultPrinter", "Office"));
        }
        // The leading zero makes the number octal: read and write for the owner, nothing for group
        // and others.
        QCOMPARE(modeOf(path), 0600);
        IniSetting settings(path);
        QCOMPARE(settings.managerPortSettings()->loadPorts(), QStringList{port});
        QCOMPARE(settings.managerPortSettings()->loadPortSettings(port), portMap);
        QCOMPARE(settings.managerDeviceSettings()->loadDevices(), QStringList{device});
        QCOMPARE(settings.managerDeviceSettings()->loadDeviceSettings(device), deviceMap);
        QCOMPARE(settings.valueByName("printers__defaultPrinter"), QString("Office"));

        settings.managerPortSettings()->removePortSettings(port);
        settings.managerDeviceSettings()->removeDevice(device);
        QVERIFY(settings.managerPortSettings()->loadPorts().isEmpty());
        QVERIFY(settings.managerDeviceSettings()->loadDevices().isEmpty());
        // Checked again because the removals change the file's contents as well, and its mode must
        // not widen when it is written anew.
        QCOMPARE(modeOf(path), 0600);
    }
};

QTEST_MAIN(TestDeviceStores)
#include "tst_devicestores.moc"
