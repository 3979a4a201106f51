// Times one send-selection call (check, pay and status) over 100,000 stored payments of four
// operators of which 100 are due (a third in each role), and addPayment, on files made by the
// real upgrader and through the loaded "database" plug-in. Floors: a bare indexed SELECT of the
// same due rows, and a bare INSERT of one payment row in its own transaction, on the same file.
#include "abstractdb.h"
#include "benchfigure.h"
#include "paymentgenerator.h"
#include "databaseupdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QVariant>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Payments = 100000;
constexpr int Operators = 4;
constexpr int Due = 100;
constexpr int Providers = 20;
constexpr int SelectionRuns = 50;
constexpr int InsertRuns = 200;

using namespace PaymentGenerator;

// The values are positional and must follow the order of Layout's fields. With payments one second
// apart, the last of the 100,000 is posted on 2 January at 11:46:39.
const Layout Table{Payments, Operators, Due, Providers, QDateTime(QDate(2026, 1, 1), QTime(8, 0)), 1};

// Supplies this benchmark's Table, so callers pass only an index.
QString providerId(int i)
{
    return PaymentGenerator::providerId(i, Table);
}

// Median of `runs` timings of `work`, in milliseconds.
double median(int runs, const std::function<bool()> &work)
{
    // A run whose work returns false ends the series with -1, which row then marks as missed.
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values: of 50 sorted times it takes
    // index 25. At least one run is needed, since the list must not be empty.
    return times.at(times.size() / 2);
}

