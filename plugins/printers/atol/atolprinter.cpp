// The driver's operations: start, modes, receipts, reports, cash and shift numbers. Every command
// is one exchange of the link (atolprinter_link.cpp) judged by checkCommandResult; a receipt
// command left without an answer is judged by the registrator's own receipt state.
#include "atolprinter.h"

#include "serialportsettings.h"

#include "log.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextCodec>

namespace {

const int CommandTimeout = 2000;
const int XReportTimeout = 5000;
// A Z report of a long shift, with the registers cleared after it, stays well within this.
const int ReportPollLimitMsecs = 5 * 60 * 1000;
// How long the registrator is asked for its state after a receipt command whose answer never came,
// before the command's outcome counts as unknown.
const int OutcomeWaitMsecs = 4000;
const int DefaultLineWidth = 36;
const int NumberFieldSize = 5;

const char ModeStateCommand = 'E';
const char StateCommand = '?';
const uchar StartCommand = 0xA5;
const uchar XReportPrinting = 0x22;
const uchar ZReportPrinting = 0x23;
const uchar ClearingRegisters = 0x17;

// Factory mode passwords: the first cashier's for registration, the system administrator's for
// both reports, none for the mode of mode selection.
const char RegistrationModePassword[] = {0x00, 0x00, 0x00, 0x01};
const char ReportModePassword[] = {0x00, 0x00, 0x00, 0x30};
const char SelectionModePassword[] = {0x00, 0x00, 0x00, 0x00};

QByteArray modePassword(int mode)
{
    switch (mode) {
    case 1: return QByteArray(RegistrationModePassword, 4);
    case 2: case 3: return QByteArray(ReportModePassword, 4);
    default: return QByteArray(SelectionModePassword, 4);
    }
}

QByteArray command(uchar code, const QByteArray& data = QByteArray())
{
    return char(code) + data;
}

// The decimal digits two per byte, right-aligned in size bytes (more when they need more).
QByteArray packedDecimal(qint64 value, int size = NumberFieldSize)
{
    QByteArray digits = QByteArray::number(value);
    if (digits.size() % 2)
        digits.prepend('0');
    QByteArray packed = QByteArray::fromHex(digits);
    if (packed.size() < size)
        packed.prepend(QByteArray(size - packed.size(), '\0'));
    return packed;
}

// Packed decimal read back as the text of its digits; 0 when they form no number.
qint64 decimalOf(const QByteArray& packed)
{
    bool ok = false;
    const qint64 value = packed.toHex().toLongLong(&ok);
    return ok ? value : 0;
}

// The amount text as callers format it ("12345.67", "10", ".5") in whole kopecks, exactly:
// read as decimal digits, never through a binary fraction. A third decimal rounds half up.
bool kopecksOf(const QString& amount, qint64& kopecks)
{
    static const QRegularExpression format(QStringLiteral("^(\\d{0,15})(?:[.](\\d*))?$"));
    const QRegularExpressionMatch match = format.match(amount.trimmed());
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return false;
    const QString fraction = match.captured(2) + QStringLiteral("000");
    kopecks = match.captured(1).toLongLong() * 100 + fraction.left(2).toInt();
    if (fraction.at(2) >= QLatin1Char('5'))
        ++kopecks;
    return true;
}

QTextCodec* receiptCodec()
{
    return QTextCodec::codecForName("IBM 866");
}

} // namespace

AtolPrinter::AtolPrinter()
    : DeviceHub::FiscalPrinterDevice(nullptr)
    , m_reportPollLimit(ReportPollLimitMsecs)
{
    Log::debug(m_logger, QStringLiteral("AtolPrinter: I'am Created"));
}

AtolPrinter::~AtolPrinter()
{
    Log::debug(m_logger, QStringLiteral("AtolPrinter: I'am Deleted"));
}

QString AtolPrinter::pluginName() const
{
    return QStringLiteral("AtolPrinter");
}

int AtolPrinter::pluginType() const
{
    return 12;
}

