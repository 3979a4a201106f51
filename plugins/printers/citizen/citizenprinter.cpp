#include "citizenprinter.h"

#include "serialportsettings.h"

#include "log.h"

#include <QTextCodec>

namespace {

const QByteArray StatusPrinter("\x10\x04\x01", 3);
const QByteArray StatusPaper("\x10\x04\x04", 3);
const QByteArray IdModel("\x1d\x49\x01", 3);
const QByteArray IdFirmware("\x1d\x49\x41", 3);
const QByteArray CodeTable7("\x1b\x74\x07", 3);
const QByteArray CodeTable17("\x1b\x74\x11", 3);
const QByteArray LeftMargin10("\x1d\x4c\x0a\x00", 4);
const QByteArray FontA("\x1b\x4d\x00", 3);
const QByteArray LineFeed("\x0a", 1);
const QByteArray Cut("\x1b\x6d", 2);

const char OffLineBit = 0x08;
const char PaperEndBits = 0x5a;
const char PaperNearEndBits = 0x1a;

// The markup tags in the order they are replaced; each covers every occurrence before the next.
const QList<QPair<QByteArray, QByteArray> >& markup()
{
    static const QList<QPair<QByteArray, QByteArray> > tags = {
        {"[br]", QByteArray()},
        {"[b]", QByteArray("\x1b\x45\x01", 3)},
        {"[/b]", QByteArray("\x1b\x45\x00\x1b\x47\x00", 6)},
        {"[i]", QByteArray()},
        {"[/i]", QByteArray()},
        {"[u]", QByteArray("\x1b\x2d\x01", 3)},
        {"[/u]", QByteArray("\x1b\x2d\x00", 3)},
        {"[s]", QByteArray()},
        {"[/s]", QByteArray()},
        {"[ss]", QByteArray("\x1b\x4d\x01", 3)},
        {"[bs]", QByteArray()},
        {"[sb]", QByteArray()},
        {"[bb]", QByteArray("\x1b\x4d\x00", 3)},
        {"[l]", QByteArray("\x1b\x61\x00", 3)},
        {"[c]", QByteArray("\x1b\x61\x01", 3)},
        {"[r]", QByteArray("\x1b\x61\x02", 3)},
    };
    return tags;
}

// Pads with spaces at the tag so that the rest of its line ends at the given width. The plain form
// is the tag itself; the numbered form is the opening, two characters read as a signed number added
// to the width (0 when they do not read as one), and a closing bracket.
void justify(QByteArray& data, const QByteArray& opening, bool numbered, int width)
{
    const QByteArray plain = opening + ']';
    const QByteArray& tag = numbered ? opening : plain;
    // Each search starts over: removing a tag can join the bytes around it into a new one.
    for (int at = data.indexOf(tag); at >= 0; at = data.indexOf(tag)) {
        int added = 0;
        if (numbered) {
            bool ok = false;
            added = data.mid(at + opening.size(), 2).toInt(&ok);
            if (!ok)
                added = 0;
            data.remove(at, opening.size() + 3);
        } else {
            data.remove(at, plain.size());
        }
        // A line without an LF after it ends with the data.
        int end = data.indexOf('\n', at);
        if (end < 0)
            end = data.size();
        const int start = qMax(0, data.lastIndexOf('\n', at));
        const int count = width + added - (end - start);
        if (count > 0)
            data.insert(at, QByteArray(count, ' '));
    }
}

// The tag and the character after it become that character the given number of times; a tag
// that ends the data has nothing to repeat.
void fill(QByteArray& data, const QByteArray& tag, int times)
{
    for (int at = data.indexOf(tag); at >= 0; at = data.indexOf(tag, at)) {
        data.remove(at, tag.size());
        if (at < data.size())
            data.insert(at, QByteArray(times - 1, data.at(at)));
    }
}

} // namespace

CitizenPrinter::CitizenPrinter()
{
    m_deviceName = QStringLiteral("CitizenPrinter");
    m_lastPrinterError = NoneError;
    QSharedPointer<PortSystem::SerialPortSettings> settings(new PortSystem::SerialPortSettings());
    settings->setBaudRate(PortSystem::Baud19200);
    settings->setDataBits(PortSystem::Data8);
    settings->setParity(PortSystem::ParityNone);
    settings->setStopBits(PortSystem::StopOne);
    settings->setFlowControl(PortSystem::FlowHardware);
    m_defaultPortSettings.clear();
    m_defaultPortSettings << settings;
    Log::debug(m_logger, QStringLiteral("CitizenPrinter: I'am Created"));
}

CitizenPrinter::~CitizenPrinter()
{
    Log::debug(m_logger, QStringLiteral("CitizenPrinter: I'am Deleted"));
}

QString CitizenPrinter::pluginName() const
{
    return QStringLiteral("CitizenPrinter");
}

int CitizenPrinter::pluginType() const
{
    return 12;
}

QHash<int, QString> CitizenPrinter::supportedModels() const
{
    return {{1, QStringLiteral("Citizen")}};
}

void CitizenPrinter::setModel(int)
{
}

QString CitizenPrinter::ROMVersion()
{
    const QByteArray answer = ask(IdFirmware);
    const int end = answer.indexOf('\0');
    return QString::fromLatin1(end < 0 ? answer : answer.left(end));
}

