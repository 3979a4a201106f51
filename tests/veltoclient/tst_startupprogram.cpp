// The built programs as child processes under the offscreen platform, each on a writable folder of
// its own: deskclient itself comes up to its sign-in form; the hooked copies (which report every
// window and close it) show that each start-up failure ends in the blocking window with its
// reason and a failure code before any sign-in form, and that a normal end leaves no Qt warning.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The order matters: startFailures_data takes the database plug-in as entry 0 and the HTTP one as
// entry 2. The names carry no folder, which makes layOut look for them in VELTO_PLUGIN_DIR.
const QStringList CorePluginFiles = {QStringLiteral("libplugin-database.so"), QStringLiteral("libplugin-handler.so"),
                                     QStringLiteral("libplugin-httpmanager.so")};

// What Qt says when an object outlives what it needs at exit.
const QStringList ExitWarnings = {QStringLiteral("Timers cannot be stopped from another thread"),
                                  QStringLiteral("QThread: Destroyed while thread is still running"),
                                  QStringLiteral("QWidget: Must construct a QApplication"),
                                  QStringLiteral("QObject::~QObject"),
                                  QStringLiteral("QBasicTimer"),
                                  QStringLiteral("QSocketNotifier")};

// What one child process left behind. The defaults match no outcome that the tests accept, since
// they compare with NormalExit and with code 0 or 1, so a Run that was not filled in cannot pass.
struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// A file that is missing or cannot be opened reads as an empty string. The polling tests rely on
// this: they ask for a log line before the program has created its log, and contains() is simply
// false until then.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One temporary root with two branches: "bin" for the program with its plug-ins, "data" for what
// the program writes. The root is removed together with this object, so it has to outlive each run
// started from it and each check of the files below it.
class ProgramFolder
{
public:
    // A program folder with a copy of the program and the chosen plug-in files in "plugins".
    bool layOut(const QString &program, const QStringList &pluginFiles)
    {
        const QString bin = m_root.path() + QStringLiteral("/bin");
        m_program = bin + QLatin1Char('/') + QFileInfo(program).fileName();
        // The program is copied while the plug-ins are only linked: on Linux a linked executable
        // resolves to its real path, and a program that looks for its folder that way would find
        // the build folder instead of this one. QFile::copy does not overwrite, so a second layOut
        // of the same program on one object returns false.
        if (!QDir().mkpath(bin + QStringLiteral("/plugins")) || !QFile::copy(program, m_program))
            return false;
        for (const QString &file : pluginFiles) {
            // A name with a slash is a complete path, as for the fixture plug-ins; a bare one such
            // as "libplugin-handler.so" gets VELTO_PLUGIN_DIR in front. Either way the link
            // carries just the file name.
            const QString source = file.contains(QLatin1Char('/')) ? file
                                                                    : QStringLiteral(VELTO_PLUGIN_DIR "/") + file;
            // Two entries with the same file name fail here, because the link already exists. A
            // source that does not exist still gets its link, so that mistake shows up only when
            // the program starts.
            if (!QFile::link(source, bin + QStringLiteral("/plugins/") + QFileInfo(source).fileName()))
                return false;
        }
        return true;
    }

    QString program() const { return m_program; }
    // Just the path: layOut does not create this folder. A test that plants a file below it must
    // call mkpath first.
    QString dataHome() const { return m_root.path() + QStringLiteral("/data"); }

private:
    QTemporaryDir m_root;
    QString m_program;
};