QHash<int, QString> AtolPrinter::supportedModels() const
{
    return {{1, QStringLiteral("Atol KKM Driver")}};
}

void AtolPrinter::setModel(int)
{
}

QString AtolPrinter::ROMVersion()
{
    return QString();
}

int AtolPrinter::reportPollLimit() const
{
    return m_reportPollLimit;
}

void AtolPrinter::setReportPollLimit(int msecs)
{
    m_reportPollLimit = msecs;
}

void AtolPrinter::resetReportPollLimit()
{
    m_reportPollLimit = ReportPollLimitMsecs;
}

bool AtolPrinter::enable()
{
    if (m_enabled)
        return true;
    m_emptyReceipt = false;
    return startOnPort(port());
}

void AtolPrinter::disable()
{
    if (port()->isOpen())
        port()->close();
    m_enabled = false;
    m_emptyReceipt = false;
}

// Whether the registrator has a receipt open: 1 yes, 0 no, -1 no state given.
int AtolPrinter::receiptOpen()
{
    const QByteArray state = send(command(StateCommand), CommandTimeout);
    if (!checkCommandResult(state) || state.size() <= 22)
        return -1;
    return (state.at(22) & 0x03) ? 1 : 0;
}

// Asks for the receipt state until the registrator gives it or the wait is over.
int AtolPrinter::receiptOpenAfterDoubt()
{
    QElapsedTimer clock;
    clock.start();
    int open = -1;
    do
        open = receiptOpen();
    while (open < 0 && !m_lineLost && clock.elapsed() < OutcomeWaitMsecs);
    return open;
}

// A command that opens or ends a receipt. When its frame went out but no answer came back, it may
// have run (the registrator runs a frame it took once the exchange ends, EOT or not): if it was to
// change the receipt (openBefore, 1 or 0, differs from openAfter), the registrator's receipt state
// then tells whether it did, so a receipt it closed is never reported as failed and one it did not
// close never as closed.
bool AtolPrinter::sendReceiptCommand(const QByteArray& data, int openBefore, bool openAfter)
{
    const QByteArray answer = send(data, CommandTimeout);
    if (checkCommandResult(answer))
        return true;
    if (answer.size() >= 2 || !m_frameWritten || m_lineLost || openBefore != int(!openAfter))
        return false;
    const QString code = QStringLiteral("%1").arg(uchar(data.at(0)), 2, 16, QLatin1Char('0'));
    const int open = receiptOpenAfterDoubt();
    if (open < 0) {
        logPrinterError(QStringLiteral("Outcome of command %1 unknown: no state from the registrator").arg(code));
        return false;
    }
    const bool ran = open == int(openAfter);
    Log::info(m_logger, QStringLiteral("Outcome of command %1 read from the registrator's state: %2")
                            .arg(code, ran ? QStringLiteral("done") : QStringLiteral("not done")));
    return ran;
}

bool AtolPrinter::startOnPort(const QSharedPointer<PortSystem::AbstractPort>& port)
{
    const auto settings = port->settings().dynamicCast<PortSystem::SerialPortSettings>();
    if (!settings)
        return failWith(UnknowError, QStringLiteral("Could not convert port settings to SerialPortSettings"));
    if (settings->isEmpty())
        return failWith(UnknowError, QStringLiteral("Empty port settings"));
    if (!port->isOpen() && !port->open())
        return failWith(UnknowError, QStringLiteral("Could not open port"));
    const QByteArray answer = send(command(StartCommand), CommandTimeout);
    if (!answer.isEmpty() && answer.at(0) != 0) {
        m_lastPrinterError = printerErrorFromCode(uchar(answer.at(0)));
        logPrinterError(printerErrorDescription(m_lastPrinterError));
    } else if (answer.size() > 11) {
        m_modelCode = uchar(answer.at(3));
        const QByteArray name = answer.mid(11);
        const int end = name.indexOf('\0');
        m_deviceName = QString::fromUtf8(end < 0 ? name : name.left(end));
        m_enabled = true;
        return true;
    }
    return failWith(UnknowError, QStringLiteral("Could not start port %1 with settings %2").arg(port->name(), settings->toString()));
}

