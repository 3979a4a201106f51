// The printing page of the settings window on the real device layer: serial ports on pty lines,
// a silent first line and the Shtrih-M registrator emulator on the second, found by the real
// driver plug-in; a close during the search, the wait time-out through the forms layer, a window
// destroyed mid-search, and no port at all.
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "nullport.h"
#include "pluginsmanager.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "settingswidget.h"
#include "shtrihmemulator.h"
#include "storefixture.h"
#include "utillity.h"
#include "threadwarnings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// An upper limit in milliseconds for the QTRY macros, not a fixed pause: they poll while the event
// loop runs and go on as soon as the condition holds.
const int Patience = 120000;

} // namespace

// Drives the printing page through mouse and key events, as a user would. A case calls useLines(),
// then openFull(), then startSearch(), in that order, because the search works on the lines laid
// and on the open window. The driver plug-in, the two managers and the pty lines outlive a case,
// so init() and cleanup() put back the state that cases change in them.
class TestSettingsDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Must stay first among the cases: Qt Test runs the slots in the order of declaration, and
    // useLines(false) does not take away lines that an earlier case has laid.
    void noPortNoSearch();
    void registratorFoundOnSecondPort();
    void accessPassword_data();
    void accessPassword();
    void closeWaitsForSearchEnd();
    void waitTimeoutStopsSearch();
    void windowDestroyedMidSearch();
    void scannerChosenButNotSaved();

private:
    void useLines(bool withPorts);
    SettingsWidget *openFull();
    void startSearch();

    QTemporaryDir home;
    // Shared with InstanceHolder under the name "settings"; init() makes a new one for each case
    // and cleanup() withdraws it.
    QSharedPointer<IniSetting> settings;
    std::unique_ptr<PtyPair> silent;
    std::unique_ptr<PtyPair> registrator;
    // Built on *registrator, so it has to be destroyed before that pair. It stays null until the
    // first useLines(true).
    std::unique_ptr<ShtrihmEmulator> emulator;
    // Owned by the test: openFull() creates it and cleanup() deletes it, so a case that deletes it
    // itself must set it to null.
    SettingsWidget *window = nullptr;
};

void TestSettingsDevices::initTestCase()
{
    // QStandardPaths reads this variable on Linux, so it is set before init() asks for the
    // writable path.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    ThreadWarnings::install();
    // Only the test's own lines: none until a case lays them.
    PortSystem::SerialEnumerator::setSource([] { return QList<PortSystem::SerialEnumerator::Line>(); });
    QVERIFY(StoreFixture::loadedPlugin(QStringLiteral("ShtrihmPrinter")));
    // Beside the build's drivers, the scanner driver of the device layer's tests.
    PluginsSystem::PluginsManager::instance()->setPluginPath(QStringLiteral(DEVICE_FIXTURE_DIR));
    PluginsSystem::PluginsManager::instance()->loadPlugins();
    // scannerChosenButNotSaved() picks this driver from the list, so a plug-in that failed to load
    // is reported here and not as a missing row there.
    QVERIFY(DeviceHub::DevicesManager::instance()->getScannerDrivers().contains(QStringLiteral("fixturescanner")));
}

void TestSettingsDevices::init()
{
    // The file goes before IniSetting opens it, so that nothing saved by the previous case is read
    // back.
    QFile::remove(Utillity::getWritablePath() + IniSetting::FileName);
    settings.reset(new IniSetting(Utillity::getWritablePath() + IniSetting::FileName));
    InstanceHolder::instance()->put(QStringLiteral("settings"), settings);
    // cleanup() leaves both managers with null settings, so every case has to hand them those of
    // its own file.
    DeviceHub::DevicesManager::instance()->setManagerSettings(settings->managerDeviceSettings());
    PortSystem::PortsManager::instance()->setManagerSettings(settings->managerPortSettings());
    DeviceHub::DevicesManager::instance()->setDefaultPrinter({});
}

