// A receipt printer for tests on the device layer's printer interface: no port, it keeps what it
// printed and logs every operation; state flags and failures are set by the test.
#pragma once

#include "printerdevice.h"
#include "testdevicescript.h"

#include <QStringList>

class TestReceiptPrinter : public DeviceHub::PrinterDevice
{
    Q_OBJECT
public:
    explicit TestReceiptPrinter(QObject *parent = nullptr);

    QHash<int, QString> supportedModels() const override;
    void setModel(int model) override;
    QString ROMVersion() override;
    void setTextWrap(PrinterTextWrap wrap) override;
    QFlags<PrinterState> printerState() override;

    // Extra flags reported by printerState (PaperLessState, CoverOpenState, ...).
    void setStateFlags(QFlags<PrinterState> flags) { m_flags = flags; }
    TestDeviceScript &script() { return m_script; }
    QStringList calls() const { return m_script.calls(); }
    // Every text that printString accepted, in order.
    QStringList printed() const { return m_printed; }

public slots:
    bool enable() override;
    void disable() override;
    bool printString(const QString &string) override;
    bool cut() override;
    bool feed() override;

private:
    TestDeviceScript m_script;
    QFlags<PrinterState> m_flags;
    QStringList m_printed;
};
