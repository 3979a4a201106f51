// The plug-in registry against real plug-ins built into a fixture folder: search depth, registration
// from metadata without loading, the exact DeviceHub messages, load on first request and its failures.
#include "iplugin.h"
#include "log.h"
#include "memoryappender.h"
#include "pluginsmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// QtTest stores table cells as QVariant, so the level type has to be a known metatype before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Log::Level)

using PluginsSystem::IPlugin;
using PluginsSystem::PluginsManager;

// QtTest runs the slots in declaration order, and a slot ending in _data supplies the rows for the
// slot it is named after. The tests build their own registries, but libraries mapped into the
// process are shared between them, so the order matters for the checks on what is loaded.
class tst_PluginsManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsAndLifecycleMessages();
    void setSearchDeep_data();
    void setSearchDeep();
    void setPluginPath_data();
    void setPluginPath();
    void searchPlugins_data();
    void searchPlugins();
    void readPluginData_data();
    void readPluginData();
    // Has to stay above firstFileKeepsTheName, the first slot that calls plugin() successfully:
    // once a fixture has been loaded, the check for an untouched memory map no longer means
    // anything.
    void registrationLoadsNothing();
    void firstFileKeepsTheName();
    void secondRegistrationAddsOnlyNewNames();
    void findWithType_data();
    void findWithType();
    void loadsOnceAndShares();
    void unregisteredName();
    void failedLoadIsRetried();
    void unloadKeepsTheObject();
    void registriesShareOneObject();
    void singleton();

private:
    QString fixture(const QString& relative) const;
    QString alphaWinner() const;
};

namespace {

// FIXTURE_DIR must be defined by the build as a string literal, since QStringLiteral accepts
// nothing else.
const QString kFixtures = QStringLiteral(FIXTURE_DIR);

// Returns the kernel's list of files mapped into this process, which shows whether a library was
// really loaded without asking the registry. It works on Linux only; if the list can't be opened
// the result is empty, and no library name is found in it.
QString mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

// Makes paths relative to the fixture folder, such as "sub/inner/libfixture_deeper.so", and keeps
// the order of the search result because searchPlugins() checks it.
QStringList fileNames(const QList<QFileInfo>& files)
{
    QStringList names;
    for (const QFileInfo& file : files)
        names << QDir(kFixtures).relativeFilePath(file.absoluteFilePath());
    return names;
}

// Takes its list by value, so the caller's copy keeps its order while the sorted one is used for
// comparisons that must not depend on the file system.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// What a search of the top folder must list, including files that can't be registered: the search
// result is not filtered by metadata. The dot file that initTestCase() requires is left out on
// purpose, as it must not be found.
const QStringList kTopLibraries{
    "libfixture_alpha.so", "libfixture_alphatwin.so", "libfixture_beta.so", "libfixture_notype.so",
    "libfixture_noname.so", "libfixture_numbername.so", "libfixture_nometa.so", "libfixture_broken.so",
    "libgarbage.so"};

} // namespace

// Gives an absolute path because the registry's error messages and the memory map are compared
// against full paths.
QString tst_PluginsManager::fixture(const QString& relative) const
{
    return QDir(kFixtures).absoluteFilePath(relative);
}

// Which of the two files named "alpha" is listed first depends on the file system's order.
QString tst_PluginsManager::alphaWinner() const
{
    PluginsManager manager;
    // Uses the registry's own search, so the order is the one registration sees. Depth 1 is
    // enough, as both candidates lie in the top folder, which is listed before any sub-folder.
    for (const QFileInfo& file : manager.searchPlugins(kFixtures, 1)) {
        if (manager.readPluginData(file).name == "alpha")
            return file.fileName();
    }
    return QString();
}

void tst_PluginsManager::initTestCase()
{
    // A failure in initTestCase() stops the whole run, so a missing build shows up here once
    // instead of as many confusing failures later.
    QVERIFY2(QFileInfo(fixture("libfixture_alpha.so")).isFile(), "fixture plug-ins are not built");
    QVERIFY(QFileInfo(fixture("sub/inner/libfixture_deeper.so")).isFile());
    // Without this file on disk, the searches would leave it out trivially and prove nothing about
    // dot files.
    QVERIFY(QFileInfo(fixture(".libfixture_hidden.so")).isFile());
}

