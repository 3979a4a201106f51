// The initialisation after sign-in: the cash step against the loopback cash service (answering,
// unreachable, silent), then the devices through the real devices manager with the device tests'
// fixture drivers on pseudo-terminals: loaded ones, and failed ones named in one window. Built
// twice: the partner edition first fetches the gateway's highest payment id.
#include "initializationprocess.h"

#include "devicefixtures.h"
#include "handlerfixture.h"
#include "storefixture.h"
#include "testcashservice.h"
#include "testgateway.h"

#include "abstractmanagerdevicesettings.h"
#include "cashcommands.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "memoryappender.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "standardmanagerportsettings.h"
#include "utillity.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace HandlerFixture;
using Map = QHash<QString, QString>;

namespace {

// In milliseconds. It is an upper bound for a run that hangs; the waits that use it end as soon as
// their condition holds.
const int kWait = 30000;

// Stored devices in memory, in the order they were saved.
class MemoryDeviceStore : public DeviceHub::AbstractManagerDeviceSettings
{
public:
    QStringList names;
    // The hash has no order of its own, so `names` carries it. The two must change together, as
    // they do in the methods below and in init().
    QHash<QString, Map> maps;
    QStringList loadDevices() override { return names; }
    void removeDevice(const QString &name) override
    {
        names.removeAll(name);
        maps.remove(name);
    }
    // Saving under a name already stored replaces its settings but keeps its place in the order.
    bool saveDeviceSettings(const Map &settings, const QString &name) override
    {
        if (!names.contains(name))
            names << name;
        maps[name] = settings;
        return true;
    }
    // An unknown name gives an empty map, not an error.
    Map loadDeviceSettings(const QString &name) override { return maps.value(name); }
};

} // namespace

// The pseudo-terminals, port settings, device store and cash service are set up once and shared by
// all cases, while the environment is built anew by init() and dropped by cleanup(). Nothing moves
// by itself: `m_tick` drives the handler and the HTTP transport, so a case has to keep the event
// loop running, through run() or a QTRY macro, for a process to get anywhere.
class TestInitialization : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedDevicesNamedInOneWindow_data();
    void failedDevicesNamedInOneWindow();
    void failedDevicesNamedInTheirNumber_data();
    void failedDevicesNamedInTheirNumber();
    void cashStepNeverStopsTheDevices_data();
    void cashStepNeverStopsTheDevices();
    void partnerMaxIdStep_data();
    void partnerMaxIdStep();
    void silentCashServiceEndsByTheLimit();

private:
    // Starts the process; its result once it has ended, -1 when it has not within the limit.
    int run(InitializationProcess &process, int limit = kWait);

    QTemporaryDir m_dir;
    PtyPair m_answering;
    // Two ports whose devices never reply, so that two stored devices can fail in the same run.
    PtyPair m_silentFront;
    PtyPair m_silentBack;
    QSettings *m_portFile = nullptr;
    PortSystem::StandardManagerPortSettings *m_portStore = nullptr;
    MemoryDeviceStore m_devices;
    // Lives for the whole test program, so its request counts add up over the cases. A case
    // compares with a count it took beforehand.
    TestCashService m_cash;
    // Null between cases, which the tick has to allow for.
    std::unique_ptr<Environment> m_env;
    QTimer m_tick;
};

