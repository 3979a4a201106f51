// Start-up in process, built once per edition: folders, files and logs of a first and a later
// start, the main timer's interval, secrets kept out of the logs, language, skins, help events,
// the quit step and the start-up failures that stop the program before the sign-in form.
#include "applicationloop.h"
#include "clientfolders.h"

#include "abstracthandler.h"
#include "abstractsetting.h"
#include "archlogs.h"
#include "checkversionprocess.h"
#include "settingkey.h"
#include "testgateway.h"
#include "updateproviderprocess.h"
#include "helpevent.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "log.h"
#include "memoryappender.h"
#include "starter.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

#ifdef VELTO_EDITION_MIREL
// A constant rather than a macro, so the cases branch on it with a plain if and both branches are
// compiled in either edition.
const bool Partner = true;
// Spelled out here, not asked of the program: when this edition's version is raised, this text has
// to follow or the banner check in firstStartLaysOutFoldersAndFiles fails.
const char Version[] = "3.1.1";
#else
const bool Partner = false;
const char Version[] = "3.2.1";
#endif

// The file name is joined on directly, so writable has to end with a slash. The cases call this
// before startClient, since the settings tested this way are read during the start.
void writeSetting(const QString &writable, const QString &key, const QString &value)
{
    IniSetting settings(writable + QStringLiteral("Config.conf"));
    settings.setValueByName(key, value);
}

// Counts case-sensitively. It lets a case tell a line written once from one written twice, which
// contains() cannot do.
int countOf(const QString &text, const QString &part)
{
    return text.count(part);
}

// topLevelWidgets also lists hidden windows, so they are filtered out here. An empty result means
// nothing on screen, not that no window exists.
QWidgetList visibleWindows()
{
    QWidgetList shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown << widget;
    }
    return shown;
}

} // namespace

// Each case takes a fresh writable folder, prepares it (seeded databases, settings, damaged or
// leftover files) and only then starts a Starter on it. The application object and the services
// behind InstanceHolder are shared by all cases, so cleanup has to undo what a case leaves in
// them.
class TestStarter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared, so these rows are the first to start
    // a client in this program.
    void chainRunsTheVersionCheck_data();
    void chainRunsTheVersionCheck();
    // Qt Test calls this before the first case wherever it is declared, so the folders are laid
    // out before chainRunsTheVersionCheck needs them.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void firstStartLaysOutFoldersAndFiles();
    void earlierRunsFilesAreMadeOwnerOnly();
    void laterStartAppendsToDayFiles();
    void leftoverUpdateFolderIsRemoved();
    void mainTimerInterval_data();
    void mainTimerInterval();
    void secretsStayOutOfLogs();
    void languageSwitches();
    void skins_data();
    void skins();
    void helpEvents();
    void quitEndsTheLoopAndTheStarterItsThread();
    void unreadableDatabaseStopsStartUp();
    void unreadablePaymentsDatabaseAsksEveryStart();

private:
    // Answers the question about the payments database once it shows, with the button of that
    // name, and keeps the texts it showed.
    void answerBooksQuestion(const QString &button, QString *shownText);

    // False when the start-up was stopped. m_starter stays set even then, so that the case can
    // read startError() and show the error window.
    bool startClient();
    void stopClient();

    ClientFolders m_folders;
    std::unique_ptr<Starter> m_starter;
};

bool TestStarter::startClient()
{
    // The new Starter is constructed before reset destroys a previous one. A case that starts more
    // than once therefore ends the earlier start first, or two would exist side by side for a
    // moment.
    m_starter.reset(new Starter(qobject_cast<QApplication *>(QCoreApplication::instance())));
    return m_starter->start();
}

