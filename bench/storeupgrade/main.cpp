// Upgrade of a 1.0.0.5 database set (100,000 payments, 20,000 commands, 10,000 providers with
// their fields) to 1.0.0.6, against the floor: the same rows copied between the same files with
// INSERT INTO ... SELECT over attached databases. Prints time, peak memory and the ratio.
#include "benchfigure.h"
#include "databasecreater.h"
#include "databasedatatransfer.h"
#include "databaseupdatefile.h"
#include "databaseupdatefiledir.h"
#include "databaseupdater.h"
#include "log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <functional>

namespace {

const int Payments = 100000;
const int Commands = 20000;
// Each provider gets FieldsPerProvider rows in payField, 30,000 in all.
const int Providers = 10000;
const int FieldsPerProvider = 3;
const int Rounds = 3;

// Drops debug messages, so that writing them to the console does not add to the measured times;
// the other types go to stderr.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Peak resident memory since the last reset, in KiB.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmHWM:   51200 kB": cutting the six characters of the label,
        // trimming and taking the first word leaves 51200. Where /proc does not exist the result
        // is -1.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Processor time of the whole process (all threads), in ms: the backup runs beside the build.
qint64 cpuMs()
{
    // Widened to 64 bits and multiplied before the division, so the milliseconds are kept:
    // 2,500,000 ticks at 1,000,000 per second give 2500.
    return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// Writing 5 to clear_refs makes Linux set the peak back to the current resident size. Without it a
// later phase would report the highest peak of the phases before it. If the file cannot be opened,
// the old peak stays.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Keeps the order of entryInfoList and leaves out files that do not load. main takes the rules
// from the last entry, so the newest version has to come last.
QList<DatabaseTools::DatabaseUpdateFile> loadChain(const QString& folder)
{
    QList<DatabaseTools::DatabaseUpdateFile> files;
    for (const auto& info : DatabaseTools::DatabaseUpdateFileDir(folder).entryInfoList()) {
        DatabaseTools::DatabaseUpdateFile file(info);
        QString error;
        if (file.load(error, false))
            files << file;
    }
    return files;
}

// The databases of a version built from the chain, as the upgrader itself builds them.
bool createAt(const QString& dir, const QString& version)
{
    const QString updates = dir + QStringLiteral("/../updates_") + version;
    QDir().mkpath(updates);
    // The version is the part of the name between the first underscore and ".xml": "x_1.0.0.5.xml"
    // gives 1.0.0.5. It is compared as a DatabaseVersion, not as text, and files up to and
    // including the wanted version are copied, so the upgrader stops there.
    for (const QString& name : QDir(QStringLiteral(":/xml")).entryList(QDir::Files, QDir::Name)) {
        if (DatabaseTools::DatabaseVersion(name.section('_', 1).section(QStringLiteral(".xml"), 0, 0))
            <= DatabaseTools::DatabaseVersion(version))
            QFile::copy(QStringLiteral(":/xml/") + name, updates + '/' + name);
    }
    DatabaseTools::DatabaseUpdater updater;
    if (!updater.initialize(dir, updates, dir + QStringLiteral("/../unused")))
        std::fprintf(stderr, "create %s: %s\n", qPrintable(version), qPrintable(updater.lastTextError()));
    // The result depends on base.dat being there; an error of the upgrader is printed above but
    // does not decide it.
    return QFileInfo::exists(dir + QStringLiteral("/base.dat"));
}

// Inserts row(1) to row(count) into the table in one transaction. The statement names no columns,
// so each row must hold a value for every column of the table, in the table's order.
bool fill(const QString& path, const QString& table, int count, const std::function<QVariantList(int)>& row)
{
    bool ok = true;
    {
        // The inner block destroys the query and the handle before removeDatabase, which requires
        // that no object still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        // row(0) is called just to count the columns and is not stored, so the row functions must
        // accept 0 as well.
        const int columns = row(0).size();
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        ok = ok && query.prepare(QStringLiteral("INSERT INTO [%1] VALUES (%2)").arg(table, marks.join(',')));
        // The first failed insert ends the loop and the commit is skipped, so no part of the table
        // is kept.
        for (int i = 1; ok && i <= count; ++i) {
            for (const QVariant& value : row(i))
                query.addBindValue(value);
            ok = query.exec();
            if (!ok)
                std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(query.lastError().text()));
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// Spreads the times minute by minute over the last 40,000 minutes, about 27.8 days: 1 gives a
// minute ago, 39,999 the oldest time, and 40,000 starts again at now.
QString recent(int i)
{
    return QDateTime::currentDateTime().addSecs(-60 * (i % 40000)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool seed(const QString& dir)
{
    const QString data = QStringLiteral("<fields><field name=\"account\" value=\"%1\"/><field name=\"amount\" "
                                        "value=\"100.00\"/><field name=\"comment\" value=\"payment for services\"/></fields>");
    // With i % 5 as the index, three payments of five are PsOk: 60,000 PsOk, 20,000 PsPayError and
    // 20,000 PsStatus.
    const QStringList states = {"PsOk", "PsOk", "PsOk", "PsPayError", "PsStatus"};
    const QString base = dir + "/base.dat";
    const QString stat = dir + "/static.dat";
    // For i from 1 to 10,000 this gives each id from 1000 to 10999 once, with 10,000 wrapping
    // round to 1000. The provider tables rely on that for distinct keys; the 100,000 payments come
    // to ten per provider.
    const auto provider = [](int i) { return QString::number(1000 + i % Providers); };
    return fill(base, "payTransaction", Payments, [&](int i) {
               // The values follow the column order of payTransaction. The hash column gets i as
               // 40 hexadecimal digits, so it has a realistic length and differs from row to row,
               // but it is not computed from the payment.
               return QVariantList{i, states.at(i % states.size()), provider(i), data.arg(i), recent(i), 100.0, 1.5, 100.0,
                                   1.0, 0, QString(), i, 1 + i % 3, 0, "Success", QString(), recent(i),
                                   QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0')), QString()};
           })
        && fill(dir + "/command.dat", "commandQueue", Commands, [&](int i) {
               // The counter fills the last twelve digits of the id, so every command has its own.
               return QVariantList{QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0')),
                                   "<params/>", "Pay", 1, recent(i), recent(i), 1 + i % 4, "main", "vevuvoridi",
                                   QString(), 0, "Success"};
           })
        && fill(stat, "provider", Providers, [&](int i) {
               return QVariantList{provider(i), QStringLiteral("Provider %1").arg(i), 643, 1.0, 15000.0};
           })
        && fill(stat, "prvUser", Providers, [&](int i) { return QVariantList{1, provider(i), i % 10 ? 1 : 0, i}; })
        && fill(stat, "prvGrp", Providers, [&](int i) { return QVariantList{provider(i), 1 + i % 50}; })
        && fill(stat, "providerPaySchemas", Providers, [&](int i) { return QVariantList{i, provider(i), "default", 0}; })
        && fill(stat, "commission", Providers, [&](int i) { return QVariantList{provider(i), 1, 0.0, 1.5, 0.0}; })
        && fill(stat, "rates", Providers, [&](int i) { return QVariantList{provider(i), 1, 643, 1.0, 643, 1.0, 643}; })
        && fill(stat, "payField", Providers * FieldsPerProvider, [&](int i) {
               // i / 3 picks the provider and i % 3 the field: 1 and 2 give field1 and field2 of
               // provider 1000, 3 gives field0 of provider 1001. The last row, 30,000, wraps round
               // to provider 1000 and supplies its field0, so each provider ends up with three
               // different fields.
               return QVariantList{QStringLiteral("field%1").arg(i % FieldsPerProvider), provider(i / FieldsPerProvider),
                                   "Account number", 1, i % FieldsPerProvider, QString(), "^\\d{10}$", "text", 10, 10,
                                   QString()};
           });
}

// The floor: every rule of the last update file as one INSERT INTO ... SELECT from the old file
// (main) into the new one (attached), one transaction per source.
bool floorCopy(const QString& oldDir, const QString& newDir, const QList<DatabaseTools::TransferRule>& rules)
{
    bool ok = true;
    for (const DatabaseTools::TransferRule& rule : rules) {
        {
            // Each rule gets a connection of its own, closed at the end of this block, so that
            // removeDatabase finds it unused and the next rule can take the same name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
            db.setDatabaseName(oldDir + '/' + rule.source + ".dat");
            QSqlQuery query(db);
            ok = db.open() && query.exec(QStringLiteral("ATTACH DATABASE '%1/%2.dat' AS [dst]").arg(newDir, rule.destination));
            QStringList columns;
            // LIMIT 0 returns no rows but still describes the columns. Their names go into the
            // INSERT, so values reach the new table by column name and not by position, even where
            // the two versions order their columns differently.
            if (ok && query.exec(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(rule.query))) {
                for (int i = 0; i < query.record().count(); ++i)
                    columns << '[' + query.record().fieldName(i) + ']';
            }
            ok = ok && db.transaction()
                && query.exec(QStringLiteral("INSERT INTO [dst].[%1] (%2) %3")
                                  .arg(rule.destinationTable, columns.join(','), rule.query))
                && db.commit();
            if (!ok)
                std::fprintf(stderr, "floor %s: %s\n", qPrintable(rule.destinationTable), qPrintable(query.lastError().text()));
            // An unfinished statement would keep the attached file locked and make the DETACH
            // fail.
            query.finish();
            query.exec(QStringLiteral("DETACH DATABASE [dst]"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("floor"));
        if (!ok)
            return false;
    }
    return true;
}

// Copies the .dat files alone. QFile::copy does not overwrite, so the target must not hold files
// of the same name; the first failed copy ends the work with false.
bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QStringList() << "*.dat", QDir::Files)) {
        if (!QFile::copy(from + '/' + name, to + '/' + name))
            return false;
    }
    return true;
}

// The figures of one round: times in milliseconds, memory in KiB. baseline is the resident size
// just before the upgrade, so upgradePeak less baseline is what the upgrade added. Memory values
// are -1 where /proc cannot be read.
struct Round
{
    qint64 upgradeMs = 0;
    qint64 upgradeCpuMs = 0;
    qint64 zipMs = 0;
    qint64 floorMs = 0;
    qint64 floorCpuMs = 0;
    long baseline = 0;
    long upgradePeak = 0;
    long floorPeak = 0;
};

// One measurement on fresh copies of the seeded files: the upgrade, the backup alone (the part of
// the upgrade the floor has not) and the floor.
bool runRound(const QString& seeded, const QString& folder, const QList<DatabaseTools::TransferRule>& rules,
              Round& round)
{
    const QString upgradeDir = folder + QStringLiteral("/upgrade/databases");
    const QString zipDir = folder + QStringLiteral("/zip/databases");
    const QString floorOld = folder + QStringLiteral("/floor/old");
    const QString floorNew = folder + QStringLiteral("/floor/new");
    if (!copyFolder(seeded, upgradeDir) || !copyFolder(seeded, zipDir) || !copyFolder(seeded, floorOld)
        || !createAt(floorNew, QStringLiteral("1.0.0.6")))
        return false;
    QElapsedTimer clock;
    // Read straight after the reset, the peak equals the current resident size, which serves as
    // the baseline.
    resetPeak();
    round.baseline = peakKiB();
    clock.start();
    qint64 cpu = cpuMs();
    DatabaseTools::DatabaseUpdater updater;
    const bool upgraded = updater.initialize(upgradeDir, QStringLiteral(":/xml"), folder + QStringLiteral("/upgrade/backup"));
    round.upgradeMs = clock.elapsed();
    round.upgradeCpuMs = cpuMs() - cpu;
    // Has to be read before the backup and the floor run, which could raise the peak further.
    round.upgradePeak = peakKiB();
    if (!upgraded) {
        std::fprintf(stderr, "upgrade failed: %s\n", qPrintable(updater.lastTextError()));
        return false;
    }
    clock.restart();
    DatabaseTools::DatabaseUpdater zipper;
    zipper.backupDatabases(zipDir, folder + QStringLiteral("/zip/backup.zip"));
    round.zipMs = clock.elapsed();
    // A second reset keeps the memory of the upgrade and the backup out of the floor's peak.
    resetPeak();
    clock.restart();
    cpu = cpuMs();
    const bool copied = floorCopy(floorOld, floorNew, rules);
    round.floorMs = clock.elapsed();
    round.floorCpuMs = cpuMs() - cpu;
    round.floorPeak = peakKiB();
    return copied;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    // Everything is written below this folder, which is removed with its contents when main
    // returns.
    QTemporaryDir work;
    // As the program sets it up at start: one file, level INFO, so the per-statement debug lines
    // are not written.
    Log::addPlainFileAppender(QString::fromLatin1(Log::DatabaseUpdater), work.filePath("logs/databaseupdater.log"), false);
    const QString seeded = work.filePath("seeded/databases");
    QElapsedTimer clock;
    clock.start();
    // Seeded once; the rounds work on copies, so each starts from the same data and the seeding
    // stays out of their times.
    if (!createAt(seeded, "1.0.0.5") || !seed(seeded)) {
        std::fprintf(stderr, "seeding failed\n");
        return 1;
    }
    std::printf("seeded 1.0.0.5: %d payments, %d commands, %d providers with %d fields each (%lld ms)\n", Payments,
                Commands, Providers, FieldsPerProvider, clock.elapsed());

    const QList<DatabaseTools::DatabaseUpdateFile> chain = loadChain(QStringLiteral(":/xml"));
    QList<Round> rounds;
    for (int i = 1; i <= Rounds; ++i) {
        Round round;
        if (!runRound(seeded, work.filePath(QStringLiteral("round%1").arg(i)), chain.last().transferRules(), round))
            return 1;
        rounds << round;
        std::printf("round %d: upgrade %lld ms, CPU %lld ms (peak RSS %ld KiB, baseline %ld KiB), zip backup alone "
                    "%lld ms, floor %lld ms, CPU %lld ms (peak RSS %ld KiB), ratio %.2f\n",
                    i, round.upgradeMs, round.upgradeCpuMs, round.upgradePeak, round.baseline, round.zipMs,
                    round.floorMs, round.floorCpuMs, round.floorPeak,
                    double(round.upgradeMs) / double(qMax<qint64>(1, round.floorMs)));
    }
    // Sorted by the ratio of upgrade to floor, not by time, so the figures printed below all come
    // from one and the same round. qMax avoids a division by zero when a floor takes less than a
    // millisecond.
    std::sort(rounds.begin(), rounds.end(), [](const Round& a, const Round& b) {
        return double(a.upgradeMs) / double(qMax<qint64>(1, a.floorMs)) < double(b.upgradeMs) / double(qMax<qint64>(1, b.floorMs));
    });
    // With three rounds this is index 1, the middle ratio.
    const Round& median = rounds.at(rounds.size() / 2);
    std::printf("median round: upgrade 1.0.0.5 -> 1.0.0.6 (backup, build, transfer, replace) %lld ms, "
                "floor INSERT INTO ... SELECT over attached databases %lld ms\n", median.upgradeMs, median.floorMs);
    // The backup is zipped on a second thread while the new files are built, so its time overlaps
    // the rest: the processor-time ratio shows the work done, the wall-clock ratio the wait.
    std::printf("ratio upgrade/floor: %.2f (target <= 3.00); processor time: %.2f; zip backup alone / floor: %.2f\n",
                double(median.upgradeMs) / double(qMax<qint64>(1, median.floorMs)),
                double(median.upgradeCpuMs) / double(qMax<qint64>(1, median.floorCpuMs)),
                double(median.zipMs) / double(qMax<qint64>(1, median.floorMs)));
    BenchFigure::print(QStringLiteral("upgrade 1.0.0.5 -> 1.0.0.6 with backup, %1 payments").arg(Payments),
                       double(median.upgradeMs), double(median.floorMs), QStringLiteral("ms"), QStringLiteral("<= 3x"), 0);
    // Set against the same floor time as the line above, so the two ratios can be compared
    // directly.
    BenchFigure::print(QStringLiteral("upgrade, zip backup alone"), double(median.zipMs), double(median.floorMs),
                       QStringLiteral("ms"), QString(), 0);
    return 0;
}
