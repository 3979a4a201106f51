// bench_citizenreceipt: prints a 200-line receipt of 40 columns on the Citizen driver (loaded by
// the plug-in loader) over its emulator, which takes bytes off the line and answers no faster than
// the line rate, at 9600 and 115200 bit/s, timed until the printer has the receipt's last byte. The
// floor is every byte that crossed the line at ten bits a byte; beside it, a protocol-free transfer
// of as many bytes over the same paced line.
// Prints "name value floor ratio goal" lines, times in seconds.
#include "benchfigure.h"
#include "citizenemulator.h"
#include "serialline.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "printerdevice.h"
#include "serialportsettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

QSharedPointer<PortSystem::AbstractPort> portAt(const CitizenEmulator& emulator, int rate)
{
    QSharedPointer<PortSystem::AbstractPort> port = PortSystem::PortsFactory::createSerialPort(emulator.slavePath());
    port->setSettings(serialLine(rate, PortSystem::FlowHardware));
    return port;
}

void line(QTextStream& out, const QString& name, double value, double floor, double goal)
{
    out.flush();
    BenchFigure::print(name, value, floor, QStringLiteral("s"), goal > 0 ? QStringLiteral("%1x").arg(goal, 0, 'f', 1) : QString(), 3);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
    plugins->setSearchDeep(1);
    plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    plugins->loadPlugins();
    const auto printer = plugins->plugin(QStringLiteral("CitizenPrinter")).dynamicCast<DeviceHub::PrinterDevice>();
    if (!printer) {
        out << "CitizenPrinter plug-in not found in " << VELTO_PLUGIN_DIR << '\n';
        return 1;
    }
    QString receipt;
    for (int i = 0; i < 200; ++i)
        receipt += QString("Item %1").arg(i + 1, 3, 10, QLatin1Char('0')).leftJustified(32, '.') + QString("%1.00").arg(i % 97 + 1, 8) + '\n';

    out << "name value floor ratio goal\n";
    for (const int rate : {9600, 115200}) {
        const double goal = rate == 9600 ? 1.5 : 2.0;
        CitizenEmulator emulator(rate);
        printer->setPort(portAt(emulator, rate));
        if (!printer->enable()) {
            out << "the driver did not start at " << rate << '\n';
            return 1;
        }
        emulator.setPaced(true);
        emulator.clear();
        QElapsedTimer clock;
        clock.start();
        // The driver is done once the last bytes are written, while the paced line still carries
        // them: the receipt is printed when the printer has taken its last line feed (the 200
        // lines, the one closing the text and the three feeds).
        const bool printed = printer->printString(receipt) && emulator.waitForLineFeeds(204, 120000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const qint64 bytes = emulator.bytesIn() + emulator.bytesOut();
        printer->disable();
        if (!printed || emulator.text().count('\n') != 204) {
            out << "receipt not printed whole at " << rate << '\n';
            return 1;
        }
        const double floor = double(bytes) * 10 / rate;
        line(out, QString("citizen_receipt_%1").arg(rate), seconds, floor, goal);

        // The same number of bytes with no protocol: written, then taken off the paced line.
        emulator.clear();
        const QSharedPointer<PortSystem::AbstractPort> raw = portAt(emulator, rate);
        if (!raw->open())
            return 1;
        const QByteArray payload(int(bytes), 'x');
        clock.restart();
        for (int at = 0; at < payload.size(); at += 128)
            raw->write(payload.mid(at, 128));
        const bool all = emulator.waitForBytesIn(bytes, 120000);
        const double rawSeconds = clock.nsecsElapsed() / 1e9;
        raw->close();
        if (!all)
            return 1;
        line(out, QString("paced_transfer_%1").arg(rate), rawSeconds, floor, 0);
        out << "# " << rate << " bit/s: " << bytes << " bytes on the line\n";
    }
    return 0;
}