// Keeps the caller's environment, library paths included, and replaces two entries. XDG_DATA_HOME
// sends the program's data to the test's folder, which keeps the runs apart from each other and
// from the real data of the user running the tests.
QProcessEnvironment environmentFor(const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

// Blocks until the program ends, two minutes at most. QProcess collects both streams during the
// wait, so a talkative child does not stall on a full pipe, and they are read once at the end.
// They stay apart because the tests count the window reports in out and look for Qt's messages in
// err.
Run runToEnd(const QString &program, const QString &dataHome)
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(dataHome));
    process.start(program, QStringList());
    Run run;
    if (!process.waitForFinished(120000)) {
        // A program that hangs is killed, which QProcess reports as CrashExit; the tests'
        // comparison with NormalExit then fails instead of the whole test run standing still. The
        // second wait lets the exit status arrive before it is read.
        process.kill();
        process.waitForFinished(10000);
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The writable folder must end with a slash, as the path is joined by plain concatenation. On the
// fifth of March the result ends in "_03/log_05.txt", the year standing before the underscore. The
// date is taken anew on each call.
QString dayFile(const QString &writable)
{
    const QDate today = QDate::currentDate();
    return writable + QStringLiteral("logs/") + today.toString(QStringLiteral("yyyy_MM")) + QStringLiteral("/log_")
           + today.toString(QStringLiteral("dd")) + QStringLiteral(".txt");
}

} // namespace

// The slots share no folder and no process, so they can run singly and in any order. Those with a
// _data partner run once per row, which is how both editions go through the same checks.
class TestStartupProgram : public QObject
{
    Q_OBJECT

private slots:
    void deskclientComesUpToItsSignInForm();
    void hookedStartEndsCleanly_data();
    void hookedStartEndsCleanly();
    void startFailures_data();
    void startFailures();
    void unreadablePaymentsDatabaseAskedAtEachStart_data();
    void unreadablePaymentsDatabaseAskedAtEachStart();
    void damagedSettingsToldAtStart_data();
    void damagedSettingsToldAtStart();
    void oneCopyPerDataFolder_data();
    void oneCopyPerDataFolder();
};

// Runs the client where it was built, not from a ProgramFolder. It has no hook that closes its
// windows, so it stays at the sign-in form; the test watches its log from outside and then kills
// it, and therefore checks no exit code.
void TestStartupProgram::deskclientComesUpToItsSignInForm()
{
    QTemporaryDir data;
    QProcess process;
    process.setProcessEnvironment(environmentFor(data.path()));
    process.start(QStringLiteral(VELTO_CLIENT), QStringList());
    QVERIFY(process.waitForStarted(30000));
    const QString writable = data.path() + QStringLiteral("/Brivo_client/");
    // The log line is the sign that the form was reached. The file is read again on each try, for
    // up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(dayFile(writable)).contains(QStringLiteral("Starter::showLoginForm")), 60000);
    // The line alone would also be there if the program had died just after writing it, so the
    // process must still be running.
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished(10000);

    // Read afresh after the kill, so the checks below work on a log that no longer grows.
    const QString general = readAll(dayFile(writable));
    QVERIFY(general.contains(QStringLiteral("******          Version:      3.2.1                       ******")));
    QVERIFY(general.contains(QStringLiteral("tuning handler end")));
    QVERIFY(QFileInfo(writable + QStringLiteral("databases/users.dat")).isFile());
    QVERIFY(QFileInfo(writable + QStringLiteral("documents")).isDir());
    QVERIFY(readAll(writable + QStringLiteral("logs/databaseupdater.log"))
                .contains(QStringLiteral("Success initialize databases")));
}

// The name column is the folder that the edition creates below XDG_DATA_HOME; a wrong pairing
// would make the tests look for files in a folder the program does not use. Two more _data slots
// call this one, so a row added here also runs in their tests.
void TestStartupProgram::hookedStartEndsCleanly_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("standard") << QStringLiteral(VELTO_HOOKED_STANDARD) << QStringLiteral("Brivo_client");
    QTest::newRow("partner") << QStringLiteral(VELTO_HOOKED_MIREL) << QStringLiteral("MirelClient");
}