bool AtolPrinter::enterWorkMode(int mode)
{
    Log::info(m_logger, QStringLiteral("Switch mode %1").arg(mode));
    int target = 0;
    switch (mode) {
    case 1: Log::info(m_logger, QStringLiteral("enter register mode")); target = 1; break;
    case 2: Log::info(m_logger, QStringLiteral("enter X-report mode")); target = 2; break;
    case 3: Log::info(m_logger, QStringLiteral("enter Z-report mode")); target = 3; break;
    case 4: case 5: case 6: return false;
    default: break;
    }
    if (m_mode == target)
        return true;
    Log::info(m_logger, QStringLiteral("exit from current mode"));
    if (!checkCommandResult(send(command('H'), CommandTimeout)))
        return false;
    // Out of the old mode whatever happens to the new one.
    m_mode = 0;
    if (!checkCommandResult(send(command('V', char(target) + modePassword(target)), CommandTimeout)))
        return false;
    Log::info(m_logger, QStringLiteral("new mode entered"));
    m_mode = target;
    return true;
}

QFlags<DeviceHub::PrinterDevice::PrinterState> AtolPrinter::printerState()
{
    const QByteArray state = send(command(StateCommand), CommandTimeout);
    if (state.isEmpty())
        return ConnectionNoState;
    QFlags<PrinterState> flags = ConnectionYesState;
    if (state.size() > 9)
        flags |= (state.at(9) & 0x02) ? SessionOpenedState : SessionClosedState;
    if (state.size() > 22)
        flags |= (state.at(22) & 0x03) ? CheckOpenedState : CheckClosedState;
    const QByteArray mode = send(command(ModeStateCommand), CommandTimeout);
    if (mode.size() > 2) {
        m_mode = uchar(mode.at(1));
        flags |= (mode.at(2) & 0x01) ? PaperEndState : PaperOkState;
        if (mode.at(2) & 0x04)
            flags |= MechanicalErrorState;
    }
    return flags;
}

int AtolPrinter::getMaxStringLength() const
{
    switch (m_modelCode) {
    case 13: return 40;
    case 14: case 15: return 20;
    case 16: return 24;
    case 20: case 52: return 48;
    case 23: return 39;
    case 24: case 27: return 38;
    case 30: case 32: case 41: case 45: return 56;
    case 31: case 51: return 32;
    case 46: return 72;
    case 53: return 57;
    default: return DefaultLineWidth;
    }
}

QStringList AtolPrinter::makeWordWrap(QString line) const
{
    const int width = getMaxStringLength();
    // A line that fills the paper exactly is printed whole.
    if (line.size() <= width)
        return {line};
    QStringList printed;
    QString left = line;
    while (!left.isEmpty()) {
        const int space = left.left(width).lastIndexOf(QLatin1Char(' '));
        const int cut = space > 0 ? space : width;
        printed << left.left(cut);
        left = left.mid(cut);
        if (!left.isEmpty() && left.size() <= width) {
            printed << left;
            break;
        }
    }
    return printed;
}

bool AtolPrinter::printString(const QString& string)
{
    Log::info(m_logger, QStringLiteral("print string"));
    QTextCodec* codec = receiptCodec();
    for (const QString& line : string.split(QLatin1Char('\n'))) {
        for (const QString& piece : makeWordWrap(line)) {
            QByteArray bytes = codec->fromUnicode(piece);
            if (bytes.isEmpty())
                bytes = " ";
            if (!checkCommandResult(send(command('L', bytes), CommandTimeout)))
                return false;
        }
    }
    Log::info(m_logger, QStringLiteral("print complete"));
    return true;
}

bool AtolPrinter::cut()
{
    Log::info(m_logger, QStringLiteral("cut check"));
    return checkCommandResult(send(command('u', QByteArray(1, '\0')), CommandTimeout));
}

bool AtolPrinter::feed()
{
    Log::info(m_logger, QStringLiteral("feed"));
    return printString(QStringLiteral("\n\n\n\n"));
}

