/*
 * Keeps started devices in a hash by name and rebuilds it from the store: each stored entry names
 * a plug-in and a port, which are looked up, joined and enabled before the device is registered.
 * Saving writes the same two values back. Apart from the registry, it picks the printer for
 * documents when one is asked for, from a given object, a folder path or a printer name, and keeps
 * it for reuse. The scanner driver is initialised around each query, but stays initialised through
 * a started scan until it signals readyToStop.
 */
#include "devicesmanager.h"

#include "fiscalprinterdevice.h"
#include "nullmanagerdevicesettings.h"

#include "iplugin.h"
#include "nullport.h"
#include "pluginsmanager.h"
#include "portsmanager.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

namespace DeviceHub {

namespace {

// Written by saveDevice() and read by loadDevice(). With a changed key the entries already stored
// would read as incomplete, and loadDevices() would remove them from the store.
const QString PortKey = QStringLiteral("port");
const QString PluginKey = QStringLiteral("plugin");

} // namespace

DevicesManager* DevicesManager::instance()
{
    // Built on the first call and destroyed at process exit, which is why releaseDevices() has to
    // let go of the plug-in objects earlier.
    static DevicesManager manager(nullptr);
    return &manager;
}

DevicesManager::DevicesManager(QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_accessPassword(QStringLiteral(""))
{
    Log::debug(m_logger, QStringLiteral("DevicesManager: I'am Created"));
    // Both pointers start on the same object: m_store may be swapped later, while m_nullStore
    // remembers what to go back to. As a child of the manager it is freed with it.
    auto nullStore = new NullManagerDeviceSettings(this);
    m_nullStore = nullStore;
    m_store = nullStore;
}

DevicesManager::~DevicesManager()
{
    // QPrinter is not a QObject, so no parent would free it.
    delete m_systemPrinter;
    Log::debug(m_logger, QStringLiteral("DevicesManager: I'am Deleted"));
}

void DevicesManager::setManagerSettings(AbstractManagerDeviceSettings* store)
{
    // m_store is never null, so loading and saving use it without a check.
    m_store = store ? store : m_nullStore;
}

AbstractManagerDeviceSettings* DevicesManager::managerSettings() const
{
    return m_store;
}

void DevicesManager::setFiscalRegistratorAccessPassword(const QString& password)
{
    m_accessPassword = password;
}

// Without force, an empty name, a name in use and a device already registered under another name
// are refused. With force only a null device is, and an entry of the same name is replaced.
bool DevicesManager::registerDevice(QSharedPointer<AbstractDevice> device, bool force)
{
    if (!device)
        return false;
    const QString name = device->deviceName();
    if (!force) {
        if (name.isEmpty()) {
            Log::error(m_logger, QStringLiteral("DevicesManager: Fail register device. Device name is empty"));
            return false;
        }
        if (m_devices.contains(name)) {
            Log::warn(m_logger, QStringLiteral("DevicesManager: Fail register device %1.Device is already registred").arg(name));
            return false;
        }
        // key() answers with an empty string when the device is not found, yet a forced
        // registration can have used the empty name as a real key. The second lookup tells these
        // two cases apart.
        const QString registeredAs = m_devices.key(device);
        if (m_devices.contains(registeredAs) && m_devices.value(registeredAs) == device) {
            Log::warn(m_logger, QStringLiteral("DevicesManager: Fail register device %1.Device is already registred with name %2")
                                    .arg(name, registeredAs));
            return false;
        }
    }
    Log::info(m_logger, QStringLiteral("DevicesManager: Registred device %1").arg(name));
    m_devices.insert(name, device);
    return true;
}

QSharedPointer<AbstractDevice> DevicesManager::device(const QString& name) const
{
    // An unknown name gives a null pointer.
    return m_devices.value(name);
}

QStringList DevicesManager::devices() const
{
    // The order is that of the hash, so it is neither sorted nor the order of registration.
    return m_devices.keys();
}

QList<QSharedPointer<PrinterDevice> > DevicesManager::avaiblePrinters() const
{
    QList<QSharedPointer<PrinterDevice> > printers;
    for (const QString& name : devices()) {
        if (const auto printer = m_devices.value(name).dynamicCast<PrinterDevice>())
            printers << printer;
    }
    return printers;
}

QSharedPointer<PrinterDevice> DevicesManager::defaultPrinter() const
{
    return m_defaultPrinter;
}

void DevicesManager::setDefaultPrinter(const QSharedPointer<PrinterDevice>& printer)
{
    // Setting the same printer again emits nothing; null is accepted and clears the default.
    if (printer == m_defaultPrinter)
        return;
    m_defaultPrinter = printer;
    Log::info(m_logger, QStringLiteral("DevicesManager: default printer change to %1").arg(printer ? printer->deviceName() : QString()));
    emit defaultPrinterChanged();
}

void DevicesManager::enableAll()
{
    // The result of enable() is not looked at, so a device that does not start does not keep the
    // others from being tried.
    for (const QString& name : devices()) {
        const QSharedPointer<AbstractDevice> device = m_devices.value(name);
        if (!device->isEnable())
            device->enable();
    }
}

void DevicesManager::disableAll()
{
    for (const QString& name : devices()) {
        const QSharedPointer<AbstractDevice> device = m_devices.value(name);
        if (device->isEnable())
            device->disable();
    }
}

void DevicesManager::loadDevices()
{
    QStringList failed;
    loadDevices(failed);
}

void DevicesManager::loadDevices(QStringList& failed)
{
    Log::info(m_logger, QStringLiteral("DevicesManager: Start load devices"));
    // The names are taken as a list beforehand, so removing entries from the store inside the loop
    // does not disturb it.
    const QStringList names = m_store->loadDevices();
    for (const QString& name : names) {
        if (!loadDevice(name, failed))
            removeStoredDevice(name);
    }
    Log::info(m_logger, QStringLiteral("DevicesManager: Stop load devices"));
}

// False when the stored device is to be removed from the store.
bool DevicesManager::loadDevice(const QString& name, QStringList& failed)
{
    // Nothing is loaded here or for a name already registered, but both answer true, so that the
    // stored entry stays.
    if (name.isEmpty()) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail load device. Device name is empty"));
        return true;
    }
    if (m_devices.contains(name)) {
        Log::warn(m_logger, QStringLiteral("DevicesManager: Fail load device %1. Device already loaded").arg(name));
        return true;
    }
    const QHash<QString, QString> stored = m_store->loadDeviceSettings(name);
    const QString portName = stored.value(PortKey);
    const QString pluginName = stored.value(PluginKey);
    // A key missing from the map reads as an empty string, so absent and blank values are treated
    // alike.
    if (portName.isEmpty() || pluginName.isEmpty()) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail load device %1. Uncorrect settings.").arg(name));
        return false;
    }
    // The pointer is null both when the loader has no such plug-in and when the plug-in is not a
    // device.
    const QSharedPointer<AbstractDevice> device =
        PluginsSystem::PluginsManager::instance()->plugin(pluginName).dynamicCast<AbstractDevice>();
    if (!device) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail load device %1. Fail load plugin name %2").arg(name, pluginName));
        return false;
    }
    PortSystem::PortsManager* ports = PortSystem::PortsManager::instance();
    const QSharedPointer<PortSystem::AbstractPort> port = ports->port(portName);
    if (!port) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail load divece %1. Don't found port name %2").arg(name, portName));
        return false;
    }
    if (!ports->loadPortSettings(portName)) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail load device %1.Don't load settings for port %2").arg(name, portName));
        return false;
    }
    // The port, with its settings loaded, and the fiscal access password are in place before
    // enable() starts the driver.
    device->setPort(port);
    if (const auto fiscal = device.dynamicCast<FiscalPrinterDevice>())
        fiscal->setAccessPassword(m_accessPassword);
    if (!device->enable()) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail load device %1. Don't check plugin %2on port %3").arg(name, pluginName, portName));
        // Of all the failures only this one is reported to the caller: the entry was complete and
        // its plug-in and port were found, but the device did not start.
        failed << name;
        return false;
    }
    Log::info(m_logger, QStringLiteral("DevicesManager: Loaded device %1 on plugin %2 on port %3 with settings %4")
                            .arg(name, pluginName, portName, port->settings() ? port->settings()->toString() : QString()));
    // Filed under the name the device itself reports, the one saveDevice() writes it back under.
    m_devices.insert(device->deviceName(), device);
    return true;
}