void tst_PluginsManager::defaultsAndLifecycleMessages()
{
    // Created before the registry so that it catches the constructor's message; the inner block
    // then ends the registry's life before the messages are compared. Other tests start capturing
    // after construction to keep that message out.
    Log::MemoryAppender capture(Log::DeviceHub);
    {
        PluginsManager manager;
        QCOMPARE(manager.pluginPath(), QString("."));
        QCOMPARE(manager.searchDeep(), 3);
        QVERIFY(manager.plugins().isEmpty());
    }
    QCOMPARE(capture.messages(),
             (QStringList{"PluginsManager: I'am Created", "PluginsManager: I'am Deleted"}));
    QCOMPARE(capture.levels(), (QList<Log::Level>{Log::Level::Debug, Log::Level::Debug}));
}

void tst_PluginsManager::setSearchDeep_data()
{
    QTest::addColumn<int>("deep");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Log::Level>("level");
    QTest::newRow("one") << 1 << 1 << "PluginsManager: Set search deep to 1" << Log::Level::Info;
    QTest::newRow("large") << 12 << 12 << "PluginsManager: Set search deep to 12" << Log::Level::Info;
    // A depth below 1 is refused: for 0 the value stays at the 3 a new registry starts with, and a
    // single warning names both numbers.
    QTest::newRow("zero") << 0 << 3 << "PluginsManager: Fail set search deep to 0. Use search deep = 3"
                          << Log::Level::Warn;
    QTest::newRow("negative") << -2 << 3 << "PluginsManager: Fail set search deep to -2. Use search deep = 3"
                              << Log::Level::Warn;
}

void tst_PluginsManager::setSearchDeep()
{
    QFETCH(int, deep);
    QFETCH(int, expected);
    QFETCH(QString, message);
    QFETCH(Log::Level, level);
    PluginsManager manager;
    Log::MemoryAppender capture(Log::DeviceHub);
    manager.setSearchDeep(deep);
    QCOMPARE(manager.searchDeep(), expected);
    QCOMPARE(capture.messages(), QStringList{message});
    QCOMPARE(capture.levels(), QList<Log::Level>{level});
}

void tst_PluginsManager::setPluginPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Log::Level>("level");
    QTest::newRow("relative") << "plugins" << "plugins" << "PluginsManager: Set plugin path to plugins"
                              << Log::Level::Info;
    QTest::newRow("absolute") << "/opt/desk/plugins" << "/opt/desk/plugins"
                              << "PluginsManager: Set plugin path to /opt/desk/plugins" << Log::Level::Info;
    // The refused path is quoted between "to" and "failed", and the registry goes on with its
    // starting path ".".
    QTest::newRow("empty") << "" << "."
                           << "PluginsManager: Set plugin path to  failed. Use plugin path = ." << Log::Level::Warn;
}

void tst_PluginsManager::setPluginPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    QFETCH(Log::Level, level);
    PluginsManager manager;
    Log::MemoryAppender capture(Log::DeviceHub);
    manager.setPluginPath(path);
    QCOMPARE(manager.pluginPath(), expected);
    QCOMPARE(capture.messages(), QStringList{message});
    QCOMPARE(capture.levels(), QList<Log::Level>{level});
}

void tst_PluginsManager::searchPlugins_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("deep");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("below");
    // Depth counts the start folder as level one, so 2 reaches "sub" and 3 reaches "sub/inner".
    const QStringList sub{"sub/libfixture_deep.so"};
    const QStringList subInner{"sub/libfixture_deep.so", "sub/inner/libfixture_deeper.so"};
    // The first five rows must give an empty list without any message, whether the path, the depth
    // or the folder is at fault.
    QTest::newRow("empty path") << "" << 3 << QStringList() << QStringList();
    QTest::newRow("depth zero") << kFixtures << 0 << QStringList() << QStringList();
    QTest::newRow("negative depth") << kFixtures << -1 << QStringList() << QStringList();
    QTest::newRow("missing folder") << kFixtures + "/nowhere" << 3 << QStringList() << QStringList();
    QTest::newRow("empty folder") << kFixtures + "/empty" << 3 << QStringList() << QStringList();
    QTest::newRow("depth one") << kFixtures << 1 << kTopLibraries << QStringList();
    QTest::newRow("depth two") << kFixtures << 2 << kTopLibraries << sub;
    QTest::newRow("depth three") << kFixtures << 3 << kTopLibraries << subInner;
    QTest::newRow("deeper than the tree") << kFixtures << 9 << kTopLibraries << subInner;
}