// Does nothing without a starter, so cleanup can call it after a case that has already stopped or
// reset its own.
void TestStarter::stopClient()
{
    if (!m_starter)
        return;
    // Queued, because a quit asked for before the event loop runs would have no effect. The zero
    // timer fires once runApplication has entered the loop.
    QTimer::singleShot(0, m_starter.get(), &Starter::quit);
    runApplication(15000);
    m_starter.reset();
    // Objects given to deleteLater wait for an event loop that no longer runs here. Delivering
    // their deletion by hand removes them before the next case looks at the windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestStarter::initTestCase()
{
    QString error;
    QVERIFY2(m_folders.layOut(error), qPrintable(error));
}

// Runs after a failed case too. The client stops before the log files are shut, as its closing
// lines still go into them; the style sheet is cleared because it belongs to the application and
// outlives the Starter.
void TestStarter::cleanup()
{
    stopClient();
    Log::shutdownFiles();
    qApp->setStyleSheet(QString());
}

void TestStarter::cleanupTestCase()
{
    // Once for the whole program and only after the last Starter is gone, not between the cases.
    Starter::releaseServices();
    // Counts hidden windows as well, so a window that was closed but not deleted in some case
    // fails the run here.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// No databases are seeded, unlike in most cases: the start has to create them itself, which is why
// the updater's log is expected to report a start and a success.
void TestStarter::firstStartLaysOutFoldersAndFiles()
{
    const QString root = m_folders.freshWritable();
    QVERIFY(startClient());
    QVERIFY(m_starter->startError().isEmpty());

    for (const QString &folder : {QStringLiteral("documents"), QStringLiteral("logs"), QStringLiteral("databases")})
        QVERIFY2(QFileInfo(root + folder).isDir(), qPrintable(folder));
    for (const QString &logger : {QStringLiteral("GateLogger"), QStringLiteral("SqlLogger"),
                                  QStringLiteral("DeviceHub"), QStringLiteral("DefaultLogger")})
        QVERIFY2(QFileInfo(m_folders.dayFile(logger)).isFile(), qPrintable(m_folders.dayFile(logger)));
    QVERIFY(QFileInfo(root + QStringLiteral("logs/databaseupdater.log")).isFile());
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("forUpdate/databases")));
    // Compared with the edition, not just tested for: the folder has to exist in one edition and
    // has to be absent in the other.
    QCOMPARE(QFileInfo(root + QStringLiteral("logs/debug")).isDir(), Partner);
    if (Partner) {
        // Every log line also lands on the Qt debug stream, and from there in the debug file, once.
        Log::info(QStringLiteral("DefaultLogger"), QStringLiteral("marker line 7f3a"));
        const QString debug = ClientFolders::readAll(root + QStringLiteral("logs/debug/log.txt"));
        QCOMPARE(countOf(debug, QStringLiteral("marker line 7f3a")), 1);
        QCOMPARE(countOf(ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger"))),
                         QStringLiteral("marker line 7f3a")),
                 1);
    }

    const QString general = ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger")));
    const QString stars64(64, QLatin1Char('*'));
    // The rows are joined by bare newlines, so the match also fails if a time stamp or logger name
    // gets between the lines of the banner.
    QVERIFY(general.contains(stars64 + QLatin1Char('\n') + stars64 + QStringLiteral("\n******          Program started at ")));
    // The spaces are part of the expectation. With a version of five characters the row is 6 + 10
    // + 8 + 6 + 5 + 23 + 6 = 64 characters long, as wide as the rows of stars above it; a longer
    // version would need fewer spaces.
    QVERIFY2(general.contains(QStringLiteral("******          Version:      %1                       ******")
                                  .arg(QLatin1String(Version))),
             qPrintable(general.left(2000)));
    QVERIFY(general.contains(QStringLiteral("tuning handler end")));
    const QString updater = ClientFolders::readAll(root + QStringLiteral("logs/databaseupdater.log"));
    QVERIFY(updater.contains(QStringLiteral("Start initialize databases")));
    QVERIFY(updater.contains(QStringLiteral("Success initialize databases")));

    for (const QString &name : {QStringLiteral("settings"), QStringLiteral("database"), QStringLiteral("handler"),
                                QStringLiteral("httpmanager")})
        QVERIFY2(InstanceHolder::instance()->haveName(name), qPrintable(name));
    // The log archiver is a thread object owned by the Starter, so it is found among its children
    // and goes when the Starter goes.
    ArchLogs *archiving = m_starter->findChild<ArchLogs *>();
    QVERIFY(archiving);
    QVERIFY(archiving->isRunning());
    QCOMPARE(archiving->logsFolder(), root + QStringLiteral("logs"));

    // Nothing the start made is open to another account of the machine.
    QCOMPARE(ClientFolders::openToOthers(root), QStringList());
    // The modes are octal: 0600 lets the owner alone read and write a file, 0700 lets the owner
    // alone enter a folder.
    QCOMPARE(ClientFolders::modeOf(m_folders.dayFile(QStringLiteral("GateLogger"))), 0600);
    QCOMPARE(ClientFolders::modeOf(root + QStringLiteral("logs/databaseupdater.log")), 0600);
    QCOMPARE(ClientFolders::modeOf(m_folders.monthFolder()), 0700);
}

