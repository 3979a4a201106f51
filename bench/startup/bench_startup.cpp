// Start-up of the client to its sign-in form, against the floor of a bare QApplication showing an
// empty QWidget. Both run as child processes under the offscreen platform, alternating, ten times
// each; the time is from the process start to its "shown" line. A first start creates the
// databases in a fresh writable folder; a later start finds them there.
// Prints its figures with benchfigure.h (name, value, floor, ratio, goal; milliseconds).
#include "benchfigure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const int Runs = 10;

// Milliseconds from the start to the "shown" line; -1 when the child never showed a window.
double timeToShown(const QString &program, const QString &dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    double shownAt = -1;
    QByteArray output;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        if (shownAt < 0 && output.contains("shown "))
            shownAt = clock.nsecsElapsed() / 1e6;
        if (clock.elapsed() > 60000) {
            process.kill();
            break;
        }
    }
    process.waitForFinished(10000);
    return shownAt;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    if (n == 0)
        return -1;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The hooked client needs its program folder as deskclient has it: "plugins" beside it and
// "../language" above it.
bool layOut(const QString &root, QString &program)
{
    const QString bin = root + QStringLiteral("/bin");
    program = bin + QStringLiteral("/deskclient");
    return QDir().mkpath(bin)
           && QFile::copy(QStringLiteral(VELTO_HOOKED_CLIENT), program)
           && QFile::link(QStringLiteral(VELTO_PLUGIN_DIR), bin + QStringLiteral("/plugins"))
           && QFile::link(QStringLiteral(VELTO_LANGUAGE_DIR), root + QStringLiteral("/language"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    QString client;
    if (!root.isValid() || !layOut(root.path(), client)) {
        std::fprintf(stderr, "cannot lay out the program folder\n");
        return 1;
    }
    const QString floorProgram = QStringLiteral(VELTO_FLOOR_PROGRAM);
    const QString later = root.path() + QStringLiteral("/later");
    // The later starts find what one start left behind.
    if (timeToShown(client, later) < 0) {
        std::fprintf(stderr, "the client showed no window\n");
        return 1;
    }

    QList<double> floors, firsts, laters;
    for (int i = 0; i < Runs; ++i) {
        floors << timeToShown(floorProgram, root.path() + QStringLiteral("/floor"));
        firsts << timeToShown(client, root.path() + QStringLiteral("/first%1").arg(i));
        floors << timeToShown(floorProgram, root.path() + QStringLiteral("/floor"));
        laters << timeToShown(client, later);
    }
    for (const QList<double> *list : {&floors, &firsts, &laters}) {
        if (std::any_of(list->begin(), list->end(), [](double v) { return v < 0; })) {
            std::fprintf(stderr, "a run showed no window\n");
            return 1;
        }
    }
    const double floor = median(floors);
    BenchFigure::print(QStringLiteral("first start to the sign-in form, median of %1").arg(Runs), median(firsts),
                       floor, QStringLiteral("ms"), QString());
    BenchFigure::print(QStringLiteral("later start to the sign-in form, median of %1").arg(Runs), median(laters),
                       floor, QStringLiteral("ms"), QStringLiteral("5x"));
    return 0;
}
