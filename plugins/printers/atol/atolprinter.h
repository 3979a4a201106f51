// The ATOL fiscal registrator driver: receipts, shift and reports over the registrator's framed
// serial protocol (ENQ/ACK handshakes, DLE-stuffed frames with an XOR check byte). The registrator
// works in modes; the driver switches them itself before the commands that need them.
#pragma once

#include "fiscalprinterdevice.h"
#include "iplugin.h"

#include <QByteArray>
#include <QStringList>

class AtolPrinter : public DeviceHub::FiscalPrinterDevice, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "atolprinter.json")
    Q_INTERFACES(PluginsSystem::IPlugin)
    // How long X and Z report polling may last in all, in milliseconds; reset: the built-in limit.
    Q_PROPERTY(int reportPollLimit READ reportPollLimit WRITE setReportPollLimit RESET resetReportPollLimit)

public:
    AtolPrinter();
    ~AtolPrinter() override;

    QString pluginName() const override;
    int pluginType() const override;

    QHash<int, QString> supportedModels() const override;
    void setModel(int model) override;
    QString ROMVersion() override;
    QFlags<PrinterState> printerState() override;

    int reportPollLimit() const;
    void setReportPollLimit(int msecs);
    void resetReportPollLimit();

public slots:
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
    bool enable() override;
    void disable() override;

private:
    bool startOnPort(const QSharedPointer<PortSystem::AbstractPort>& port);
    bool enterWorkMode(int mode);
    int getMaxStringLength() const;
    QStringList makeWordWrap(QString line) const;
    // Polls the report state until the registrator leaves reportState; false on an error found,
    // no answer, or the poll limit.
    bool waitForReport(char reportState, bool clearsRegisters);
    bool failWith(PrinterError error, const QString& text);
    int receiptOpen();
    int receiptOpenAfterDoubt();
    bool sendReceiptCommand(const QByteArray& data, int openBefore, bool openAfter);

    // The link (atolprinter_link.cpp).
    QByteArray prepareAtolMessage(QByteArray message) const;
    char crc(const QByteArray& bytes) const;
    QByteArray send(const QByteArray& data, int timeout);
    bool checkCommandResult(QByteArray answer);
    PrinterError printerErrorFromCode(int code) const;
    void logPrinterError(QString text);
    QByteArray passwordField() const;

    enum class Step { Ok, Retry, GiveUp };
    bool askForLine();
    bool writeFrame(const QByteArray& frame, int& answerCounter, bool& answerStarted);
    bool waitForAnswerStart(int timeout, int& answerCounter);
    QByteArray readAnswer(int& answerCounter);
    Step readAnswerFrame(QByteArray& stored, int& answerCounter);
    int readByteWithin(int msecs);
    bool writeBytes(const QByteArray& bytes);

    int m_mode = 0;
    int m_modelCode = 0;
    int m_reportPollLimit;
    // Set once a write failed during the current exchange: the line is gone, stop at once.
    bool m_lineLost = false;
    // Set once the current exchange wrote its frame: from then on the command may have run.
    bool m_frameWritten = false;
    // A sale receipt this driver opened and nothing has gone into yet but text.
    bool m_emptyReceipt = false;
};
