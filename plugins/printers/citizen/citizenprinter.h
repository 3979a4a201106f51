// The Citizen receipt printer driver: ESC/POS over a serial port, one short command and at most one
// status answer at a time, synchronous on the caller's thread. Text goes out with the receipt
// markup turned into printer commands.
#pragma once

#include "iplugin.h"
#include "printerdevice.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class CitizenPrinter : public DeviceHub::PrinterDevice, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "citizenprinter.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    // How long a status or id answer is awaited once the request can have reached the printer.
    static const int AnswerWaitMsecs = 1000;
    // Data goes out in commands of at most this many bytes.
    static const int PieceSize = 128;

    CitizenPrinter();
    ~CitizenPrinter() override;

    QString pluginName() const override;
    int pluginType() const override;

    QHash<int, QString> supportedModels() const override;
    void setModel(int model) override;
    QString ROMVersion() override;
    QByteArray replaceFormatToCommand(QByteArray text) override;
    QFlags<PrinterState> printerState() override;

public slots:
    bool enable() override;
    void disable() override;
    bool printString(const QString& string) override;
    bool feed() override;
    bool cut() override;

private:
    // Sends a request and waits for its answer; empty when none came.
    QByteArray ask(const QByteArray& request);
    // Sends a command that has no answer, true only when all of it left; a line gone leaves the
    // printer disabled.
    bool send(const QByteArray& command);
    // A receipt cut short: false, with the error the printer's own state gives.
    bool notPrinted();
    bool isOnLine();
    bool isReady();
    // Line time of the bytes sent since the last answer: a request queued behind them reaches the
    // printer only that much later.
    int queuedLineMsecs() const;

    qint64 m_unansweredBytes = 0;
};