void TestInitialization::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_cash.listen());
    m_cash.setAccount(100 + Anna.userId, Anna.login, Anna.password);
    // The build's plug-ins first: the device fixtures' folder is registered after them.
    QVERIFY(StoreFixture::loadedPlugin(QStringLiteral("httpmanager")));
    DeviceFixtures::registerPlugins();
    m_answering.setResponder(DeviceFixtures::emulator("FixtureAlpha", 9600, "ALPHA-01"));
    m_silentFront.setResponder(PtyPair::silent());
    m_silentBack.setResponder(PtyPair::silent());
    const QList<PortSystem::SerialEnumerator::Line> lines = {{m_answering.slavePath(), "answering"},
                                                             {m_silentFront.slavePath(), "front"},
                                                             {m_silentBack.slavePath(), "back"}};
    // Set before the ports are asked for, so that the manager lists these three pseudo-terminals
    // and not the machine's own ports; the size check below confirms it. The list is captured by
    // value because it is local to this method.
    PortSystem::SerialEnumerator::setSource([lines] { return lines; });
    PortSystem::PortsManager *ports = PortSystem::PortsManager::instance();
    QCOMPARE(ports->ports().size(), 3);
    m_portFile = new QSettings(m_dir.filePath("ports.conf"), QSettings::IniFormat, this);
    m_portStore = new PortSystem::StandardManagerPortSettings(m_portFile, this);
    // The speed has to match the 9600 given to the emulator above.
    const Map at9600 = {{"BaudRate", "9600"}, {"StopBits", "1"}, {"DataBits", "8"},
                        {"Parity", "0"},      {"Flow", "0"},     {"Timeout", "100"}};
    // Settings are stored under the slave path, the same string a stored device gives as its
    // "port".
    for (const PtyPair *pty : {&m_answering, &m_silentFront, &m_silentBack})
        QVERIFY(m_portStore->savePortSettings(at9600, pty->slavePath()));
    ports->setManagerSettings(m_portStore);
    // The manager is given the address of the member, so a case changes the stored devices just by
    // filling `m_devices`, without registering it again.
    DeviceHub::DevicesManager::instance()->setManagerSettings(&m_devices);
    // Stands in for the application's regular work: every 50 ms the handler takes a step and the
    // transport sends what is queued. The check is needed because the timer also runs while no
    // environment exists.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (m_env) {
            m_env->handler()->timerMainFunc();
            m_env->http()->sendNow();
        }
    });
    m_tick.start(50);
}

void TestInitialization::init()
{
    m_env = std::make_unique<Environment>();
    QVERIFY(openWith(*m_env, {Anna}));
    // The settings belong to the new environment, so the address must be set again for every case.
    // It also undoes the closed port that cashStepNeverStopsTheDevices() puts here.
    m_env->settings()->setValue(SettingKey::uri__cashServer, m_cash.server());
    m_env->settings()->setValue(SettingKey::printers__defaultPrinter, QString());
    m_env->settings()->setValue(SettingKey::scanners__driver, QString());
    m_cash.setLastCashin(10, 3);
    // The 4 is the encashment id that cashStepNeverStopsTheDevices() expects in the store after a
    // successful cash step.
    m_cash.setLastEncashment(20, 4, 0, 0);
    // The store outlives the case; without this, the silent devices of one case would fail again
    // in the next.
    m_devices.names.clear();
    m_devices.maps.clear();
}

void TestInitialization::cleanup()
{
    // Done here and not at the end of silentCashServiceEndsByTheLimit(), because a failed check
    // leaves that case early and would keep the shortened second for later ones.
    BaseWidget::setWaitSecondLength(1000);
    DeviceFixtures::resetDevices();
    // As at a change of operator: the cash requests the transport forgets end as failed, so that
    // none stays queued (and unowned) past the case.
    if (m_env && m_env->http())
        m_env->http()->clearQueueReply();
    // The command queue hangs on a global instance, not on the environment, so it is emptied
    // before the environment goes.
    CashCommands::instance()->abandonQueue();
    m_env.reset();
}

// Gives 1 or 0 for a process that ended with true or false, and -2 when it stopped at a window
// that is no longer waiting and needs the operator. The event loop is run in 20 ms slices, and the
// window is looked at after each.
int TestInitialization::run(InitializationProcess &process, int limit)
{
    QList<bool> finished;
    QObject scope; // the connection ends with this call
    // Connected before start(), so that a result given during start() itself is not lost.
    connect(&process, &UserFlow::processFinished, &scope, [&](bool ok) { finished << ok; });
    process.start();
    QElapsedTimer timer;
    timer.start();
    while (finished.isEmpty() && timer.elapsed() < limit) {
        QTest::qWait(20);
        // A window naming failed devices waits for the operator: that is an end of the run too.
        if (process.dialog() && !process.dialog()->isWaiting() && finished.isEmpty())
            return -2;
    }
    return finished.isEmpty() ? -1 : int(finished.first());
}

void TestInitialization::failedDevicesNamedInOneWindow_data()
{
    QTest::addColumn<bool>("proceed");
    QTest::newRow("proceed") << true;
    QTest::newRow("close") << false;
}

