// Times one send-selection call (check, pay and status) over 100,000 stored payments of four
// operators of which 100 are due (a third in each role), and addPayment, on files made by the
// real upgrader and through the loaded "database" plug-in. Floors: a bare indexed SELECT of the
// same due rows, and a bare INSERT of one payment row in its own transaction, on the same file.
#include "abstractdb.h"
#include "benchfigure.h"
#include "databaseupdater.h"
#include "pluginsmanager.h"
#include "utillity.h"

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

const QString Data = QStringLiteral("<data>\n <field name=\"account\" type=\"text\">%1</field>\n"
                                    " <field name=\"period\" type=\"text\">2026-01</field>\n"
                                    " <service_field caption=\"Amount\" name=\"amount\" type=\"text\">"
                                    "10.00</service_field>\n</data>\n");

QString providerId(int i)
{
    return QStringLiteral("%1").arg(100 + i % Providers, 4, 10, QLatin1Char('0'));
}

bool fail(const QString &what)
{
    std::fprintf(stderr, "bench_sqlwrk2: %s\n", qPrintable(what));
    return false;
}

// Median of `runs` timings of `work`, in milliseconds.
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

bool fillCatalogue(QSqlDatabase db)
{
    QSqlQuery query(db);
    db.transaction();
    for (int i = 0; i < Providers; ++i) {
        const QString id = providerId(i);
        const int currency = i % 2 ? 840 : 643;
        query.prepare(QStringLiteral("INSERT INTO provider (providerId, name, currencyId) VALUES (?, ?, ?)"));
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("Provider ") + id);
        query.addBindValue(currency);
        if (!query.exec())
            return fail(query.lastError().text());
        query.prepare(QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema) VALUES (?, 'default')"));
        query.addBindValue(id);
        query.exec();
        for (int user = 1; user <= Operators; ++user) {
            query.prepare(QStringLiteral("INSERT INTO prvUser (userId, providerId, active) VALUES (?, ?, 1)"));
            query.addBindValue(user);
            query.addBindValue(id);
            query.exec();
            query.prepare(QStringLiteral("INSERT INTO rates (providerId, userId, provCurr, provRate, dealerCurr, "
                                         "dealerRate, currForSend) VALUES (?, ?, ?, 1, 643, 1, ?)"));
            query.addBindValue(id);
            query.addBindValue(user);
            query.addBindValue(currency);
            query.addBindValue(i % 4 == 0 ? currency : 643);
            query.exec();
        }
    }
    return db.commit() || fail(db.lastError().text());
}

// 100,000 paid payments of four operators; 100 of them, spread over the table, are due: a third
// for their check, a third for their pay and a third for a status request.
bool fillPayments(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO payTransaction (ptId, stateId, providerId, data, postDate, toPay, commission, "
        "dealerToPay, dealerCommission, onlyCheck, attributes, serverPtId, userId, fatalError, "
        "payResultCode, errorMsg, stateUpdate, hash, comment) VALUES (?, ?, ?, ?, ?, 99, 1, 99, 1, 0, "
        "'<parameters>\n <parameter name=\"receipt\">1</parameter>\n</parameters>\n', ?, ?, 0, "
        "'Success', '', ?, ?, '')"));
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QStringList dueStates{QStringLiteral("PsPrepared"), QStringLiteral("PsChecked"),
                                QStringLiteral("PsStatus")};
    const QList<int> dueChange{0, 5, 20}; // seconds from storing to the last change
    db.transaction();
    int dueCount = 0;
    for (int i = 0; i < Payments; ++i) {
        const int user = i % Operators + 1;
        const qlonglong ptId = i / Operators + 1;
        const bool due = i % (Payments / Due) == 7;
        const int role = due ? dueCount++ % 3 : -1;
        const QDateTime posted = start.addSecs(i);
        Provider provider;
        provider.providerId = providerId(i);
        query.addBindValue(ptId);
        query.addBindValue(due ? dueStates.at(role) : QStringLiteral("PsOk"));
        query.addBindValue(provider.providerId);
        query.addBindValue(Data.arg(1000000 + i));
        query.addBindValue(posted.toString(format));
        query.addBindValue(role == 0 ? 0 : 500000 + i);
        query.addBindValue(user);
        query.addBindValue(posted.addSecs(due ? dueChange.at(role) : 20).toString(format));
        query.addBindValue(Utillity::getPaymentHash(ptId, provider, 100, 1, user, posted));
        if (!query.exec())
            return fail(query.lastError().text());
    }
    return db.commit() || fail(db.lastError().text());
}