// The folder's own libraries come first, in the file system's order, then each sub-folder's.
void tst_PluginsManager::searchPlugins()
{
    QFETCH(QString, folder);
    QFETCH(int, deep);
    QFETCH(QStringList, top);
    QFETCH(QStringList, below);
    PluginsManager manager;
    Log::MemoryAppender capture(Log::DeviceHub);
    const QStringList found = fileNames(manager.searchPlugins(folder, deep));
    // Checked first so that the split below falls in the right place, and so that one extra file
    // is noticed. At depth three, 9 top files and 2 deeper ones make 11; the first 9 are compared
    // sorted, the last 2 in exact order.
    QCOMPARE(found.size(), top.size() + below.size());
    QCOMPARE(sorted(found.mid(0, top.size())), sorted(top));
    QCOMPARE(found.mid(top.size()), below);
    QVERIFY(capture.messages().isEmpty());
}

void tst_PluginsManager::readPluginData_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("name and type") << "libfixture_beta.so" << "beta" << "payscheme";
    QTest::newRow("no type") << "libfixture_notype.so" << "notype" << "";
    // Name and type are read independently: a missing or non-text name comes back empty while the
    // type is still delivered.
    QTest::newRow("no name") << "libfixture_noname.so" << "" << "core";
    QTest::newRow("name not a text") << "libfixture_numbername.so" << "" << "core";
    QTest::newRow("no metadata object") << "libfixture_nometa.so" << "" << "";
    // The metadata can be read although the library itself can't be loaded, which is why this
    // plug-in is registered and fails only on request.
    QTest::newRow("cannot load") << "libfixture_broken.so" << "broken" << "core";
    QTest::newRow("not a library") << "libgarbage.so" << "" << "";
    QTest::newRow("missing file") << "libmissing.so" << "" << "";
}

void tst_PluginsManager::readPluginData()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, type);
    PluginsManager manager;
    const PluginsManager::PluginData data = manager.readPluginData(QFileInfo(fixture(file)));
    QCOMPARE(data.name, name);
    QCOMPARE(data.type, type);
    // The file is recorded even when nothing could be read from it.
    QCOMPARE(data.fileInfo.absoluteFilePath(), fixture(file));
    QVERIFY(data.instance.isNull());
}

// Runs before any test asks for a plug-in, so no fixture may be mapped into the process yet.
void tst_PluginsManager::registrationLoadsNothing()
{
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    Log::MemoryAppender capture(Log::DeviceHub);
    manager.loadPlugins();

    // Two files claim "alpha", yet the name appears once; the default depth of 3 brings in "deep"
    // and "deeper".
    QCOMPARE(sorted(manager.plugins()), (QStringList{"alpha", "beta", "broken", "deep", "deeper", "notype"}));
    QStringList messages = capture.messages();
    QCOMPARE(messages.first(), QString("PluginsManager: Start load plugins"));
    QCOMPARE(messages.last(), QString("PluginsManager: Stop load plugins"));
    // Only the start and stop messages have a fixed place. The ones between follow the file
    // system's order, so they are cut out and compared sorted.
    messages = sorted(messages.mid(1, messages.size() - 2));
    QStringList expected;
    for (const char* name : {"alpha", "beta", "broken", "deep", "deeper", "notype"})
        expected << QStringLiteral("PluginsManager: Registered plugin %1").arg(QLatin1String(name));
    for (const char* file : {"libfixture_noname.so", "libfixture_numbername.so", "libfixture_nometa.so",
                                "libgarbage.so"})
        expected << QStringLiteral("PluginsManager: Fail load plugin %1.Uncorrect loading interface").arg(fixture(QLatin1String(file)));
    // An exact match also shows that the second "alpha" file is passed over without a message.
    QCOMPARE(messages, sorted(expected));
    QCOMPARE(capture.levels().count(Log::Level::Error), 4);
    // Six registrations plus the start and stop messages make 8; the 4 errors are the files
    // without a usable name.
    QCOMPARE(capture.levels().count(Log::Level::Info), 8);
    QVERIFY2(!mappedLibraries().contains("libfixture_"), "registration loaded a library");
}