// Both devices sit on silent ports, so neither can be found. The run must stop at one window
// naming both, and the button pressed there decides the result of the process.
void TestInitialization::failedDevicesNamedInOneWindow()
{
#ifdef VELTO_EDITION_MIREL
    QSKIP("the partner edition only logs failed devices");
#endif
    QFETCH(bool, proceed);
    // The order of saving matters: the text below expects "front, back".
    m_devices.saveDeviceSettings({{"port", m_silentFront.slavePath()}, {"plugin", "FixtureAlpha"}}, "front");
    m_devices.saveDeviceSettings({{"port", m_silentBack.slavePath()}, {"plugin", "FixtureBeta"}}, "back");
    InitializationProcess process;
    QCOMPARE(run(process), -2);
    DialogWidget *window = process.dialog();
    QCOMPARE(window->title(), QStringLiteral("Initilization"));
    QCOMPARE(window->getTextLabel()->text(),
             QStringLiteral("Device front, back not found\n Open \"Settings\" > \"Printer setup\" > \"Receipt printer\" "
                            "to setup receipt printer"));
    QCOMPARE(window->findChild<QPushButton *>("pushButton")->text(), QStringLiteral("Proceed"));
    QVERIFY(!window->isWaiting());
    QList<bool> finished;
    // The connection made in run() ended with that call, so the operator's answer needs a new one.
    connect(&process, &UserFlow::processFinished, this, [&](bool ok) { finished << ok; });
    window->show();
    QTest::mouseClick(window->findChild<QPushButton *>(proceed ? "pushButton" : "pushButtonClose"), Qt::LeftButton);
    // Compared with no wait in between: the click itself has to finish the process, once, with
    // true for "Proceed" and false for the close button.
    QCOMPARE(finished, QList<bool>{proceed});
    delete window;
}

void TestInitialization::failedDevicesNamedInTheirNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("head");
    QTest::newRow("one") << QStringList{"front"} << QStringLiteral("Устройство не найдено: front\n");
    QTest::newRow("two") << QStringList{"front", "back"} << QStringLiteral("Устройства не найдены: front, back\n");
    QTest::newRow("five") << QStringList{"a", "b", "c", "d", "e"}
                          << QStringLiteral("Устройства не найдены: a, b, c, d, e\n");
    // In Russian, 21 as a number takes the singular form, like 1, but a list of 21 names needs the
    // plural. Only the start of the text is compared, so three names are enough.
    QTest::newRow("twenty-one") << QString("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u").split(',')
                                << QStringLiteral("Устройства не найдены: a, b, c");
}

// The Russian window agrees with the number of devices it names.
void TestInitialization::failedDevicesNamedInTheirNumber()
{
    QFETCH(QStringList, names);
    QFETCH(QString, head);
    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(VELTO_LANGUAGE_DIR "/lang_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    InitializationProcess process;
    // The two window steps are called directly, without start(), so the names need no stored
    // devices or ports behind them.
    process.showInitWidget();
    process.showDeviceLoadError(names);
    const QString text = process.dialog()->getTextLabel()->text();
    // Removed before the check, because a failed QVERIFY2 returns at once.
    QCoreApplication::removeTranslator(&russian);
    QVERIFY2(text.startsWith(head), qPrintable(text));
    delete process.dialog();
}

void TestInitialization::cashStepNeverStopsTheDevices_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("synchronised");
    QTest::newRow("cash service answers") << true << true;
    QTest::newRow("cash service unreachable") << false << false;
}

