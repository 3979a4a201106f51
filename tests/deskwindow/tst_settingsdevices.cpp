// The printing page of the settings window on the real device layer: serial ports on pty lines,
// a silent first line and the Shtrih-M registrator emulator on the second, found by the real
// driver plug-in; a close during the search, the wait time-out through the forms layer, a window
// destroyed mid-search, and no port at all.
#include "devicesmanager.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "portsmanager.h"
#include "serialenumerator.h"
#include "settingswidget.h"
#include "shtrihmemulator.h"
#include "storefixture.h"
#include "utillity.h"
#include "threadwarnings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

const int Patience = 120000;

} // namespace

class TestSettingsDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registratorFoundOnSecondPort();
    void closeWaitsForSearchEnd();
    void waitTimeoutStopsSearch();
    void windowDestroyedMidSearch();
    void noPortNoSearch();

private:
    void useLines(bool withPorts);
    SettingsWidget *openFull();
    void startSearch();

    QTemporaryDir home;
    QSharedPointer<IniSetting> settings;
    std::unique_ptr<PtyPair> silent;
    std::unique_ptr<PtyPair> registrator;
    std::unique_ptr<ShtrihmEmulator> emulator;
    SettingsWidget *window = nullptr;
};

void TestSettingsDevices::initTestCase()
{
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    ThreadWarnings::install();
    QVERIFY(StoreFixture::loadedPlugin(QStringLiteral("ShtrihmPrinter")));
}

void TestSettingsDevices::init()
{
    QFile::remove(Utillity::getWritablePath() + IniSetting::FileName);
    settings.reset(new IniSetting(Utillity::getWritablePath() + IniSetting::FileName));
    InstanceHolder::instance()->put(QStringLiteral("settings"), settings);
    DeviceHub::DevicesManager::instance()->setManagerSettings(settings->managerDeviceSettings());
    PortSystem::PortsManager::instance()->setManagerSettings(settings->managerPortSettings());
    DeviceHub::DevicesManager::instance()->setDefaultPrinter({});
}

void TestSettingsDevices::cleanup()
{
    delete window;
    window = nullptr;
    BaseWidget::setWaitSecondLength(1000);
    DeviceHub::DevicesManager::instance()->setDefaultPrinter({});
    PortSystem::SerialEnumerator::setSource([] { return QList<PortSystem::SerialEnumerator::Line>(); });
    PortSystem::PortsManager::instance()->initialize();
    emulator.reset();
    registrator.reset();
    silent.reset();
    DeviceHub::DevicesManager::instance()->setManagerSettings(nullptr);
    PortSystem::PortsManager::instance()->setManagerSettings(nullptr);
    InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>());
    settings.reset();
    QCOMPARE(ThreadWarnings::take(), QStringList());
}

void TestSettingsDevices::useLines(bool withPorts)
{
    QList<PortSystem::SerialEnumerator::Line> lines;
    if (withPorts) {
        silent.reset(new PtyPair);
        silent->setResponder(PtyPair::silent());
        registrator.reset(new PtyPair);
        emulator.reset(new ShtrihmEmulator(*registrator, 115200));
        lines << PortSystem::SerialEnumerator::Line{silent->slavePath(), QStringLiteral("first")}
              << PortSystem::SerialEnumerator::Line{registrator->slavePath(), QStringLiteral("second")};
    }
    PortSystem::SerialEnumerator::setSource([lines] { return lines; });
    PortSystem::PortsManager::instance()->initialize();
}

SettingsWidget *TestSettingsDevices::openFull()
{
    window = new SettingsWidget(true);
    window->show();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("printerButton")), Qt::LeftButton);
    // The page fills itself a second after opening.
    auto *models = window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(models->count() > 0, 10000); }();
    return window;
}

void TestSettingsDevices::startSearch()
{
    auto *models = window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"));
    const int shtrihm = models->findText(QStringLiteral("Shtrihm KKM Driver"));
    QVERIFY(shtrihm >= 0);
    models->setFocus();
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
    QVERIFY(window->isWaiting());
    QVERIFY(!window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isWaiting(), Patience);

    const auto printer = DeviceHub::DevicesManager::instance()->defaultPrinter();
    QVERIFY(printer);
    QCOMPARE(printer->port()->name(), registrator->slavePath());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("checkPrinterName"))->text(), printer->deviceName());
    QVERIFY(window->findChild<QTextEdit *>(QStringLiteral("checkPrinterDescr"))->toPlainText().contains(QStringLiteral("Amount in cashregister")));
    QVERIFY(window->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"))->isEnabled());
    // Stored under its name with its port and the port's settings.
    QFile config(settings->filePath());
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    QVERIFY(text.contains(printer->deviceName().toUtf8()));
    QVERIFY(text.contains(QFileInfo(registrator->slavePath()).fileName().toUtf8()));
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
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, Patience);
    QVERIFY(!window->isWaiting());
}

void TestSettingsDevices::waitTimeoutStopsSearch()
{
    useLines(true);
    emulator->setSilent(true);
    openFull();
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
    QTest::qWait(300);
    delete window; // stops the search and waits for its threads
    window = nullptr;
}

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

QTEST_MAIN(TestSettingsDevices)
#include "tst_settingsdevices.moc"