// A data folder left open to others by an earlier run is owner-only once the program has started;
// the logos stay readable by others, no longer writable; a link is not followed.
void TestStarter::earlierRunsFilesAreMadeOwnerOnly()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    QTemporaryDir outside;
    const QString foreign = outside.filePath(QStringLiteral("foreign.txt"));
    // One file for each kind of place: deep in a month's log folder, an archive beside it, a
    // document in a subfolder, a logo and a file directly in the root.
    const QStringList files = {QStringLiteral("logs/2026_10/gate/log_05.txt"), QStringLiteral("logs/2026_10/log_05.txt.zip"),
                               QStringLiteral("documents/refund_3/rko.html"), QStringLiteral("logos/p1.png"),
                               QStringLiteral("userInfo.txt")};
    for (const QString &name : files) {
        QVERIFY(QDir().mkpath(QFileInfo(root + name).absolutePath()));
        QFile file(root + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    }
    QFile outsideFile(foreign);
    QVERIFY(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.close();
    // The target lies outside the data folder, so a start that changed modes through links would
    // alter a file that is not the program's; the last check of the case would show it.
    QVERIFY(QFile::link(foreign, root + QStringLiteral("documents/link.txt")));
    // These bits make 0666 for files. Folders also get the execute bits below, 0777 in all, as a
    // folder cannot be entered without them.
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                         | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileDevice::Permissions entered = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // setPermissions acts on the target of a link, so links are passed over here and the
        // outside file gets its mode separately below.
        if (!walk.fileInfo().isSymLink())
            QVERIFY(QFile::setPermissions(path, walk.fileInfo().isDir() ? all | entered : all));
    }
    // The walk yields what is inside the root but not the root itself.
    QVERIFY(QFile::setPermissions(root, all | entered));
    QVERIFY(QFile::setPermissions(foreign, all));
    // Proves that the setup took effect. Without it the empty list expected after the start could
    // come from a folder that had been closed all along.
    QVERIFY(!ClientFolders::openToOthers(root).isEmpty());

    QVERIFY(startClient());
    QCOMPARE(ClientFolders::openToOthers(root), QStringList());
    QCOMPARE(ClientFolders::modeOf(root), 0700);
    QCOMPARE(ClientFolders::modeOf(root + QStringLiteral("logs/2026_10/gate")), 0700);
    QCOMPARE(ClientFolders::modeOf(root + QStringLiteral("documents/refund_3/rko.html")), 0600);
    QCOMPARE(ClientFolders::modeOf(root + QStringLiteral("logos")), 0700);
    // 0666 without write for group and others is 0644. The folder around it is still 0700.
    QCOMPARE(ClientFolders::modeOf(root + QStringLiteral("logos/p1.png")), 0644);
    // Still the mode set above: the link in documents was left alone.
    QCOMPARE(ClientFolders::modeOf(foreign), 0666);
}