void tst_PluginsManager::firstFileKeepsTheName()
{
    const QString winner = alphaWinner();
    QVERIFY(!winner.isEmpty());
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.setSearchDeep(1);
    manager.loadPlugins();
    QCOMPARE(manager.plugins().count("alpha"), 1);
    QSharedPointer<QObject> alpha = manager.plugin("alpha");
    QVERIFY(alpha);
    IPlugin* plugin = qobject_cast<IPlugin*>(alpha.data());
    QVERIFY(plugin);
    // The plug-in's own name differs from its metadata name: "fixture_alpha" becomes
    // "libfixture_alpha.so", which tells which of the two files was really loaded.
    QCOMPARE("lib" + plugin->pluginName() + ".so", winner);
}

void tst_PluginsManager::secondRegistrationAddsOnlyNewNames()
{
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.setSearchDeep(1);
    manager.loadPlugins();
    QVERIFY(!manager.plugins().contains("deep"));
    manager.setSearchDeep(2);
    Log::MemoryAppender capture(Log::DeviceHub);
    manager.loadPlugins();
    // Names already present must not be announced again, so only the plug-in from the newly
    // reached level shows up.
    QCOMPARE(capture.messages().filter("Registered"), QStringList{"PluginsManager: Registered plugin deep"});
    // Depth 1 registers alpha, beta, broken and notype; depth 2 adds deep, making 5.
    QCOMPARE(manager.plugins().size(), 5);
}

void tst_PluginsManager::findWithType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("names");
    // The two files with type "core" but no usable name are not registered, so they must not
    // appear here.
    QTest::newRow("core") << "core" << QStringList{"broken"};
    QTest::newRow("payscheme") << "payscheme" << QStringList{"beta"};
    QTest::newRow("printer, one folder down") << "printer" << QStringList{"deep"};
    QTest::newRow("scanner, two folders down") << "scanner" << QStringList{"deeper"};
    QTest::newRow("no type") << "" << QStringList{"notype"};
    QTest::newRow("letter case counts") << "Core" << QStringList();
    QTest::newRow("unknown") << "device" << QStringList();
    QTest::newRow("type of the ignored twin") << "twin" << QStringList();
}

void tst_PluginsManager::findWithType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, names);
    // Only the registered "alpha" file's type counts.
    const QString alphaType = alphaWinner() == "libfixture_alpha.so" ? "core" : "twin";
    if (type == alphaType)
        names << "alpha";
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.loadPlugins();
    const QStringList found = manager.findWithType(type);
    QCOMPARE(sorted(found), sorted(names));
    // Rebuilds the result by walking plugins(), to check that matches come back in the registry's
    // order and not merely as the right set.
    QStringList inRegistryOrder;
    for (const QString& name : manager.plugins()) {
        if (found.contains(name))
            inRegistryOrder << name;
    }
    QCOMPARE(found, inRegistryOrder);
}

void tst_PluginsManager::loadsOnceAndShares()
{
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.loadPlugins();
    // Holds only while no earlier test requests "deeper"; use another fixture for a new test
    // placed above this one.
    QVERIFY(!mappedLibraries().contains("libfixture_deeper.so"));
    Log::MemoryAppender capture(Log::DeviceHub);

    const QSharedPointer<QObject> first = manager.plugin("deeper");
    QVERIFY(first);
    QVERIFY(mappedLibraries().contains(fixture("sub/inner/libfixture_deeper.so")));
    // The second request must return the same object, and neither request may log anything.
    QCOMPARE(manager.plugin("deeper"), first);
    QVERIFY(capture.messages().isEmpty());

    IPlugin* plugin = qobject_cast<IPlugin*>(first.data());
    QVERIFY(plugin);
    QCOMPARE(plugin->pluginName(), QString("fixture_deeper"));
    QCOMPARE(plugin->pluginType(), 20);
    // Both the interface identifier and the class name must lead to the IPlugin part of the
    // object. The pointer is converted from IPlugin, not from QObject, because the two bases can
    // have different addresses.
    QCOMPARE(first->qt_metacast("Velto.IPlugin"), static_cast<void*>(plugin));
    QCOMPARE(first->qt_metacast("PluginsSystem::IPlugin"), static_cast<void*>(plugin));
    // Asking for one plug-in must not load its neighbours.
    QVERIFY(!mappedLibraries().contains("libfixture_deep.so"));
}

