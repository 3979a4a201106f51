// A receipt printer: the printers' vocabulary (errors, state flags, markup tags, the serial
// settings tried during detection) and the printing virtuals, continuing AbstractDevice's order.
#pragma once

#include "devicehub_global.h"

#include "abstractdevice.h"

#include <QByteArray>
#include <QFlags>

namespace DeviceHub {

class DEVICEHUB_EXPORT PrinterDevice : public AbstractDevice
{
    Q_OBJECT

public:
    enum PrinterFontAlignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    // WordWrap is the default and what receipts are printed with.
    enum PrinterTextWrap { NoWrap = 0, CharWrap = 1, WordWrap = 2 };

    enum PrinterError {
        NoneError = 0,
        ConnectionError = 1,
        CheckClosedError = 2,
        CheckOpenedError = 3,
        NoPaperError = 4,
        SessionTimeoutError = 5,
        SessionOpenedError = 6,
        SessionClosedError = 7,
        NoPaymentCompleted = 8,
        CutterError = 9,
        Overheat = 10,
        NotSupportedInCurrentMode = 11,
        UnknowError = 12
    };
    Q_ENUM(PrinterError)

    enum PrinterState {
        ConnectionYesState = 1,
        ConnectionNoState = 2,
        CoverOpenState = 4,
        MechanicalErrorState = 8,
        CutterErrorState = 16,
        TemperatureErrorState = 32,
        FlashErrorState = 64,
        EEPROMErrorState = 128,
        RamErrorState = 256,
        PowerVoltageErrorState = 512,
        PaperOkState = 1024,
        PaperLessState = 2048,
        PaperEndState = 4096,
        PaperJamState = 8192,
        SessionOpenedState = 16384,
        SessionClosedState = 32768,
        CheckOpenedState = 65536,
        CheckClosedState = 131072
    };
    Q_ENUM(PrinterState)
    Q_DECLARE_FLAGS(PrinterStates, PrinterState)
    Q_FLAG(PrinterStates)

    explicit PrinterDevice(QObject* parent = nullptr);
    ~PrinterDevice() override;

    DeviceType deviceType() const override;

    // The base strips every markup tag.
    virtual QByteArray replaceFormatToCommand(QByteArray text);
    virtual void setPaperWidth(int width);
    virtual void setCharacterSize(int size);
    virtual void setBold(bool bold);
    virtual void setItalic(bool italic);
    virtual void setUnderline(bool underline);
    virtual void setAlignment(PrinterFontAlignment alignment);
    virtual void setTextWrap(PrinterTextWrap wrap);
    // Only 0 to 15 are taken.
    virtual void setInterlinearInterval(int interval);
    virtual QFlags<PrinterState> printerState() = 0;

public slots:
    virtual bool printString(const QString& string) = 0;
    virtual void testPrint();
    virtual bool cut() = 0;
    virtual bool feed() = 0;
    // The default port settings: the same objects, shared.
    QList<QSharedPointer<PortSystem::AbstractPortSettings> > availablePortSettings() override;

public:
    PrinterError lastPrinterError();
    QString printerErrorText(PrinterError error) const;
    QString printerErrorDescription(PrinterError error) const;
    QString printerStateText(PrinterState state) const;
    QString printerStateDescription(PrinterState state) const;
    QString printerFullStateDescription(QFlags<PrinterState> state);

signals:
    void logMessage(const QString& text);

protected:
    int m_paperWidth = 0;
    int m_characterSize = 0;
    int m_interlinearInterval = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    PrinterFontAlignment m_alignment = AlignLeft;
    PrinterTextWrap m_textWrap = WordWrap;
    // Drivers may replace the list in their constructor.
    QList<QSharedPointer<PortSystem::AbstractPortSettings> > m_defaultPortSettings;
    // Written by the driver after each operation that fails; a success leaves it.
    PrinterError m_lastPrinterError = NoneError;
};

} // namespace DeviceHub

Q_DECLARE_OPERATORS_FOR_FLAGS(DeviceHub::PrinterDevice::PrinterStates)