void TestSettingsDevices::cleanup()
{
    // The window goes first, while the managers still have their settings and the driver its port.
    // After windowDestroyedMidSearch() the pointer is null and the delete does nothing.
    delete window;
    window = nullptr;
    // Undoes the shortened second of waitTimeoutStopsSearch(); the value is static and would
    // otherwise carry over into later cases.
    BaseWidget::setWaitSecondLength(1000);
    DeviceHub::DevicesManager::instance()->setDefaultPrinter({});
    // The driver is one object for the whole program: free its line for the next search.
    const auto driver = StoreFixture::loadedPlugin(QStringLiteral("ShtrihmPrinter")).dynamicCast<DeviceHub::AbstractDevice>();
    // The driver is disabled while it still has its real port; only then is the port swapped for a
    // NullPort.
    driver->disable();
    driver->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
    // Null as long as no case has called useLines(true), as after noPortNoSearch(). Otherwise the
    // silence and the password 4321 set by some cases are undone here.
    if (emulator) {
        emulator->setSilent(false);
        emulator->setPassword(30);
    }
    // Both managers and the holder let go of the settings before the test drops its own reference.
    DeviceHub::DevicesManager::instance()->setManagerSettings(nullptr);
    PortSystem::PortsManager::instance()->setManagerSettings(nullptr);
    InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>());
    settings.reset();
    // Checked last, so that warnings raised by the teardown above count too. The list is taken,
    // not just read, and a case that left any warning fails here.
    QCOMPARE(ThreadWarnings::take(), QStringList());
}

void TestSettingsDevices::cleanupTestCase()
{
    // Reverse order of creation: the emulator works on the registrator pair and must not outlive
    // it.
    emulator.reset();
    registrator.reset();
    silent.reset();
}

// The two lines serve every case: the ports manager keeps the ports it once registered.
void TestSettingsDevices::useLines(bool withPorts)
{
    // False only means that no lines are added; it removes none. A second call with true finds
    // registrator set and keeps the existing pairs, so the paths stay the same for the whole run.
    if (!withPorts || registrator)
        return;
    silent.reset(new PtyPair);
    silent->setResponder(PtyPair::silent());
    registrator.reset(new PtyPair);
    emulator.reset(new ShtrihmEmulator(*registrator, 115200));
    // The silent line comes first, so a search that takes the lines in this order has to get past
    // a port without an answer before it reaches the registrator.
    const QList<PortSystem::SerialEnumerator::Line> lines{{silent->slavePath(), QStringLiteral("first")},
                                                          {registrator->slavePath(), QStringLiteral("second")}};
    PortSystem::SerialEnumerator::setSource([lines] { return lines; });
    // Called after setSource(), so that the ports manager finds the two new lines and not the
    // empty list from initTestCase().
    PortSystem::PortsManager::instance()->initialize();
}

SettingsWidget *TestSettingsDevices::openFull()
{
    window = new SettingsWidget(true);
    window->show();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("printerButton")), Qt::LeftButton);
    // The page fills itself a second after opening.
    auto *models = window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"));
    // On failure the macro executes a plain return, which a function returning a pointer cannot
    // contain. The lambda takes that return, so openFull() hands back the window even when the
    // list stayed empty, with the failure already recorded.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(models->count() > 0, 10000); }();
    return window;
}

// A failed check in here leaves only this function; the calling case carries on with its next
// line.
void TestSettingsDevices::startSearch()
{
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    QCOMPARE(tabs->currentIndex(), 2);
    auto *models = window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"));
    const int shtrihm = models->findText(QStringLiteral("Shtrihm KKM Driver"));
    QVERIFY(shtrihm >= 0);
    models->setFocus();
    // Real key presses move the choice, as a user's would. Only one of the two loops has work:
    // from row 0 to row 2 the first sends Down twice, and the second then finds its condition
    // false.
    while (models->currentIndex() < shtrihm)
        QTest::keyClick(models, Qt::Key_Down);
    while (models->currentIndex() > shtrihm)
        QTest::keyClick(models, Qt::Key_Up);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("findCheckPrinterButton")), Qt::LeftButton);
}

