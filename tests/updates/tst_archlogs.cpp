// The log-archiving thread against a clock the test sets: packing of finished day files, removal
// of old month folders and documents, all on the archiving thread; file times set with setFileTime.
#include "archlogs.h"

#include "log.h"
#include "memoryappender.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fixed clock day for most cases. The month folder and day file names in the data rows are
// chosen against it, so moving it means reworking those rows as well.
const QDate Today(2026, 12, 16);

// Makes the parent folders, writes exactly the given number of bytes and then sets the file's
// modification time. The exact size matters because the packing rows sit right on the size limit.
// Returns false as soon as opening, writing, flushing or setting the time fails.
bool writeFile(const QString &path, int bytes, const QDateTime &modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data(bytes, 'x');
    // Every seventh byte gets a changing letter, for example 'a' at 0, 'h' at 7 and 'c' at 28, so
    // the content is not one repeated character.
    for (int i = 0; i < bytes; i += 7)
        data[i] = char('a' + i % 26);
    // The flush has to come before setFileTime: data still in the buffer would be written on
    // closing and move the modification time back to now.
    if (file.write(data) != data.size() || !file.flush())
        return false;
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Noon keeps the time well away from midnight, so the file clearly belongs to the given day.
QDateTime at(const QDate &day)
{
    return QDateTime(day, QTime(12, 0));
}

} // namespace

// Each case lays out files under logs() or docs(), calls runJobs() with a chosen day and then
// looks at what is left on disk. The data rows hold the limits: the day, size or folder count on
// either side of which the outcome changes. All cases go through a real started thread except
// monthsBack(), which checks the date arithmetic directly.
class TestArchLogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void monthsBack_data();
    void monthsBack();
    void packing_data();
    void packing();
    void emptyFoldersAfterPacking();
    void monthFolders_data();
    void monthFolders();
    void documents_data();
    void documents();
    void documentFolders_data();
    void documentFolders();
    void jobsOnTheThreadWhileTheGuiGoesOn();
    void quitsWhenDestroyed();

private:
    // Runs the three jobs on a started thread with the clock at `today`; false when they did not end.
    bool runJobs(const QDate &today);
    QString logs() const { return dir->path() + QStringLiteral("/logs"); }
    QString docs() const { return dir->path() + QStringLiteral("/documents"); }

    // Replaced in init(), so no case sees files of the one before.
    QScopedPointer<QTemporaryDir> dir;
    // One entry per finished job, such as "zip:arch", in the order the jobs ended. It is filled
    // during runJobs() and read after it returns.
    QStringList jobThreads;
};

void TestArchLogs::init()
{
    // Dropping the previous QTemporaryDir also deletes its folder from disk.
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    QDir().mkpath(logs());
    QDir().mkpath(docs());
}

// The archiver is a local object, so it is already destroyed when the caller checks the files.
// Clock, delays and both signal connections are set up before start(), so that no job runs with
// other settings or ends unseen.
bool TestArchLogs::runJobs(const QDate &today)
{
    ArchLogs arch(logs(), docs());
    arch.setClock([today] { return today; });
    arch.setDelays(5, 10, 15);
    QSignalSpy finished(&arch, &ArchLogs::jobFinished);
    jobThreads.clear();
    // The direct connection runs the lambda in the thread that emits the signal. With a queued one
    // it would run in the test's thread, where arch was created, and every job would be noted as
    // ":other".
    connect(&arch, &ArchLogs::jobFinished, &arch, [this, &arch](const QString &job) {
        jobThreads << job + (QThread::currentThread() == &arch ? QStringLiteral(":arch") : QStringLiteral(":other"));
    }, Qt::DirectConnection);
    arch.start();
    // Waits for one signal from each of the three jobs, for at most 30 seconds. The wait keeps
    // processing events, so timers of the calling thread go on firing meanwhile.
    return QTest::qWaitFor([&] { return finished.size() == 3; }, 30000);
}

void TestArchLogs::monthsBack_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("same day") << QDate(2026, 12, 16) << 2 << QDate(2026, 10, 16);
    // A day that the target month lacks becomes that month's last day: 31 March less one month is
    // 28 February, and 31 January 2027 less two months is 30 November 2026.
    QTest::newRow("end of month clamps") << QDate(2026, 3, 31) << 1 << QDate(2026, 2, 28);
    QTest::newRow("leap year") << QDate(2028, 4, 30) << 2 << QDate(2028, 2, 29);
    QTest::newRow("over the year") << QDate(2027, 1, 31) << 2 << QDate(2026, 11, 30);
}

void TestArchLogs::monthsBack()
{
    QFETCH(QDate, today);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    QCOMPARE(ArchLogs::monthsBack(today, months), expected);
}

