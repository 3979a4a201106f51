// Times the store's catalogue update with 5,000 providers of 8 fields each (with groups, schemes,
// tags and variants), the full provider list and 10,000 cached provider reads of the active
// operator, on files made by the real upgrader and through the loaded "database" plug-in. The
// floor is a bare prepared-statement insert of the same rows in one transaction.
#include "abstractdb.h"
#include "benchfigure.h"
#include "databaseupdater.h"
#include "pluginsmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// CachedReads is twice Providers, so the read loop's i % Providers visits each provider twice.
constexpr int Providers = 5000;
constexpr int FieldsPerProvider = 8;
constexpr int CachedReads = 10000;
constexpr int Rounds = 3;

// Peak and current resident memory of the process, in KiB.
QString memory()
{
    // Only Linux offers this file. Where it can't be opened, the report shows n/a and the
    // benchmark goes on.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("n/a");
    QString peak;
    QString now;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Both labels are six characters long, so mid(6) cuts exactly the label. Trimming then
        // removes the padding and leaves the number with its unit.
        if (line.startsWith("VmHWM:"))
            peak = QString::fromLatin1(line.mid(6).trimmed());
        else if (line.startsWith("VmRSS:"))
            now = QString::fromLatin1(line.mid(6).trimmed());
    }
    return QStringLiteral("peak RSS %1, RSS %2").arg(peak, now);
}

// The content depends only on the loop counters, so the floor and the store receive identical rows
// in each round. It comes to 5,000 provider, 40,000 field, 10,000 variant, 10,000 group, 10,000
// scheme and 5,000 tag rows. The floor adds one prvUser row per provider, which makes 85,000
// inserts.
ProviderList makeCatalogue()
{
    ProviderList providers;
    providers.reserve(Providers);
    for (int i = 0; i < Providers; ++i) {
        Provider p;
        p.providerId = QString::number(1000 + i);
        p.name = QStringLiteral("Provider number %1").arg(i);
        p.currencyId = 643;
        p.minAmount = 1;
        p.maxAmount = 15000;
        p.schemes = QStringList({QStringLiteral("default"), QStringLiteral("pin")});
        // The two ranges, 1 to 40 and 100 to 106, don't overlap, so a provider never gets the same
        // group twice. For i = 45 the groups are 6 and 103.
        for (int g : {i % 40 + 1, 100 + i % 7}) {
            Group group;
            group.groupId = g;
            p.groups << group;
        }
        p.tags << ProviderTag{QStringLiteral("default"), QStringLiteral("check")};
        for (int f = 0; f < FieldsPerProvider; ++f) {
            Field field;
            field.name = QStringLiteral("field%1").arg(f);
            field.caption = QStringLiteral("Caption %1").arg(f);
            field.type = f == 0 ? QStringLiteral("list") : QStringLiteral("text");
            field.regExp = QStringLiteral("^\\d{1,12}$");
            field.required = f < 2;
            field.minLength = 1;
            field.maxLength = 12;
            field.tabOrder = f;
            // Only the first field, the one of type list, has variants. That gives the 2 variants
            // per provider named in the printed heading, and a change here must be carried over to
            // that text.
            if (f == 0)
                field.variants = {Attribute(QStringLiteral("a"), QStringLiteral("A")),
                                  Attribute(QStringLiteral("b"), QStringLiteral("B"))};
            p.fields << field;
        }
        providers << p;
    }
    return providers;
}

// The directory is created before the updater runs in it. Backups go to the scratch path beside
// it, so they don't mix with the database files. On failure the updater's own text is printed and
// the caller ends the run.
bool makeDatabases(const QString &dir, const QString &scratch)
{
    DatabaseTools::DatabaseUpdater updater;
    QDir().mkpath(dir);
    if (!updater.initialize(dir, QStringLiteral(":/xml"), scratch + QStringLiteral("/backup"))) {
        std::fprintf(stderr, "upgrade failed: %s\n", qPrintable(updater.lastTextError()));
        return false;
    }
    return true;
}

