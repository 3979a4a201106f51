// The ports manager over pseudo-terminal lines that replace the machine's (the enumerator's
// source), and the QSettings store of port settings on real files, names with a slash included.
#include "nullmanagerportsettings.h"
#include "nullportsettings.h"
#include "portsmanager.h"
#include "qextserialportwrapper.h"
#include "serialenumerator.h"
#include "serialportsettings.h"
#include "standardmanagerportsettings.h"

#include "memoryappender.h"
#include "ptypair.h"
#include "threadwarnings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace PortSystem;

using Map = QHash<QString, QString>;

namespace {

// Gives a complete stored form of serial settings, with only the rate variable. The six keys
// belong together: updateSettings() removes "Flow" and the rest is rejected. The timeout of 250
// differs from the 100 of a fresh settings object, so a timeout lost on the way through the store
// would show in a comparison.
Map serialMap(const QString& rate)
{
    return {{"BaudRate", rate}, {"StopBits", "1"}, {"DataBits", "8"}, {"Parity", "0"}, {"Flow", "0"}, {"Timeout", "250"}};
}

// Shares the port's own settings object, so a change made through the result reaches the port. The
// cast yields null when the port holds no settings or another type; callers dereference without
// checking, so use it only on ports whose serial settings are still in place.
QSharedPointer<SerialPortSettings> settingsOf(const QSharedPointer<AbstractPort>& port)
{
    return port->settings().dynamicCast<SerialPortSettings>();
}

} // namespace

// Each test builds its own manager, while the line source is static and shared by the whole
// process. A test therefore sets the source before it constructs a manager, which reads the lines
// in its constructor, and cleanup() resets it afterwards.
class TestPortsManager : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    PtyPair m_first;
    PtyPair m_second;
    // Numbers the settings files of newFile() and storeNames() alike, so no test or data row
    // starts with entries left by an earlier one.
    int m_files = 0;

    void useLines(const QList<SerialEnumerator::Line>& lines)
    {
        // The list is captured by value because the source is called after this function has
        // returned; a reference would dangle.
        SerialEnumerator::setSource([lines] { return lines; });
    }

    void usePtys()
    {
        // The third line has a description but no path. registry() checks that the manager skips
        // it.
        useLines({{m_first.slavePath(), "first line"}, {m_second.slavePath(), "second line"}, {QString(), "no path"}});
    }

    std::unique_ptr<QSettings> newFile()
    {
        // The caller owns the file and hands a raw pointer to the store, so declare the file
        // before the store: locals are destroyed in reverse order and the store then never
        // outlives it.
        return std::make_unique<QSettings>(m_dir.filePath(QString("ports%1.conf").arg(++m_files)), QSettings::IniFormat);
    }

