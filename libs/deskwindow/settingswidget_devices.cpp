// The printing page of the settings window: the system printers, the receipt printer's state and
// its search on the serial ports, and the scanner driver with the scanners it sees.
#include "settingswidget.h"

#include "abstractport.h"
#include "abstractsetting.h"
#include "devicedetector.h"
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "log.h"
#include "pluginsmanager.h"
#include "portsmanager.h"
#include "settingscontent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

using DeviceHub::AbstractDevice;
using DeviceHub::DevicesManager;
using DeviceHub::FiscalPrinterDevice;
using DeviceHub::PrinterDevice;

void SettingsWidget::getDevicesInfo()
{
    LOG_FN(Log::DefaultLogger);
    findSystemPrinters();
    updateCheckPrinterState();
    onFindScannersClick();
}

// Fills the printer list and marks one row as current, in this order of preference: the stored
// printer or folder, the system default, the first row. The list is cleared first, so a repeated
// call leaves no duplicates.
void SettingsWidget::findSystemPrinters()
{
    auto *list = content->getPages()->findChild<QListWidget *>(SettingKey::getName(SettingKey::printers__defaultPrinter));
    if (!list)
        return;
    list->clear();
    const QString systemDefault = QPrinterInfo::defaultPrinter().printerName();
    const auto store = settings();
    // Without a settings store this is empty, and the choice falls to the fallback at the end.
    const QString stored = store ? store->value(SettingKey::printers__defaultPrinter) : QString();
    int storedRow = -1;
    int defaultRow = -1;
    // A folder of PDF files in place of a printer (DevicesManager::setSystemPrinter) stays offered.
    if (QDir::isAbsolutePath(stored)) {
        list->addItem(stored);
        storedRow = 0;
        list->setCurrentRow(0);
    }
    for (const QPrinterInfo &printer : QPrinterInfo::availablePrinters()) {
        list->addItem(printer.printerName());
        // The row just added is the last one. With a stored folder on row 0, the first printer
        // makes the count 2 and gets row 1.
        const int row = list->count() - 1;
        if (printer.printerName() == stored) {
            storedRow = row;
            list->setCurrentRow(row);
        }
        if (printer.printerName() == systemDefault)
            defaultRow = row;
    }
    // Reached when the stored printer is no longer installed or none was stored. If the system
    // default is not in the list either, defaultRow is still -1 and qMax(-1, 0) picks row 0. An
    // empty list gets no current row.
    if (storedRow < 0 && list->count() > 0)
        list->setCurrentRow(qMax(defaultRow, 0));
}

// Shows the default printer's state and, when it is not connected, offers the model search. It
// also runs at the end of each search, so a printer registered by onDeviceDetectorDeviceDetected()
// appears here.
void SettingsWidget::updateCheckPrinterState()
{
    DevicesManager *devices = DevicesManager::instance();
    const QSharedPointer<PrinterDevice> printer = devices->defaultPrinter();
    // Stays without flags when there is no default printer, so connected is then false and the
    // printer is not asked for anything further.
    QFlags<PrinterDevice::PrinterState> state;
    if (printer)
        state = printer->printerState();
    const bool connected = printer && state.testFlag(PrinterDevice::ConnectionYesState);

    QString name = tr("Printer not found");
    QString description;
    if (connected) {
        name = printer->deviceName();
        description = printer->printerFullStateDescription(state);
        if (const auto fiscal = printer.dynamicCast<FiscalPrinterDevice>()) {
            const QString cash = fiscal->cashAmount();
            bool number = false;
            // Only text that parses as the integer -1 suppresses the amount. A text such as
            // "120.50" fails to parse, leaves number false, and is therefore shown.
            if (!(cash.toInt(&number) == -1 && number))
                description += QStringLiteral("\n%1: %2").arg(tr("Amount in cashregister"), cash);
        }
        const PrinterDevice::PrinterError error = printer->lastPrinterError();
        if (error != PrinterDevice::NoneError)
            description += QStringLiteral("\n%1: %2").arg(tr("Last error"), printer->printerErrorDescription(error));
    }
    printerStateShown = true;
    // Holds the device name only for a connected printer, not the "not found" text that the label
    // gets.
    shownPrinterName = connected ? name : QString();
    if (auto *label = content->findChild<QLabel *>(QStringLiteral("checkPrinterName")))
        label->setText(name);
    if (auto *text = content->findChild<QTextEdit *>(QStringLiteral("checkPrinterDescr")))
        text->setPlainText(description);

    auto *models = content->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"));
    // The models are loaded once, while the combo is still empty. Later refreshes keep the user's
    // selection, and the row numbers in modelDrivers stay valid.
    if (!connected && models && models->count() == 0) {
        models->clear();
        modelDrivers.clear();
        PluginsSystem::PluginsManager *plugins = PluginsSystem::PluginsManager::instance();
        for (const QString &pluginName : plugins->findWithType(QStringLiteral("printer"))) {
            const QSharedPointer<QObject> plugin = plugins->plugin(pluginName);
            const auto driver = plugin.dynamicCast<PrinterDevice>();
            if (!driver)
                continue;
            // A QHash has no defined order, so the models of one driver may be listed in any
            // order.
            const QHash<int, QString> offered = driver->supportedModels();
            for (auto model = offered.constBegin(); model != offered.constEnd(); ++model) {
                models->addItem(model.value(), model.key());
                // The driver is kept by combo row, because the item data holds only a model
                // number, which two drivers could share. If the first driver adds three models on
                // rows 0 to 2, the next one starts at row 3.
                modelDrivers.insert(models->count() - 1, driver);
            }
        }
    }
    content->showCheckPrinterSearch(!connected);
}