void TestStarter::laterStartAppendsToDayFiles()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    QVERIFY(startClient());
    stopClient();
    // Closes the files of the first run, so the second start has to open the existing day file
    // again and add to it.
    Log::shutdownFiles();
    QVERIFY(startClient());
    const QString general = ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger")));
    QCOMPARE(countOf(general, QStringLiteral("Program started at")), 2);
    // One closing line against two starting lines, because the second client is still running when
    // the file is read.
    QCOMPARE(countOf(general, QStringLiteral("PROGRAM CLOSED at")), 1);
    const QString updater = ClientFolders::readAll(root + QStringLiteral("logs/databaseupdater.log"));
    // Differs from the day file on purpose of the check: after two starts this log holds a single
    // such line.
    QCOMPARE(countOf(updater, QStringLiteral("Start initialize databases")), 1);
}

void TestStarter::leftoverUpdateFolderIsRemoved()
{
    const QString root = m_folders.freshWritable();
    // A nested folder with a file in it, so the removal has to be recursive; deleting an empty
    // folder would not be enough.
    QVERIFY(QDir().mkpath(root + QStringLiteral("forUpdate/databases/inner")));
    QFile leftover(root + QStringLiteral("forUpdate/databases/inner/base.dat"));
    QVERIFY(leftover.open(QIODevice::WriteOnly) && leftover.write("old") == 3);
    leftover.close();
    QVERIFY(startClient());
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("forUpdate/databases")));
    const QString general = ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger")));
    QVERIFY(general.contains(QStringLiteral("Deleting databases in forUpdate folder")));
    QVERIFY(general.contains(QStringLiteral("Databases in forUpdadate folder deleted")));
}

// Anything that is not a positive number falls back to 1000 ms with a warning. "-250" does parse
// as a number but is below zero, so it gives 1000 like "fast" does, while "250" is used as it
// stands and without a warning.
void TestStarter::mainTimerInterval_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("warned");
    QTest::newRow("empty") << QString() << 1000 << true;
    QTest::newRow("not a number") << QStringLiteral("fast") << 1000 << true;
    QTest::newRow("zero") << QStringLiteral("0") << 1000 << true;
    QTest::newRow("negative") << QStringLiteral("-250") << 1000 << true;
    QTest::newRow("positive") << QStringLiteral("250") << 250 << false;
}

void TestStarter::mainTimerInterval()
{
    QFETCH(QString, setting);
    QFETCH(int, interval);
    QFETCH(bool, warned);
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    writeSetting(root, QStringLiteral("main__timerInterval"), setting);
    // Created before the start, because the warning is logged while the client starts.
    Log::MemoryAppender general(QStringLiteral("DefaultLogger"));
    QVERIFY(startClient());
    QVERIFY(m_starter->mainTimer().isActive());
    QCOMPARE(m_starter->mainTimer().interval(), interval);
    // Compared both ways: the warning has to appear for a refused value and has to stay away for
    // an accepted one.
    QCOMPARE(general.contains(QStringLiteral("is not a positive number of milliseconds; 1000 ms used")), warned);
}

void TestStarter::secretsStayOutOfLogs()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    writeSetting(root, QStringLiteral("proxy__useProxy"), QStringLiteral("1"));
    writeSetting(root, QStringLiteral("proxy__host"), QString());
    writeSetting(root, QStringLiteral("proxy__port"), QStringLiteral("0"));
    writeSetting(root, QStringLiteral("proxy__user"), QStringLiteral("proxyuser"));
    writeSetting(root, QStringLiteral("proxy__pwd"), QStringLiteral("proxy-secret-91"));
    writeSetting(root, QStringLiteral("printers__useKKMPassword"), QStringLiteral("1"));
    writeSetting(root, QStringLiteral("printers__KKMPassword"), QStringLiteral("kkm-secret-37"));
    QVERIFY(startClient());
    // Stopped before the logs are read, so that lines written during the shutdown are searched
    // too.
    stopClient();
    const QString logs = m_folders.allLogs();
    // Shows that the proxy settings did reach the logs. Without this line the two checks below
    // would also pass if nothing about the proxy had been logged.
    QVERIFY(logs.contains(QStringLiteral("user=proxyuser")));
    QVERIFY(!logs.contains(QStringLiteral("proxy-secret-91")));
    QVERIFY(!logs.contains(QStringLiteral("kkm-secret-37")));
}