void TestArchLogs::packing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("packed");
    // The size limit is exclusive: 3000 bytes are left alone, 3001 are packed.
    QTest::newRow("3000 bytes stays") << "2026_12/log_15.txt" << 3000 << 1 << false;
    QTest::newRow("3001 bytes packed") << "2026_12/log_15.txt" << 3001 << 1 << true;
    QTest::newRow("in a logger folder") << "2026_12/gate/log_14.txt" << 5000 << 2 << true;
    // The name ends in a date instead of ".txt", yet a rolled file is packed like a plain day
    // file.
    QTest::newRow("rolled day file") << "2026_12/log_01.txt.2026-12-01" << 5000 << 15 << true;
    QTest::newRow("today's never") << "2026_12/log_16.txt" << 50000 << 0 << false;
    // Having ".txt" inside the name is not enough, since the name ends in ".log". Size and age
    // would both allow packing here, so only the name can keep the file.
    QTest::newRow("suffix log never") << "databaseupdater.log.txt.log" << 50000 << 3 << false;
    QTest::newRow("other suffix not collected") << "2026_12/notes.dat" << 50000 << 3 << false;
    QTest::newRow("suffix case exact") << "2026_12/LOG_10.TXT" << 50000 << 3 << false;
}

void TestArchLogs::packing()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(int, daysAgo);
    QFETCH(bool, packed);
    const QString path = logs() + QLatin1Char('/') + name;
    QVERIFY(writeFile(path, bytes, at(Today.addDays(-daysAgo))));
    // The appender must exist before the jobs run, as it collects the messages that are checked
    // below.
    Log::MemoryAppender memory(Log::DefaultLogger);
    QVERIFY(runJobs(Today));
    // Exactly one of the two files may exist: the archive takes the place of the original, or the
    // original stays and no archive appears.
    QCOMPARE(QFile::exists(path + QStringLiteral(".zip")), packed);
    QCOMPARE(QFile::exists(path), !packed);
    const QStringList lines = memory.messages().filter(QStringLiteral(".zip compressed"));
    QCOMPARE(lines.size(), packed ? 1 : 0);
    if (packed)
        QVERIFY(lines.first().endsWith(path + QStringLiteral(".zip compressed")));
}

void TestArchLogs::emptyFoldersAfterPacking()
{
    const QString month = logs() + QStringLiteral("/2026_12");
    // The prefixes put one empty folder before and one after the folder with the log file. The
    // first goes together with its empty inner folder, the last one stays.
    QVERIFY(QDir().mkpath(month + QStringLiteral("/a_empty/inner")));
    QVERIFY(writeFile(month + QStringLiteral("/b_files/log_01.txt"), 5000, at(Today.addDays(-15))));
    QVERIFY(QDir().mkpath(month + QStringLiteral("/c_empty")));
    QVERIFY(runJobs(Today));
    QVERIFY(!QDir(month + QStringLiteral("/a_empty")).exists());
    QVERIFY(QFile::exists(month + QStringLiteral("/b_files/log_01.txt.zip")));
    // The walk of the month folder stops at the folder that holds the archive.
    QVERIFY(QDir(month + QStringLiteral("/c_empty")).exists());
    QVERIFY(QDir(month).exists());
}

void TestArchLogs::monthFolders_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("16 December") << Today << QStringList{"2026_10", "2026_11", "2026_12"}
                                 << QStringList{"2026_11", "2026_12"};
    // The rows fit a limit two months back compared with the first day of the folder's month. On 1
    // December the limit is 1 October, so 2026_10 is not older and stays; on 16 December it is 16
    // October, and the folder goes.
    QTest::newRow("1 December keeps October") << QDate(2026, 12, 1) << QStringList{"2026_10", "2026_11", "2026_12"}
                                              << QStringList{"2026_10", "2026_11", "2026_12"};
    // Age alone removes nothing while there are only two month folders; with a third one, as in
    // the next row, all the old ones go.
    QTest::newRow("two, however old") << Today << QStringList{"2020_01", "2020_02"} << QStringList{"2020_01", "2020_02"};
    QTest::newRow("three old, all go") << Today << QStringList{"2020_01", "2020_02", "2020_03"} << QStringList();
    // A name of the right shape but without a valid month counts as the third folder and is
    // removed itself.
    QTest::newRow("no month name") << Today << QStringList{"2026_xx", "2026_11", "2026_12"}
                                   << QStringList{"2026_11", "2026_12"};
    // "debug" does not count as a month folder, so only two are left to count and both old ones
    // stay.
    QTest::newRow("other names untouched") << Today << QStringList{"debug", "2020_01", "2020_02"}
                                           << QStringList{"2020_01", "2020_02", "debug"};
    QTest::newRow("31 December") << QDate(2026, 12, 31) << QStringList{"2026_09", "2026_10", "2026_11"}
                                 << QStringList{"2026_11"};
}

void TestArchLogs::monthFolders()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, left);
    // The files carry today's date, so a folder can only go because of its name. At 10 bytes they
    // are also too small to be packed.
    for (const QString &name : folders)
        QVERIFY(writeFile(logs() + QLatin1Char('/') + name + QStringLiteral("/log_01.txt"), 10, at(today)));
    QVERIFY(runJobs(today));
    QCOMPARE(QDir(logs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), left);
}