private slots:
    void initTestCase()
    {
        // Goes in before any port exists, so that cleanup() can check the warnings of every test.
        ThreadWarnings::install();
        QVERIFY(m_dir.isValid());
        QVERIFY(m_first.isValid() && m_second.isValid());
        // Sends default-constructed QSettings into the temporary directory, away from the user's
        // real configuration. It has to happen before the first such object is made, as Qt
        // remembers the location. storeOnDefaultSettings() relies on this and on the two names set
        // below.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        QCoreApplication::setOrganizationName("VeltoTest");
        QCoreApplication::setApplicationName("tst_portsmanager");
    }

    void cleanup()
    {
        // Reset comes first because a failing QCOMPARE returns from the function at once and would
        // leave this test's lines in place for the next one.
        SerialEnumerator::setSource({});
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    void noLines()
    {
        useLines({});
        // Created before the manager so that it also catches what the constructor logs.
        Log::MemoryAppender log(Log::DeviceHub);
        PortsManager manager;
        QVERIFY(manager.ports().isEmpty());
        QVERIFY(manager.avaiblePorts().isEmpty());
        QVERIFY(manager.port("/dev/ttyS0").isNull());
        QVERIFY(!manager.savePortSettings("/dev/ttyS0"));
        QVERIFY(!manager.loadPortSettings("/dev/ttyS0"));
        // contains() on a string list compares whole entries, so the expected text must match the
        // logged message exactly, spelling and missing spaces included.
        QVERIFY(log.messages().contains("PortsManager: Fail save port settings for port /dev/ttyS0.Port unregistred."));
        QVERIFY(log.messages().contains("PortsManager: Fail load port settings for port /dev/ttyS0.Port unregistred."));
        QVERIFY(manager.avaibleParallelPorts().isEmpty());
    }

    void registry()
    {
        usePtys();
        Log::MemoryAppender log(Log::DeviceHub);
        PortsManager manager;
        QStringList expected = {m_first.slavePath(), m_second.slavePath()};
        QStringList names = manager.ports();
        // Both lists are sorted because the test does not depend on the order in which ports()
        // returns the names.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        const QStringList messages = log.messages();
        QVERIFY(messages.contains("PortsManager: Registred port first line"));
        QVERIFY(messages.contains("PortsManager: Registred port second line"));
        QVERIFY(!messages.contains("PortsManager: Registred port no path"));
        QVERIFY(messages.indexOf("PortsManager: Start load ports") < messages.indexOf("PortsManager: Stop load ports"));
        QVERIFY(messages.contains("PortsManager: Start update port settings"));
        QVERIFY(messages.contains("PortsManager: Stop update ports settings"));
        const QSharedPointer<AbstractPort> port = manager.port(m_first.slavePath());
        QVERIFY(port.dynamicCast<QextSerialPortWrapper>());
        QCOMPARE(port->name(), m_first.slavePath());
        QVERIFY(settingsOf(port)->isEmpty());
        QVERIFY(manager.port("nothing").isNull());
        // Without a call to setManagerSettings() the manager works with a null store rather than a
        // null pointer.
        QVERIFY(dynamic_cast<NullManagerPortSettings*>(manager.managerSettings()));
    }

    // An open port is not offered to detection; it stays registered. The manager closes it when it goes.
    void openPortsAndShutdown()
    {
        usePtys();
        // Declared outside the block so that this pointer keeps the port alive after the manager
        // is gone; the last check then sees that the port was closed, not merely destroyed.
        QSharedPointer<AbstractPort> port;
        {
            PortsManager manager;
            port = manager.port(m_first.slavePath());
            // A port refuses to open with empty settings, so one field is set first.
            settingsOf(port)->setBaudRate(Baud9600);
            QVERIFY(port->open());
            QVERIFY(!manager.avaiblePorts().contains(m_first.slavePath()));
            QVERIFY(manager.avaiblePorts().contains(m_second.slavePath()));
            QVERIFY(manager.ports().contains(m_first.slavePath()));
        }
        QVERIFY(!port->isOpen());
    }

    // Walks through three refusals at different depths: the manager stops untouched serial
    // settings, the store stops an empty hash, and the manager stops a missing settings object.
    // Nothing may reach the store in any of them.
    void saveRefusals()
    {
        usePtys();
        auto file = newFile();
        StandardManagerPortSettings store(file.get());
        PortsManager manager;
        manager.setManagerSettings(&store);
        const QString name = m_first.slavePath();
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!manager.savePortSettings(name));
        QVERIFY(log.messages().contains(QString("PortsManager: Fail save port settings for port %1.Settings is empty.").arg(name)));
        QVERIFY(store.loadPorts().isEmpty());

        // Null settings get past the manager's own emptiness check, so here the refusal and its
        // message come from the store.
        manager.port(name)->setSettings(QSharedPointer<AbstractPortSettings>(new NullPortSettings()));
        QVERIFY(!manager.savePortSettings(name));
        QVERIFY(log.messages().contains(QString("StandardManagerPortSettings: Fail save port settings for port %1.Hash is empty").arg(name)));

        // With a null settings pointer there is nothing to read from or write into, so loading is
        // refused as well as saving.
        manager.port(name)->setSettings(QSharedPointer<AbstractPortSettings>());
        QVERIFY(!manager.savePortSettings(name));
        QVERIFY(!manager.loadPortSettings(name));
        QVERIFY(log.messages().contains(QString("PortsManager: Fail save port settings for port %1.Uncorrect settings object.").arg(name)));
        QVERIFY(log.messages().contains(QString("PortsManager: Fail load port settings for port %1.Uncorrect settings object.").arg(name)));
        QVERIFY(store.loadPorts().isEmpty());
    }

    // Saves with one manager and loads with a second, so the values can only have travelled
    // through the store. The store lives on the stack and outlasts both managers, which use it
    // without owning it.
    void saveAndLoad()
    {
        usePtys();
        auto file = newFile();
        StandardManagerPortSettings store(file.get());
        const QString name = m_first.slavePath();
        {
            PortsManager manager;
            manager.setManagerSettings(&store);
            const auto settings = settingsOf(manager.port(name));
            QVERIFY(settings->fromHash(serialMap("57600")));
            Log::MemoryAppender log(Log::DeviceHub);
            QVERIFY(manager.savePortSettings(name));
            QVERIFY(log.messages().contains(QString("PortsManager: Saved settings %1 for port %2").arg(settings->toString(), name)));
        }
        QCOMPARE(store.loadPorts(), QStringList{name});
        PortsManager manager;
        manager.setManagerSettings(&store); // applies nothing by itself
        // Fetched before the load and compared after it: loading must fill the existing object,
        // not replace it, or holders of the old pointer would miss the new values.
        const auto settings = settingsOf(manager.port(name));
        QVERIFY(settings->isEmpty());
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(manager.loadPortSettings(name));
        QCOMPARE(settings->toHash(), serialMap("57600"));
        QVERIFY(log.messages().contains(QString("PortsManager: Loaded settings %1 for port %2").arg(settings->toString(), name)));
        // The port applies them when it opens.
        QVERIFY(manager.port(name)->open());
        QCOMPARE(m_first.lineSettings().baudRate, 57600);
        manager.port(name)->close();

        // Nothing stored for the other line: refused, its settings untouched.
        const auto other = settingsOf(manager.port(m_second.slavePath()));
        // One field is set and the others stay unset, so the checks below would notice both an
        // overwritten value and a filled-in default.
        other->setBaudRate(Baud4800);
        QVERIFY(!manager.loadPortSettings(m_second.slavePath()));
        QCOMPARE(other->baudRate(), Baud4800);
        QVERIFY(other->dataBits() == DataUnset);
    }

    void nullStoreRefusesAll()
    {
        usePtys();
        PortsManager manager;
        const QString name = m_first.slavePath();
        // Makes the settings non-empty, so that the save gets past the manager's check and it is
        // the null store that refuses.
        settingsOf(manager.port(name))->setBaudRate(Baud9600);
        QVERIFY(!manager.savePortSettings(name));
        QVERIFY(!manager.loadPortSettings(name));
        NullManagerPortSettings store;
        QVERIFY(!store.savePortSettings(serialMap("9600"), name));
        QVERIFY(store.loadPorts().isEmpty());
        QVERIFY(store.loadPortSettings(name).isEmpty());
        // Passing null still leaves the manager with a usable store object, so its callers need no
        // null check; that object refuses saves too.
        manager.setManagerSettings(nullptr);
        QVERIFY(manager.managerSettings());
        QVERIFY(!manager.savePortSettings(name));
    }

    // Three stored entries meet three fates: the complete one for a registered port is loaded and
    // kept, the one without "Flow" is removed as incorrect, and the one for an unregistered port
    // is removed as unused.
    void updateSettings()
    {
        usePtys();
        auto file = newFile();
        StandardManagerPortSettings store(file.get());
        QVERIFY(store.savePortSettings(serialMap("38400"), m_first.slavePath()));
        Map broken = serialMap("9600");
        broken.remove("Flow");
        // The store accepts the incomplete map, since it does not check which keys are present;
        // the gap is only found when the settings are loaded into a port.
        QVERIFY(store.savePortSettings(broken, m_second.slavePath()));
        QVERIFY(store.savePortSettings(serialMap("9600"), "/dev/ttyGone0"));

        PortsManager manager;
        manager.setManagerSettings(&store);
        Log::MemoryAppender log(Log::DeviceHub);
        manager.updateSettings();
        const QStringList messages = log.messages();
        QVERIFY(messages.contains("PortsManager: Removed unused settings for port /dev/ttyGone0"));
        QVERIFY(messages.contains(QString("PortsManager: Removed incorrect settings for port %1").arg(m_second.slavePath())));
        const auto loaded = settingsOf(manager.port(m_first.slavePath()));
        QCOMPARE(loaded->baudRate(), Baud38400);
        QVERIFY(messages.contains(QString("PortsManager: Loaded settings %1 for port %2").arg(loaded->toString(), m_first.slavePath())));
        QCOMPARE(store.loadPorts(), QStringList{m_first.slavePath()});
    }

    // A port that lost its settings object cannot take stored settings: they are dropped.
    void updateSettingsWithoutSettingsObject()
    {
        usePtys();
        auto file = newFile();
        StandardManagerPortSettings store(file.get());
        QVERIFY(store.savePortSettings(serialMap("38400"), m_first.slavePath()));

        PortsManager manager;
        manager.port(m_first.slavePath())->setSettings(QSharedPointer<AbstractPortSettings>());
        manager.setManagerSettings(&store);
        Log::MemoryAppender log(Log::DeviceHub);
        manager.updateSettings();
        const QStringList messages = log.messages();
        const int failed = messages.indexOf(QString("PortsManager: Fail load port settings for port %1.Uncorrect settings object.").arg(m_first.slavePath()));
        QVERIFY(failed >= 0);
        // The removal must be the very next message after the load failure, so a log line added
        // between the two in the manager breaks this check.
        QCOMPARE(messages.indexOf(QString("PortsManager: Removed incorrect settings for port %1").arg(m_first.slavePath())), failed + 1);
        QVERIFY(store.loadPorts().isEmpty());
    }

    // QSettings takes "/" as the separator of nested groups: a device path must still be listed,
    // read back and removed under its own name; other names keep their plain paths.
    void storeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // the key path of "BaudRate" in the file
        // The slashes are stored as %2F, which keeps the whole path in one group: "/dev/ttyS0"
        // becomes "%2Fdev%2FttyS0" directly under "ports".
        QTest::newRow("device path") << "/dev/ttyS0" << "ports/%2Fdev%2FttyS0/BaudRate";
        QTest::newRow("plain") << "COM1" << "ports/COM1/BaudRate";
        // The percent sign is escaped too, giving "a%252Fb". Stored unescaped, this name would
        // read back as "a/b" and collide with a real path.
        QTest::newRow("percent") << "a%2Fb" << "ports/a%252Fb/BaudRate";
        QTest::newRow("backslash") << "a\\b" << "ports/a\\b/BaudRate";
    }

    void storeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        const QString fileName = m_dir.filePath(QString("names%1.conf").arg(++m_files));
        {
            // The block ends the first QSettings, whose destructor writes pending changes out,
            // before a second one opens the same file by name.
            QSettings file(fileName, QSettings::IniFormat);
            StandardManagerPortSettings store(&file);
            QVERIFY(store.savePortSettings(serialMap("9600"), name));
            // A neighbour entry, to show that removing one name leaves the others alone.
            QVERIFY(store.savePortSettings(serialMap("4800"), "other"));
        }
        QSettings file(fileName, QSettings::IniFormat);
        // Reads the raw key past the store, which pins the file format itself; a round trip
        // through the store alone would also pass with a different escaping.
        QCOMPARE(file.value(path).toString(), QString("9600"));
        StandardManagerPortSettings store(&file);
        QStringList listed = store.loadPorts();
        listed.sort();
        QStringList expected = {name, "other"};
        expected.sort();
        QCOMPARE(listed, expected);
        QCOMPARE(store.loadPortSettings(name), serialMap("9600"));
        store.removePortSettings(name);
        QCOMPARE(store.loadPorts(), QStringList{"other"});
        QVERIFY(store.loadPortSettings(name).isEmpty());
    }

    void storeRefusals()
    {
        auto file = newFile();
        StandardManagerPortSettings store(file.get());
        QCOMPARE(store.groupName(), QString("ports"));
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!store.savePortSettings(Map(), "A"));
        QVERIFY(log.messages().contains("StandardManagerPortSettings: Fail save port settings for port A.Hash is empty"));
        QVERIFY(!store.savePortSettings(serialMap("9600"), QString()));
        QVERIFY(log.messages().contains("StandardManagerPortSettings: Fail save port settings.Port name is empty"));
        // Removal returns nothing, so the log is the only place where its refusal shows.
        store.removePortSettings(QString());
        QVERIFY(log.messages().contains("StandardManagerPortSettings: Fail remove port settings.Port name is empty"));
        QVERIFY(store.loadPortSettings(QString()).isEmpty());
        QVERIFY(store.loadPorts().isEmpty());

        // An empty key ends the save; what came before it in the map's order stays written.
        Map withEmptyKey = serialMap("9600");
        withEmptyKey.insert(QString(), "x");
        QStringList before;
        // QHash has no fixed order, so the expected keys are collected by walking the same map up
        // to the empty key. If that key comes third, two keys must be stored; if it comes first,
        // none.
        for (auto it = withEmptyKey.constBegin(); it != withEmptyKey.constEnd() && !it.key().isEmpty(); ++it)
            before << it.key();
        QVERIFY(!store.savePortSettings(withEmptyKey, "A"));
        QVERIFY(log.messages().contains("StandardManagerPortSettings: Fail save port settings for port A.Key settings is empty"));
        QStringList stored = store.loadPortSettings("A").keys();
        stored.sort();
        before.sort();
        QCOMPARE(stored, before);

        // Keys not in a later map stay; removal is case-sensitive.
        QVERIFY(store.savePortSettings({{"Extra", "1"}}, "B"));
        QVERIFY(store.savePortSettings({{"BaudRate", "1200"}}, "B"));
        // The second save merges into the group instead of replacing it: "Extra" from the first
        // and "BaudRate" from the second make two.
        QCOMPARE(store.loadPortSettings("B").size(), 2);
        store.removePortSettings("b");
        QVERIFY(store.loadPorts().contains("B"));

        // An empty group name is replaced by the default, so entries never land at the top level
        // of the file.
        store.setGroupName(QString());
        QCOMPARE(store.groupName(), QString("ports"));
        QVERIFY(log.messages().contains("StandardManagerPortSettings: Incorrect group name = .Use group name = ports"));
        // Changing the group only changes where the store looks. The list is empty under "lines",
        // while the entries under "ports" stay in the file, as the direct read below shows.
        store.setGroupName("lines");
        QVERIFY(store.loadPorts().isEmpty());
        QCOMPARE(file->value("ports/B/BaudRate").toString(), QString("1200"));
    }

    void storeOnDefaultSettings()
    {
        Log::MemoryAppender log(Log::DeviceHub);
        {
            // Given no QSettings, the store falls back to the default one. The block ends its life
            // so that the deletion message can be checked and the value read back through a
            // separate object.
            StandardManagerPortSettings store(nullptr);
            QVERIFY(log.messages().contains("StandardManagerPortSettings: Incorrect QSettings object.Use default QSettings object."));
            QVERIFY(store.savePortSettings(serialMap("9600"), "/dev/ttyS1"));
            QCOMPARE(store.loadPorts(), QStringList{"/dev/ttyS1"});
        }
        QVERIFY(log.messages().contains("StandardManagerPortSettings: I'am deleted"));
        QSettings defaults;
        QCOMPARE(defaults.value("ports/%2Fdev%2FttyS1/BaudRate").toString(), QString("9600"));
    }
};

QTEST_GUILESS_MAIN(TestPortsManager)
#include "tst_portsmanager.moc"