void TestStarter::languageSwitches()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    writeSetting(root, QStringLiteral("main__language"), QStringLiteral("xx"));
    QVERIFY(startClient());
    QCOMPARE(QCoreApplication::translate("Starter", "Error"), QStringLiteral("Ошибка"));
    // The setting is "xx" but the log line has it in capitals.
    QVERIFY(ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger")))
                .contains(QStringLiteral("Change language to XX")));

    // A missing file leaves the source texts: the earlier translator is gone, not stacked.
    m_starter->setLanguage(QStringLiteral("yy"));
    QCOMPARE(QCoreApplication::translate("Starter", "Error"), QStringLiteral("Error"));
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    QVERIFY(settings);
    // Sent twice through the settings service, as a repeated choice of the same language. A single
    // switch to "yy" below has to bring back the source text, which would fail if the second
    // signal had installed a second translator.
    emit settings->changeLanguage(QStringLiteral("xx"));
    emit settings->changeLanguage(QStringLiteral("xx"));
    QCOMPARE(QCoreApplication::translate("Starter", "Close"), QStringLiteral("Закрыть"));
    m_starter->setLanguage(QStringLiteral("yy"));
    QCOMPARE(QCoreApplication::translate("Starter", "Close"), QStringLiteral("Close"));

    // Qt's own texts (standard buttons, the file dialog) follow the language too, and go with it.
    m_starter->setLanguage(QStringLiteral("ru"));
    // This context belongs to Qt's own texts, not to the program's, so it needs Qt's translation
    // file besides the client's.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    m_starter->setLanguage(QStringLiteral("yy"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    // "En" after "Ру": Qt's texts are English again, and the texts written in Russian in the sources
    // read English through the build's lang_en.qm.
    m_starter->setLanguage(QStringLiteral("ru"));
    QCOMPARE(QCoreApplication::translate("DeskWindow", "Payment"), QStringLiteral("Оплата"));
    m_starter->setLanguage(QStringLiteral("en"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCOMPARE(QCoreApplication::translate("DeskWindow", "Оплата"), QStringLiteral("Payment"));
    // The same source text read "Оплата" a moment ago under "ru". Getting it back unchanged shows
    // that the Russian translator has been removed.
    QCOMPARE(QCoreApplication::translate("DeskWindow", "Payment"), QStringLiteral("Payment"));
}

// styled tells whether the skin's base rules must be in the style sheet, helpRules whether the
// rules for the help window must be there too; those are expected for win8 only, and not in the
// partner edition. A name without a readable file has to behave like no skin.
void TestStarter::skins_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("styled");
    QTest::addColumn<bool>("helpRules");
    QTest::newRow("new") << QStringLiteral(":/skins/new.qs") << true << false;
    QTest::newRow("dark") << QStringLiteral(":/skins/dark.qs") << true << false;
    QTest::newRow("win8") << QStringLiteral(":/skins/win8.qs") << true << !Partner;
    QTest::newRow("none") << QString() << false << false;
    QTest::newRow("missing file") << QStringLiteral("no-such-skin.qs") << false << false;
}