void TestSettingsDevices::registratorFoundOnSecondPort()
{
    useLines(true);
    openFull();
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("checkPrinterName"))->text(), QStringLiteral("Printer not found"));
    startSearch();
    // The click returns while the search is still running, so the waiting state and the locked
    // model list can be seen before the event loop is run again.
    QVERIFY(window->isWaiting());
    QVERIFY(!window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isWaiting(), Patience);

    const auto printer = DeviceHub::DevicesManager::instance()->defaultPrinter();
    QVERIFY(printer);
    QCOMPARE(printer->port()->name(), registrator->slavePath());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("checkPrinterName"))->text(), printer->deviceName());
    QVERIFY(window->findChild<QTextEdit *>(QStringLiteral("checkPrinterDescr"))->toPlainText().contains(QStringLiteral("Amount in cashregister")));
    QVERIFY(window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"))->isEnabled());
    // A language switch re-applies the form's texts but keeps the found printer's name.
    QEvent languageChange(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the label can be compared at once.
    QCoreApplication::sendEvent(window, &languageChange);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("checkPrinterName"))->text(), printer->deviceName());
    // Stored under its name with its port and the port's settings.
    QFile config(settings->filePath());
    // The file itself is read, not the settings object, which shows that the found printer has
    // reached the disk.
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    QVERIFY(text.contains(printer->deviceName().toUtf8()));
    // Only the last part of the path is looked for: for a path such as /dev/pts/5 that is 5.
    QVERIFY(text.contains(QFileInfo(registrator->slavePath()).fileName().toUtf8()));
}

void TestSettingsDevices::accessPassword_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("driverHad");
    QTest::addColumn<bool>("accepted"); // the registrator takes the driver's password afterwards
    // The registrator expects 4321 in all rows. Here the typed 4321 replaces the driver's 1, so
    // the report goes through.
    QTest::newRow("ticked: the typed password is used") << true << "4321" << "1" << true;
    // The typed 9999 must be ignored: the driver already has 4321 and is accepted only if it keeps
    // it.
    QTest::newRow("unticked: the driver keeps its own") << false << "9999" << "4321" << true;
    // The reverse of the first row: the typed 9999 replaces a password that would have worked, so
    // the report is refused.
    QTest::newRow("ticked with a wrong one") << true << "9999" << "4321" << false;
}

void TestSettingsDevices::accessPassword()
{
    QFETCH(bool, ticked);
    QFETCH(QString, typed);
    QFETCH(QString, driverHad);
    QFETCH(bool, accepted);
    useLines(true);
    emulator->setPassword(4321);
    const auto driver = StoreFixture::loadedPlugin(QStringLiteral("ShtrihmPrinter")).dynamicCast<DeviceHub::FiscalPrinterDevice>();
    QVERIFY(driver);
    // Set before the search on the one driver object of the program, so that the case can tell a
    // kept password from a replaced one.
    driver->setAccessPassword(driverHad);
    openFull();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    auto *use = window->findChild<QCheckBox *>(QStringLiteral("printers__useKKMPassword"));
    // Space toggles the box, so it is pressed only when the state differs from the wanted one.
    if (use->isChecked() != ticked) {
        use->setFocus();
        QTest::keyClick(use, Qt::Key_Space);
    }
    auto *password = window->findChild<QLineEdit *>(QStringLiteral("printers__KKMPassword"));
    password->setFocus();
    QTest::keyClicks(password, typed);
    QCOMPARE(use->isChecked(), ticked);
    // keyClicks() adds to what the field holds, so this also proves that it was empty before.
    QCOMPARE(password->text(), typed);
    startSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isWaiting(), Patience);
    // Finding the registrator takes no password; its commands do.
    const auto found = DeviceHub::DevicesManager::instance()->defaultPrinter().dynamicCast<DeviceHub::FiscalPrinterDevice>();
    QVERIFY(found);
    QCOMPARE(found->xReport(), accepted);
    // cleanup() does not touch the driver's password, so the case clears it itself.
    driver->setAccessPassword(QString());
}