void TestStartupProgram::hookedStartEndsCleanly()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    ProgramFolder folder;
    QVERIFY(folder.layOut(program, CorePluginFiles));
    const Run run = runToEnd(folder.program(), folder.dataHome());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    // The sign-in form was the first and only window; closing it ended the program.
    QVERIFY2(run.out.startsWith(QStringLiteral("shown LoginWidget")), qPrintable(run.out));
    // Together with the check above this excludes a notice or an error window before or after the
    // form.
    QCOMPARE(run.out.count(QStringLiteral("shown ")), 1);
    const QString writable = folder.dataHome() + QLatin1Char('/') + name + QLatin1Char('/');
    QVERIFY(readAll(dayFile(writable)).contains(QStringLiteral("PROGRAM CLOSED at")));
    // Qt's messages can land on the error stream or in the program's debug log, so both are
    // searched as one text. A missing debug log adds an empty string and leaves the error stream
    // to be searched.
    const QString messages = run.err + readAll(writable + QStringLiteral("logs/debug/log.txt"));
    for (const QString &warning : ExitWarnings)
        QVERIFY2(!messages.contains(warning), qPrintable(warning));
}

// Five failures for each of two programs, ten rows in all. The reason column is a fragment of the
// text that the blocking window has to show.
void TestStartupProgram::startFailures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<bool>("garbageDatabase");
    QTest::addColumn<QString>("reason");
    const QString database = CorePluginFiles[0];
    const QString http = CorePluginFiles[2];
    const QString fixtures = QStringLiteral(VELTO_FIXTURE_DIR "/");
    for (const QString &program : {QStringLiteral(VELTO_HOOKED_STANDARD), QStringLiteral(VELTO_HOOKED_MIREL)}) {
        // The edition goes in front of the row name, as in "partner no handler plug-in", so that a
        // failing row tells which program it ran.
        const QString edition = program == QLatin1String(VELTO_HOOKED_MIREL) ? QStringLiteral("partner ")
                                                                             : QStringLiteral("standard ");
        QTest::newRow(qPrintable(edition + "no handler plug-in"))
            << program << QStringList{database, http} << false << QStringLiteral("\"handler\" is missing");
        // Here and in the next case a file is present but gives no usable handler. The expected
        // reason is the same as for an absent file.
        QTest::newRow(qPrintable(edition + "handler that cannot load"))
            << program << QStringList{database, http, fixtures + QStringLiteral("libbrokenhandler.so")} << false
            << QStringLiteral("\"handler\" is missing");
        QTest::newRow(qPrintable(edition + "handler of another kind"))
            << program << QStringList{database, http, fixtures + QStringLiteral("libnotahandler.so")} << false
            << QStringLiteral("\"handler\" is missing");
        // The handler is absent here too, yet the expected reason names the database: the first
        // missing plug-in is the one reported.
        QTest::newRow(qPrintable(edition + "no plug-ins at all"))
            << program << QStringList() << false << QStringLiteral("\"database\" is missing");
        QTest::newRow(qPrintable(edition + "unreadable database"))
            << program << CorePluginFiles << true << QStringLiteral("cannot be read");
    }
}

void TestStartupProgram::startFailures()
{
    QFETCH(QString, program);
    QFETCH(QStringList, plugins);
    QFETCH(bool, garbageDatabase);
    QFETCH(QString, reason);
    ProgramFolder folder;
    QVERIFY(folder.layOut(program, plugins));
    if (garbageDatabase) {
        // The garbage must lie in the folder of the edition under test, otherwise the program
        // would make a fresh database and start normally.
        const QString name = program == QLatin1String(VELTO_HOOKED_MIREL) ? QStringLiteral("MirelClient")
                                                                         : QStringLiteral("Brivo_client");
        const QString databases = folder.dataHome() + QLatin1Char('/') + name + QStringLiteral("/databases");
        QVERIFY(QDir().mkpath(databases));
        QFile users(databases + QStringLiteral("/users.dat"));
        QVERIFY(users.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed header text, so 4096 times "x" cannot be taken for
        // one. The file object goes out of scope at the end of this block, which writes the bytes
        // out before the program starts.
        users.write(QByteArray(4096, 'x'));
    }
    const Run run = runToEnd(folder.program(), folder.dataHome());
    QCOMPARE(run.status, QProcess::NormalExit);
    // Code 1 together with NormalExit means that the program ended by its own decision; a crash
    // would already have failed the line above.
    QCOMPARE(run.exitCode, 1);
    // One window only, the blocking one; never the sign-in form.
    QCOMPARE(run.out.count(QStringLiteral("shown ")), 1);
    QVERIFY2(!run.out.contains(QStringLiteral("LoginWidget")), qPrintable(run.out));
    QVERIFY2(run.out.contains(reason), qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("Contact with manager for details")));
    // Either wording is accepted for either edition: a button text or a window title part.
    QVERIFY(run.out.contains(QStringLiteral("Quit program")) || run.out.contains(QStringLiteral("| Error")));
}