void TestStarter::skins()
{
    QFETCH(QString, skin);
    QFETCH(bool, styled);
    QFETCH(bool, helpRules);
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    writeSetting(root, QStringLiteral("main__skin"), skin);
    QVERIFY(startClient());
    // Looks for single selectors as markers instead of comparing the whole sheet, so the skins'
    // colours and sizes can change without touching this case.
    QCOMPARE(qApp->styleSheet().contains(QStringLiteral("#BaseWidget")), styled);
    QCOMPARE(qApp->styleSheet().contains(QStringLiteral("QHelpContentWidget")), helpRules);
    QCOMPARE(qApp->styleSheet().contains(QStringLiteral("#helpButton")), helpRules);
    // An empty name after a skin removes it.
    m_starter->setSkin(QString());
    QVERIFY(qApp->styleSheet().isEmpty());
}

void TestStarter::helpEvents()
{
    // The returned path is not needed here, but the call is: it gives the case its own data
    // folder.
    m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    QVERIFY(startClient());
    // postEvent takes ownership of the event, so it has to be on the heap. It is delivered by the
    // processEvents call that follows.
    QCoreApplication::postEvent(qApp, new HelpEvent(-1));
    QCoreApplication::processEvents();
    // A negative number opens no help window in either edition.
    QVERIFY(visibleWindows().isEmpty());

    QCoreApplication::postEvent(qApp, new HelpEvent(80));
    QCoreApplication::processEvents();
    if (Partner) {
        // In this edition even a number that has a help page opens nothing, and the rest of the
        // case does not apply. cleanup still runs after the early return.
        QVERIFY(visibleWindows().isEmpty());
        return;
    }
    QCOMPARE(visibleWindows().size(), 1);
    QWidget *frame = visibleWindows().first();
    QVERIFY(frame->isVisible());
    auto *browser = frame->findChild<QTextBrowser *>();
    QVERIFY(browser);
    // The page may be set some time after the window shows, so its address is waited for rather
    // than read once.
    QTRY_VERIFY_WITH_TIMEOUT(browser->source().toString().endsWith(QStringLiteral("/statuses.html")), 20000);

    QCoreApplication::postEvent(qApp, new HelpEvent(180));
    QCoreApplication::processEvents();
    // The second event has to reuse the open window: the count stays at one, and the browser found
    // for the first page is the one that must change to the new page.
    QCOMPARE(visibleWindows().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(browser->source().toString().endsWith(QStringLiteral("/paymentsreport.html")), 20000);

    // Closing the window through its own button takes the frame along.
    auto *close = frame->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindows().isEmpty(), 5000);
}

void TestStarter::chainRunsTheVersionCheck_data()
{
    QTest::addColumn<QString>("updateProviders");
    QTest::newRow("update skipped") << "-1";
    QTest::newRow("update runs") << "0";
}

// Enters the chain behind the sign-in form by reporting a successful authorization directly, then
// follows it through the version check to either the provider update or the initialisation.
void TestStarter::chainRunsTheVersionCheck()
{
    QFETCH(QString, updateProviders);
    m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    QVERIFY(startClient());
    TestGateway gateway;
    QVERIFY(gateway.listen());
#ifdef VELTO_EDITION_MIREL
    const QString path = QStringLiteral("/cashin_files/install/MirelClient/versions.xml");
#else
    const QString path = QStringLiteral("/upd/versions.xml");
#endif
    // The only version offered is the one running, so there is nothing newer to install and the
    // check can end with true.
    gateway.setRawReply(path, "text/xml",
                        "<versions><version version=\"" + CheckVersionProcess::currentVersion().toLatin1()
                            + "\"><link os=\"linux\" arch=\"32\">http://dl.test/a</link></version></versions>");
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    // The client is already running, so the addresses go into the live settings service and not
    // into the file. They have to be set before the chain is entered below.
    settings->setValueByName(QStringLiteral("uri__updateUrl"), gateway.url(QStringLiteral("/upd/")));
    settings->setValueByName(QStringLiteral("uri__updateServer"), gateway.url(QString()));
    settings->setValue(SettingKey::main__updateProviders, updateProviders);
    // Created after the start, so it holds only the lines the chain itself writes.
    Log::MemoryAppender memory(Log::DefaultLogger);
    m_starter->onAuthorizationProcessFinished(true);
    // The process is a child of the Starter while it runs. Its disappearance from the children is
    // what tells the case below that the check has ended.
    QVERIFY(m_starter->findChild<CheckVersionProcess *>());
    QTRY_COMPARE_WITH_TIMEOUT(gateway.exchanges().size(), 1, 15000);
    QCOMPARE(QString::fromLatin1(gateway.exchanges().first().http.path), path);
    // Our own version is the newest: the check ends with true and the chain goes on.
    QTRY_VERIFY_WITH_TIMEOUT(!m_starter->findChild<CheckVersionProcess *>(), 15000);
    // Skipped, the update hands straight over to the initialisation.
    if (updateProviders == QLatin1String("-1")) {
        QVERIFY(!m_starter->findChild<UpdateProviderProcess *>());
        QVERIFY(memory.contains(QStringLiteral("InitializationProcess::showInitWidget")));
    } else {
        // Looked for as soon as the check is gone, so the update has to be created in the same
        // step that ends the check. The initialisation has to wait until the update is through.
        QVERIFY(m_starter->findChild<UpdateProviderProcess *>());
        QVERIFY(!memory.contains(QStringLiteral("InitializationProcess::showInitWidget")));
    }
}

