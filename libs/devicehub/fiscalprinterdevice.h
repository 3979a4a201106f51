// A fiscal registrator: the receipt, shift and report operations, continuing PrinterDevice's
// order of virtuals. Each answers false on failure and leaves the reason in the last printer error.
#pragma once

#include "devicehub_global.h"

#include "printerdevice.h"

namespace DeviceHub {

class DEVICEHUB_EXPORT FiscalPrinterDevice : public PrinterDevice
{
    Q_OBJECT

public:
    explicit FiscalPrinterDevice(QObject* parent = nullptr);
    ~FiscalPrinterDevice() override;

public slots:
    virtual bool openSession() = 0;
    // openCheck(), then up to four recovery steps chosen by the last printer error.
    virtual bool tryOpenCheck();
    virtual bool openCheck() = 0;
    virtual bool registration(const QString& itemName, const QString& price, int quantity) = 0;
    virtual bool payment(const QString& summ) = 0;
    virtual bool cancelCheck() = 0;
    virtual bool closeCheck() = 0;
    virtual bool xReport() = 0;
    virtual bool zReport() = 0;
    virtual QString cashAmount() = 0;
    virtual bool newDocument() = 0;
    // A null string is kept as an empty one.
    virtual void setAccessPassword(const QString& password);
    virtual bool returnAmount(const QString& itemName, const QString& price, int quantity) = 0;
    virtual bool getCheckInfo(int& sessionNumber, int& documentNumber) = 0;

protected:
    QString m_accessPassword;
};

} // namespace DeviceHub
