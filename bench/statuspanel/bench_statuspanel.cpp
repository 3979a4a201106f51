// Times the status panel's refresh as the main window's status timer runs it every 10 seconds on
// the GUI thread: the store's selection of today's payments (at most 30) and the merge into the
// tiles already shown, with one new payment each time. 100,000 payments of one operator are
// stored, 30 of them today, on files made by the real upgrader, through the loaded "database"
// plug-in. Floor: the store's findPaymentByStatus call alone on the same store.
#include "abstractdb.h"
#include "benchfigure.h"
#include "databaseupdater.h"
#include "instanceholder.h"
#include "paymentstatuseswidget.h"
#include "pluginsmanager.h"
#include "utillity.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Today is part of Payments, so 99,970 older rows and 30 of today are stored. It is also the limit
// given to the selection, which is why its size stays at 30 while the runs keep adding payments.
constexpr int Payments = 100000;
constexpr int Today = 30;
constexpr int Runs = 40;
const QString Format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString Provider101 = QStringLiteral("0101");
const QString Data = QStringLiteral("<data>\n <field name=\"account\" type=\"text\">%1</field>\n</data>\n");

// The result is false in every case, so a bool function can end in "exec() || fail(...)" and
// "fail(...) ? 0 : 1" in main gives exit code 1.
bool fail(const QString &what)
{
    std::fprintf(stderr, "bench_statuspanel: %s\n", qPrintable(what));
    return false;
}

// Runs before() outside the clock and times work() alone, in milliseconds. The result is the
// element at half the count of the sorted times: with 40 runs index 20, the upper of the two
// middle values. runs must be above zero; a false from either step ends the series with -1.
double median(int runs, const std::function<bool()> &before, const std::function<bool()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        if (!before())
            return -1;
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Prepares the insert once and runs it again for each payment. The payTransaction table must exist
// before a writer is made, and its connection must stay open while the writer is in use.
class PaymentWriter
{
public:
    explicit PaymentWriter(QSqlDatabase db) : query(db)
    {
        query.prepare(QStringLiteral(
            "INSERT INTO payTransaction (ptId, stateId, providerId, data, postDate, toPay, commission, "
            "dealerToPay, dealerCommission, onlyCheck, attributes, serverPtId, userId, fatalError, "
            "payResultCode, errorMsg, stateUpdate, hash, comment) VALUES (?, ?, ?, ?, ?, 99, 1, 99, 1, 0, "
            "'', ?, 1, 0, 'Success', '', ?, ?, '')"));
    }
    bool add(qlonglong ptId, const QDateTime &posted, const QString &state)
    {
        Provider provider;
        provider.providerId = Provider101;
        // The eight values are bound by position, so their order has to follow the question marks
        // of the prepared statement.
        query.addBindValue(ptId);
        query.addBindValue(state);
        query.addBindValue(Provider101);
        query.addBindValue(Data.arg(1000000 + ptId));
        query.addBindValue(posted.toString(Format));
        query.addBindValue(500000 + ptId);
        query.addBindValue(posted.toString(Format));
        // Computed from the same ptId, provider and post date as the row itself; a change to one
        // of them has to reach both places.
        query.addBindValue(Utillity::getPaymentHash(ptId, provider, 100, 1, 1, posted));
        return query.exec() || fail(query.lastError().text());
    }

private:
    QSqlQuery query;
};

// The user 1 linked to the provider here is the userId stored with each payment and the operator
// main makes active.
bool fillCatalogue(QSqlDatabase db)
{
    QSqlQuery query(db);
    return (query.exec(QStringLiteral("INSERT INTO provider (providerId, name, currencyId) VALUES ('0101', 'Water', 643)"))
            && query.exec(QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema) VALUES ('0101', 'default')"))
            && query.exec(QStringLiteral("INSERT INTO prvUser (userId, providerId, active) VALUES (1, '0101', 1)")))
        || fail(query.lastError().text());
}

// Older payments spread over the past months, then today's, the newest last.
bool fillPayments(QSqlDatabase db)
{
    PaymentWriter writer(db);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime past = QDateTime(now.date().addDays(-200), QTime(8, 0));
    const QDateTime today(now.date(), QTime(0, 0, 1));
    const QStringList states{QStringLiteral("PsOk"), QStringLiteral("PsStatus"), QStringLiteral("PsPayError")};
    // One transaction holds all the rows; without it SQLite would commit each insert on its own,
    // which is far slower.
    db.transaction();
    for (int i = 0; i < Payments; ++i) {
        // The last 30 rows, ptId 99,971 to 100,000, are posted from 00:00:01 to 00:00:30 today.
        // The older ones are 150 seconds apart: 99,969 * 150 s is about 173.5 days, so starting
        // 200 days back they end well before today.
        const bool fromToday = i >= Payments - Today;
        const QDateTime posted = fromToday ? today.addSecs(i - (Payments - Today)) : past.addSecs(i * 150);
        if (!writer.add(i + 1, posted, states.at(i % states.size())))
            return false;
    }
    return db.commit() || fail(db.lastError().text());
}

// Returns a new object made from the plug-in's meta-object, not the manager's shared instance, and
// the caller owns it. It is null when the plug-in is not found or the new object is no AbstractDb.
AbstractDb *loadStore()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager->loadPlugins();
    const QSharedPointer<QObject> plugin = manager->plugin(QStringLiteral("database"));
    return plugin ? qobject_cast<AbstractDb *>(plugin->metaObject()->newInstance()) : nullptr;
}