void DevicesManager::removeStoredDevice(const QString& name)
{
    Log::warn(m_logger, QStringLiteral("DevicesManager: Remove unused device settings for device %1").arg(name));
    m_store->removeDevice(name);
}

bool DevicesManager::saveDevice(const QString& name)
{
    const QSharedPointer<AbstractDevice> device = m_devices.value(name);
    if (!device) {
        Log::error(m_logger, QStringLiteral("DevicesManager: Fail save device %1. Device don't registred").arg(name));
        return false;
    }
    QHash<QString, QString> map;
    map.insert(PortKey, device->port()->name());
    // A device made without the plug-in loader may lack this interface. The word stored instead is
    // not empty, so on loading the entry passes the check for blank settings and is decided by the
    // plug-in lookup.
    const auto plugin = dynamic_cast<PluginsSystem::IPlugin*>(device.data());
    map.insert(PluginKey, plugin ? plugin->pluginName() : QStringLiteral("noplugin"));
    if (m_store->saveDeviceSettings(map, device->deviceName())) {
        Log::info(m_logger, QStringLiteral("DevicesManager: Saved device settings for device %1").arg(device->deviceName()));
        return true;
    }
    Log::error(m_logger, QStringLiteral("DevicesManager: Fail save device settings for device %1").arg(device->deviceName()));
    return false;
}