bool AtolPrinter::openSession()
{
    Log::info(m_logger, QStringLiteral("open session"));
    m_emptyReceipt = false;
    if (printerState() & SessionOpenedState)
        return true;
    if (m_mode != 1 && !enterWorkMode(1))
        return false;
    const QByteArray text = receiptCodec()->fromUnicode(QStringLiteral("Open shift"));
    if (!checkCommandResult(send(command(0x9A, '\x01' + text), CommandTimeout)))
        return false;
    Log::info(m_logger, QStringLiteral("session checked"));
    if (!checkCommandResult(send(command(0x9A, '\x00' + text), CommandTimeout)))
        return false;
    Log::info(m_logger, QStringLiteral("session opened"));
    return true;
}

bool AtolPrinter::openCheck()
{
    Log::info(m_logger, QStringLiteral("open check"));
    const QFlags<PrinterState> state = printerState();
    if (state & SessionClosedState)
        return failWith(SessionClosedError, printerErrorDescription(SessionClosedError));
    if (state & CheckOpenedState)
        return failWith(CheckOpenedError, printerErrorDescription(CheckOpenedError));
    if (m_mode != 1 && !enterWorkMode(1))
        return false;
    Log::info(m_logger, QStringLiteral("try open"));
    if (!checkCommandResult(send(command(0x92, QByteArray("\x01\x01", 2)), CommandTimeout)))
        return false;
    if (!sendReceiptCommand(command(0x92, QByteArray("\x00\x01", 2)), (state & CheckClosedState) ? 0 : -1, true))
        return false;
    m_emptyReceipt = true;
    Log::info(m_logger, QStringLiteral("check opened"));
    return true;
}

bool AtolPrinter::registration(const QString& itemName, const QString& price, int quantity)
{
    Log::info(m_logger, QStringLiteral("registration"));
    m_emptyReceipt = false;
    qint64 kopecks = 0;
    if (!kopecksOf(price, kopecks) || quantity < 0)
        return failWith(UnknowError, QStringLiteral("Wrong price %1 or quantity %2").arg(price).arg(quantity));
    if (!printString(itemName))
        return false;
    const QByteArray data = '\0' + packedDecimal(kopecks) + packedDecimal(qint64(quantity) * 1000) + '\0';
    if (!checkCommandResult(send(command('R', data), CommandTimeout)))
        return false;
    Log::info(m_logger, QStringLiteral("registered"));
    return true;
}

bool AtolPrinter::payment(const QString& summ)
{
    Log::info(m_logger, QStringLiteral("payment start"));
    m_emptyReceipt = false;
    qint64 kopecks = 0;
    if (!kopecksOf(summ, kopecks))
        return failWith(UnknowError, QStringLiteral("Wrong sum %1").arg(summ));
    if (!checkCommandResult(send(command(0x99, QByteArray("\x00\x01", 2) + packedDecimal(kopecks)), CommandTimeout)))
        return false;
    Log::info(m_logger, QStringLiteral("payment complete"));
    return true;
}

bool AtolPrinter::cancelCheck()
{
    m_emptyReceipt = false;
    // The receipt state first, so that a cancel whose answer goes missing can be told from one
    // that never ran; the same for the close.
    if (!sendReceiptCommand(command('Y'), receiptOpen(), false))
        return false;
    Log::info(m_logger, QStringLiteral("check canceled"));
    return true;
}

bool AtolPrinter::closeCheck()
{
    m_emptyReceipt = false;
    const int open = receiptOpen();
    // Cash, the sum left to pay.
    if (!sendReceiptCommand(command('J', QByteArray("\x00\x01", 2) + QByteArray(NumberFieldSize, '\0')), open, false))
        return false;
    Log::info(m_logger, QStringLiteral("check closed"));
    return true;
}

