// A fiscal receipt of 200 lines of 40 columns on the Shtrih-M driver, in the main window's order of
// calls, over the registrator emulator pacing both directions at 9600 and 115200 baud. The floor is
// the bytes on the line x 10 / baud, measured in the same run beside a protocol-free paced transfer
// of as many bytes. Prints "name value floor ratio goal".
#include "fiscalprinterdevice.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "serialportsettings.h"

#include "shtrihmemulator.h"
#include "serialline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {

const int ReceiptLines = 200;
const int Columns = 40;

QString receiptText()
{
    QStringList lines;
    for (int i = 1; i <= ReceiptLines; ++i) {
        const QString left = QStringLiteral("Service %1 account 40817810").arg(i, 3, 10, QLatin1Char('0'));
        const QString right = QStringLiteral("%1.00").arg(i);
        lines << left + QString(Columns - left.size() - right.size(), QLatin1Char('.')) + right;
    }
    return lines.join(QLatin1Char('\n'));
}

// The plain line, and the same figure in the "figure: name | value | floor | ratio | goal" form
// that the benchmark runner collects.
void row(const QString& name, double value, double floor, double goal)
{
    const QString goalText = goal > 0 ? QString::number(goal) : QStringLiteral("-");
    std::printf("%s %.3f %.3f %.2f %s\n", qPrintable(name), value, floor, value / floor, qPrintable(goalText));
    std::printf("figure: %s | %.3f s | %.3f s | %.2fx | %s\n", qPrintable(name), value, floor, value / floor,
                goal > 0 ? qPrintable(QStringLiteral("<= %1x").arg(goal)) : "-");
    std::fflush(stdout);
}

bool runAt(const QSharedPointer<DeviceHub::FiscalPrinterDevice>& printer, int rate, double goal)
{
    PtyPair pty;
    ShtrihmEmulator emulator(pty, rate);
    const QSharedPointer<PortSystem::AbstractPort> port = PortSystem::PortsFactory::createSerialPort(pty.slavePath());
    port->setSettings(serialLine(rate));
    printer->setPort(port);
    if (!printer->enable()) {
        std::fprintf(stderr, "the driver did not start at %d baud\n", rate);
        return false;
    }
    emulator.waitIdle(10000);
    emulator.setPaced(true);
    emulator.resetCounters();

    const QString text = receiptText();
    QElapsedTimer clock;
    clock.start();
    printer->printerState();
    bool done = printer->tryOpenCheck();
    printer->setTextWrap(DeviceHub::PrinterDevice::WordWrap);
    done = done && printer->printString(text);
    done = done && printer->registration(QStringLiteral("Payment"), QStringLiteral("210.00"), 1);
    done = done && printer->payment(QStringLiteral("210.00"));
    int session = 0;
    int document = 0;
    done = done && printer->getCheckInfo(session, document);
    done = done && printer->closeCheck();
    const double receipt = clock.nsecsElapsed() / 1e9;
    emulator.waitIdle(10000);
    if (!done || emulator.ledger().size() != 3) {
        std::fprintf(stderr, "the receipt failed at %d baud\n", rate);
        return false;
    }
    const qint64 in = emulator.bytesIn();
    const qint64 out = emulator.bytesOut();
    const double floor = double(in + out) * 10 / rate;

    // The same bytes without a protocol: the host's share out, the emulator's share back, paced.
    emulator.resetCounters();
    emulator.setRawEcho(int(in), int(out));
    clock.restart();
    port->write(QByteArray(int(in), 'H'));
    qint64 got = 0;
    // The answer starts once every byte went in at the line rate.
    const qint64 limit = qint64(floor * 3000) + 5000;
    while (got < out && clock.elapsed() < limit) {
        if (port->waitForReadyRead(100))
            got += port->read(0).size();
    }
    const double raw = clock.nsecsElapsed() / 1e9;
    printer->disable();

    std::printf("# %d baud: %lld bytes to the registrator, %lld back, %d printed lines\n", rate, in, out,
                emulator.printed().size());
    row(QStringLiteral("shtrihm-receipt-%1").arg(rate), receipt, floor, goal);
    row(QStringLiteral("shtrihm-raw-%1").arg(rate), raw, floor, 0);
    return got == out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
    plugins->setSearchDeep(1);
    plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    plugins->loadPlugins();
    const auto printer = plugins->plugin(QStringLiteral("ShtrihmPrinter")).dynamicCast<DeviceHub::FiscalPrinterDevice>();
    if (!printer) {
        std::fprintf(stderr, "no ShtrihmPrinter plug-in in %s\n", VELTO_PLUGIN_DIR);
        return 1;
    }
    std::printf("# name value(s) floor(s) ratio goal\n");
    bool ok = runAt(printer, 9600, 1.5);
    ok = runAt(printer, 115200, 2.0) && ok;
    return ok ? 0 : 1;
}
