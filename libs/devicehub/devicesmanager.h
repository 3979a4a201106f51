// The process-wide registry of started devices: restores the stored devices on their ports at
// start-up, stores a found one, keeps the default printer, the operating system's printer for
// documents and the scanner driver, and relays the driver's dialog requests. GUI thread only.
#pragma once

#include "devicehub_global.h"

#include "abstractdevice.h"
#include "abstractscanner.h"
#include "printerdevice.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

class DialogWidget;
class QPrinter;

namespace DeviceHub {

class AbstractManagerDeviceSettings;

class DEVICEHUB_EXPORT DevicesManager : public QObject
{
    Q_OBJECT

public:
    static DevicesManager* instance();

    explicit DevicesManager(QObject* parent = nullptr);
    ~DevicesManager() override;

    // Not owned. Null puts the manager's own null store back.
    void setManagerSettings(AbstractManagerDeviceSettings* store);
    AbstractManagerDeviceSettings* managerSettings() const;
    void setFiscalRegistratorAccessPassword(const QString& password);

    bool registerDevice(QSharedPointer<AbstractDevice> device, bool force);
    QSharedPointer<AbstractDevice> device(const QString& name) const;
    QStringList devices() const;
    QList<QSharedPointer<PrinterDevice> > avaiblePrinters() const;
    QSharedPointer<PrinterDevice> defaultPrinter() const;
    void setDefaultPrinter(const QSharedPointer<PrinterDevice>& printer);
    void enableAll();
    void disableAll();

    // Appends the stored names of devices whose driver did not start; never clears the list.
    void loadDevices(QStringList& failed);
    // The partner edition's form: the failures are only logged.
    void loadDevices();
    bool saveDevice(const QString& name);
    // The program's end: lets go of the devices and the scanner driver, which are plug-in objects,
    // so that they go with the plug-in loader's release and not after the application object.
    void releaseDevices();

    // A printer's name, or an absolute folder path: the system printer then writes every document
    // into that folder as a PDF file of its own (no printer name holds a slash).
    void setSystemPrinter(QString name);
    // Owned by the manager; null when no usable printer exists. Asked once per document.
    QPrinter* getSystemPrinter();
    // Tests hand the manager a printer of their own making (a PDF file, say), which it then owns and
    // returns from getSystemPrinter whatever name is set; null goes back to the printer by name.
    void useSystemPrinter(QPrinter* printer);

    QStringList getScannerDrivers();
    void setScannerDriver(QString name);
    QStringList getAvailableScanners();
    bool haveScanner();
    // True: a scan has started, and scanComplete follows.
    bool scanToFile(QString path);

signals:
    void defaultPrinterChanged();
    void scanComplete(bool isSuccess);
    // Answered before the emission returns: the receiver writes the dialog's result through the pointer.
    void showWindow(DialogWidget* window, int* resultCode);

private slots:
    void onLogScannerMessage(QString msg);
    void onScannerReadyToStop();

private:
    bool loadDevice(const QString& name, QStringList& failed);
    void removeStoredDevice(const QString& name);
    QPrinter* pdfFolderPrinter();

    QString m_logger;
    AbstractManagerDeviceSettings* m_store;
    AbstractManagerDeviceSettings* m_nullStore;
    QHash<QString, QSharedPointer<AbstractDevice> > m_devices;
    QSharedPointer<PrinterDevice> m_defaultPrinter;
    QPrinter* m_systemPrinter = nullptr;
    bool m_systemPrinterGiven = false;
    QString m_systemPrinterName;
    int m_pdfNumber = 0;
    QString m_accessPassword;
    QSharedPointer<AbstractScanner> m_scanner;
};

} // namespace DeviceHub
