// Times the provider update and the logo cycle of the main program against floors of the same run.
//
// - Provider update of N providers (8 fields each, groups, logo records, commissions, rates) from the
//   loopback test gateway through the real transport, handler and UpdateProviderProcess into the
//   store (logo folder in step, main tick 10 ms), against the store's own bulk update of the same
//   catalogue (updateProvider, updateCommission, updateRates called directly).
// - Logo cycle of N provider logos: all missing through one point archive, all missing through
//   batches of 101 (point 0), all present; each against Ziper::unzip of the same archives (where
//   there are any) plus one MD5 read of every file.
//
// Output: figure lines (benchfigure.h) with times in ms, and "#" comment lines.
//
//   bench_updates [providers]
#include "benchfigure.h"
#include "catalogueanswers.h"
#include "handlerfixture.h"
#include "logodownloader.h"
#include "testgateway.h"
#include "testlogoserver.h"
#include "updateproviderprocess.h"

#include "commissionsresult.h"
#include "providerlistresult.h"
#include "ratesresult.h"
#include "safexml.h"
#include "utillity.h"
#include "ziper.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace HandlerFixture;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void print(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void line(const QString &name, double value, double floor, const QString &goal)
{
    BenchFigure::print(name, value, floor, QStringLiteral("ms"), goal);
}

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool spin(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

QDomElement operationElement(const QString &xml)
{
    static QDomDocument doc;
    SafeXml::parse(xml, doc);
    return doc.documentElement();
}

// One MD5 read of every file of the folder; ms.
double md5Floor(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(info.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Md5);
            hash.addData(&file);
            hash.result();
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

// Unzips the archives (written into a scratch folder first, not timed) and deletes them; ms.
double unzipFloor(const QList<QByteArray> &archives, const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < archives.size(); ++i) {
        const QString path = folder + QStringLiteral("/logos_%1.zip").arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(archives.at(i));
        paths << path;
    }
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        Ziper ziper;
        ziper.unzip(path);
        QFile::remove(path);
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program's main() does: the zone file is read once, not at every local time.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5000;

    Environment env;
    if (!openWith(env, {Anna}, false)) {
        print(QStringLiteral("environment did not open"));
        return 1;
    }
    TestLogoServer logos;
    logos.listen();
    env.settings()->setValueByName(QStringLiteral("uri__logoServer"), logos.baseUrl());
    QList<QByteArray> pictures;
    for (int n = 1; n <= count; ++n) {
        pictures << TestLogoServer::picture(n);
        logos.setProviderPicture(QStringLiteral("p%1").arg(n), pictures.last());
    }
    for (int g = 1; g <= 2; ++g)
        logos.setFile(QStringLiteral("/pics/g%1.png").arg(g), TestLogoServer::picture(100000 + g));
    const CatalogueAnswers answers = CatalogueAnswers::make(count, logos.baseUrl(), [&](int n) {
        return n <= count ? pictures.at(n - 1) : TestLogoServer::picture(n);
    }, 8);
    env.gateway()->setOperationXml(QStringLiteral("provlist"), answers.provlist);
    env.gateway()->setOperationXml(QStringLiteral("commissions"), answers.commissions);
    env.gateway()->setOperationXml(QStringLiteral("rates"), answers.rates);

    // The logo folder in step: every picture already on disk, so the cycle only checks.
    const QString logoFolder = Utillity::getWritablePath() + QStringLiteral("logos/");
    QDir(logoFolder).removeRecursively();
    QDir().mkpath(logoFolder);
    for (int n = 1; n <= count; ++n) {
        QFile file(logoFolder + QStringLiteral("p%1.png").arg(n));
        file.open(QIODevice::WriteOnly);
        file.write(pictures.at(n - 1));
    }
    for (int g = 1; g <= 2; ++g) {
        QFile file(logoFolder + QStringLiteral("%1.png").arg(g));
        file.open(QIODevice::WriteOnly);
        file.write(TestLogoServer::picture(100000 + g));
    }

    // --- provider update through the whole road
    QTimer mainTimer;
    QObject::connect(&mainTimer, SIGNAL(timeout()), env.handler(), SLOT(timerMainFunc()), Qt::QueuedConnection);
    mainTimer.start(10);
    const long memoryBefore = peakKiB();
    UpdateProviderProcess process;
    QSignalSpy finished(&process, &UserFlow::processFinished);
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!spin([&] { return !finished.isEmpty(); }, 600000) || !finished.first().first().toBool()) {
        print(QStringLiteral("the provider update did not succeed"));
        return 1;
    }
    const double update = timer.nsecsElapsed() / 1e6;
    mainTimer.stop();
    const long memoryUpdate = peakKiB();

    // The parse of the three answers alone.
    timer.restart();
    ProviderListResult providerList;
    providerList.init(operationElement(answers.provlist));
    CommissionsResult commissionResult;
    commissionResult.init(operationElement(answers.commissions));
    RatesResult rateResult;
    rateResult.init(operationElement(answers.rates));
    const double parse = timer.nsecsElapsed() / 1e6;

    // The store's own bulk update of the same catalogue.
    timer.restart();
    env.store()->updateGroup(providerList.groups);
    env.store()->updateProvider(providerList.providers, 1);
    env.store()->updateLogos(providerList.logos);
    env.store()->updateCommission(commissionResult.commissions, 1);
    env.store()->updateRates(rateResult.rates, 1);
    const double bulk = timer.nsecsElapsed() / 1e6;
    print(QStringLiteral("# provider update of %1 providers: parse %2 ms (%3% of the update), peak memory "
                         "%4 MiB before, %5 MiB after the update")
              .arg(count).arg(parse, 0, 'f', 1).arg(100.0 * parse / update, 0, 'f', 1)
              .arg(memoryBefore / 1024).arg(memoryUpdate / 1024));
    line(QStringLiteral("provider update, %1 providers").arg(count), update, bulk, QStringLiteral("<= 2x"));

    // --- logo cycles
    QTemporaryDir scratch;
    auto runCycle = [&](int pointId, bool clear) -> double {
        if (clear) {
            QDir(logoFolder).removeRecursively();
            QDir().mkpath(logoFolder);
            for (int g = 1; g <= 2; ++g) {
                QFile file(logoFolder + QStringLiteral("%1.png").arg(g));
                file.open(QIODevice::WriteOnly);
                file.write(TestLogoServer::picture(100000 + g));
            }
        }
        LogoDownloader downloader;
        downloader.setParameters(pointId, logoFolder, QStringLiteral("big"), 100);
        QSignalSpy complete(&downloader, &LogoDownloader::downloadComplete);
        QElapsedTimer cycle;
        cycle.start();
        downloader.startLoading();
        spin([&] { return !complete.isEmpty(); }, 600000);
        return cycle.nsecsElapsed() / 1e6;
    };
    QList<QPair<QString, QByteArray>> all;
    for (int n = 1; n <= count; ++n)
        all.append({QStringLiteral("p%1.png").arg(n), pictures.at(n - 1)});
    const QByteArray pointArchive = TestLogoServer::zip(all);
    QList<QByteArray> batches;
    for (int i = 0; i < count; i += 101)
        batches << TestLogoServer::zip(all.mid(i, 101));

    const double point = runCycle(7, true);
    const double pointFloor = unzipFloor({pointArchive}, scratch.path() + QStringLiteral("/point"))
                              + md5Floor(scratch.path() + QStringLiteral("/point"));
    line(QStringLiteral("logo cycle, all missing, point archive"), point, pointFloor, QStringLiteral("<= 2x")); 

    const double batched = runCycle(0, true);
    const double batchFloor = unzipFloor(batches, scratch.path() + QStringLiteral("/batches"))
                              + md5Floor(scratch.path() + QStringLiteral("/batches"));
    line(QStringLiteral("logo cycle, all missing, batches of 101"), batched, batchFloor, QStringLiteral("<= 2x"));

    QElapsedTimer read;
    read.start();
    const int records = env.store()->getLogos(-1).size();
    print(QStringLiteral("# the store's read of the %1 logo records alone: %2 ms")
              .arg(records).arg(read.nsecsElapsed() / 1e6, 0, 'f', 1));
    const double present = runCycle(0, false);
    line(QStringLiteral("logo cycle, all present"), present, md5Floor(logoFolder), QStringLiteral("<= 3x"));
    print(QStringLiteral("# peak memory %1 MiB").arg(peakKiB() / 1024));
    env.close();
    return 0;
}