void TestSettingsDevices::closeWaitsForSearchEnd()
{
    useLines(true);
    emulator->setSilent(true); // nothing answers: the search runs until every line was tried
    openFull();
    QSignalSpy closed(window, &SettingsWidget::closeSettings);
    startSearch();
    QVERIFY(window->isWaiting());
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    // The click only asks for the close: no signal may come while the search runs, and exactly one
    // once it has ended.
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, Patience);
    QVERIFY(!window->isWaiting());
}

void TestSettingsDevices::waitTimeoutStopsSearch()
{
    useLines(true);
    emulator->setSilent(true);
    openFull();
    // Set before the search starts. The limit counts 60 of these seconds, and 60 times 5 ms gives
    // the 300 ms; cleanup() restores 1000.
    BaseWidget::setWaitSecondLength(5); // the 60-second limit runs out in 300 ms
    startSearch();
    QVERIFY(window->isWaiting());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isWaiting(), Patience);
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("findCheckPrinterButton"))->isEnabled());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("checkPrinterName"))->text(), QStringLiteral("Printer not found"));
}

void TestSettingsDevices::windowDestroyedMidSearch()
{
    useLines(true);
    emulator->setSilent(true);
    openFull();
    startSearch();
    QVERIFY(window->isWaiting());
    // Runs the event loop for a moment, so that the window is destroyed with the search well under
    // way.
    QTest::qWait(300);
    delete window; // stops the search and waits for its threads
    window = nullptr;
}

// With an empty list of lines the search button must not enter the waiting state. The close then
// has nothing to wait for, so its signal is there right after the click, unlike in
// closeWaitsForSearchEnd().
void TestSettingsDevices::noPortNoSearch()
{
    useLines(false);
    openFull();
    QSignalSpy closed(window, &SettingsWidget::closeSettings);
    startSearch();
    QVERIFY(!window->isWaiting());
    QVERIFY(window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"))->isEnabled());
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButtonSecond")), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

void TestSettingsDevices::scannerChosenButNotSaved()
{
    useLines(false);
    openFull(); // no stored driver
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    auto *drivers = window->findChild<QComboBox *>(QStringLiteral("scanners__driver"));
    const int fixture = drivers->findText(QStringLiteral("fixturescanner"));
    QVERIFY(fixture >= 0);
    // Going away and back needs a second row to go to.
    QVERIFY(drivers->count() > 1);
    drivers->setFocus();
    // Shown first with nothing stored, it is chosen only by going away and back.
    if (drivers->currentIndex() == fixture)
        QTest::keyClick(drivers, fixture == 0 ? Qt::Key_Down : Qt::Key_Up);
    // With the fixture at row 0, the Down above has moved to row 1 and one Up here returns to it.
    // From another row the loop steps towards it from either side.
    while (drivers->currentIndex() != fixture)
        QTest::keyClick(drivers, drivers->currentIndex() < fixture ? Qt::Key_Down : Qt::Key_Up);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("findScannerButton")), Qt::LeftButton);
    QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("availableScanners"))->toPlainText(), QStringLiteral("scanner 1"));
    // The stored choice (none) stays active until Save.
    QVERIFY(!DeviceHub::DevicesManager::instance()->getAvailableScanners().contains(QStringLiteral("scanner 1")));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // Save does both: it writes the driver's name and makes the driver active, so its scanner now
    // appears in the manager's own list.
    QCOMPARE(settings->value(SettingKey::scanners__driver), QStringLiteral("fixturescanner"));
    QVERIFY(DeviceHub::DevicesManager::instance()->getAvailableScanners().contains(QStringLiteral("scanner 1")));
    // The manager keeps its driver beyond the case, and neither init() nor cleanup() resets it.
    DeviceHub::DevicesManager::instance()->setScannerDriver(QString());
}

QTEST_MAIN(TestSettingsDevices)
#include "tst_settingsdevices.moc"
