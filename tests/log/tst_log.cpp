// The logging header: message forms, levels, the debug-stream copy, the start-up file layout,
// the day files that follow the clock past midnight, and the owner-only modes of every log file.
#include "log.h"
#include "memoryappender.h"

#include "filemode.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

// The tests share one set of loggers for the whole process, so each test that attaches files calls
// Log::shutdownFiles() before it reads them. Paths lie under a QTemporaryDir of the test's own, so
// no run sees files left by another.
class tst_Log : public QObject
{
    Q_OBJECT

private slots:
    void messageForms();
    void levelsReachTheirLogger();
    void loggersAreSeparate();
    void startupLayout();
    void plainFileTruncates();
    void dayFilesFollowTheClock_data();
    void dayFilesFollowTheClock();
    void earlierFilesAreNarrowed();
    void sizeBoundFileMovesAside();
};

namespace {
void signedFunction() { LOG_FN(Log::SqlLogger); }

// Milliseconds since the epoch. testClock() captures nothing, so the moment it returns has to live
// at namespace scope, where setTime() moves it.
std::atomic<qint64> clockMSecs{0};
QDateTime testClock() { return QDateTime::fromMSecsSinceEpoch(clockMSecs.load()); }
void setTime(const QDateTime &time) { clockMSecs.store(time.toMSecsSinceEpoch()); }

// A file that cannot be opened reads as an empty string. A check that some text is absent would
// therefore pass on a missing file, so pair it with a check that other text is present.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Entry i here is the folder of logger i in DayLoggers. A new logger needs an entry at the same
// position in both lists.
const QStringList DaySubFolders = {QStringLiteral("/gate"), QStringLiteral("/sql"), QStringLiteral("/device"), QString()};
const QStringList DayLoggers = {QLatin1String(Log::GateLogger), QLatin1String(Log::SqlLogger),
                                QLatin1String(Log::DeviceHub), QLatin1String(Log::DefaultLogger)};
// messageForms() compares this signature as text, so renaming the function or changing its
// parameter breaks that test.
void signedFunctionWithText(const QString &text) { LOG_WARN(Log::SqlLogger, text); }
}

void tst_Log::messageForms()
{
    Log::MemoryAppender capture(Log::SqlLogger);
    signedFunction();
    signedFunctionWithText(QStringLiteral("second line"));
    const QStringList messages = capture.messages();
    QCOMPARE(messages.size(), 2);
    // Without a text the message is the bracketed signature alone; with one, the text follows on a
    // line of its own after the closing bracket.
    QVERIFY(messages[0].startsWith(QLatin1Char('[')));
    QVERIFY(messages[0].endsWith(QLatin1Char(']')));
    QVERIFY(messages[0].contains(QLatin1String("signedFunction")));
    QVERIFY(messages[1].endsWith(QLatin1String("]\nsecond line")));
    QVERIFY(messages[1].contains(QLatin1String("signedFunctionWithText(const QString&)")));
}

void tst_Log::levelsReachTheirLogger()
{
    Log::MemoryAppender capture(Log::DatabaseUpdater);
    // QTest fails the test if an announced message never arrives, so this line checks that the
    // record is copied to the debug stream, as the bare text. It must come before the call that
    // logs.
    QTest::ignoreMessage(QtDebugMsg, "plain");
    Log::info(Log::DatabaseUpdater, QStringLiteral("plain"));
    Log::error(Log::DatabaseUpdater, QStringLiteral("broken"));
    Log::warn(Log::DatabaseUpdater, QStringLiteral("odd"));
    QCOMPARE(capture.messages(), (QStringList{"plain", "broken", "odd"}));
    QCOMPARE(capture.levels(), (QList<Log::Level>{Log::Level::Info, Log::Level::Error, Log::Level::Warn}));
}

void tst_Log::loggersAreSeparate()
{
    // Both appenders listen at once: the line has to reach the first and must not travel on to the
    // default logger.
    Log::MemoryAppender gate(Log::GateLogger);
    Log::MemoryAppender general(Log::DefaultLogger);
    Log::info(Log::GateLogger, QStringLiteral("to the gateway"));
    QCOMPARE(gate.messages(), QStringList{"to the gateway"});
    QVERIFY(general.messages().isEmpty());
}