void TestStartupProgram::unreadablePaymentsDatabaseAskedAtEachStart_data()
{
    hookedStartEndsCleanly_data();
}

// A payments database that is no SQLite file: each start asks about it, names the kept file, and
// ends when the question is closed, with a failure code and without new books.
void TestStartupProgram::unreadablePaymentsDatabaseAskedAtEachStart()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    ProgramFolder folder;
    QVERIFY(folder.layOut(program, CorePluginFiles));
    const QString databases = folder.dataHome() + QLatin1Char('/') + name + QStringLiteral("/databases");
    QVERIFY(QDir().mkpath(databases));
    QFile base(databases + QStringLiteral("/base.dat"));
    QVERIFY(base.open(QIODevice::WriteOnly) && base.write(QByteArray(4096, 'x')) == 4096);
    // Closed before the first start so that the program finds all 4096 bytes on disk. The object
    // is kept for its file name.
    base.close();
    // The expected name is the absolute path with a suffix, ending in
    // "databases/base.dat.unreadable".
    const QString kept = QFileInfo(base.fileName()).absoluteFilePath() + QStringLiteral(".unreadable");
    // The first start finds the bad file itself. The second finds only the kept copy, because
    // base.dat is gone by then, and must still ask instead of starting with an empty database.
    for (int start = 0; start < 2; ++start) {
        const Run run = runToEnd(folder.program(), folder.dataHome());
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.count(QStringLiteral("shown ")), 1);
        QVERIFY2(!run.out.contains(QStringLiteral("LoginWidget")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("It is kept unchanged in the file %1 The payments").arg(kept)), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("The payments in it have not been sent to the gateway.")));
        // Checked after both starts: the bad file was moved away and no new one took its place.
        // The unchanged size below shows that the second start did not overwrite the kept copy.
        QVERIFY(!QFileInfo::exists(base.fileName()));
        QCOMPARE(QFileInfo(kept).size(), qint64(4096));
        QVERIFY(QFileInfo(databases + QStringLiteral("/users.dat")).isFile());
    }
}

void TestStartupProgram::damagedSettingsToldAtStart_data()
{
    hookedStartEndsCleanly_data();
}

// A settings file cut inside a section name: the start says so and where the file was kept, then
// goes on to the sign-in form.
void TestStartupProgram::damagedSettingsToldAtStart()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    ProgramFolder folder;
    QVERIFY(folder.layOut(program, CorePluginFiles));
    const QString writable = folder.dataHome() + QLatin1Char('/') + name + QLatin1Char('/');
    QVERIFY(QDir().mkpath(writable));
    QFile config(writable + QStringLiteral("Config.conf"));
    // The last line, "[pro", lacks its closing bracket, while the section before it is complete.
    QVERIFY(config.open(QIODevice::WriteOnly) && config.write("[main]\nlanguage=en\n[pro") > 0);
    config.close();
    const Run run = runToEnd(folder.program(), folder.dataHome());
    QCOMPARE(run.status, QProcess::NormalExit);
    // Unlike a bad database, damaged settings do not stop the program, so the code is that of a
    // normal end.
    QCOMPARE(run.exitCode, 0);
    const QString kept = QFileInfo(config.fileName()).absoluteFilePath() + QStringLiteral(".damaged");
    QVERIFY2(run.out.contains(QStringLiteral("The settings file could not be read whole. It is kept unchanged in the "
                                             "file %1 The settings").arg(kept)),
             qPrintable(run.out));
    // Two windows: the notice about the settings and then the sign-in form.
    QCOMPARE(run.out.count(QStringLiteral("shown ")), 2);
    QVERIFY(run.out.contains(QStringLiteral("shown LoginWidget")));
    QFile copy(kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // Compared byte by byte, since the notice promises that the file is kept unchanged.
    QCOMPARE(copy.readAll(), QByteArray("[main]\nlanguage=en\n[pro"));
    QVERIFY(readAll(dayFile(writable)).contains(QStringLiteral("does not read whole, kept as '%1'").arg(kept)));
}

