// The system printers of the settings window's printing page, from a private CUPS scheduler: the
// stored printer selected, a stored printer that is gone replaced by the system's default, and
// the choice written on Save and handed to the devices manager.
#include "cupsscheduler.h"
#include "devicesmanager.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "settingswidget.h"

#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Each case stores a printer name, opens the page through openWith() and presses Save, then
// compares the file and the devices manager with the row shown. The scheduler with its two queues
// is set up once and serves all cases.
class TestSettingsPrinters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void storedPrinterChosen_data();
    void storedPrinterChosen();
    void otherRowSaved();

private:
    QListWidget *openWith(const QString &stored);

    CupsScheduler cups;
    QTemporaryDir folder;
    QSharedPointer<IniSetting> settings;
    SettingsWidget *window = nullptr;
};

void TestSettingsPrinters::initTestCase()
{
    // Without a running scheduler there is nothing to test; a skip in initTestCase() skips the
    // cases as well.
    QString reason;
    if (!cups.start(reason))
        QSKIP(qPrintable(reason));
    QVERIFY(cups.addQueue(QStringLiteral("Office_Laser")));
    QVERIFY(cups.addQueue(QStringLiteral("Back_Room")));
    QVERIFY(cups.setDefault(QStringLiteral("Office_Laser")));
    // Exactly the two queues just added: a printer from elsewhere would break the row count that
    // openWith() waits for.
    QCOMPARE(QPrinterInfo::availablePrinterNames().size(), 2);
}

void TestSettingsPrinters::cleanup()
{
    // The window goes before the settings it was opened with are withdrawn from the holder and
    // released.
    delete window;
    window = nullptr;
    InstanceHolder::instance()->clear();
    settings.reset();
}

QListWidget *TestSettingsPrinters::openWith(const QString &stored)
{
    QFile::remove(folder.filePath(QStringLiteral("Config.conf")));
    settings.reset(new IniSetting(folder.filePath(QStringLiteral("Config.conf"))));
    // Stored before the window is built, so that the page finds the name when it fills its list.
    settings->setValue(SettingKey::printers__defaultPrinter, stored);
    InstanceHolder::instance()->put(QStringLiteral("settings"), settings);
    window = new SettingsWidget(true);
    window->show();
    auto *list = window->findChild<QListWidget *>(QStringLiteral("printers__defaultPrinter"));
    // The page fills itself a second after opening.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 10000); }();
    return list;
}

void TestSettingsPrinters::storedPrinterChosen_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("stored one") << "Back_Room" << "Back_Room";
    // No queue has this name, so the choice falls to Office_Laser, which initTestCase() made the
    // default.
    QTest::newRow("gone: the system's default") << "Gone_Printer" << "Office_Laser";
}

void TestSettingsPrinters::storedPrinterChosen()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QListWidget *list = openWith(stored);
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->text(), chosen);
    // Filling the list is a change: Save writes the shown printer and hands it over.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // A second IniSetting on the same path reads what Save wrote to the file, not what the first
    // object holds in memory.
    QCOMPARE(IniSetting(settings->filePath()).value(SettingKey::printers__defaultPrinter), chosen);
    QCOMPARE(DeviceHub::DevicesManager::instance()->getSystemPrinter()->printerName(), chosen);
}

void TestSettingsPrinters::otherRowSaved()
{
    QListWidget *list = openWith(QStringLiteral("Office_Laser"));
    list->setFocus();
    // The order of the queues in the list is not assumed: from row 0 the target is row 1 by Down,
    // from row 1 it is row 0 by Up.
    const int other = list->currentRow() == 0 ? 1 : 0;
    QTest::keyClick(list, other > list->currentRow() ? Qt::Key_Down : Qt::Key_Up);
    // Taken from the target row, not the current one, so a key press that failed to move the
    // selection shows up in the comparisons below.
    const QString name = list->item(other)->text();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(IniSetting(settings->filePath()).value(SettingKey::printers__defaultPrinter), name);
    QCOMPARE(DeviceHub::DevicesManager::instance()->getSystemPrinter()->printerName(), name);
}

QTEST_MAIN(TestSettingsPrinters)
#include "tst_settingsprinters.moc"