AbstractDb *loadStore()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager->loadPlugins();
    const QSharedPointer<QObject> plugin = manager->plugin(QStringLiteral("database"));
    return plugin ? qobject_cast<AbstractDb *>(plugin->metaObject()->newInstance()) : nullptr;
}

bool addOperators(AbstractDb *store)
{
    for (int id = 1; id <= Operators; ++id) {
        UserInfo user;
        user.userId = id;
        user.login = QStringLiteral("op%1").arg(id);
        user.signType = QStringLiteral("md5");
        user.hash = QStringLiteral("%1").arg(id, 32, 10, QLatin1Char('0'));
        if (!store->addNewUser(user))
            return fail(QStringLiteral("operator %1").arg(id));
    }
    return store->setActiveUser(1) || fail(QStringLiteral("active operator"));
}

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
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/databases");
    QDir().mkpath(folder);
    DatabaseTools::DatabaseUpdater updater;
    if (!updater.initialize(folder, QStringLiteral(":/xml"), root.path() + QStringLiteral("/backup")))
        return fail(updater.lastTextError()) ? 0 : 1;

    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_base"));
        base.setDatabaseName(folder + QStringLiteral("/base.dat"));
        QSqlDatabase fixed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_static"));
        fixed.setDatabaseName(folder + QStringLiteral("/static.dat"));
        if (!base.open() || !fixed.open() || !fillCatalogue(fixed) || !fillPayments(base))
            return 1;
    }
    AbstractDb *store = loadStore();
    if (!store || !store->connectDB(folder) || !addOperators(store))
        return fail(QStringLiteral("store")) ? 0 : 1;

    QList<Payment> due;
    QElapsedTimer first;
    first.start();
    store->getPayments(due, 0, 0);
    const double firstCall = first.nsecsElapsed() / 1e6;
    if (due.size() != Due)
        return fail(QStringLiteral("%1 payments due, %2 expected").arg(due.size()).arg(Due)) ? 0 : 1;

    const double selection = median(SelectionRuns, [&] {
        QList<Payment> payments;
        return store->getPayments(payments, 0, 0) == Due;
    });
    QSqlQuery bare(QSqlDatabase::database(QStringLiteral("bench_base")));
    bare.setForwardOnly(true);
    bare.prepare(QStringLiteral(
        "SELECT ptId, providerId, data, toPay, commission, onlyCheck, stateId, serverPtId, userId, "
        "dealerToPay, dealerCommission, hash, postDate, comment FROM payTransaction "
        "INDEXED BY payTransaction_due WHERE stateId IN ('PsPrepared', 'PsChecked', 'PsStatus')"));
    const double selectionFloor = median(SelectionRuns, [&] {
        if (!bare.exec())
            return fail(bare.lastError().text());
        int rows = 0;
        while (bare.next()) {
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
    payment.state = PaymentStateCode::PsOk;
    const double add = median(InsertRuns, [&] { return store->addPayment(payment) > 0; });
    QSqlQuery insert(QSqlDatabase::database(QStringLiteral("bench_base")));
    insert.prepare(QStringLiteral(
        "INSERT INTO payTransaction (stateId, data, postDate, stateUpdate, providerId, toPay, onlyCheck, "
        "commission, userId, serverPtId, payResultCode, ptId, dealerToPay, dealerCommission, hash, comment) "
        "VALUES ('PsOk', ?, '2026-02-01 10:00:00', '2026-02-01 10:00:00', ?, 99, 0, 1, 4, 0, 'Success', ?, "
        "99, 1, ?, '')"));
    qlonglong nextId = Payments;
    QSqlDatabase floorDb = QSqlDatabase::database(QStringLiteral("bench_base"));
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
    delete store;
    return 0;
}