bool run(QSqlQuery &query, const QString &text, const QVariantList &values)
{
    // Preparing happens only when the text differs from the query's last one. As floorInsert keeps
    // one QSqlQuery per table, each statement is prepared once and then only bound and executed.
    // Sharing a query between tables would prepare again on each switch and inflate the floor.
    if (query.lastQuery() != text && !query.prepare(text))
        return false;
    // Values are bound by position, so their order and number must match the question marks in the
    // text.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

// The same rows, one prepared statement per table, executed row by row in one transaction.
qint64 floorInsert(const QString &file, const ProviderList &providers)
{
    qint64 elapsed = -1;
    {
        // The inner block ends the life of db and the queries before removeDatabase is called. Qt
        // warns about a connection still in use if any of them is alive at that point. The name
        // has to be free again because the next round adds it anew.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
        db.setDatabaseName(file);
        if (!db.open())
            return -1;
        // Opening the file stays outside the measurement, while preparing the statements and the
        // final commit are inside.
        QElapsedTimer timer;
        timer.start();
        db.transaction();
        QSqlQuery provider(db), field(db), variant(db), group(db), user(db), tag(db), scheme(db);
        bool ok = true;
        for (const Provider &p : providers) {
            // Each step is chained through ok, so after the first failure the loops run on without
            // executing anything, the commit is skipped and the result is -1.
            ok = ok && run(provider, "INSERT INTO provider (providerId, name, currencyId, minAmount, maxAmount) "
                                     "VALUES (?, ?, ?, ?, ?)",
                           {p.providerId, p.name, p.currencyId, p.minAmount, p.maxAmount});
            for (const Field &f : p.fields) {
                // The column name default is an SQL keyword and has to stay in double quotes.
                ok = ok && run(field, "INSERT INTO payField (pfId, providerId, caption, required, tabOrder, "
                                      "\"default\", regexp, type, minLength, maxLength, format) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {f.name, p.providerId, f.caption, f.required ? 1 : 0, f.tabOrder, f.defaultValue,
                                f.regExp, f.type, f.minLength, f.maxLength, f.format});
                for (const Attribute &a : f.variants)
                    ok = ok && run(variant, "INSERT INTO payFieldVariant (pfId, providerId, key, value) "
                                            "VALUES (?, ?, ?, ?)",
                                   {f.name, p.providerId, a.name, a.value});
            }
            for (const Group &g : p.groups)
                ok = ok && run(group, "INSERT INTO prvGrp (providerId, groupId) VALUES (?, ?)",
                               {p.providerId, g.groupId});
            // User 7 is the operator that main adds and activates in the store.
            ok = ok && run(user, "INSERT INTO prvUser (userId, providerId, active, priority) VALUES (?, ?, ?, ?)",
                           {7, p.providerId, 1, 0});
            for (const ProviderTag &t : p.tags)
                ok = ok && run(tag, "INSERT INTO providerTags (providerId, paySchema, flag) VALUES (?, ?, ?)",
                               {p.providerId, t.paySchema, t.flag});
            // The position in the list is stored as tabOrder, so default gets 0 and pin gets 1.
            for (int i = 0; i < p.schemes.size(); ++i)
                ok = ok && run(scheme, "INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) "
                                       "VALUES (?, ?, ?)",
                               {p.providerId, p.schemes.at(i), i});
        }
        ok = ok && db.commit();
        elapsed = ok ? timer.nsecsElapsed() : -1;
        if (!ok)
            std::fprintf(stderr, "floor insert failed: %s\n", qPrintable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("floor"));
    return elapsed;
}

// Messages go to stderr, apart from the figures on stdout. Debug output is dropped unless
// BENCH_VERBOSE is set, since printing it would add to the measured times.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type >= QtWarningMsg || qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A negative sofar means nothing has been measured yet, so the first time is taken as it is:
// best(-1, 40) is 40, and best(40, 55) stays 40.
qint64 best(qint64 sofar, qint64 now)
{
    return sofar < 0 ? now : qMin(sofar, now);
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir root;
    const ProviderList catalogue = makeCatalogue();
    std::printf("catalogue: %d providers x %d fields, 2 groups, 2 schemes, 1 tag, 2 variants each; "
                "best of %d rounds, each on fresh files\n",
                Providers, FieldsPerProvider, Rounds);
    // The catalogue is already built here, so its memory is part of the starting figure.
    std::printf("start: %s\n", qPrintable(memory()));

    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager->loadPlugins();
    // The shared pointer lives until main returns and keeps the object behind the raw db pointer
    // alive.
    const QSharedPointer<QObject> plugin = manager->plugin(QStringLiteral("database"));
    // The cast gives null both for a missing plug-in and for one without the AbstractDb interface,
    // so one check covers both.
    AbstractDb *db = qobject_cast<AbstractDb *>(plugin.data());
    if (!db) {
        std::fprintf(stderr, "the store did not load\n");
        return 1;
    }

    qint64 floor = -1, update = -1, replace = -1, list = -1, cached = -1, logoTime = -1;
    // Once a step fails, the later store calls joined with ok are skipped and the loop ends. Times
    // taken after that are meaningless, but they are never printed because main returns first.
    bool ok = true;
    int listed = 0;
    for (int round = 0; round < Rounds && ok; ++round) {
        const QString base = root.path() + QStringLiteral("/round%1").arg(round);
        const QString floorDir = base + QStringLiteral("/floor/databases");
        const QString storeDir = base + QStringLiteral("/store/databases");
        // One updater builds both sets of files, so the floor and the store work on the same
        // schema. Separate directories keep the floor's rows out of the store's tables.
        if (!makeDatabases(floorDir, base + "/floor") || !makeDatabases(storeDir, base + "/store"))
            return 1;

        const qint64 floorTime = floorInsert(floorDir + QStringLiteral("/static.dat"), catalogue);
        ok = floorTime > 0;
        floor = best(floor, floorTime);

        UserInfo user;
        user.userId = 7;
        user.login = QStringLiteral("bench");
        user.password = QStringLiteral("pw");
        user.hash = QStringLiteral("h");
        user.signType = QStringLiteral("pwd");
        // The order matters: the user can be added only to a connected store and activated only
        // once added. None of this is timed.
        if (!db->connectDB(storeDir) || !db->addNewUser(user) || !db->setActiveUser(7)) {
            std::fprintf(stderr, "the store did not connect\n");
            return 1;
        }
        // Working on a copy keeps the catalogue unchanged for the logos, the reads and the next
        // round's floor.
        ProviderList providers = catalogue;
        QElapsedTimer timer;
        timer.start();
        // This call must come first after connecting, as it measures filling empty tables. The
        // second call passes the same list and measures replacing rows that are already there.
        ok = ok && db->updateProvider(providers, -1);
        update = best(update, timer.nsecsElapsed());

        timer.restart();
        ok = ok && db->updateProvider(providers, -1);
        replace = best(replace, timer.nsecsElapsed());

        timer.restart();
        listed = db->getProviderList(-1).size();
        list = best(list, timer.nsecsElapsed());

        LogoList logos;
        for (const Provider &p : catalogue) {
            Logo logo;
            logo.itemId = p.providerId;
            logo.isProvider = true;
            logo.url = QStringLiteral("http://logos/") + p.providerId;
            logo.hash = QStringLiteral("0123456789abcdef0123456789abcdef");
            logos << logo;
        }
        // The first call is untimed and only puts the logos in place, so the timed one below
        // measures replacement.
        ok = ok && db->updateLogos(logos);
        timer.restart();
        ok = ok && db->updateLogos(logos);
        logoTime = best(logoTime, timer.nsecsElapsed());

        qint64 fields = 0;
        timer.restart();
        for (int i = 0; i < CachedReads; ++i)
            fields += db->getProvider(catalogue.at(i % Providers).providerId, -1).fields.size();
        cached = best(cached, timer.nsecsElapsed());
        // The field counts must add up to 10,000 times 8, which is 80,000. A read that returned an
        // empty provider would lower the sum and fail the run.
        ok = ok && fields == qint64(CachedReads) * FieldsPerProvider;
        db->disconnectDB();
        // Set against the figure printed at the end, this shows whether memory grows over the
        // remaining rounds.
        if (round == 0)
            std::printf("after the first round: %s\n", qPrintable(memory()));
    }
    if (!ok) {
        std::fprintf(stderr, "a step failed\n");
        return 1;
    }
    std::printf("floor (bare prepared inserts of the same rows, one transaction): %.1f ms\n", ms(floor));
    std::printf("updateProvider into empty tables: %.1f ms (%.2fx floor)\n", ms(update), double(update) / floor);
    std::printf("updateProvider replacing the same catalogue: %.1f ms (%.2fx floor)\n", ms(replace),
                double(replace) / floor);
    // Times are in nanoseconds, so dividing by 1e3 gives microseconds: 40 ms for 5,000 providers
    // is 8 us each. qMax avoids a division by zero for an empty list.
    std::printf("getProviderList: %d providers in %.1f ms (%.1f us each)\n", listed, ms(list),
                list / 1e3 / qMax(1, listed));
    std::printf("cached getProvider: %d calls in %.2f ms, %.3f us per call\n", CachedReads, ms(cached),
                cached / 1e3 / CachedReads);
    std::printf("updateLogos replacing %d provider logos: %.1f ms\n", Providers, ms(logoTime));
    std::printf("memory at the end: %s\n", qPrintable(memory()));
    // Only the first update and the cached read decide the verdict. With a floor of 100 ms the
    // update may take up to 300 ms. A missed target is just printed, and the exit code stays 0.
    const bool targets = update <= 3 * floor && cached / 1e3 / CachedReads < 5.0;
    std::printf("targets (update within 3x floor, cached read under 5 us): %s\n", targets ? "met" : "NOT met");
    BenchFigure::print(QStringLiteral("updateProvider, %1 providers, empty tables").arg(Providers), ms(update), ms(floor),
                       QStringLiteral("ms"), QStringLiteral("<= 3x"));
    BenchFigure::print(QStringLiteral("updateProvider, replacing the catalogue"), ms(replace), ms(floor),
                       QStringLiteral("ms"), QStringLiteral("<= 3x"));
    BenchFigure::print(QStringLiteral("cached getProvider"), QStringLiteral("%1 us").arg(cached / 1e3 / CachedReads, 0, 'f', 3),
                       QString(), QString(), QStringLiteral("< 5 us"));
    return 0;
}
