// A fiscal registrator for tests on the device layer's interface: no port; a session, an open
// receipt, session and document numbers, the items and payments of each receipt, state flags and a
// failure switch per operation, and the log of every operation called, in order.
#pragma once

#include "fiscalprinterdevice.h"
#include "testdevicescript.h"

#include <QList>
#include <QStringList>

class TestFiscalRegistrator : public DeviceHub::FiscalPrinterDevice
{
    Q_OBJECT
public:
    // A receipt the registrator closed: its document number, items ("name|price|quantity"), payments.
    struct Receipt
    {
        int sessionNumber = 0;
        int documentNumber = 0;
        bool isReturn = false;
        QStringList items;
        QStringList payments;
        QStringList texts;
    };

    explicit TestFiscalRegistrator(QObject *parent = nullptr);

    QHash<int, QString> supportedModels() const override;
    void setModel(int model) override;
    QString ROMVersion() override;
    void setTextWrap(PrinterTextWrap wrap) override;
    QFlags<PrinterState> printerState() override;

    void setStateFlags(QFlags<PrinterState> flags) { m_flags = flags; }
    // The numbers the next receipt continues from: it gets document + 1.
    void setNumbers(int session, int document);
    void setSessionOpen(bool open) { m_sessionOpen = open; }
    // The error a switched-off operation leaves as the last printer error (UnknowError unless set).
    void setFailureError(PrinterError error) { m_failureError = error; }
    bool isCheckOpen() const { return m_checkOpen; }
    int sessionNumber() const { return m_session; }
    int documentNumber() const { return m_document; }

    TestDeviceScript &script() { return m_script; }
    QStringList calls() const { return m_script.calls(); }
    QList<Receipt> receipts() const { return m_receipts; }
    // Texts printed outside a fiscal receipt.
    QStringList printed() const { return m_printed; }

public slots:
    bool enable() override;
    void disable() override;
    bool printString(const QString &string) override;
    bool cut() override;
    bool feed() override;
    bool openSession() override;
    bool openCheck() override;
    bool registration(const QString &itemName, const QString &price, int quantity) override;
    bool payment(const QString &summ) override;
    bool cancelCheck() override;
    bool closeCheck() override;
    bool xReport() override;
    bool zReport() override;
    QString cashAmount() override;
    bool newDocument() override;
    bool returnAmount(const QString &itemName, const QString &price, int quantity) override;
    bool getCheckInfo(int &sessionNumber, int &documentNumber) override;

private:
    // Logs the operation; false (with the failure error) when it is switched to fail.
    bool step(const QString &operation);
    bool fail(PrinterError error);
    void finishReceipt(bool isReturn);

    TestDeviceScript m_script;
    QFlags<PrinterState> m_flags;
    PrinterError m_failureError = UnknowError;
    bool m_sessionOpen = true;
    bool m_checkOpen = false;
    int m_session = 1;
    int m_document = 0;
    Receipt m_current;
    QList<Receipt> m_receipts;
    QStringList m_printed;
};
