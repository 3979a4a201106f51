// The registrator's commands: each operation checks the registrator's mode where it matters, sends
// its commands through the link and judges every answer; a failure leaves its reason in the last
// printer error; a receipt command left without a whole answer is judged by the registrator's own
// receipt state. Texts go out in Windows-1251, amounts in kopecks, quantities in thousandths.
#include "shtrihmprinter.h"

#include "serialportsettings.h"

#include "log.h"

#include <QElapsedTimer>
#include <QTextCodec>
#include <QThread>

namespace {

const char CmdShortState = 0x10;
const char CmdLongState = 0x11;
const char CmdPrintLine = 0x17;
const char CmdCut = 0x25;
const char CmdFeed = 0x29;
const char CmdXReport = 0x40;
const char CmdZReport = 0x41;
const char CmdSale = char(0x80);
const char CmdRefund = char(0x82);
const char CmdClose = char(0x85);
const char CmdCancel = char(0x88);
const char CmdOpenCheck = char(0x8D);
const char CmdReceiptState = char(0xAD);
const char CmdCash = char(0xAE);
const char CmdContinuePrint = char(0xB0);
const char CmdOpenSession = char(0xE0);
const char CmdDeviceType = char(0xFC);

// The registrator's factory password of its system administrator, sent only while no access
// password is set.
const quint32 DefaultOperatorPassword = 30;

const int ModeSessionExpired = 3;
const int ModeSessionClosed = 4;
const int ModeCheckOpened = 8;
const int ReadyPauseMsecs = 500;
const int MaxReadyAttempt = 10;
const int LineWidth = 40;
const int ItemTextBytes = 40;
const int NameOffset = 8;
// How long a registrator that went quiet after a receipt command (cutting, a slow mechanism) is
// asked for its state before the command's outcome counts as unknown.
const int OutcomeWaitMsecs = 4000;

QTextCodec* codec()
{
    return QTextCodec::codecForName("Windows-1251");
}

qint64 kopecks(const QString& amount)
{
    return qRound64(amount.toDouble() * 100);
}

// Whole kopecks as an amount text, never through a float.
QString amountText(qint64 kopecks)
{
    const qint64 size = qAbs(kopecks);
    return QStringLiteral("%1%2.%3").arg(kopecks < 0 ? "-" : "").arg(size / 100).arg(size % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

ShtrihmPrinter::ShtrihmPrinter()
    : DeviceHub::FiscalPrinterDevice(nullptr)
{
    m_defaultPortSettings.clear();
    for (int rate : {115200, 57600, 38400, 19200, 9600, 4800}) {
        QSharedPointer<PortSystem::SerialPortSettings> settings(new PortSystem::SerialPortSettings());
        settings->setBaudRate(PortSystem::BaudRate(rate));
        settings->setDataBits(PortSystem::Data8);
        settings->setFlowControl(PortSystem::FlowOff);
        settings->setParity(PortSystem::ParityNone);
        settings->setStopBits(PortSystem::StopOne);
        settings->setTimeout(50);
        m_defaultPortSettings << settings;
    }
    Log::debug(m_logger, QStringLiteral("ShtrihmPrinter: I'am Created"));
}

ShtrihmPrinter::~ShtrihmPrinter()
{
    Log::debug(m_logger, QStringLiteral("ShtrihmPrinter: I'am Deleted"));
}

QString ShtrihmPrinter::pluginName() const
{
    return QStringLiteral("ShtrihmPrinter");
}

int ShtrihmPrinter::pluginType() const
{
    return 12;
}

QHash<int, QString> ShtrihmPrinter::supportedModels() const
{
    return {{1, QStringLiteral("Shtrihm KKM Driver")}};
}

void ShtrihmPrinter::setModel(int)
{
}

QString ShtrihmPrinter::ROMVersion()
{
    return QString();
}

bool ShtrihmPrinter::enable()
{
    // A line that went away under a started device (its port closed itself) starts it again.
    if (m_enabled && port()->isOpen())
        return true;
    m_enabled = false;
    m_emptyReceipt = false;
    return startOnPort();
}

void ShtrihmPrinter::disable()
{
    if (port()->isOpen())
        port()->close();
    m_enabled = false;
    m_emptyReceipt = false;
}

bool ShtrihmPrinter::failWith(PrinterError error, const QString& text)
{
    m_lastPrinterError = error;
    logPrinterError(text);
    return false;
}

bool ShtrihmPrinter::startOnPort()
{
    const auto settings = port()->settings().dynamicCast<PortSystem::SerialPortSettings>();
    if (!settings)
        return failWith(UnknowError, QStringLiteral("Could not convert port settings to SerialPortSettings"));
    if (settings->isEmpty())
        return failWith(UnknowError, QStringLiteral("Empty port settings"));
    port()->setSettings(settings);
    if (port()->isOpen())
        return false;
    if (!port()->open())
        return failWith(UnknowError, QStringLiteral("Could not open port"));
    const QByteArray answer = send(QByteArray(1, CmdDeviceType), 0);
    if (answer.size() > 1 && answer.at(1) != 0) {
        m_lastPrinterError = printerErrorFromCode(quint8(answer.at(1)));
        logPrinterError(printerErrorDescription(m_lastPrinterError));
    } else if (answer.size() > NameOffset) {
        m_deviceName = codec()->toUnicode(answer.mid(NameOffset));
        m_enabled = true;
        return true;
    }
    return failWith(UnknowError, QStringLiteral("Could not start port %1 with settings %2")
                                     .arg(port()->name(), settings->toString()));
}

QByteArray ShtrihmPrinter::passwordBytes() const
{
    const quint32 password = m_accessPassword.isEmpty() ? DefaultOperatorPassword : m_accessPassword.toUInt();
    return convertDigit(password, 4);
}

QByteArray ShtrihmPrinter::convertDigit(qint64 value, int width) const
{
    QByteArray bytes;
    quint64 rest = quint64(value);
    do {
        bytes += char(rest & 0xFF);
        rest >>= 8;
    } while (rest != 0);
    while (bytes.size() < width)
        bytes += '\0';
    return bytes;
}

quint64 ShtrihmPrinter::convertBytes(QByteArray bytes) const
{
    quint64 value = 0;
    for (int i = qMin(bytes.size(), 8) - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

bool ShtrihmPrinter::sendChecked(const QByteArray& message)
{
    return checkCommandResult(send(message, 0));
}

// Whether a receipt was open by the last mode read; -1 when that read got no mode.
int ShtrihmPrinter::receiptOpenBefore() const
{
    return m_mode < 0 ? -1 : int(m_mode == ModeCheckOpened);
}

// A command that opens or ends a receipt. When its frame went out but no whole answer came back it
// may have run: if it was to change the receipt (openBefore, 1 or 0, differs from openAfter), the
// registrator's own receipt state then tells whether it did, so a receipt it closed is never
// reported as failed and one it did not close never as closed.
bool ShtrihmPrinter::sendReceiptCommand(const QByteArray& message, int openBefore, bool openAfter)
{
    m_frameWritten = false;
    const QByteArray answer = send(message, 0);
    if (checkCommandResult(answer))
        return true;
    if (answer.size() >= 2 || !m_frameWritten || openBefore != int(!openAfter))
        return false;
    const int open = receiptOpenAfterDoubt();
    if (open < 0) {
        logPrinterError(QStringLiteral("Outcome of command %1 unknown: no state from the registrator")
                            .arg(quint8(message.at(0)), 2, 16, QLatin1Char('0')));
        return false;
    }
    const bool ran = open == int(openAfter);
    Log::info(m_logger, QStringLiteral("Outcome of command %1 read from the registrator's state: %2")
                            .arg(quint8(message.at(0)), 2, 16, QLatin1Char('0'))
                            .arg(ran ? QStringLiteral("done") : QStringLiteral("not done")));
    return ran;
}

// Asks for the mode until the registrator gives one or the wait is over: 1 a receipt is open, 0
// none, -1 no answer.
int ShtrihmPrinter::receiptOpenAfterDoubt()
{
    QElapsedTimer clock;
    clock.start();
    do {
        getCurrentMode();
        if (m_mode >= 0)
            return m_mode == ModeCheckOpened;
    } while (port()->isOpen() && clock.elapsed() < OutcomeWaitMsecs);
    return -1;
}

void ShtrihmPrinter::getCurrentMode()
{
    m_mode = -1;
    m_submode = -1;
    const QByteArray answer = send(CmdShortState + passwordBytes(), 0);
    if (checkCommandResult(answer) && answer.size() > 6) {
        m_mode = quint8(answer.at(5)) & 0x0F;
        m_submode = quint8(answer.at(6));
    }
}

// Past the last attempt, or still stopped after the continue command, the registrator is not
// ready: the caller sends nothing.
bool ShtrihmPrinter::testAndContinuePrint(int attempt)
{
    if (attempt > MaxReadyAttempt)
        return failWith(UnknowError, printerErrorDescription(UnknowError));
    getCurrentMode();
    switch (m_submode) {
    case -1:
        return failWith(UnknowError, QStringLiteral("Could not get printer submode"));
    case 1:
    case 2:
        return failWith(NoPaperError, printerErrorDescription(NoPaperError));
    case 3:
        if (attempt == 0 && !sendChecked(CmdContinuePrint + passwordBytes()))
            return false;
        QThread::msleep(ReadyPauseMsecs);
        return testAndContinuePrint(attempt + 1);
    case 4:
    case 5:
        QThread::msleep(ReadyPauseMsecs);
        return testAndContinuePrint(attempt + 1);
    default:
        return true;
    }
}

QFlags<DeviceHub::PrinterDevice::PrinterState> ShtrihmPrinter::printerState()
{
    QFlags<PrinterState> state;
    const QByteArray answer = send(CmdShortState + passwordBytes(), 0);
    if (!checkCommandResult(answer))
        return ConnectionNoState;
    state |= ConnectionYesState;
    if (answer.size() > 4)
        state |= (quint8(answer.at(3)) & 0x02) ? PaperOkState : PaperEndState;
    const QByteArray receipt = send(CmdReceiptState + passwordBytes(), 0);
    if (checkCommandResult(receipt) && receipt.size() > 21) {
        const quint8 flags = quint8(receipt.at(21));
        state |= (flags & 0x20) ? CheckOpenedState : CheckClosedState;
        state |= (flags & 0x40) ? SessionOpenedState : SessionClosedState;
    }
    return state;
}

QStringList ShtrihmPrinter::makeWordWrap(QString line) const
{
    if (line.size() < LineWidth)
        return {line};
    QStringList lines;
    QString rest = line;
    while (!rest.isEmpty()) {
        if (rest.size() < LineWidth) {
            lines << rest;
            break;
        }
        const int space = rest.left(LineWidth).lastIndexOf(QLatin1Char(' '));
        const int cut = space > 0 ? space : LineWidth;
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    return lines;
}

bool ShtrihmPrinter::printString(const QString& string)
{
    Log::info(m_logger, QStringLiteral("print string"));
    if (!testAndContinuePrint(0))
        return false;
    QStringList printed;
    for (const QString& line : string.split(QLatin1Char('\n')))
        printed += makeWordWrap(line);
    for (const QString& line : printed) {
        const QByteArray bytes = line.isEmpty() ? QByteArray(" ") : codec()->fromUnicode(line);
        if (!sendChecked(CmdPrintLine + passwordBytes() + '\x01' + bytes))
            return false;
    }
    Log::info(m_logger, QStringLiteral("print complete"));
    return true;
}

bool ShtrihmPrinter::cut()
{
    Log::info(m_logger, QStringLiteral("cut"));
    if (!sendChecked(CmdCut + passwordBytes() + '\0'))
        return false;
    Log::info(m_logger, QStringLiteral("cut complete"));
    return true;
}

bool ShtrihmPrinter::feed()
{
    Log::info(m_logger, QStringLiteral("feed"));
    if (!sendChecked(CmdFeed + passwordBytes() + "\x03\x02"))
        return false;
    Log::info(m_logger, QStringLiteral("feed complete"));
    return true;
}

bool ShtrihmPrinter::openSession()
{
    Log::info(m_logger, QStringLiteral("open session"));
    if (printerState().testFlag(SessionOpenedState))
        return true;
    if (!testAndContinuePrint(0) || !sendChecked(CmdOpenSession + passwordBytes()))
        return false;
    Log::info(m_logger, QStringLiteral("session opened"));
    return true;
}

bool ShtrihmPrinter::openCheck()
{
    Log::info(m_logger, QStringLiteral("open check"));
    getCurrentMode();
    if (m_mode == ModeSessionExpired)
        return failWith(SessionTimeoutError, printerErrorDescription(SessionTimeoutError));
    if (m_mode == ModeSessionClosed)
        return failWith(SessionClosedError, printerErrorDescription(SessionClosedError));
    if (m_mode == ModeCheckOpened)
        return failWith(CheckOpenedError, printerErrorDescription(CheckOpenedError));
    if (!testAndContinuePrint(0)
        || !sendReceiptCommand(CmdOpenCheck + passwordBytes() + '\0', receiptOpenBefore(), true))
        return false;
    m_emptyReceipt = true;
    Log::info(m_logger, QStringLiteral("check opened"));
    return true;
}

QByteArray ShtrihmPrinter::itemCommand(char code, const QString& itemName, const QString& price, int quantity) const
{
    QByteArray text = codec()->fromUnicode(itemName).left(ItemTextBytes);
    text.append(ItemTextBytes - text.size(), '\0');
    return code + passwordBytes() + convertDigit(qint64(quantity) * 1000, 5) + convertDigit(kopecks(price), 5)
           + QByteArray(5, '\0') + text;
}

bool ShtrihmPrinter::registration(const QString& itemName, const QString& price, int quantity)
{
    Log::info(m_logger, QStringLiteral("registration"));
    m_emptyReceipt = false;
    if (!testAndContinuePrint(0) || !sendChecked(itemCommand(CmdSale, itemName, price, quantity)))
        return false;
    Log::info(m_logger, QStringLiteral("registered"));
    return true;
}

bool ShtrihmPrinter::payment(const QString& summ)
{
    Log::info(m_logger, QStringLiteral("payment complete"));
    m_paymentSumm = summ;
    return true;
}

bool ShtrihmPrinter::cancelCheck()
{
    Log::info(m_logger, QStringLiteral("cancel check"));
    m_emptyReceipt = false;
    if (!testAndContinuePrint(0) || !sendReceiptCommand(CmdCancel + passwordBytes(), receiptOpenBefore(), false))
        return false;
    Log::info(m_logger, QStringLiteral("check canceled"));
    return true;
}

bool ShtrihmPrinter::closeCheck()
{
    Log::info(m_logger, QStringLiteral("closeCheck"));
    m_emptyReceipt = false;
    if (!testAndContinuePrint(0))
        return false;
    const qint64 cash = m_paymentSumm.isEmpty() ? 0 : kopecks(m_paymentSumm);
    const QByteArray message = CmdClose + passwordBytes() + convertDigit(cash, 5) + QByteArray(3 * 5, '\0')
                               + QByteArray(6, '\0') + QByteArray(40, '\0');
    if (!sendReceiptCommand(message, receiptOpenBefore(), false))
        return false;
    m_paymentSumm.clear();
    Log::info(m_logger, QStringLiteral("check closed"));
    return true;
}

bool ShtrihmPrinter::xReport()
{
    Log::info(m_logger, QStringLiteral("print xReport"));
    m_emptyReceipt = false;
    return testAndContinuePrint(0) && sendChecked(CmdXReport + passwordBytes());
}

bool ShtrihmPrinter::zReport()
{
    Log::info(m_logger, QStringLiteral("print zReport"));
    m_emptyReceipt = false;
    return testAndContinuePrint(0) && sendChecked(CmdZReport + passwordBytes());
}

// "-1" on failure: callers skip it, where "0" would read as an empty cash box.
QString ShtrihmPrinter::cashAmount()
{
    Log::info(m_logger, QStringLiteral("cashAmount"));
    const QByteArray answer = send(CmdCash + passwordBytes(), 0);
    if (!checkCommandResult(answer))
        return QStringLiteral("-1");
    if (answer.size() < 22) {
        failWith(UnknowError, printerErrorDescription(UnknowError));
        return QStringLiteral("-1");
    }
    const qint64 cash = qint64(convertBytes(answer.mid(4, 6))) - qint64(convertBytes(answer.mid(16, 6)));
    Log::info(m_logger, QStringLiteral("cashAmount complete"));
    return amountText(cash);
}

bool ShtrihmPrinter::newDocument()
{
    return false;
}

bool ShtrihmPrinter::returnAmount(const QString& itemName, const QString& price, int quantity)
{
    getCurrentMode();
    if (m_mode == ModeSessionExpired)
        return failWith(SessionTimeoutError, printerErrorDescription(SessionTimeoutError));
    if (m_mode == ModeCheckOpened) {
        // Callers open a receipt before they print a refund's text: that empty sale receipt goes,
        // and the refund gets a receipt of its own. A receipt with lines in it stays untouched.
        if (!m_emptyReceipt)
            return failWith(CheckOpenedError, printerErrorDescription(CheckOpenedError));
        if (!cancelCheck())
            return false;
    }
    m_emptyReceipt = false;
    if (!testAndContinuePrint(0)
        || !sendReceiptCommand(itemCommand(CmdRefund, itemName, price, quantity), receiptOpenBefore(), true))
        return false;
    // The line's amount is paid back, not its unit price.
    payment(amountText(kopecks(price) * quantity));
    if (!closeCheck())
        return false;
    Log::info(m_logger, QStringLiteral("returned"));
    return true;
}

bool ShtrihmPrinter::getCheckInfo(int& sessionNumber, int& documentNumber)
{
    const QByteArray answer = send(CmdLongState + passwordBytes(), 0);
    if (!checkCommandResult(answer))
        return false;
    // A short answer carries no numbers: the refund must not go on with stale ones.
    if (answer.size() < 38)
        return failWith(UnknowError, printerErrorDescription(UnknowError));
    sessionNumber = int(convertBytes(answer.mid(36, 2))) + 1;
    documentNumber = int(convertBytes(answer.mid(11, 2)));
    return true;
}