// Searches the available ports for the model chosen in the combo. The results come back through
// the two detector slots, and the wait state lasts until onDeviceDetectorScanFinished().
void SettingsWidget::onFindClick()
{
    LOG_FN(Log::DefaultLogger);
    PortSystem::PortsManager *portsManager = PortSystem::PortsManager::instance();
    QList<QSharedPointer<PortSystem::AbstractPort>> ports;
    for (const QString &name : portsManager->avaiblePorts())
        ports << portsManager->port(name);

    auto *models = content->findChild<QComboBox *>(QStringLiteral("checkPrinterModel"));
    // An empty selection has index -1, which is not a key of modelDrivers, so the search ends here
    // before a driver is touched.
    if (!models || models->count() == 0 || !modelDrivers.contains(models->currentIndex()))
        return;
    const QSharedPointer<PrinterDevice> driver = modelDrivers.value(models->currentIndex());
    // The item data is the driver's own model number, not the combo row. Model and password are
    // both set before the scan, which works with this same driver object.
    driver->setModel(models->currentData().toInt());

    const auto *usePassword = content->findChild<QCheckBox *>(SettingKey::getName(SettingKey::printers__useKKMPassword));
    const auto *password = content->findChild<QLineEdit *>(SettingKey::getName(SettingKey::printers__KKMPassword));
    if (const auto fiscal = driver.dynamicCast<FiscalPrinterDevice>()) {
        if (usePassword && usePassword->isChecked() && password)
            fiscal->setAccessPassword(password->text());
    }

    QList<QSharedPointer<AbstractDevice>> candidates;
    candidates << driver.staticCast<AbstractDevice>();
    detector = new DeviceDetector(this);
    // A queued signal has to copy its argument into an event, which Qt can do only for a
    // registered type. The name has to match the argument type used in the signal.
    qRegisterMetaType<QSharedPointer<DeviceHub::AbstractDevice>>("QSharedPointer<DeviceHub::AbstractDevice>");
    connect(detector, &DeviceDetector::deviceDetected, this, &SettingsWidget::onDeviceDetectorDeviceDetected);
    connect(detector, &DeviceDetector::finished, this, &SettingsWidget::onDeviceDetectorScanFinished);
    // The signals are connected before this call, so a result reported early is not lost. A
    // positive result means a search is under way, and the page is locked until it finishes.
    if (detector->scan(ports, candidates) > 0) {
        content->setEnabled(false);
        setWaitState(true, 60);
    } else {
        // Nothing to try: no search runs, so the window stays usable and closes at once.
        delete detector;
        // Null means that no search exists; onWaitTimeout() and onDeviceDetectorScanFinished()
        // test for it.
        detector = nullptr;
    }
}

// Handles a found device: saves the settings of its port, registers it, and makes it the default
// if it is a printer. The device is saved only when registerDevice() accepts it.
void SettingsWidget::onDeviceDetectorDeviceDetected(QSharedPointer<DeviceHub::AbstractDevice> device)
{
    if (!device)
        return;
    LOG_INFO(Log::DeviceHub, QStringLiteral("Found device %1").arg(device->deviceName()));
    if (device->port())
        PortSystem::PortsManager::instance()->savePortSettings(device->port()->name());
    DevicesManager *devices = DevicesManager::instance();
    if (devices->registerDevice(device, true))
        devices->saveDevice(device->deviceName());
    if (const auto printer = device.dynamicCast<PrinterDevice>())
        devices->setDefaultPrinter(printer);
}

void SettingsWidget::onDeviceDetectorScanFinished()
{
    // This slot runs inside a signal of the detector, so deleting it directly would destroy the
    // sender while it is still emitting.
    if (detector)
        detector->deleteLater();
    detector = nullptr;
    content->setEnabled(true);
    setWaitState(false, 0);
    updateCheckPrinterState();
    // A close requested during the search was put off until now, when the detector is released and
    // the page is enabled again.
    if (closePending)
        emit closeSettings();
}

// Only asks the detector to stop. The detector is released and the page unlocked in
// onDeviceDetectorScanFinished().
void SettingsWidget::onWaitTimeout()
{
    if (detector)
        detector->stopScan();
}

void SettingsWidget::setScannerDriversList()
{
    auto *drivers = content->getPages()->findChild<QComboBox *>(SettingKey::getName(SettingKey::scanners__driver));
    // addItems() appends to what the combo holds, so this expects an empty one.
    if (drivers)
        drivers->addItems(DevicesManager::instance()->getScannerDrivers());
}

// Lists the scanners that the selected driver sees. The device manager is switched to that driver
// only for the query, then set back to the stored one.
void SettingsWidget::onFindScannersClick()
{
    auto *drivers = content->getPages()->findChild<QComboBox *>(SettingKey::getName(SettingKey::scanners__driver));
    QTextEdit *area = content->getScannersArea();
    if (!drivers || !area)
        return;
    const auto store = settings();
    const QString stored = store ? store->value(SettingKey::scanners__driver) : QString();
    DevicesManager *devices = DevicesManager::instance();
    devices->setScannerDriver(drivers->currentText());
    area->clear();
    for (const QString &scanner : devices->getAvailableScanners())
        area->append(scanner);
    // Another driver chosen in the list takes effect only when the window is saved.
    devices->setScannerDriver(stored);
}
