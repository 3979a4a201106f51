// A document scanner driver. The driver plug-in is built apart and called only through these
// virtuals and signals, whose order never changes. It owns the dialogs it needs but never shows
// them: showWindow asks the host, which answers through the result pointer before it returns.
#pragma once

#include "devicehub_global.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// The form layer's dialog; only pointers travel here.
class DialogWidget;

namespace DeviceHub {

class DEVICEHUB_EXPORT AbstractScanner : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractScanner(QWidget* parent = nullptr);
    ~AbstractScanner() override;

    virtual void initialize() = 0;
    virtual void deinitialize() = 0;
    virtual int getScannersCount() = 0;
    virtual QStringList getAvailableScanners() = 0;
    // Select, prepare, scan; true once the scan ran, whose outcome comes with scanComplete.
    virtual bool scanPageToFile(QString path);
    virtual bool selectScanner() = 0;
    virtual bool prepareScan() = 0;
    // Scans into the target path, then emits scanComplete(ok) and readyToStop().
    virtual void processScan() = 0;

signals:
    void scanComplete(bool isSuccess);
    void logMessage(QString msg);
    void readyToStop();
    void showWindow(DialogWidget* window, int* resultCode);

protected:
    QString m_targetPath;
};

} // namespace DeviceHub
