// Times the payments report over 100,000 payments of four operators posted in the last 7 days:
// prepareToShow until the whole report is in and its first page laid out, a page change, a search
// and each export format, against a bare SELECT of the same rows and columns on the same file
// (and, for the exports, that SELECT plus a plain write of the same bytes). The loads run in the
// event loop as the window runs them; the longest stretch in which the window's thread did not
// come back to its event loop is printed beside them. Prints a table, the figures and the peak
// memory.
#include "benchfigure.h"
#include "databaseupdater.h"
#include "instanceholder.h"
#include "paginatorwidget.h"
#include "paymentgenerator.h"
#include "reportwidget.h"
#include "savefilequestion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace PaymentGenerator;

namespace {

double median(int runs, const std::function<bool()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The rows and columns the store reads for the report, without anything done with them.
bool bareSelect(const QDate &from, const QDate &to, int expected)
{
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("bench_base")));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT p.ptId, p.providerId, p.data, p.attributes, p.toPay, p.commission, p.postDate, p.stateUpdate, "
        "p.onlyCheck, p.fatalError, p.stateId, p.errorMsg, p.userId, p.serverPtId, p.payResultCode, "
        "p.dealerToPay, p.dealerCommission, p.hash, p.comment, repay.parentPtId, repay.parentUserId "
        "FROM payTransaction p LEFT JOIN repay ON p.ptId = repay.ptId AND p.userId = repay.userId "
        "WHERE p.stateId IN ('PsPrepared','PsChecking','PsPaying','PsStatus','PsStatusChecking','PsChecked',"
        "'PsCheckError','PsPayError','PsCanceled','PsOk','PsRefunded') AND p.providerId <> '____' "
        "AND p.onlyCheck = 0 AND p.postDate >= ? AND p.postDate < ? "
        "AND NOT EXISTS (SELECT 1 FROM repay r WHERE r.parentPtId = p.ptId AND r.parentUserId = p.userId) "
        "ORDER BY p.ptId DESC"));
    query.addBindValue(from.toString(Qt::ISODate));
    query.addBindValue(to.addDays(1).toString(Qt::ISODate));
    if (!query.exec())
        return fail(query.lastError().text());
    int rows = 0;
    while (query.next()) {
        for (int column = 0; column < 21; ++column)
            query.value(column);
        ++rows;
    }
    return rows == expected || fail(QStringLiteral("%1 rows, %2 expected").arg(rows).arg(expected));
}

// The longest stretch between two passes of the event loop while it runs; a timer of 0 ms fires on
// every pass.
class BlockWatch
{
public:
    BlockWatch()
    {
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = qMax(longest, now - last);
            last = now;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        tick.start(0);
    }
    void stop() { tick.stop(); }
    double longestMs() const { return longest / 1e6; }

private:
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

// Runs `begin` from the event loop, as a click would, and the loop until `done`; false after 60 s.
bool runInLoop(const std::function<void()> &begin, const std::function<bool()> &done)
{
    bool begun = false;
    QTimer::singleShot(0, [&] {
        begun = true;
        begin();
    });
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (timer.elapsed() > 60000)
            return false;
    } while (!begun || !done());
    return true;
}