bool CitizenPrinter::enable()
{
    if (m_enabled)
        return true;
    m_unansweredBytes = 0;
    if (!port()->open()) {
        m_lastPrinterError = ConnectionError;
        return false;
    }
    if (!isOnLine()) {
        m_lastPrinterError = ConnectionError;
        port()->close();
        return false;
    }
    const QByteArray model = ask(IdModel);
    if (!model.isEmpty()) {
        switch (model.at(0)) {
        case 'Q': m_deviceName = QStringLiteral("Citizen_S2000"); break;
        case 'u': m_deviceName = QStringLiteral("Citizen_PPU_700"); break;
        case '0': m_deviceName = QStringLiteral("Citizen_CBM_1000_II"); break;
        default: break;
        }
    }
    m_enabled = true;
    return true;
}

void CitizenPrinter::disable()
{
    if (!m_enabled)
        return;
    port()->close();
    m_enabled = false;
}

QByteArray CitizenPrinter::replaceFormatToCommand(QByteArray text)
{
    for (const auto& tag : markup())
        text.replace(tag.first, tag.second);
    justify(text, "[jb", false, 48);
    justify(text, "[js", false, 63);
    justify(text, "[jb", true, 48);
    justify(text, "[js", true, 63);
    fill(text, "[fb]", 47);
    fill(text, "[fs]", 62);
    return text;
}

QFlags<DeviceHub::PrinterDevice::PrinterState> CitizenPrinter::printerState()
{
    if (!isOnLine())
        return ConnectionNoState;
    const QByteArray paper = ask(StatusPaper);
    if (paper.isEmpty())
        return QFlags<PrinterState>(ConnectionYesState) | ConnectionNoState;
    const char sensor = paper.at(0);
    if ((sensor & PaperEndBits) == PaperEndBits)
        return QFlags<PrinterState>(ConnectionYesState) | PaperEndState;
    if ((sensor & PaperNearEndBits) == PaperNearEndBits)
        return QFlags<PrinterState>(ConnectionYesState) | PaperLessState;
    return QFlags<PrinterState>(ConnectionYesState) | PaperOkState;
}

bool CitizenPrinter::printString(const QString& string)
{
    if (!isReady())
        return false;
    for (const QByteArray& command : {CodeTable7, CodeTable17, LeftMargin10, FontA}) {
        if (!send(command))
            return notPrinted();
    }
    QTextCodec* codec = QTextCodec::codecForName("IBM 866");
    QByteArray data = replaceFormatToCommand(codec ? codec->fromUnicode(string) : string.toLatin1());
    data += "\n\r";
    for (int at = 0; at < data.size(); at += PieceSize) {
        // The printer may have taken part of the text: what follows a piece not sent whole is not
        // sent, or the receipt would come out with a hole in it.
        if (!send(data.mid(at, PieceSize)))
            return notPrinted();
    }
    for (int i = 0; i < 3; ++i)
        feed();
    return true;
}

bool CitizenPrinter::notPrinted()
{
    // A line still open was held by the printer (busy, out of paper, its cover open): it says why
    // once it answers again; a printer that answers ready did not take what it was sent all the same.
    if (port()->isOpen() && isReady())
        m_lastPrinterError = ConnectionError;
    return false;
}

bool CitizenPrinter::cut()
{
    if (!isReady())
        return false;
    return send(Cut);
}

bool CitizenPrinter::feed()
{
    if (!isReady())
        return false;
    return send(LineFeed);
}

QByteArray CitizenPrinter::ask(const QByteArray& request)
{
    // A late answer to an earlier request must not pass for this one's.
    port()->read(0);
    if (!send(request))
        return QByteArray();
    const QByteArray answer = port()->readCommand(AnswerWaitMsecs + queuedLineMsecs());
    m_unansweredBytes = 0;
    return answer;
}

bool CitizenPrinter::send(const QByteArray& command)
{
    if (!port()->sendCommand(command)) {
        m_lastPrinterError = ConnectionError;
        // A line that closed itself is gone: the device must be started again before it is used.
        // One that stays open did not take the bytes in time: the printer holds it and is asked.
        if (m_enabled && !port()->isOpen())
            m_enabled = false;
        return false;
    }
    m_unansweredBytes += command.size();
    return true;
}

bool CitizenPrinter::isOnLine()
{
    const QByteArray status = ask(StatusPrinter);
    return !status.isEmpty() && !(status.at(0) & OffLineBit);
}

bool CitizenPrinter::isReady()
{
    const QFlags<PrinterState> state = printerState();
    if (state.testFlag(ConnectionNoState)) {
        m_lastPrinterError = ConnectionError;
        return false;
    }
    if (state.testFlag(PaperEndState)) {
        m_lastPrinterError = NoPaperError;
        return false;
    }
    return true;
}

int CitizenPrinter::queuedLineMsecs() const
{
    const auto settings = port()->settings().dynamicCast<PortSystem::SerialPortSettings>();
    const int rate = settings ? int(settings->baudRate()) : 0;
    if (rate <= 0)
        return 0;
    return int(m_unansweredBytes * 10 * 1000 / rate);
}
