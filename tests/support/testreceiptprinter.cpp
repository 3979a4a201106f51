/*
 * Stands in for a receipt printer without hardware: printing, cutting, feeding, wrap changes and
 * state queries are reported by name to a script object, whose answer decides whether printing,
 * cutting and feeding succeed. Printed text is collected only on success.
 */
#include "testreceiptprinter.h"

TestReceiptPrinter::TestReceiptPrinter(QObject *parent) : DeviceHub::PrinterDevice(parent)
{
    m_deviceName = QStringLiteral("Test receipt printer");
    m_enabled = true;
}

QHash<int, QString> TestReceiptPrinter::supportedModels() const
{
    return {{0, QStringLiteral("Test receipt printer")}};
}

void TestReceiptPrinter::setModel(int model)
{
    Q_UNUSED(model)
}

QString TestReceiptPrinter::ROMVersion()
{
    return QStringLiteral("test");
}

bool TestReceiptPrinter::enable()
{
    m_enabled = true;
    return true;
}

void TestReceiptPrinter::disable()
{
    m_enabled = false;
}

void TestReceiptPrinter::setTextWrap(PrinterTextWrap wrap)
{
    // The script's answer is ignored here; the base class gets the wrap either way.
    m_script.call(QStringLiteral("setTextWrap(%1)").arg(int(wrap)));
    PrinterDevice::setTextWrap(wrap);
}

QFlags<DeviceHub::PrinterDevice::PrinterState> TestReceiptPrinter::printerState()
{
    m_script.call(QStringLiteral("printerState"));
    // The connected flag is added to whatever flags are set, so the printer never reports itself
    // as disconnected.
    return m_flags | ConnectionYesState;
}

bool TestReceiptPrinter::printString(const QString &string)
{
    if (!m_script.call(QStringLiteral("printString"))) {
        // A refused print reports missing paper and leaves the collected text unchanged.
        m_lastPrinterError = NoPaperError;
        return false;
    }
    m_printed.append(string);
    return true;
}

bool TestReceiptPrinter::cut()
{
    return m_script.call(QStringLiteral("cut"));
}

bool TestReceiptPrinter::feed()
{
    return m_script.call(QStringLiteral("feed"));
}