void TestStarter::quitEndsTheLoopAndTheStarterItsThread()
{
    m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    QVERIFY(startClient());
    ArchLogs *archiving = m_starter->findChild<ArchLogs *>();
    QVERIFY(archiving && archiving->isRunning());
    // Attached before the quit, or the signal could pass unseen. After the reset below only the
    // spy may be used, since the thread object is deleted together with its Starter.
    QSignalSpy finished(archiving, &QThread::finished);

    QTimer::singleShot(0, m_starter.get(), &Starter::quit);
    QCOMPARE(runApplication(15000), 0);

    m_starter.reset();
    // Counted straight after the reset with no event loop in between, so the thread has to have
    // ended by the time the Starter's destructor returns.
    QCOMPARE(finished.count(), 1);
    const QString general = ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger")));
    const QString stars55(55, QLatin1Char('*'));
    QVERIFY(general.contains(stars55 + QLatin1Char('\n') + stars55 + QStringLiteral("\n******    PROGRAM CLOSED at ")));
}

void TestStarter::unreadableDatabaseStopsStartUp()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    QFile users(root + QStringLiteral("databases/users.dat"));
    QVERIFY(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists and has a size but holds no database, so the start has to notice it on
    // reading and not by a missing or empty file.
    users.write(QByteArray(4096, 'x'));
    users.close();

    QVERIFY(!startClient());
    QVERIFY2(m_starter->startError().contains(QStringLiteral("cannot be read")), qPrintable(m_starter->startError()));
    QVERIFY(ClientFolders::readAll(root + QStringLiteral("logs/databaseupdater.log"))
                .contains(QStringLiteral("Error initialize databases: ")));
    // A start that was stopped must not leave the main tick running.
    QVERIFY(!m_starter->mainTimer().isActive());

    // The blocking window names the reason; closing it ends the program.
    QString shownText;
    // Set up before the window is shown, because showStartError returns only after the window is
    // answered. The timer fires inside that wait, collects the texts and presses the button.
    QTimer::singleShot(50, this, [&shownText] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (QLabel *label : top->findChildren<QLabel *>())
                shownText += label->text() + QLatin1Char('\n');
            if (auto *button = top->findChild<QPushButton *>(QStringLiteral("pushButton")))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    m_starter->showStartError();
    QVERIFY2(shownText.contains(QStringLiteral("cannot be read")), qPrintable(shownText));
    QVERIFY(shownText.contains(QStringLiteral("Contact with manager for details")));
    QCOMPARE(runApplication(15000), 0);
    // Reset here so that cleanup finds no starter and does not ask a program that has already
    // ended to quit again.
    m_starter.reset();
}

// Has to be called before startClient, which does not return until the question is answered.
// shownText is written from the timer, so the caller's string must live until then.
void TestStarter::answerBooksQuestion(const QString &button, QString *shownText)
{
    // Owned by the test object, so it is deleted in the end even if the question never shows.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [poll, button, shownText] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // findChild searches the descendants only, not the window it is called on, so the
            // question is found as a child of a top-level window.
            auto *question = top->findChild<QWidget *>(QStringLiteral("unreadableBooksWindow"));
            if (!question || !question->isVisible())
                continue;
            for (QLabel *label : question->findChildren<QLabel *>())
                *shownText += label->text() + QLatin1Char('\n');
            poll->deleteLater();
            // Stopped before the click, so that it cannot fire again while the click is handled
            // and collect the texts twice. deleteLater only marks the timer, which therefore may
            // still be used here.
            poll->stop();
            QTest::mouseClick(question->findChild<QPushButton *>(button), Qt::LeftButton);
            // Leaves the loop at once, since the click may have closed windows that the list still
            // names.
            return;
        }
    });
    poll->start(20);
}