void TestArchLogs::documents_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("modified");
    QTest::addColumn<bool>("removed");
    // The limit day itself is included: on 16 December a document of 16 November goes and one of
    // 17 November stays.
    QTest::newRow("exactly a month ago") << Today << QDate(2026, 11, 16) << true;
    QTest::newRow("a day later") << Today << QDate(2026, 11, 17) << false;
    QTest::newRow("long ago") << Today << QDate(2025, 1, 1) << true;
    QTest::newRow("31 March: 28 February goes") << QDate(2026, 3, 31) << QDate(2026, 2, 28) << true;
    QTest::newRow("31 March: 1 March stays") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << false;
}

void TestArchLogs::documents()
{
    QFETCH(QDate, today);
    QFETCH(QDate, modified);
    QFETCH(bool, removed);
    const QString path = docs() + QStringLiteral("/receipt.html");
    QVERIFY(writeFile(path, 100, at(modified)));
    Log::MemoryAppender memory(Log::DefaultLogger);
    QVERIFY(runJobs(today));
    QCOMPARE(QFile::exists(path), !removed);
    QCOMPARE(memory.messages().filter(QStringLiteral("remove old document receipt.html")).size(), removed ? 1 : 0);
}

void TestArchLogs::documentFolders_data()
{
    // A folder's creation time cannot be set: it is made now and the clock moves instead. Where the
    // file system keeps no creation time (tmpfs), its last status change stands in for it.
    QTest::addColumn<bool>("twoMonths");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("removed");
    QTest::newRow("created two months ago") << true << 0 << true;
    QTest::newRow("a day short of two months") << true << -1 << false;
    QTest::newRow("today") << false << 0 << false;
}

void TestArchLogs::documentFolders()
{
    QFETCH(bool, twoMonths);
    QFETCH(int, daysAhead);
    QFETCH(bool, removed);
    const QString folder = docs() + QStringLiteral("/refund_17");
    const QDate created = QDate::currentDate();
    QDate today = created;
    if (twoMonths) {
        // The first day whose limit reaches the creation day.
        today = created.addMonths(2);
        // Clamped months can leave the limit short of the creation day. For a folder made on 31
        // December, two months on is 28 February, whose limit is 28 December; one more day gives 1
        // March with the limit 1 January, which is late enough.
        while (ArchLogs::monthsBack(today, 2) < created)
            today = today.addDays(1);
    }
    // With -1 this is the last day on which the folder must still be kept.
    today = today.addDays(daysAhead);
    // Newer files inside do not save an old folder.
    QVERIFY(writeFile(folder + QStringLiteral("/scan.png"), 100, at(today)));
    QVERIFY(runJobs(today));
    QCOMPARE(QDir(folder).exists(), !removed);
}

void TestArchLogs::jobsOnTheThreadWhileTheGuiGoesOn()
{
    // A large day file: packing it takes a while, and the GUI thread's timer must keep its pace.
    const QString path = logs() + QStringLiteral("/2026_12/log_10.txt");
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The inner block closes the file before the archiver gets to read and remove it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fixed seed gives the same content on every run. Random picks from 16 letters keep
        // the 24 MiB from shrinking to almost nothing, so the compression has real work to do.
        QRandomGenerator random(7);
        QByteArray chunk(1 << 20, 0);
        for (int i = 0; i < 24; ++i) {
            for (int j = 0; j < chunk.size(); ++j)
                chunk[j] = char('a' + random.bounded(16));
            file.write(chunk);
        }
        QVERIFY(file.setFileTime(at(Today.addDays(-6)), QFileDevice::FileModificationTime));
    }
    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer guiTimer;
    // Keeps the longest pause between two ticks. The timer can only fire while runJobs() waits and
    // processes events, so a job running on this thread would show up as a long gap.
    connect(&guiTimer, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTick.restart());
        ++ticks;
    });
    sinceTick.start();
    guiTimer.start(20);
    QVERIFY(runJobs(Today));
    guiTimer.stop();
    QCOMPARE(jobThreads, (QStringList{"zip:arch", "logs:arch", "docs:arch"}));
    QVERIFY(QFile::exists(path + QStringLiteral(".zip")));
    QVERIFY(!QFile::exists(path));
    // The timer is due every 20 ms; two seconds leave ample room for a busy machine.
    QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
}

void TestArchLogs::quitsWhenDestroyed()
{
    auto *owner = new QObject;
    auto *arch = new ArchLogs(logs(), docs(), owner);
    // The delays are far longer than the case runs, so the thread is still waiting for its first
    // job when its owner is deleted.
    arch->setDelays(60000, 60000, 60000);
    arch->start();
    QTRY_VERIFY(arch->isRunning());
    QPointer<ArchLogs> guard(arch);
    // Deleting the parent deletes the thread object too. Qt aborts the program when a QThread is
    // destroyed while running, so getting past this line shows that the thread had ended.
    delete owner;
    QVERIFY(guard.isNull());
}

QTEST_GUILESS_MAIN(TestArchLogs)
#include "tst_archlogs.moc"