void DevicesManager::setSystemPrinter(QString name)
{
    // Only the name changes here; the printer object is chosen or replaced at the next
    // getSystemPrinter().
    m_systemPrinterName = name;
}

void DevicesManager::useSystemPrinter(QPrinter* printer)
{
    delete m_systemPrinter;
    m_systemPrinter = printer;
    // Null clears the flag, so the next request chooses by name again.
    m_systemPrinterGiven = printer != nullptr;
}

// A given printer comes first, then a folder path, then the printer kept from the last call if its
// name still matches, and only then a search of the system. On failure nothing is kept, so the
// next call tries again.
QPrinter* DevicesManager::getSystemPrinter()
{
    if (m_systemPrinterGiven)
        return m_systemPrinter;
    if (QDir::isAbsolutePath(m_systemPrinterName))
        return pdfFolderPrinter();
    if (m_systemPrinter) {
        if (m_systemPrinter->printerName().compare(m_systemPrinterName, Qt::CaseInsensitive) == 0)
            return m_systemPrinter;
        delete m_systemPrinter;
        m_systemPrinter = nullptr;
    }
    // The system's own spelling of the name: the printer is opened by it, letter case included.
    QString systemName;
    if (!m_systemPrinterName.isEmpty()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        for (const QString& candidate : names) {
            if (candidate.compare(m_systemPrinterName, Qt::CaseInsensitive) == 0) {
                systemName = candidate;
                break;
            }
        }
    }
    // Reached for an empty name as well as for one the system does not list. The default's name
    // replaces the wanted one, so later calls match the kept printer instead of searching again:
    // with "Office" missing and "Lobby" as default, the name from now on is "Lobby".
    if (systemName.isEmpty()) {
        const QString fallback = QPrinterInfo::defaultPrinterName();
        Log::warn(m_logger, QStringLiteral("DevicesManager: System printer %1 not found. Use %2 printer").arg(m_systemPrinterName, fallback));
        m_systemPrinterName = fallback;
        systemName = fallback;
        if (fallback.isEmpty()) {
            Log::warn(m_logger, QStringLiteral("DevicesManager: Deault system printer name is empty"));
            return nullptr;
        }
    }
    auto printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setPrinterName(systemName);
    printer->setCopyCount(1);
    // QPrinter does not take over a name it does not know, so the name is read back: validity
    // alone could mean another printer.
    if (printer->isValid() && printer->printerName() == systemName) {
        Log::info(m_logger, QStringLiteral("DevicesManager: System printer changed to %1").arg(m_systemPrinterName));
        m_systemPrinter = printer;
        return printer;
    }
    Log::warn(m_logger, QStringLiteral("DevicesManager: Invalid system printer"));
    delete printer;
    return nullptr;
}