void tst_Log::startupLayout()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The folder does not exist yet, so the modes checked below are those given by the setup and
    // not by QTemporaryDir.
    const QString logs = root.filePath(QStringLiteral("logs"));
    QVERIFY(Log::setupFiles(logs));
    Log::info(Log::GateLogger, QStringLiteral("gate line"));
    Log::info(Log::SqlLogger, QStringLiteral("sql line"));
    Log::info(Log::DeviceHub, QStringLiteral("device line"));
    Log::info(Log::DefaultLogger, QStringLiteral("default line"));
    // Must be dropped by the level. If it were written, the default file would hold two newlines
    // and the count of one below would fail.
    Log::debug(Log::DefaultLogger, QStringLiteral("not at INFO"));
    Log::shutdownFiles();

    const QDate today = QDate::currentDate();
    const QString month = logs + QLatin1Char('/') + today.toString(QStringLiteral("yyyy_MM"));
    const QString day = QStringLiteral("/log_") + today.toString(QStringLiteral("dd")) + QStringLiteral(".txt");
    // For 19 December 2026 the gate entry would be logs/2026_12/gate/log_19.txt and the default
    // one logs/2026_12/log_19.txt.
    const QList<QPair<QString, QString>> expected = {
        {month + QStringLiteral("/gate") + day, QStringLiteral("gate line")},
        {month + QStringLiteral("/sql") + day, QStringLiteral("sql line")},
        {month + QStringLiteral("/device") + day, QStringLiteral("device line")},
        {month + day, QStringLiteral("default line")},
    };
    for (const auto &entry : expected) {
        QFile file(entry.first);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(entry.first));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(entry.second), qPrintable(text));
        QVERIFY(text.contains(QLatin1String(" INFO ")));
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QCOMPARE(modeOf(entry.first), 0600);
        QCOMPARE(modeOf(QFileInfo(entry.first).absolutePath()), 0700);
    }
    // The loop checks the parent folder of each file, which reaches the month folder through the
    // default logger's entry but never the root.
    QCOMPARE(modeOf(logs), 0700);

    // After the files are detached, lines no longer reach them.
    Log::info(Log::GateLogger, QStringLiteral("after shutdown"));
    QFile gate(expected.first().first);
    QVERIFY(gate.open(QIODevice::ReadOnly));
    QVERIFY(!gate.readAll().contains("after shutdown"));
}

void tst_Log::plainFileTruncates()
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("logs/databaseupdater.log"));
    // Each pass stands for one program start. With append off the second start empties the file,
    // so one line is left; appending would leave two.
    for (int start = 0; start < 2; ++start) {
        QVERIFY(Log::addPlainFileAppender(QLatin1String(Log::DatabaseUpdater), file, false));
        Log::info(Log::DatabaseUpdater, QStringLiteral("Start initialize databases"));
        Log::shutdownFiles();
    }
    QFile log(file);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count("Start initialize databases"), 1);
    QCOMPARE(modeOf(file), 0600);
}

void tst_Log::dayFilesFollowTheClock_data()
{
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QDateTime>("after");
    QTest::newRow("next day") << QDateTime(QDate(2026, 12, 19), QTime(23, 59, 59))
                              << QDateTime(QDate(2026, 12, 20), QTime(0, 0, 1));
    // Midnight itself, 00:00:00, already belongs to the new day.
    QTest::newRow("next month") << QDateTime(QDate(2026, 11, 30), QTime(23, 59, 58))
                                << QDateTime(QDate(2026, 12, 1), QTime(0, 0, 0));
    QTest::newRow("next year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))
                               << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 2));
    // 2027 is not a leap year, so 28 February passes without a line. The logger has to go straight
    // to the file of 1 March, not just one day ahead.
    QTest::newRow("two days on") << QDateTime(QDate(2027, 2, 27), QTime(12, 0))
                                 << QDateTime(QDate(2027, 3, 1), QTime(8, 30));
}