void row(const QString &what, double time, double floor, double limit, const QString &target)
{
    const double ratio = floor > 0 ? time / floor : 0;
    // A limit of 0 marks a figure shown for reading only.
    const bool met = limit > 0 ? (time >= 0 && ratio <= limit) : limit == 0 || (time >= 0 && time < -limit);
    std::printf("%-40s %10.1f ms %10.1f ms %7.2fx   %s %s\n", qPrintable(what), time, floor, ratio,
                qPrintable(target), met ? "" : "(missed)");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main() does: the zone file is read once, not at every local time.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/databases");
    QDir().mkpath(folder);
    DatabaseTools::DatabaseUpdater updater;
    if (!updater.initialize(folder, QStringLiteral(":/xml"), root.path() + QStringLiteral("/backup")))
        return fail(updater.lastTextError()) ? 0 : 1;

    const QDate today = QDate::currentDate();
    Layout layout;
    layout.due = 0;
    layout.start = QDateTime(today.addDays(-6), QTime(0, 0));
    layout.stepSeconds = 5; // 100,000 payments over about 5.8 days
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_base"));
        base.setDatabaseName(folder + QStringLiteral("/base.dat"));
        QSqlDatabase fixed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_static"));
        fixed.setDatabaseName(folder + QStringLiteral("/static.dat"));
        if (!base.open() || !fixed.open() || !fillCatalogue(fixed, layout) || !fillPayments(base, layout))
            return 1;
    }
    AbstractDb *store = loadStore();
    if (!store || !store->connectDB(folder) || !addOperators(store, layout))
        return fail(QStringLiteral("store")) ? 0 : 1;
    InstanceHolder::instance()->put(QStringLiteral("database"), QSharedPointer<QObject>(store));

    auto *page = new ReportWidget;
    page->resize(1200, 800);
    page->show();
    QApplication::processEvents();
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("tableView"));
    auto *pageInfo = page->findChild<QLabel *>(QStringLiteral("pageInfo"));
    auto *totals = page->findChild<QLabel *>(QStringLiteral("resultLabel"));
    const QDate from = today.addDays(-7);
    const int all = layout.payments;
    // The report is in when its totals are written and its first page is laid out.
    const auto shownAll = [&](int count) {
        return !totals->text().isEmpty() && table->rowCount() > 0
               && pageInfo->text().endsWith(QStringLiteral("of %1").arg(count));
    };

    BlockWatch blocked;
    blocked.start();
    const double report = median(3, [&] {
        return runInLoop([&] { page->prepareToShow(ReportWidget::PaymentReport); }, [&] { return shownAll(all); });
    });
    blocked.stop();
    const double reportBlocked = blocked.longestMs();
    const double floor = median(3, [&] { return bareSelect(from, today, all); });
    // What the store itself takes to hand the rows over, for the reading of the figures above.
    const double storeRead = median(3, [&] {
        QList<PaymentStateCode::CodeId> states{PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking,
                                               PaymentStateCode::PsPaying, PaymentStateCode::PsStatus,
                                               PaymentStateCode::PsStatusChecking, PaymentStateCode::PsChecked,
                                               PaymentStateCode::PsCheckError, PaymentStateCode::PsPayError,
                                               PaymentStateCode::PsCanceled, PaymentStateCode::PsOk,
                                               PaymentStateCode::PsRefunded};
        return store->findPaymentByStatus(states, QDateTime(from, QTime(0, 0)), QDateTime(today, QTime(0, 0)), false, 0, 0)
                   .size() == all;
    });

    auto *pages = page->findChild<PaginatorWidget *>();
    int next = 0;
    const double pageChange = median(21, [&] {
        next = next == 1 ? 2 : 1;
        pages->selectPage(next);
        QApplication::processEvents();
        return table->rowCount() > 0;
    });

    auto *input = page->findChild<QLineEdit *>(QStringLiteral("searchInput"));
    BlockWatch searchBlocked;
    searchBlocked.start();
    const double search = median(3, [&] {
        input->setText(QStringLiteral("1077777"));
        // its day row and the payment
        return runInLoop([&] { QMetaObject::invokeMethod(page, "onFindClick"); },
                         [&] { return shownAll(1) && table->rowCount() == 2; });
    });
    searchBlocked.stop();
    input->clear();
    runInLoop([&] { QMetaObject::invokeMethod(page, "onFindClick"); }, [&] { return shownAll(all); });

    std::printf("bench_reports: %d payments of %d operators in the last 7 days\n", all, layout.operators);
    std::printf("%-40s %13s %13s %8s   %s\n", "operation (median)", "time", "floor", "ratio", "target");
    const double longestBlock = qMax(reportBlocked, searchBlocked.longestMs());
    row(QStringLiteral("prepareToShow(PaymentReport), first page"), report, floor, 2.0, QStringLiteral("<= 2x"));
    row(QStringLiteral("  the store's findPaymentByStatus alone"), storeRead, floor, 1.5, QStringLiteral("<= 1.5x"));
    row(QStringLiteral("page change"), pageChange, 0, -50, QStringLiteral("< 50 ms"));
    row(QStringLiteral("search (reload and filter)"), search, floor, 2.0, QStringLiteral("<= 2x"));
    row(QStringLiteral("window's thread blocked, longest stretch"), longestBlock, 0, -500, QStringLiteral("< 500 ms"));
    BenchFigure::print(QStringLiteral("report of 100,000 payments, first page"), report, floor, QStringLiteral("ms"),
                       QStringLiteral("<= 2x"));
    BenchFigure::print(QStringLiteral("store findPaymentByStatus, 100,000 payments"), storeRead, floor, QStringLiteral("ms"),
                       QStringLiteral("<= 1.5x"));
    BenchFigure::print(QStringLiteral("report page change"), QStringLiteral("%1 ms").arg(pageChange, 0, 'f', 1),
                       QString(), QString(), QStringLiteral("< 50 ms"));
    BenchFigure::print(QStringLiteral("report search"), search, floor, QStringLiteral("ms"), QStringLiteral("<= 2x"));
    BenchFigure::print(QStringLiteral("report load and search, window's thread blocked at most"),
                       QStringLiteral("%1 ms").arg(longestBlock, 0, 'f', 1), QString(), QString(),
                       QStringLiteral("< 500 ms"));

    QTemporaryDir out;
    auto *exportButton = page->findChild<QPushButton *>(QStringLiteral("exportButton"));
    double exportBlocked = 0;
    for (const QString &suffix : {QStringLiteral("xml"), QStringLiteral("txt"), QStringLiteral("csv")}) {
        const QString path = out.filePath(QStringLiteral("report.") + suffix);
        SaveFileQuestion::setAnswerer([path](QWidget *, const QString &, const QString &) { return path; });
        BlockWatch exportWatch;
        exportWatch.start();
        const double written = median(3, [&] {
            return runInLoop([&] { exportButton->click(); }, [&] { return QFileInfo(path).size() > 0; });
        });
        exportWatch.stop();
        exportBlocked = qMax(exportBlocked, exportWatch.longestMs());
        QFile made(path);
        made.open(QIODevice::ReadOnly);
        const QByteArray bytes = made.readAll();
        const QString plainPath = out.filePath(QStringLiteral("plain.") + suffix);
        const double plain = median(3, [&] {
            if (!bareSelect(from, today, all))
                return false;
            QFile file(plainPath);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        });
        row(QStringLiteral("export %1 of all payments (%2 MB)").arg(suffix.toUpper()).arg(bytes.size() / 1e6, 0, 'f', 1),
            written, plain, 3.0, QStringLiteral("<= 3x"));
        BenchFigure::print(QStringLiteral("report export %1, 100,000 payments").arg(suffix.toUpper()), written, plain,
                           QStringLiteral("ms"), QStringLiteral("<= 3x"));
    }
    SaveFileQuestion::setAnswerer({});
    // The exports write their file in one stretch of the window's thread; shown for reading.
    row(QStringLiteral("export, window's thread blocked at most"), exportBlocked, 0, 0, QStringLiteral("(for reading)"));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-40s %10.1f MB\n", "peak memory (max RSS)", usage.ru_maxrss / 1024.0);
    BenchFigure::print(QStringLiteral("report peak memory"), QStringLiteral("%1 MB").arg(usage.ru_maxrss / 1024.0, 0, 'f', 1),
                       QString(), QString(), QString());
    delete page;
    InstanceHolder::instance()->clear();
    return 0;
}
