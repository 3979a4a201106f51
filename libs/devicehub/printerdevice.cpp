/*
 * Holds what printer drivers have in common: the serial settings they can be tried with, the text
 * style values, the removal of format tags and the wording of errors and states. The setters only
 * store values for a driver to use when it prints. Errors and states each have two texts, the
 * enumerator's own name from Qt's meta-object data and a translated description from a switch, so
 * a new enumerator needs a case in the matching switch.
 */
#include "printerdevice.h"

#include "serialportsettings.h"

#include <QMetaEnum>

namespace DeviceHub {

namespace {

// Complete tags with their brackets, so "[b]" does not match the start of "[bs]". The numbered
// tags are not listed, as their digits vary.
const char* const Tags[] = {"[b]", "[/b]", "[i]", "[/i]", "[u]", "[/u]", "[s]", "[/s]", "[ss]", "[bs]",
                            "[sb]", "[bb]", "[l]", "[c]", "[r]", "[jb]", "[js]", "[fb]", "[fs]"};

} // namespace

PrinterDevice::PrinterDevice(QObject* parent)
    : AbstractDevice(parent)
{
    // The settings differ only in baud rate. A new object is made on each pass because the list
    // holds pointers: a single shared one would end up with the last rate in every entry.
    for (int rate : {19200, 115200, 57600, 4800, 9600, 38400}) {
        QSharedPointer<PortSystem::SerialPortSettings> settings(new PortSystem::SerialPortSettings());
        settings->setBaudRate(PortSystem::BaudRate(rate));
        settings->setDataBits(PortSystem::Data8);
        settings->setParity(PortSystem::ParityNone);
        settings->setStopBits(PortSystem::StopOne);
        settings->setFlowControl(PortSystem::FlowOff);
        m_defaultPortSettings << settings;
    }
}

PrinterDevice::~PrinterDevice() = default;

AbstractDevice::DeviceType PrinterDevice::deviceType() const
{
    return Printer;
}

QList<QSharedPointer<PortSystem::AbstractPortSettings> > PrinterDevice::availablePortSettings()
{
    // The returned list is a copy, but its entries point to the same settings objects, so changing
    // one changes it for later callers too.
    return m_defaultPortSettings;
}

QByteArray PrinterDevice::replaceFormatToCommand(QByteArray text)
{
    // The plain tags must go first. If "[jb]" were still there in the second pass, "[jb]Hi" would
    // lose all six bytes, the text included.
    for (const char* tag : Tags)
        text.replace(tag, "");
    // The numbered forms "[jbNN]" and "[jsNN]": six bytes from the opening, whatever they are.
    for (const char* opening : {"[jb", "[js"}) {
        // "A[jb12]B" becomes "AB"; near the end of the text, remove() takes just what is left. The
        // search starts from the beginning each time, as a removal can join the bytes around it
        // into a new opening, and it ends because every removal shortens the text.
        for (int at = text.indexOf(opening); at >= 0; at = text.indexOf(opening))
            text.remove(at, 6);
    }
    return text;
}

void PrinterDevice::setPaperWidth(int width) { m_paperWidth = width; }
void PrinterDevice::setCharacterSize(int size) { m_characterSize = size; }
void PrinterDevice::setBold(bool bold) { m_bold = bold; }
void PrinterDevice::setItalic(bool italic) { m_italic = italic; }
void PrinterDevice::setUnderline(bool underline) { m_underline = underline; }
void PrinterDevice::setAlignment(PrinterFontAlignment alignment) { m_alignment = alignment; }
void PrinterDevice::setTextWrap(PrinterTextWrap wrap) { m_textWrap = wrap; }

void PrinterDevice::setInterlinearInterval(int interval)
{
    // A value outside 0 to 15 is ignored and the earlier interval stays.
    if (interval >= 0 && interval <= 15)
        m_interlinearInterval = interval;
}

void PrinterDevice::testPrint()
{
    printString(QStringLiteral("I'am ") + deviceName());
    cut();
}

PrinterDevice::PrinterError PrinterDevice::lastPrinterError()
{
    return m_lastPrinterError;
}

QString PrinterDevice::printerErrorText(PrinterError error) const
{
    // A value without an enumerator has no key, which gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<PrinterError>().valueToKey(error));
}

QString PrinterDevice::printerErrorDescription(PrinterError error) const
{
    // With no default case, a compiler can warn about an enumerator left out; a value outside the
    // list gets the empty string below.
    switch (error) {
    case NoneError: return tr("No error");
    case ConnectionError: return tr("No connection with printer");
    case CheckClosedError: return tr("Check is closed, operation impossible");
    case CheckOpenedError: return tr("Check is opened, operation impossible");
    case NoPaperError: return tr("Paper end");
    case SessionTimeoutError: return tr("Session exceeds 24 hours");
    case SessionOpenedError: return tr("Session is opened, operation impossible");
    case SessionClosedError: return tr("Session is closed, operation impossible");
    case NoPaymentCompleted: return tr("Check isn't payed or payed not completely");
    case CutterError: return tr("Cutter error");
    case Overheat: return tr("Printer overheat");
    case NotSupportedInCurrentMode: return tr("Not supported in current cash register mode");
    case UnknowError: return tr("Unknown error");
    }
    return QString();
}

QString PrinterDevice::printerStateText(PrinterState state) const
{
    // Meant for a single state: several flags combined match no one key and give an empty string.
    // Use printerFullStateDescription() for a combination.
    return QString::fromLatin1(QMetaEnum::fromType<PrinterStates>().valueToKey(state));
}

QString PrinterDevice::printerStateDescription(PrinterState state) const
{
    switch (state) {
    case ConnectionYesState: return tr("Connection with printer established");
    case ConnectionNoState: return tr("No connection with printer");
    case CoverOpenState: return tr("Printer cover is open");
    case MechanicalErrorState: return tr("Mechanical error");
    case CutterErrorState: return tr("Cutter error");
    case TemperatureErrorState: return tr("Printer overheat");
    case FlashErrorState: return tr("flash memory error");
    case EEPROMErrorState: return tr("Firmware error");
    case RamErrorState: return tr("Memory error");
    case PowerVoltageErrorState: return tr("Power error");
    case PaperOkState: return tr("Check paper OK");
    case PaperLessState: return tr("Check paper ends");
    case PaperEndState: return tr("Check paper is over");
    case PaperJamState: return tr("Check paper jam");
    case SessionOpenedState: return tr("Session is opened");
    case SessionClosedState: return tr("Session closed");
    case CheckOpenedState: return tr("Check is opened");
    case CheckClosedState: return tr("Check closed");
    }
    return QString();
}

QString PrinterDevice::printerFullStateDescription(QFlags<PrinterState> state)
{
    QString text;
    const QMetaEnum states = QMetaEnum::fromType<PrinterStates>();
    // Walks the declared states and adds a line for each one set, so the order is that of the
    // declaration. PaperEndState with CheckClosedState gives two lines, each ending in a newline,
    // the last one too.
    for (int i = 0; i < states.keyCount(); ++i) {
        const auto flag = PrinterState(states.value(i));
        if (state.testFlag(flag))
            text += printerStateDescription(flag) + QLatin1Char('\n');
    }
    return text;
}

} // namespace DeviceHub
