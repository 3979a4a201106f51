/*
 * Opens a receipt on a registrator that may be in the wrong state, by answering each printer error
 * with the operation meant to clear it.
 */
#include "fiscalprinterdevice.h"

namespace DeviceHub {

FiscalPrinterDevice::FiscalPrinterDevice(QObject* parent)
    : PrinterDevice(parent)
{
}

FiscalPrinterDevice::~FiscalPrinterDevice() = default;

bool FiscalPrinterDevice::tryOpenCheck()
{
    if (openCheck())
        return true;
    // Several rounds let one recovery uncover the next: SessionTimeoutError leads to zReport(),
    // and if the error then becomes SessionClosedError, openSession() follows before the receipt
    // is tried again.
    for (int step = 0; step < 4; ++step) {
        const PrinterError before = lastPrinterError();
        bool recovered = false;
        switch (before) {
        case SessionTimeoutError: recovered = zReport(); break;
        case SessionClosedError: recovered = openSession(); break;
        case CheckOpenedError: recovered = cancelCheck(); break;
        default: recovered = newDocument(); break;
        }
        if (recovered && openCheck())
            return true;
        if (lastPrinterError() == before)
            return false; // the step changed nothing
    }
    return false;
}

void FiscalPrinterDevice::setAccessPassword(const QString& password)
{
    m_accessPassword = password.isNull() ? QStringLiteral("") : password;
}

} // namespace DeviceHub
