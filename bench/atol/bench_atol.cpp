// A 200-line receipt of 40 columns through the ATOL driver plug-in over its emulator, which paces
// both directions of the pty line at the line rate and counts every byte. The floor of the same
// run is bytes x 10 / rate; beside it, a protocol-free paced transfer of as many bytes shows what
// the pacing itself costs. Prints "name value floor ratio goal" (seconds).
#include "fiscalprinterdevice.h"
#include "nullport.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "serialportsettings.h"

#include "atolemulator.h"
#include "serialline.h"
#include "benchfigure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <thread>

using namespace DeviceHub;

namespace {

const int ReceiptLines = 200;
const int Columns = 40;

// Builds ReceiptLines lines of exactly Columns characters: a numbered head, spaces, then a
// right-aligned amount. For i = 7 the head "007 Payment for services" takes 24 characters and
// "7.07" takes 4, so 12 spaces fill the line to 40.
QString receiptText()
{
    QStringList lines;
    for (int i = 1; i <= ReceiptLines; ++i) {
        const QString head = QStringLiteral("%1 Payment for services").arg(i, 3, 10, QLatin1Char('0'));
        const QString amount = QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
        lines << head + QString(Columns - head.size() - amount.size(), QLatin1Char(' ')) + amount;
    }
    return lines.join(QLatin1Char('\n'));
}

// The receipt in the device model's order; false when any step failed.
bool printReceipt(FiscalPrinterDevice& atol, const QString& text)
{
    int session = 0;
    int document = 0;
    // Each && stops at the first failure, so no later step reaches the driver, closeCheck
    // included. Only setTextWrap runs regardless, and its outcome does not enter ok.
    bool ok = atol.printerState().testFlag(PrinterDevice::ConnectionYesState);
    ok = ok && atol.tryOpenCheck();
    atol.setTextWrap(PrinterDevice::WordWrap);
    ok = ok && atol.printString(text);
    ok = ok && atol.registration(QStringLiteral("Payment"), QStringLiteral("20100.00"), 1);
    ok = ok && atol.payment(QStringLiteral("20100.00"));
    ok = ok && atol.getCheckInfo(session, document);
    return ok && atol.closeCheck();
}

// Reads count bytes off the port while the emulator sends them paced; seconds.
double pacedTransfer(AtolEmulator& emulator, PortSystem::AbstractPort& port, qint64 count)
{
    // Drops what the receipt left in the port: a stray byte would count towards got and break the
    // equality at the end.
    port.read(0);
    QElapsedTimer clock;
    clock.start();
    // Sending runs on its own thread so that this one can drain the port meanwhile. The lambda
    // holds references to the arguments, so the join must come before the return.
    std::thread sender([&] { emulator.transmit(QByteArray(int(count), 'x')); });
    qint64 got = 0;
    while (got < count && clock.elapsed() < 600000) {
        if (port.waitForReadyRead(1000))
            got += port.read(0).size();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    sender.join();
    // -1 marks a transfer that ended with fewer or more bytes than asked for.
    return got == count ? seconds : -1;
}

void row(QTextStream& out, const QString& name, double value, double floor, const QString& goal)
{
    // out and the printf in BenchFigure::print buffer separately over the same stdout; without
    // this flush a figure could come ahead of text written earlier.
    out.flush();
    BenchFigure::print(name, value, floor, QStringLiteral("s"), goal == QLatin1String("-") ? QString() : goal + QLatin1Char('x'), 3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
    plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    plugins->loadPlugins();
    const QSharedPointer<FiscalPrinterDevice> atol = plugins->plugin(QStringLiteral("AtolPrinter")).dynamicCast<FiscalPrinterDevice>();
    if (!atol) {
        out << "the AtolPrinter plug-in did not load\n";
        return 1;
    }
    const QString text = receiptText();
    out << QStringLiteral("ATOL receipt: %1 lines of %2 columns, in the device model's order (seconds)\n").arg(ReceiptLines).arg(Columns);
    out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QStringLiteral("name"), -22).arg(QStringLiteral("value"), 8)
               .arg(QStringLiteral("floor"), 8).arg(QStringLiteral("ratio"), 6).arg(QStringLiteral("goal"));
    int failures = 0;
    for (const int rate : {9600, 115200}) {
        PtyPair pty;
        AtolEmulator emulator(pty, rate);
        emulator.setShiftOpen(true);
        QSharedPointer<PortSystem::AbstractPort> port = PortSystem::PortsFactory::createSerialPort(pty.slavePath());
        port->setSettings(serialLine(rate));
        atol->setPort(port);
        if (!atol->enable()) {
            out << QStringLiteral("no start at %1\n").arg(rate);
            ++failures;
            continue;
        }
        // Counting starts after enable(), so whatever the start exchanged stays out of the floor,
        // just as it stays out of the clock.
        emulator.resetCounters();
        QElapsedTimer clock;
        clock.start();
        const bool printed = printReceipt(*atol, text);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const qint64 bytes = emulator.bytesIn() + emulator.bytesOut();
        // Ten bits a byte: 9600 bytes take 10 s at 9600 bit/s and about 0.83 s at 115200. The cast
        // keeps the division from being done in integers.
        const double floor = double(bytes) * 10 / rate;
        if (!printed || emulator.printed().size() != ReceiptLines + 1) {
            out << QStringLiteral("receipt failed at %1\n").arg(rate);
            ++failures;
        }
        row(out, QStringLiteral("atol_receipt_%1").arg(rate), seconds, floor, rate == 9600 ? QStringLiteral("1.5") : QStringLiteral("2.0"));
        // bytes covers both directions of the receipt; here the whole count travels one way, from
        // the emulator to the port.
        const double transfer = pacedTransfer(emulator, *port, bytes);
        row(out, QStringLiteral("paced_transfer_%1").arg(rate), transfer, floor, QStringLiteral("-"));
        out << QStringLiteral("%1 bytes at %2 bit/s\n").arg(bytes).arg(rate);
        atol->disable();
        // The plug-in object outlives this pass while the pty does not, so its port is swapped for
        // a NullPort before the pty goes away.
        atol->setPort(QSharedPointer<PortSystem::AbstractPort>(new PortSystem::NullPort()));
    }
    // Only a failed start or receipt sets the exit code; a ratio above its goal does not.
    return failures ? 1 : 0;
}