// The missed mark depends on limit alone; target is only printed text, so the two must be kept in
// step by hand.
void row(const char *what, double time, double floor, double limit, const char *target)
{
    const double ratio = floor > 0 ? time / floor : 0;
    std::printf("%-38s %10.3f ms %10.3f ms %7.2fx   %s %s\n", what, time, floor, ratio, target,
                (time >= 0 && ratio <= limit) ? "" : "(missed)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Qt's standard paths now point to test locations, which keeps the user's real settings and
    // data out of the run.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/databases");
    QDir().mkpath(folder);
    DatabaseTools::DatabaseUpdater updater;
    // fail prints the text and returns false, so this expression yields exit code 1.
    if (!updater.initialize(folder, QStringLiteral(":/xml"), root.path() + QStringLiteral("/backup")))
        return fail(updater.lastTextError()) ? 0 : 1;

    {
        // The handles end with the block, but the connections stay registered under their names.
        // The floors fetch bench_base again by name further down.
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_base"));
        base.setDatabaseName(folder + QStringLiteral("/base.dat"));
        QSqlDatabase fixed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_static"));
        fixed.setDatabaseName(folder + QStringLiteral("/static.dat"));
        // Both files are filled before the store connects to them.
        if (!base.open() || !fixed.open() || !fillCatalogue(fixed, Table) || !fillPayments(base, Table))
            return 1;
    }
    AbstractDb *store = loadStore();
    if (!store || !store->connectDB(folder) || !addOperators(store, Table))
        return fail(QStringLiteral("store")) ? 0 : 1;

    QList<Payment> due;
    QElapsedTimer first;
    // The first selection is timed by itself because it also creates the send index, which would
    // distort the median. Its count is checked before anything is compared.
    first.start();
    store->getPayments(due, 0, 0);
    const double firstCall = first.nsecsElapsed() / 1e6;
    if (due.size() != Due)
        return fail(QStringLiteral("%1 payments due, %2 expected").arg(due.size()).arg(Due)) ? 0 : 1;

    const double selection = median(SelectionRuns, [&] {
        QList<Payment> payments;
        // Each run starts with an empty list and counts only if it finds exactly the due payments.
        return store->getPayments(payments, 0, 0) == Due;
    });
    QSqlQuery bare(QSqlDatabase::database(QStringLiteral("bench_base")));
    bare.setForwardOnly(true);
    // SQLite refuses a statement whose INDEXED BY names an index that doesn't exist, so this has
    // to be prepared after the store's first selection.
    bare.prepare(QStringLiteral(
        "SELECT ptId, providerId, data, toPay, commission, onlyCheck, stateId, serverPtId, userId, "
        "dealerToPay, dealerCommission, hash, postDate, comment FROM payTransaction "
        "INDEXED BY payTransaction_due WHERE stateId IN ('PsPrepared', 'PsChecked', 'PsStatus')"));
    const double selectionFloor = median(SelectionRuns, [&] {
        if (!bare.exec())
            return fail(bare.lastError().text());
        int rows = 0;
        while (bare.next()) {
            // Reading all 14 selected columns makes the floor fetch the values too, not just step
            // over the rows. The number must follow the SELECT list.
            for (int column = 0; column < 14; ++column)
                bare.value(column);
            ++rows;
        }
        return rows == Due;
    });

    Payment payment;
    payment.userId = 1;
    payment.provider.providerId = providerId(0);
    Field account;
    account.name = QStringLiteral("account");
    account.type = QStringLiteral("text");
    account.value = QStringLiteral("5550001");
    payment.provider.appendField(account);
    payment.sum = 100;
    payment.commission = 1;
    // PsOk is not one of the due states. The payments added here and by the floor insert therefore
    // leave the number due at 100, which the last selection still checks.
    payment.state = PaymentStateCode::PsOk;
    const double add = median(InsertRuns, [&] { return store->addPayment(payment) > 0; });
    QSqlQuery insert(QSqlDatabase::database(QStringLiteral("bench_base")));
    // The amounts match the payment above: 99 to pay and 1 commission make the sum of 100.
    insert.prepare(QStringLiteral(
        "INSERT INTO payTransaction (stateId, data, postDate, stateUpdate, providerId, toPay, onlyCheck, "
        "commission, userId, serverPtId, payResultCode, ptId, dealerToPay, dealerCommission, hash, comment) "
        "VALUES ('PsOk', ?, '2026-02-01 10:00:00', '2026-02-01 10:00:00', ?, 99, 0, 1, 4, 0, 'Success', ?, "
        "99, 1, ?, '')"));
    // The generator's ptId values end at 25,000 per operator, so numbers from 100,001 on can't
    // collide with them.
    qlonglong nextId = Payments;
    QSqlDatabase floorDb = QSqlDatabase::database(QStringLiteral("bench_base"));
    // At the store's durability: each commit also syncs the folder once the journal is gone.
    QSqlQuery(floorDb).exec(QStringLiteral("PRAGMA synchronous=EXTRA"));
    // One transaction per run puts the cost of the commit into each timing.
    const double addFloor = median(InsertRuns, [&] {
        floorDb.transaction();
        insert.addBindValue(Data.arg(5550001));
        insert.addBindValue(providerId(0));
        insert.addBindValue(++nextId);
        insert.addBindValue(QStringLiteral("0123456789012345678901234567890123456789"));
        return (insert.exec() && floorDb.commit()) || fail(insert.lastError().text());
    });

    // The same selection on the schema as the upgrader leaves it, without the store's index.
    QSqlQuery(floorDb).exec(QStringLiteral("DROP INDEX payTransaction_due"));
    const double unindexed = median(5, [&] {
        QList<Payment> payments;
        return store->getPayments(payments, 0, 0) == Due;
    });

    std::printf("bench_sqlwrk2: %d stored payments of %d operators, %d due\n", Payments, Operators, Due);
    std::printf("%-38s %13s %13s %8s   %s\n", "operation (median)", "time", "floor", "ratio", "target");
    row("send selection getPayments(0, 0)", selection, selectionFloor, 5.0, "< 10 ms, <= 5x");
    row("addPayment(Payment&)", add, addFloor, 3.0, "<= 3x");
    std::printf("%-38s %10.3f ms (once: makes the send index)\n", "first send selection", firstCall);
    std::printf("%-38s %10.3f ms (schema without the send index)\n", "send selection, no index", unindexed);
    const QString selectionName = QStringLiteral("send selection, %1 due of %2 payments").arg(Due).arg(Payments);
    BenchFigure::print(selectionName, selection, selectionFloor, QStringLiteral("ms"), QStringLiteral("<= 5x, < 10 ms"), 3);
    BenchFigure::print(QStringLiteral("addPayment"), add, addFloor, QStringLiteral("ms"), QStringLiteral("<= 3x"), 3);
    // loadStore hands over a new object, so it is deleted here.
    delete store;
    return 0;
}