bool AtolPrinter::waitForReport(char reportState, bool clearsRegisters)
{
    Log::info(m_logger, QStringLiteral("get report state"));
    QElapsedTimer clock;
    clock.start();
    bool clearing = false;
    for (;;) {
        if (clock.elapsed() > m_reportPollLimit)
            return failWith(UnknowError, QStringLiteral("Report not complete in %1 sec").arg(m_reportPollLimit / 1000));
        if (!clearing)
            Log::info(m_logger, QStringLiteral("reporting..."));
        const QByteArray answer = send(command(ModeStateCommand), CommandTimeout);
        if (answer.size() < 3)
            return failWith(UnknowError, printerErrorDescription(UnknowError));
        const uchar mode = uchar(answer.at(1));
        const uchar flags = uchar(answer.at(2));
        if (clearsRegisters && mode == ClearingRegisters) {
            if (!clearing)
                Log::info(m_logger, QStringLiteral("extinguish registers"));
            clearing = true;
            continue;
        }
        if (clearing)
            return true;
        if (flags & 0x01)
            return failWith(NoPaperError, printerErrorDescription(NoPaperError));
        if (flags & 0x02)
            return failWith(ConnectionError, printerErrorDescription(ConnectionError));
        if (flags & 0x04)
            return failWith(CutterError, printerErrorDescription(CutterError));
        if (mode != uchar(reportState))
            return true;
    }
}

bool AtolPrinter::xReport()
{
    Log::info(m_logger, QStringLiteral("x report"));
    m_emptyReceipt = false;
    if (!enterWorkMode(2))
        return false;
    if (!checkCommandResult(send(command('g', QByteArray(1, '\x01')), XReportTimeout)))
        return false;
    if (!waitForReport(char(XReportPrinting), false))
        return false;
    Log::info(m_logger, QStringLiteral("x-report complete"));
    enterWorkMode(1);
    return true;
}

bool AtolPrinter::zReport()
{
    Log::info(m_logger, QStringLiteral("z report"));
    m_emptyReceipt = false;
    if (!enterWorkMode(3))
        return false;
    if (!checkCommandResult(send(command('Z'), CommandTimeout)))
        return false;
    if (!waitForReport(char(ZReportPrinting), true))
        return false;
    Log::info(m_logger, QStringLiteral("z-report complete"));
    enterWorkMode(1);
    return true;
}

QString AtolPrinter::cashAmount()
{
    Log::info(m_logger, QStringLiteral("get cash amount"));
    const QByteArray answer = send(command('M'), CommandTimeout);
    if (!checkCommandResult(answer))
        return QStringLiteral("-1");
    const qint64 kopecks = decimalOf(answer.mid(1));
    return QStringLiteral("%1.%2").arg(kopecks / 100).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

bool AtolPrinter::newDocument()
{
    return false;
}

bool AtolPrinter::returnAmount(const QString& itemName, const QString& price, int quantity)
{
    Q_UNUSED(itemName)
    qint64 kopecks = 0;
    if (!kopecksOf(price, kopecks) || quantity < 0)
        return failWith(UnknowError, QStringLiteral("Wrong price %1 or quantity %2").arg(price).arg(quantity));
    // Callers open a receipt before they print a refund's text: that empty sale receipt goes, and
    // the refund opens a refund receipt of its own.
    if (m_emptyReceipt && !cancelCheck())
        return false;
    const int open = receiptOpen();
    const QByteArray data = '\0' + packedDecimal(kopecks) + packedDecimal(qint64(quantity) * 1000);
    if (!sendReceiptCommand(command('W', data), open, true))
        return false;
    Log::info(m_logger, QStringLiteral("return complete"));
    return closeCheck();
}

bool AtolPrinter::getCheckInfo(int& sessionNumber, int& documentNumber)
{
    const QByteArray answer = send(command(StateCommand), CommandTimeout);
    if (!checkCommandResult(answer))
        return false;
    if (answer.size() < 22)
        return failWith(UnknowError, printerErrorDescription(UnknowError));
    sessionNumber = int(decimalOf(answer.mid(20, 2)));
    documentNumber = int(decimalOf(answer.mid(18, 2))) + 1;
    return true;
}
