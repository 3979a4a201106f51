// bench_sanescan: one A4 page at 300 dpi, grey 8 and colour 8, from SANE's "test" backend (a
// configuration folder of its own): through DevicesManager::scanToFile with the SANE driver, against
// a bare sane_start/sane_read loop of the same frame, and that loop plus QImage's PNG save, in the
// same run, each the best of three. Prints "name value floor ratio goal" lines (seconds) and each
// phase's peak memory above its start against the frame's bytes.
#include "benchfigure.h"
#include "abstractscanner.h"
#include "devicesmanager.h"
#include "pluginsmanager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <sane/sane.h>

#include <functional>

#include <malloc.h>

class DialogWidget;

// Accepts every window at once, as an operator who only clicks OK.
class Host : public QObject
{
    Q_OBJECT

public slots:
    void onShowWindow(DialogWidget*, int* result) { *result = 1; }
};

namespace {

qint64 residentKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& row : status.readAll().split('\n')) {
        if (row.startsWith(key))
            return row.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double measureOnce(const std::function<bool()>& phase, qint64* peakBytes, bool* ok);

// Runs a phase three times and answers its best time; peak is the most the resident set grew to
// above a run's start.
double measure(const std::function<bool()>& phase, qint64* peakBytes, bool* ok)
{
    double best = 0;
    *peakBytes = 0;
    for (int run = 0; run < 3; ++run) {
        qint64 peak = 0;
        const double seconds = measureOnce(phase, &peak, ok);
        if (!*ok)
            return seconds;
        best = run == 0 ? seconds : qMin(best, seconds);
        *peakBytes = qMax(*peakBytes, peak);
    }
    return best;
}

double measureOnce(const std::function<bool()>& phase, qint64* peakBytes, bool* ok)
{
    malloc_trim(0);
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // resets the peak to the present resident size
    clear.close();
    const qint64 start = residentKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    *ok = phase();
    const double seconds = clock.nsecsElapsed() / 1e9;
    *peakBytes = (residentKb("VmHWM:") - start) * 1024;
    return seconds;
}

// The bare loop: the frame read in the driver's block size into one buffer of its size.
bool readFrame(QByteArray* data, SANE_Parameters* frame)
{
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return false;
    SANE_Handle handle = nullptr;
    bool ok = sane_open("test:0", &handle) == SANE_STATUS_GOOD && sane_start(handle) == SANE_STATUS_GOOD
        && sane_get_parameters(handle, frame) == SANE_STATUS_GOOD;
    if (ok) {
        data->resize(frame->lines * frame->bytes_per_line + 512000);
        int at = 0;
        SANE_Status status = SANE_STATUS_GOOD;
        while (status == SANE_STATUS_GOOD) {
            SANE_Int length = 0;
            status = sane_read(handle, reinterpret_cast<SANE_Byte*>(data->data() + at), qMin(512000, data->size() - at), &length);
            if (status == SANE_STATUS_GOOD)
                at += length;
        }
        data->resize(at);
        ok = status == SANE_STATUS_EOF && at == frame->lines * frame->bytes_per_line;
    }
    if (handle) {
        sane_cancel(handle);
        sane_close(handle);
    }
    sane_exit();
    return ok;
}

bool savePng(QByteArray& data, const SANE_Parameters& frame, const QString& path)
{
    const bool grey = frame.format == SANE_FRAME_GRAY;
    QImage image(reinterpret_cast<uchar*>(data.data()), frame.pixels_per_line, frame.lines, frame.bytes_per_line,
                 grey ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (grey) {
        QVector<QRgb> greys(256);
        for (int i = 0; i < 256; ++i)
            greys[i] = qRgb(i, i, i);
        image.setColorTable(greys);
    }
    return image.save(path, "PNG");
}

void line(QTextStream& out, const QString& name, double value, double floor, double goal)
{
    out.flush();
    BenchFigure::print(name, value, floor, QStringLiteral("s"), goal > 0 ? QStringLiteral("%1x").arg(goal, 0, 'f', 1) : QString(), 3);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Large buffers always mapped apart and given back when freed, so that each phase's peak shows
    // its own buffers rather than heap pages an earlier phase left behind.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QTemporaryDir config;
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QFile dll(config.filePath("dll.conf"));
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\n") != 5)
        return 1;
    dll.close();

    PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
    plugins->setSearchDeep(1);
    plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    plugins->loadPlugins();
    DeviceHub::DevicesManager manager;
    manager.setScannerDriver(QStringLiteral("sanescanner"));
    Host host;
    QObject::connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*)));
    bool scanned = false;
    QObject::connect(&manager, &DeviceHub::DevicesManager::scanComplete, [&scanned](bool ok) { scanned = ok; });

    // Once per process in use: the plug-in and the first windows are made before any phase counts.
    {
        QFile conf(config.filePath("test.conf"));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("number_of_devices 1\nbr_x 10.0\nbr_y 10.0\n") <= 0)
            return 1;
        conf.close();
        if (!manager.scanToFile(QDir(config.path()).filePath("warm.png")) || !scanned)
            return 1;
    }

    out << "name value floor ratio goal\n";
    for (const char* mode : {"Gray", "Color"}) {
        QFile conf(config.filePath("test.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        conf.write(QString("number_of_devices 1\nmode %1\ndepth 8\ntest-picture \"Grid\"\nresolution_min 1.0\n"
                           "resolution_max 1200.0\nresolution_quant 1.0\nresolution 300.0\ngeometry_min 0.0\n"
                           "geometry_max 300.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 210.0\nbr_y 297.0\n")
                       .arg(mode).toUtf8());
        conf.close();
        const QString name = QString(mode).toLower();

        qint64 readPeak = 0;
        bool ok = false;
        QByteArray data;
        SANE_Parameters frame = {};
        const double read = measure([&] { return readFrame(&data, &frame); }, &readPeak, &ok);
        if (!ok)
            return 1;
        const qint64 frameBytes = qint64(frame.lines) * frame.bytes_per_line;
        data = QByteArray();
        qint64 savePeak = 0;
        const QString loopPath = QDir(config.path()).filePath(name + "_loop.png");
        const double readSave = measure([&] {
            QByteArray frameData;
            SANE_Parameters f = {};
            return readFrame(&frameData, &f) && savePng(frameData, f, loopPath);
        }, &savePeak, &ok);
        if (!ok)
            return 1;
        qint64 scanPeak = 0;
        const QString scanPath = QDir(config.path()).filePath(name + "_scan.png");
        const double scan = measure([&] { return manager.scanToFile(scanPath) && scanned; }, &scanPeak, &ok);
        if (!ok || QImage(scanPath).size() != QSize(frame.pixels_per_line, frame.lines))
            return 1;

        out << "# " << name << " 8: " << frame.pixels_per_line << " x " << frame.lines << ", frame " << frameBytes << " bytes\n";
        line(out, QString("sane_%1_read").arg(name), read, read, 0);
        line(out, QString("sane_%1_read_save").arg(name), readSave, read, 0);
        line(out, QString("sane_%1_scanToFile_vs_read").arg(name), scan, read, 0);
        line(out, QString("sane_%1_scanToFile_vs_read_save").arg(name), scan, readSave, 1.2);
        out.flush();
        BenchFigure::print(QString("sane_%1_peak_memory_read").arg(name), QString::number(readPeak) + " B", QString::number(frameBytes) + " B",
                           QStringLiteral("%1x").arg(double(readPeak) / frameBytes, 0, 'f', 2), QString());
        out.flush();
        BenchFigure::print(QString("sane_%1_peak_memory_read_save").arg(name), QString::number(savePeak) + " B", QString::number(frameBytes) + " B",
                           QStringLiteral("%1x").arg(double(savePeak) / frameBytes, 0, 'f', 2), QString());
        out.flush();
        BenchFigure::print(QString("sane_%1_peak_memory_scanToFile").arg(name), QString::number(scanPeak) + " B", QString::number(frameBytes) + " B",
                           QStringLiteral("%1x").arg(double(scanPeak) / frameBytes, 0, 'f', 2), QString());
        out.flush();
    }
    return 0;
}

#include "bench_sanescan.moc"
