// The Shtrih-M fiscal registrator on a serial line: framed request and answer with ENQ/ACK/NAK
// handshakes (shtrihmprinter_link.cpp) and the receipt, shift and report commands on top.
// Every operation blocks the calling thread for its whole exchange.
#pragma once

#include "fiscalprinterdevice.h"
#include "iplugin.h"

#include <QByteArray>
#include <QStringList>

class ShtrihmPrinter : public DeviceHub::FiscalPrinterDevice, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "shtrihm.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    ShtrihmPrinter();
    ~ShtrihmPrinter() override;

    QString pluginName() const override;
    int pluginType() const override;

    QHash<int, QString> supportedModels() const override;
    void setModel(int model) override;
    QString ROMVersion() override;
    QFlags<PrinterState> printerState() override;

public slots:
    bool enable() override;
    void disable() override;
    bool openSession() override;
    bool openCheck() override;
    bool registration(const QString& itemName, const QString& price, int quantity) override;
    bool payment(const QString& summ) override;
    bool cancelCheck() override;
    bool closeCheck() override;
    bool xReport() override;
    bool zReport() override;
    QString cashAmount() override;
    bool newDocument() override;
    bool returnAmount(const QString& itemName, const QString& price, int quantity) override;
    bool getCheckInfo(int& sessionNumber, int& documentNumber) override;
    bool printString(const QString& string) override;
    bool cut() override;
    bool feed() override;

private:
    // Link layer.
    QByteArray prepareShtrihmMessage(QByteArray message) const;
    QByteArray send(QByteArray message, int attempt);
    QByteArray writeCommand(QByteArray frame);
    QByteArray receive();
    bool checkCommandResult(QByteArray answer);
    PrinterError printerErrorFromCode(int code) const;
    void logPrinterError(QString text);
    QByteArray waitByte(int msecs);
    QByteArray askState();
    void drainLine();
    bool writeControl(char byte);

    // Driver operations.
    bool startOnPort();
    void getCurrentMode();
    bool testAndContinuePrint(int attempt);
    QByteArray passwordBytes() const;
    QByteArray convertDigit(qint64 value, int width) const;
    quint64 convertBytes(QByteArray bytes) const;
    QStringList makeWordWrap(QString line) const;
    QByteArray itemCommand(char code, const QString& itemName, const QString& price, int quantity) const;
    bool sendChecked(const QByteArray& message);
    bool sendReceiptCommand(const QByteArray& message, int openBefore, bool openAfter);
    int receiptOpenAfterDoubt();
    int receiptOpenBefore() const;
    bool failWith(PrinterError error, const QString& text);

    QString m_paymentSumm;
    int m_mode = -1;
    int m_submode = -1;
    // Set once the current command's frame went out: from then on it may have run.
    bool m_frameWritten = false;
    // A sale receipt this driver opened and nothing has gone into yet but text.
    bool m_emptyReceipt = false;
};