// PsOk, PsStatus and PsPayError, ten payments each among today's 30, must stay in this list, or
// the count check in main fails.
QList<PaymentStateCode::CodeId> panelStates()
{
    return {PaymentStateCode::PsOk, PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking,
            PaymentStateCode::PsPaying, PaymentStateCode::PsStatus, PaymentStateCode::PsStatusChecking,
            PaymentStateCode::PsChecked, PaymentStateCode::PsCheckError, PaymentStateCode::PsPayError,
            PaymentStateCode::PsCanceled, PaymentStateCode::PsRefunded};
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the QApplication is constructed, so this must come first. A
    // platform already set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/databases");
    QDir().mkpath(folder);
    DatabaseTools::DatabaseUpdater updater;
    // The upgrader must create the files before the connections below open them, because SQLite
    // would otherwise make empty ones itself.
    if (!updater.initialize(folder, QStringLiteral(":/xml"), root.path() + QStringLiteral("/backup")))
        return fail(updater.lastTextError()) ? 0 : 1;
    {
        // The handles end with this block, but the named connections stay registered and open;
        // bench_base is fetched again by name for the new payments.
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_base"));
        base.setDatabaseName(folder + QStringLiteral("/base.dat"));
        QSqlDatabase fixed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_static"));
        fixed.setDatabaseName(folder + QStringLiteral("/static.dat"));
        if (!base.open() || !fixed.open() || !fillCatalogue(fixed) || !fillPayments(base))
            return 1;
    }
    AbstractDb *store = loadStore();
    UserInfo user;
    user.userId = 1;
    user.login = QStringLiteral("op1");
    user.signType = QStringLiteral("md5");
    user.hash = QStringLiteral("%1").arg(1, 32, 10, QLatin1Char('0'));
    if (!store || !store->connectDB(folder) || !store->addNewUser(user) || !store->setActiveUser(1))
        return fail(QStringLiteral("store")) ? 0 : 1;
    // The shared pointer owns the store from here on, so the raw pointer must not be deleted and
    // is used only before the clear() at the end.
    InstanceHolder::instance()->put(QStringLiteral("database"), QSharedPointer<QObject>(store));

    QList<PaymentStateCode::CodeId> states = panelStates();
    const auto select = [&] {
        const QDateTime now = QDateTime::currentDateTime();
        return store->findPaymentByStatus(states, QDateTime(now.date(), QTime(0, 0)), now, false, -1, Today);
    };
    // Checks the data before anything is timed: fewer than 30 results would make the runs measure
    // a smaller job.
    if (select().size() != Today)
        return fail(QStringLiteral("%1 payments of today, %2 expected").arg(select().size()).arg(Today)) ? 0 : 1;

    PaymentStatusesWidget panel;
    panel.resize(320, 900);
    panel.show();
    // The first fill is left out of the timing, so the measured calls merge into tiles that are
    // already there.
    QList<FindedPayment> first = select();
    panel.updatePaymentStatusWidgets(first);
    panel.setStatusesLoaded();
    QCoreApplication::processEvents();

    PaymentWriter writer(QSqlDatabase::database(QStringLiteral("bench_base")));
    qlonglong nextId = Payments;
    const auto newPayment = [&] {
        // The animations of the last run end before the next one; they run between refreshes too.
        QCoreApplication::processEvents();
        // Posted one second back so that it falls inside the selection, whose upper bound is the
        // current time. The first new ptId is 100,001.
        return writer.add(++nextId, QDateTime::currentDateTime().addSecs(-1), QStringLiteral("PsStatus"));
    };
    const double refresh = median(Runs, newPayment, [&] {
        QList<FindedPayment> payments = select();
        panel.updatePaymentStatusWidgets(payments);
        return payments.size() == Today;
    });
    // The same untimed insert precedes each floor run, so both series select from a table that has
    // just changed.
    const double floor = median(Runs, newPayment, [&] { return select().size() == Today; });
    BenchFigure::print(QStringLiteral("panel refresh, 100,000 stored, 30 today, one new"), refresh, floor,
                       QStringLiteral("ms"), QStringLiteral("<= 2x and < 30 ms"), 2);
    InstanceHolder::instance()->clear();
    return 0;
}