void tst_PluginsManager::unregisteredName()
{
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.loadPlugins();
    Log::MemoryAppender capture(Log::DeviceHub);
    QVERIFY(manager.plugin("hidden").isNull());
    QVERIFY(manager.plugin("").isNull());
    QCOMPARE(capture.messages(), (QStringList{"PluginsManager: Not found plugin. Plugin hidden don't registred",
                                              "PluginsManager: Not found plugin. Plugin  don't registred"}));
    QCOMPARE(capture.levels(), (QList<Log::Level>{Log::Level::Error, Log::Level::Error}));
    capture.clear();
    // Unlike plugin(), unloading an unknown name reports failure through its return value alone
    // and logs nothing.
    QVERIFY(!manager.unloadPlugin("hidden"));
    QVERIFY(capture.messages().isEmpty());
}

void tst_PluginsManager::failedLoadIsRetried()
{
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.loadPlugins();
    Log::MemoryAppender capture(Log::DeviceHub);
    QVERIFY(manager.plugin("broken").isNull());
    // The repeated request is the point: two messages show that a failure is not remembered and
    // that loading is tried again.
    QVERIFY(manager.plugin("broken").isNull());
    const QStringList messages = capture.messages();
    QCOMPARE(messages.size(), 2);
    for (const QString& message : messages) {
        // The message names the file, not the registered name. The rest comes from the loader and
        // can vary, so only a fragment of it is checked below.
        QVERIFY2(message.startsWith("PluginsManager: Fail create plugin libfixture_broken.so. PluginLoader: "),
                 qPrintable(message));
        QVERIFY2(message.contains("velto_fixture_absent_value"), qPrintable(message));
    }
    QCOMPARE(capture.levels(), (QList<Log::Level>{Log::Level::Error, Log::Level::Error}));
    // A failed load leaves the registration in place, which is what makes another try possible.
    QVERIFY(manager.plugins().contains("broken"));
}

void tst_PluginsManager::unloadKeepsTheObject()
{
    PluginsManager manager;
    manager.setPluginPath(kFixtures);
    manager.loadPlugins();
    const QSharedPointer<QObject> beta = manager.plugin("beta");
    QVERIFY(beta);
    // The test still holds a reference here, so the next request must return this same object and
    // not a new one.
    manager.unloadPlugin("beta");
    QCOMPARE(manager.plugin("beta"), beta);
    // Calls into the library's code, which would not work if unloading had unmapped it.
    QCOMPARE(qobject_cast<IPlugin*>(beta.data())->pluginName(), QString("fixture_beta"));
}

// Qt keeps one root object per file; a second registry must share it rather than own it twice.
void tst_PluginsManager::registriesShareOneObject()
{
    // Declared before the registries and therefore destroyed after them, so the last reference
    // outlives both.
    QSharedPointer<QObject> kept;
    PluginsManager second;
    second.setPluginPath(kFixtures);
    second.loadPlugins();
    {
        // Lives in its own block so that it is destroyed while the second registry is still using
        // the shared object.
        PluginsManager first;
        first.setPluginPath(kFixtures);
        first.loadPlugins();
        kept = first.plugin("beta");
        QVERIFY(kept);
        QCOMPARE(second.plugin("beta"), kept);
    }
    // The first registry is gone by now; a real call through the interface shows that its
    // destruction did not take the object along.
    QCOMPARE(qobject_cast<IPlugin*>(second.plugin("beta").data())->pluginName(), QString("fixture_beta"));
    QCOMPARE(second.plugin("beta"), kept);
}

void tst_PluginsManager::singleton()
{
    PluginsManager* manager = PluginsManager::instance();
    QVERIFY(manager);
    QCOMPARE(PluginsManager::instance(), manager);
    // Having no parent, the shared instance is not deleted by another QObject's clean-up.
    QVERIFY(!manager->parent());
}

// Provides a main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_PluginsManager)
#include "tst_pluginsmanager.moc"