// Each row pairs two builds of one edition: the plain client stays open and occupies the folder,
// the hooked one reports its window and ends. Both must use the same folder name, or they would
// not meet.
void TestStartupProgram::oneCopyPerDataFolder_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("hooked");
    QTest::addColumn<QString>("name");
    QTest::newRow("standard") << QStringLiteral(VELTO_CLIENT) << QStringLiteral(VELTO_HOOKED_STANDARD)
                              << QStringLiteral("Brivo_client");
    QTest::newRow("partner") << QStringLiteral(VELTO_CLIENT_MIREL) << QStringLiteral(VELTO_HOOKED_MIREL)
                             << QStringLiteral("MirelClient");
}

// The program started on the data folder of a running copy says so and ends with a failure code
// before it touches the folder; once the running copy is killed, the next start comes up.
void TestStartupProgram::oneCopyPerDataFolder()
{
    QFETCH(QString, client);
    QFETCH(QString, hooked);
    QFETCH(QString, name);
    QTemporaryDir data;
    const QString writable = data.path() + QLatin1Char('/') + name + QLatin1Char('/');
    QProcess running;
    running.setProcessEnvironment(environmentFor(data.path()));
    running.start(client, QStringList());
    QVERIFY(running.waitForStarted(30000));
    // Waits for the form so that the first copy has finished its start-up work. The upgrader log
    // read next is then settled, and a later difference can only come from the second copy.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(dayFile(writable)).contains(QStringLiteral("Starter::showLoginForm")), 60000);
    const QString upgraderLog = readAll(writable + QStringLiteral("logs/databaseupdater.log"));

    ProgramFolder second;
    QVERIFY(second.layOut(hooked, CorePluginFiles));
    // Runs on the first copy's data folder, not on second.dataHome(); the ProgramFolder only
    // supplies the program and its plug-ins.
    const Run refused = runToEnd(second.program(), data.path());
    QCOMPARE(refused.status, QProcess::NormalExit);
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.out.count(QStringLiteral("shown ")), 1);
    // A notice of its own, not the start error's "Contact with manager": nothing is wrong.
    QVERIFY2(refused.out.contains(QStringLiteral("shown alreadyRunningWindow")), qPrintable(refused.out));
    QVERIFY2(refused.out.contains(QStringLiteral("The program is already running with this data folder: %1 Use the "
                                                 "copy that is open")
                                      .arg(QFileInfo(writable).absoluteFilePath())),
             qPrintable(refused.out));
    QVERIFY(!refused.out.contains(QStringLiteral("LoginWidget")));
    QCOMPARE(running.state(), QProcess::Running);
    QCOMPARE(readAll(writable + QStringLiteral("logs/databaseupdater.log")), upgraderLog);
    // One start line in the day's log, the first copy's: the refused one wrote none.
    QCOMPARE(readAll(dayFile(writable)).count(QStringLiteral("Program started at")), 1);

    // A killed process cannot tidy up after itself, so this also shows that whatever marks the
    // folder as taken does not block the next start. The wait makes sure that the process is
    // really gone.
    running.kill();
    QVERIFY(running.waitForFinished(10000));
    const Run after = runToEnd(second.program(), data.path());
    QCOMPARE(after.exitCode, 0);
    QVERIFY2(after.out.startsWith(QStringLiteral("shown LoginWidget")), qPrintable(after.out));
}

// The windows exist only in the child processes, so the test itself needs no display, just the
// core application for its event loop and timers.
QTEST_GUILESS_MAIN(TestStartupProgram)

#include "tst_startupprogram.moc"