// An emptied payments database: kept aside, and every start says so, names the kept file and that
// its payments were not sent, and goes no further (nor makes new books) until the operator begins
// them; that decision is logged with the kept file's name.
void TestStarter::unreadablePaymentsDatabaseAsksEveryStart()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    // Made absolute because the kept file's name is searched for in the messages exactly as
    // written here.
    const QString base = QFileInfo(root + QStringLiteral("databases/base.dat")).absoluteFilePath();
    QVERIFY(QFile::resize(base, 0));
    const QString kept = base + QStringLiteral(".unreadable");

    // The two turns differ: the first finds the emptied base.dat, the second finds only the kept
    // copy beside no base.dat and still has to ask instead of starting with new books.
    for (int start = 0; start < 2; ++start) {
        QString shown;
        answerBooksQuestion(QStringLiteral("pushButton"), &shown);
        QVERIFY(!startClient());
        QVERIFY2(shown.contains(QStringLiteral("The payments database could not be read. It is kept unchanged in the file\n%1\n")
                                    .arg(kept)),
                 qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("The payments in it have not been sent to the gateway.")));
        QVERIFY(m_starter->startError().contains(kept));
        QVERIFY(!QFileInfo::exists(base));
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(!m_starter->mainTimer().isActive());
        // The operator has seen why: the program ends without a second window.
        m_starter->showStartError();
        QCOMPARE(runApplication(15000), 0);
        m_starter.reset();
        // Closes the log files of this start, so that the next one opens them anew as a separate
        // run of the program would.
        Log::shutdownFiles();
    }

    QString shown;
    // The other button is the operator's consent to new books. Only with it does the third start
    // succeed and base.dat exist again, next to the kept file.
    answerBooksQuestion(QStringLiteral("pushButtonLeft"), &shown);
    QVERIFY2(startClient(), qPrintable(m_starter->startError()));
    QVERIFY(shown.contains(kept));
    QVERIFY(QFileInfo::exists(base));
    QVERIFY(QFileInfo::exists(kept));
    const QString confirmed =
        QStringLiteral("The operator confirmed that new books begin; the unreadable payments database stays kept as '%1'")
            .arg(kept);
    QVERIFY(ClientFolders::readAll(root + QStringLiteral("logs/databaseupdater.log")).contains(confirmed));
    // The decision has to stand in both logs, the updater's own and the general one of the day.
    QVERIFY(ClientFolders::readAll(m_folders.dayFile(QStringLiteral("DefaultLogger"))).contains(confirmed));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // As main has it: closing windows never ends the program.
    application.setQuitOnLastWindowClosed(false);
    // Declared after the application and so destroyed before it; a Starter still held by the test
    // would otherwise outlive the application its windows need.
    TestStarter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_starter.moc"