void tst_Log::dayFilesFollowTheClock()
{
    QFETCH(QDateTime, before);
    QFETCH(QDateTime, after);
    QTemporaryDir root;
    const QString logs = root.filePath(QStringLiteral("logs"));
    // The time is set before the files are opened, because they are expected under the date of
    // "before".
    setTime(before);
    Log::setClock(testClock);
    QVERIFY(Log::setupFiles(logs));
    for (const QString &logger : DayLoggers)
        Log::info(logger, logger + QStringLiteral(" before midnight"));
    // Nothing tells the loggers that the day has changed; each has to notice it when its next line
    // is written.
    setTime(after);
    for (const QString &logger : DayLoggers)
        Log::info(logger, logger + QStringLiteral(" after midnight"));
    Log::shutdownFiles();
    // Other tests build their paths from QDate::currentDate(), so the test clock must not stay
    // installed.
    Log::setClock(nullptr);

    for (int i = 0; i < DayLoggers.size(); ++i) {
        // Spelled out here rather than through Log::dayFile, whose layout this checks.
        const auto dayPath = [&](const QDate &day) {
            // The arg() call applies to the literal only, so a percent sign in the temporary path
            // is left alone. The second argument brings its own leading slash, giving for example
            // "/2026_12/gate/log_19.txt".
            return logs + QStringLiteral("/%1%2/log_%3.txt")
                              .arg(day.toString(QStringLiteral("yyyy_MM")), DaySubFolders.at(i),
                                   day.toString(QStringLiteral("dd")));
        };
        const QString old = dayPath(before.date());
        const QString fresh = dayPath(after.date());
        const QString oldText = readAll(old);
        const QString freshText = readAll(fresh);
        QVERIFY2(oldText.contains(DayLoggers.at(i) + QStringLiteral(" before midnight")), qPrintable(old));
        QVERIFY2(!oldText.contains(QStringLiteral("after midnight")), qPrintable(oldText));
        QVERIFY2(freshText.contains(DayLoggers.at(i) + QStringLiteral(" after midnight")), qPrintable(fresh));
        QVERIFY2(!freshText.contains(QStringLiteral("before midnight")), qPrintable(freshText));
        QCOMPARE(modeOf(fresh), 0600);
        QCOMPARE(modeOf(QFileInfo(fresh).absolutePath()), 0700);
        // Nothing is moved aside under a dated name.
        QCOMPARE(QDir(QFileInfo(old).absolutePath()).entryList({QStringLiteral("*.txt.*")}, QDir::Files), QStringList());
    }
    QCOMPARE(modeOf(logs + QLatin1Char('/') + after.date().toString(QStringLiteral("yyyy_MM"))), 0700);
}

// Files a run left open to other users are owner-only again once a logger opens them.
void tst_Log::earlierFilesAreNarrowed()
{
    QTemporaryDir root;
    const QString logs = root.filePath(QStringLiteral("logs"));
    const QString day = Log::dayFile(logs, QStringLiteral("/gate"), QDate::currentDate());
    const QString updater = logs + QStringLiteral("/databaseupdater.log");
    QVERIFY(QDir().mkpath(QFileInfo(day).absolutePath()));
    const QFileDevice::Permissions everybody = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString &path : {day, updater}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier line\n");
        file.close();
        // The mode is set explicitly because the umask may narrow a newly created file. The
        // comparison after it proves the file starts wide open; otherwise the 0600 checks below
        // would show nothing.
        QVERIFY(QFile::setPermissions(path, everybody));
        QCOMPARE(modeOf(path), 0666);
    }
    QVERIFY(Log::addDailyFileAppender(QLatin1String(Log::GateLogger), logs, QStringLiteral("/gate")));
    QVERIFY(Log::addPlainFileAppender(QLatin1String(Log::DatabaseUpdater), updater, true));
    Log::info(Log::GateLogger, QStringLiteral("a later line"));
    Log::shutdownFiles();
    QCOMPARE(modeOf(day), 0600);
    // No line was logged to this file, so opening it must be enough to narrow it.
    QCOMPARE(modeOf(updater), 0600);
    // The old content must survive: the mode is changed on the existing file, which is neither
    // truncated nor replaced.
    QVERIFY(readAll(day).startsWith(QStringLiteral("an earlier line\n")));
    QVERIFY(readAll(day).contains(QStringLiteral("a later line")));
    QVERIFY(readAll(updater).startsWith(QStringLiteral("an earlier line\n")));
}

// The debug file of the Qt messages is moved to "<file>.1" once full; both stay owner-only.
void tst_Log::sizeBoundFileMovesAside()
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("logs/debug/log.txt"));
    QVERIFY(Log::captureQtMessages(file, 2000));
    // The texts alone come to 510 characters (10 of 12 and 30 of 13), so reaching 2000 depends on
    // what the logger adds to each line. Shortening that prefix may call for more lines here.
    for (int i = 0; i < 40; ++i)
        qWarning("debug line %d", i);
    Log::shutdownFiles();
    const QString full = readAll(file + QStringLiteral(".1"));
    const QString current = readAll(file);
    QVERIFY2(full.size() >= 2000, qPrintable(full));
    // The last line in the current file and the first one missing from it show that the full file
    // was moved away and a new one begun.
    QVERIFY(current.contains(QStringLiteral("debug line 39")));
    QVERIFY(!current.contains(QStringLiteral("debug line 0\n")));
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(modeOf(file + QStringLiteral(".1")), 0600);
    QCOMPARE(modeOf(QFileInfo(file).absolutePath()), 0700);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