QPrinter* DevicesManager::pdfFolderPrinter()
{
    const QDir folder(m_systemPrinterName);
    // Creates the folder with any missing parents, and also succeeds when it is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        Log::warn(m_logger, QStringLiteral("DevicesManager: Cannot make the folder %1 for printed documents")
                                .arg(m_systemPrinterName));
        return nullptr;
    }
    // A printer left from an earlier name is replaced, while a PDF printer is kept and only gets a
    // new file name.
    if (!m_systemPrinter || m_systemPrinter->outputFormat() != QPrinter::PdfFormat) {
        delete m_systemPrinter;
        m_systemPrinter = new QPrinter(QPrinter::ScreenResolution);
        m_systemPrinter->setOutputFormat(QPrinter::PdfFormat);
        m_systemPrinter->setCopyCount(1);
    }
    // One file per document, never over an earlier one.
    QString file;
    // The number goes up before each try, so the first file is document-0001.pdf; if 0001 and 0002
    // exist, 0003 is used. Four digits are a minimum: after 9999 comes 10000. The counter is not
    // reset when the folder changes, and each call uses up a number even if nothing gets printed.
    do {
        file = folder.filePath(QStringLiteral("document-%1.pdf").arg(++m_pdfNumber, 4, 10, QLatin1Char('0')));
    } while (QFile::exists(file));
    m_systemPrinter->setOutputFileName(file);
    Log::info(m_logger, QStringLiteral("DevicesManager: System printer writes %1").arg(file));
    return m_systemPrinter;
}

QStringList DevicesManager::getScannerDrivers()
{
    return PluginsSystem::PluginsManager::instance()->findWithType(QStringLiteral("scanner"));
}

void DevicesManager::releaseDevices()
{
    // Dropping the pointer need not destroy the driver, since others may share it, so its signals
    // are cut off first.
    if (m_scanner)
        disconnect(m_scanner.data(), nullptr, this, nullptr);
    m_scanner.reset();
    m_defaultPrinter.reset();
    m_devices.clear();
}

void DevicesManager::setScannerDriver(QString name)
{
    if (m_scanner) {
        // The driver already in use keeps its connections. One that does not tell its plug-in name
        // cannot be compared and is replaced.
        const auto plugin = dynamic_cast<PluginsSystem::IPlugin*>(m_scanner.data());
        if (plugin && plugin->pluginName() == name)
            return;
        disconnect(m_scanner.data(), nullptr, this, nullptr);
        m_scanner.reset();
    }
    // A name that is unknown or belongs to no scanner leaves the manager without a driver, and the
    // scanner calls then answer empty or false.
    m_scanner = PluginsSystem::PluginsManager::instance()->plugin(name).dynamicCast<AbstractScanner>();
    if (!m_scanner)
        return;
    Log::info(m_logger, QStringLiteral("DevicesManager: Scanner driver set to %1").arg(name));
    connect(m_scanner.data(), &AbstractScanner::scanComplete, this, &DevicesManager::scanComplete);
    connect(m_scanner.data(), &AbstractScanner::logMessage, this, &DevicesManager::onLogScannerMessage);
    connect(m_scanner.data(), &AbstractScanner::readyToStop, this, &DevicesManager::onScannerReadyToStop);
    // By name: the dialog type is only declared here, which the typed form does not take.
    connect(m_scanner.data(), SIGNAL(showWindow(DialogWidget*,int*)), this, SIGNAL(showWindow(DialogWidget*,int*)));
}

QStringList DevicesManager::getAvailableScanners()
{
    if (!m_scanner)
        return QStringList();
    // The driver is initialised only for the length of the query; haveScanner() does the same.
    m_scanner->initialize();
    const QStringList scanners = m_scanner->getAvailableScanners();
    m_scanner->deinitialize();
    return scanners;
}

bool DevicesManager::haveScanner()
{
    if (!m_scanner)
        return false;
    m_scanner->initialize();
    const int count = m_scanner->getScannersCount();
    m_scanner->deinitialize();
    return count > 0;
}

bool DevicesManager::scanToFile(QString path)
{
    if (!m_scanner)
        return false;
    m_scanner->initialize();
    // No scanner, or a refused select or prepare step, falls through to the deinitialize() below,
    // because no readyToStop is to be expected then.
    if (m_scanner->getScannersCount() > 0 && m_scanner->scanPageToFile(path))
        return true; // readyToStop deinitialises the driver
    m_scanner->deinitialize();
    return false;
}

void DevicesManager::onLogScannerMessage(QString msg)
{
    Log::warn(m_logger, msg);
}

void DevicesManager::onScannerReadyToStop()
{
    if (m_scanner)
        m_scanner->deinitialize();
}

} // namespace DeviceHub