// Both rows must end with 1 and a working printer. Only the log entry and the stored encashment id
// may differ.
void TestInitialization::cashStepNeverStopsTheDevices()
{
    QFETCH(bool, reachable);
    QFETCH(bool, synchronised);
#ifdef VELTO_EDITION_MIREL
    // The partner edition asks for this id first, and a refusal there would end the run before the
    // cash step.
    m_env->gateway()->setMaxId(500);
#endif
    if (!reachable) {
        // A port nobody listens on: the connection is refused at once.
        QTcpServer closed;
        // The system picks a free port. The listener closes at the end of this block, which leaves
        // a known port number with nobody behind it.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_env->settings()->setValue(SettingKey::uri__cashServer,
                                    QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    }
    // A driver name that matches no scanner must not stop the run either.
    m_env->settings()->setValue(SettingKey::scanners__driver, QStringLiteral("nosuchscanner"));
    m_devices.saveDeviceSettings({{"port", m_answering.slavePath()}, {"plugin", "FixtureAlpha"}}, "alpha");
    Log::MemoryAppender general(Log::DefaultLogger);
    InitializationProcess process;
    QCOMPARE(run(process), 1);
    QCOMPARE(general.contains(QStringLiteral("encashment init error")), !synchronised);
    QCOMPARE(m_env->store()->getMaxEncashmentId(), synchronised ? 4 : 0);
    const auto printer = DeviceHub::DevicesManager::instance()->defaultPrinter();
    QVERIFY(printer);
    // This is the name given to the emulator, not the stored name "alpha", so it shows which
    // device was loaded.
    QCOMPARE(printer->deviceName(), QStringLiteral("ALPHA-01"));
    delete process.dialog();
}

void TestInitialization::partnerMaxIdStep_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("done") << true;
    QTest::newRow("refused") << false;
}

// An accepted id lets the run go on to the cash step; a refusal ends it with false, and the cash
// service must not be asked at all.
void TestInitialization::partnerMaxIdStep()
{
#ifndef VELTO_EDITION_MIREL
    QSKIP("the standard edition has no max-id step");
#endif
    QFETCH(bool, accepted);
    m_env->gateway()->setMaxId(777);
    if (!accepted)
        m_env->gateway()->setRequestResult(QStringLiteral("getMaxId"), RequestResultCode::AuthError, true);
    const int cashBefore = m_cash.count(QStringLiteral("LastEncashment"));
    InitializationProcess process;
    QList<bool> finished;
    connect(&process, &UserFlow::processFinished, this, [&](bool ok) { finished << ok; });
    // With the tick stopped, the real answer cannot be fetched yet, so the foreign answer is the
    // only one the process sees before the check.
    m_tick.stop();
    process.start();
    // Another command's answer leaves it waiting.
    emit m_env->handler()->getResponse(QStringLiteral("another"), nullptr);
    QVERIFY(finished.isEmpty());
    m_tick.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kWait);
    QCOMPARE(finished, QList<bool>{accepted});
    // An exact count works here because the gateway belongs to this case's own environment, unlike
    // the cash service.
    QCOMPARE(m_env->gateway()->count(QStringLiteral("getMaxId")), 1);
    QCOMPARE(m_cash.count(QStringLiteral("LastEncashment")) > cashBefore, accepted);
    delete process.dialog();
}

void TestInitialization::silentCashServiceEndsByTheLimit()
{
    // The transport waits for ever; the window's 300 seconds (shortened) end the run with false.
    m_env->http()->setProperty("transferTimeout", 0);
    m_cash.injectFault(CashServiceFault::NeverAnswer);
#ifdef VELTO_EDITION_MIREL
    m_env->gateway()->setMaxId(500);
#endif
    const int encashmentsAsked = m_cash.count(QStringLiteral("LastEncashment"));
    // One counted second now takes 10 ms, so the 300 seconds pass in about 3 seconds, well within
    // `kWait`.
    BaseWidget::setWaitSecondLength(10);
    InitializationProcess process;
    process.start();
    QList<bool> finished;
    connect(&process, &UserFlow::processFinished, this, [&](bool ok) { finished << ok; });
    process.dialog()->show();
    QTRY_COMPARE_WITH_TIMEOUT(finished, QList<bool>{false}, kWait);
    // Released: the held exchange fails and the cash queue goes on without this process.
    m_env->http()->setProperty("transferTimeout", 60000);
    m_cash.releaseHeld();
    // A count above the one taken before start() shows that the queue moved on after the release.
    QTRY_VERIFY_WITH_TIMEOUT(m_cash.count(QStringLiteral("LastEncashment")) > encashmentsAsked, kWait);
    // Still a single false: the late end of the exchange must not make the process report a second
    // time.
    QCOMPARE(finished, QList<bool>{false});
    delete process.dialog();
}

// Creates a QApplication, which the windows and mouse clicks of these cases need.
QTEST_MAIN(TestInitialization)
#include "tst_initialization.moc"
