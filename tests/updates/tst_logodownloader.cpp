// The logo folder and the download cycle: the real store ("database" plug-in) holds the logo
// records, the real transport ("httpmanager") fetches from the loopback logo server, whose record
// of requests is checked. Built for both editions.
#include "logodownloader.h"

#include "handlerfixture.h"
#include "testlogoserver.h"

#include "memoryappender.h"
#include "settingkey.h"
#include "utillity.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <functional>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace HandlerFixture;

namespace {

// Runs LogoDownloader cycles and judges them by what reached the server and what lies in the
// folder afterwards. A case first writes its records with catalogue(), signs in, lays out files
// that are already present and may inject a server fault; newDownloader() and cycle() then do the
// run. The store, server and folder outlive the cases, so init() drops the old downloader, faults,
// files and request record before each one. Records stay in the store until a case calls
// catalogue() again, so a case that depends on them has to write its own. This mask serves the
// check of stored files' permissions.
const QFileDevice::Permissions OthersMayWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Lower-case hex text, the form in which the logo records carry their hash.
QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

class TestLogoDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void folderParameter_data();
    void folderParameter();
    void unusedFiles();
    void identicalPictures();
    void requestsOfTheArchivePass_data();
    void requestsOfTheArchivePass();
    void archiveFaults_data();
    void archiveFaults();
    void groupLogosOnly();
    void singleLogoFaults_data();
    void singleLogoFaults();
    void oversizedNeverStored_data();
    void oversizedNeverStored();
    void floodedPackRefused_data();
    void floodedPackRefused();
    void unsafeRecords();
    void countsOnlyItsOwnReplies();
#ifdef VELTO_EDITION_MIREL
    void partnerFilePassFetchesArchives();
#endif
    void typeFromUrl_data();
    void typeFromUrl();

private:
    // count provider records p1..pN (pictures 1..N; `shared` of them share picture 1) in group 1,
    // group 1 with its logo at "/pics/g1.png"; extra records appended as they are.
    void catalogue(int count, const LogoList &extra = LogoList(), int shared = 0);
    LogoDownloader *newDownloader(int pointId = 0);
    // Runs a cycle to its end; false when downloadComplete() did not come exactly once.
    bool cycle(LogoDownloader *downloader);
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    QString path(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    Environment env;
    TestLogoServer server;
    QTemporaryDir folder;
    // Declared last, so it is destroyed before the environment, server and folder it works with.
    QScopedPointer<LogoDownloader> downloader;
};

void TestLogoDownloader::initTestCase()
{
    QVERIFY2(openWith(env, {Anna}, false), "environment");
    QVERIFY(server.listen());
    env.settings()->setValueByName(QStringLiteral("uri__logoServer"), server.baseUrl());
    for (int n = 1; n <= 300; ++n) {
        // Each picture is registered twice: by provider id for the archives and by path for single
        // fetches. 300 covers the largest catalogue used here, 250.
        server.setProviderPicture(QStringLiteral("p%1").arg(n), TestLogoServer::picture(n));
        server.setFile(QStringLiteral("/pics/p%1.png").arg(n), TestLogoServer::picture(n));
    }
    // Number 5000 lies outside 1 to 300, so the group logo's bytes can be told from a provider's.
    server.setFile(QStringLiteral("/pics/g1.png"), TestLogoServer::picture(5000));
}

void TestLogoDownloader::cleanupTestCase()
{
    // The downloader goes before the environment closes, because it works on that environment's
    // store and transport.
    downloader.reset();
    env.close();
}

// The order matters: the downloader is dropped before held replies are released, so that none of
// them reaches a cycle of the previous case. The request record is cleared last, so each case
// counts from zero.
void TestLogoDownloader::init()
{
    downloader.reset();
    server.releaseHeld();
    server.clearFaults();
    server.setLackingIds({});
    env.http()->clearQueueReply();
    QDir(folder.path()).removeRecursively();
    // removeRecursively() deletes the folder itself too, so it has to be made again before a case
    // can write into it.
    QDir().mkpath(folder.path());
    server.clearRequests();
}

// Writes the group first, then the providers that refer to it, then the logo records. The checks
// in here leave just this helper when they fail: the case is marked as failed, but its remaining
// lines still run.
void TestLogoDownloader::catalogue(int count, const LogoList &extra, int shared)
{
    GroupList groups;
    Group group;
    group.groupId = 1;
    group.name = QStringLiteral("Mobile");
    groups << group;
    QVERIFY(env.store()->updateGroup(groups));
    ProviderList providers;
    LogoList logos;
    for (int n = 1; n <= count; ++n) {
        Provider p;
        p.providerId = QStringLiteral("p%1").arg(n);
        p.name = p.providerId;
        p.currencyId = 643;
        p.schemes = QStringList{QStringLiteral("default")};
        p.groups << group;
        p.active = true;
        providers << p;
        Logo logo;
        logo.itemId = p.providerId;
        logo.isProvider = true;
        logo.url = server.baseUrl() + QStringLiteral("/pics/p%1.png").arg(n);
        // With shared = 3, p1 to p3 all get the hash of picture 1 while each keeps its own url;
        // from p4 on, the hash follows the number.
        logo.hash = md5(TestLogoServer::picture(n <= shared ? 1 : n));
        logos << logo;
    }
    // An extra provider logo gets a provider of its own, so that the store holds an owner for the
    // record.
    for (const Logo &logo : extra) {
        if (logo.isProvider) {
            Provider p;
            p.providerId = logo.itemId;
            p.currencyId = 643;
            p.schemes = QStringList{QStringLiteral("default")};
            p.groups << group;
            p.active = true;
            providers << p;
        }
    }
    Logo groupLogo;
    // The item id is the group's id as text, and the file is named after it: group 1 has its logo
    // in "1.png".
    groupLogo.itemId = QStringLiteral("1");
    groupLogo.url = server.baseUrl() + QStringLiteral("/pics/g1.png");
    groupLogo.hash = md5(TestLogoServer::picture(5000));
    logos << groupLogo << extra;
    QVERIFY(env.store()->updateProvider(providers, 1));
    QVERIFY(env.store()->updateLogos(logos));
}

// The member keeps ownership: a second call deletes the downloader returned before, and init()
// deletes the last one. Do not keep the pointer beyond that. The editions differ only in how the
// store and the transport reach the object.
LogoDownloader *TestLogoDownloader::newDownloader(int pointId)
{
#ifdef VELTO_EDITION_MIREL
    downloader.reset(new LogoDownloader(env.store(), env.http()));
#else
    downloader.reset(new LogoDownloader());
#endif
    // 100 is the limit that requestsOfTheArchivePass() probes: up to 100 missing logos go by id
    // even when a point is given, and more than that go as the point's archive if pointId is not
    // 0.
    downloader->setParameters(pointId, folder.path(), QStringLiteral("big"), 100);
    return downloader.data();
}

bool TestLogoDownloader::cycle(LogoDownloader *d)
{
    // The spy must exist before the start, since a cycle with nothing to fetch completes inside
    // startLoading().
    QSignalSpy complete(d, &LogoDownloader::downloadComplete);
    d->startLoading();
    // wait() looks for a further signal, so it is skipped when completion has already come;
    // otherwise it would use up the 30 seconds and report a failure.
    if (complete.isEmpty() && !complete.wait(30000))
        return false;
    // Leaves time for a second completion, which would make the count 2 and the result false.
    QTest::qWait(20);
    return complete.size() == 1;
}

void TestLogoDownloader::folderParameter_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("without slash") << "";
    QTest::newRow("with slash") << "/";
}

void TestLogoDownloader::folderParameter()
{
    QFETCH(QString, suffix);
    LogoDownloader *d = newDownloader();
    // Replaces the folder set by newDownloader(). "sub" does not exist yet, so setParameters() has
    // to create it, and folder() has to end in one slash for both rows.
    d->setParameters(1, folder.path() + QStringLiteral("/sub") + suffix, QStringLiteral("big"), 100);
    QCOMPARE(d->folder(), folder.path() + QStringLiteral("/sub/"));
    QVERIFY(QDir(d->folder()).exists());
}

void TestLogoDownloader::unusedFiles()
{
    catalogue(2);
    QVERIFY(env.signIn(1, false));
    // The file is closed when the lambda returns, so its bytes are on disk before the downloader
    // looks at them.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("p1.png"), TestLogoServer::picture(1));        // matches its record
    write(QStringLiteral("p2.png"), TestLogoServer::picture(7));        // picture changed at the gateway
    write(QStringLiteral("1.png"), "anything");                          // a group logo stays whatever it holds
    write(QStringLiteral("notes.txt"), "text");
    write(QStringLiteral("logos_3.zip"), "left over");
    QDir().mkpath(path(QStringLiteral("folder")));
    LogoDownloader *d = newDownloader();
    // The records are loaded first, because removeUnusedFiles() judges the files by them.
    d->loadLogos();
    d->removeUnusedFiles();
    // p2.png holds picture 7 while its record has the hash of picture 2, so it goes, together with
    // the text file and the left-over pack.
    QCOMPARE(files(), (QStringList{"1.png", "p1.png"}));
    QVERIFY(QDir(path(QStringLiteral("folder"))).exists());
    // Removing the outdated p2.png is what makes p2 missing, so the next download would fetch it
    // afresh.
    QCOMPARE(d->checkMissingFiles(false), QStringList{"p2"});
}

void TestLogoDownloader::identicalPictures()
{
    catalogue(3, LogoList(), 3);
    QVERIFY(env.signIn(1, false));
    LogoDownloader *d = newDownloader();
    d->loadLogos();
    QFile g(path("1.png"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(TestLogoServer::picture(5000));
    // The object lives to the end of the method, so it is closed by hand; buffered bytes would
    // otherwise not be visible to the downloader.
    g.close();
    // None on disk: one id for the three, the one last in the store's list; all of them with all.
    QCOMPARE(d->checkMissingFiles(false), QStringList{"p3"});
    QStringList all = d->checkMissingFiles(true);
    // The order of the ids is not part of what is checked, so the list is sorted before comparing.
    all.sort();
    QCOMPARE(all, (QStringList{"p1", "p2", "p3"}));
    QFile file(path("p3.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TestLogoServer::picture(1));
    file.close();
    Log::MemoryAppender memory(Log::DefaultLogger);
    // The check also writes: p1.png and p2.png are copied from p3.png because the hashes agree,
    // which leaves nothing to fetch and logs two restored files.
    QCOMPARE(d->checkMissingFiles(false), QStringList());
    QCOMPARE(memory.messages().filter(QStringLiteral("restore file")).size(), 2);
    QCOMPARE(files(), (QStringList{"1.png", "p1.png", "p2.png", "p3.png"}));
}

void TestLogoDownloader::requestsOfTheArchivePass_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pointId");
    QTest::addColumn<QList<int>>("batches");   // ids per id batch; empty: one point archive
    // A point is given, but 100 is not above the limit, so the ids are still sent.
    QTest::newRow("100, one batch") << 100 << 7 << QList<int>{100};
    QTest::newRow("101 with a point") << 101 << 7 << QList<int>();
    QTest::newRow("101 without a point") << 101 << 0 << QList<int>{101};
    // A batch closes at 101 ids, one above the limit of 100: 250 = 101 + 101 + 48.
    QTest::newRow("250 without a point") << 250 << 0 << QList<int>{101, 101, 48};
}

void TestLogoDownloader::requestsOfTheArchivePass()
{
    QFETCH(int, count);
    QFETCH(int, pointId);
    QFETCH(QList<int>, batches);
    catalogue(count);
    QVERIFY(env.signIn(1, false));
    // With the group logo in place, the archive requests are the only ones expected, and they can
    // be counted exactly.
    QFile g(path("1.png"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(TestLogoServer::picture(5000));
    g.close();
    QVERIFY(cycle(newDownloader(pointId)));
    const QList<LogoRequest> &requests = server.requests();
    if (batches.isEmpty()) {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QStringLiteral("/logos/point/%1").arg(pointId));
        QCOMPARE(requests.first().query, QStringLiteral("type=big"));
    } else {
        // The batches go out together and may arrive in any order.
        QCOMPARE(requests.size(), batches.size());
        QStringList all;
        QList<int> sizes;
        for (const LogoRequest &request : requests) {
            QCOMPARE(request.path, QStringLiteral("/logos/logo"));
            QVERIFY(request.query.startsWith(QStringLiteral("type=big&p=")));
            sizes << request.ids.size();
            all += request.ids;
        }
        // Largest first, to match the way the rows list their batches whatever the order of
        // arrival.
        std::sort(sizes.begin(), sizes.end(), std::greater<int>());
        QCOMPARE(sizes, batches);
        // Together with the sizes this shows that each id was asked for once: 101 + 101 + 48 makes
        // 250 ids, and 250 are left without duplicates.
        all.removeDuplicates();
        QCOMPARE(all.size(), count);
    }
    // The providers' files plus the group logo: 251 for a count of 250.
    QCOMPARE(files().size(), count + 1);
    QCOMPARE(files().filter(QStringLiteral(".zip")), QStringList());
    // Others may read a logo, never change it.
    for (const QString &name : files())
        QCOMPARE(QFile::permissions(path(name)) & OthersMayWrite, QFileDevice::Permissions());
}

void TestLogoDownloader::archiveFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("singles");   // further requests besides the archive and the group logo
    QTest::newRow("lacks two entries") << int(LogoFault::LackEntries) << 2;
    // The entries are still used although they lie in sub-folders, so no single request follows.
    QTest::newRow("entries in sub-folders") << int(LogoFault::SubFolders) << 0;
    // Nothing of such a pack is used: all five logos are fetched one by one.
    QTest::newRow("an entry leaves the folder") << int(LogoFault::LeaveFolder) << 5;
    QTest::newRow("http 500") << int(LogoFault::Http500) << 5;
    // The transport sends a GET again once when the connection closes without an answer.
    QTest::newRow("dropped, sent again") << int(LogoFault::Drop) << 1;
    QTest::newRow("empty body") << int(LogoFault::EmptyBody) << 5;
    QTest::newRow("error page") << int(LogoFault::HtmlPage) << 5;
}

void TestLogoDownloader::archiveFaults()
{
    QFETCH(int, fault);
    QFETCH(int, singles);
    catalogue(5);
    QVERIFY(env.signIn(1, false));
    // Set for all rows, but it takes effect just with LackEntries, as the expected 0 singles of
    // the sub-folder row show.
    server.setLackingIds({QStringLiteral("p2"), QStringLiteral("p4")});
    server.injectFault(LogoFault(fault));
    QVERIFY(cycle(newDownloader(0)));
    const QList<LogoRequest> &requests = server.requests();
    // The archive, the single pictures still missing, the group logo.
    QCOMPARE(requests.size(), 1 + singles + 1);
    QCOMPARE(requests.first().ids.size(), 5);
    QCOMPARE(files().filter(QStringLiteral(".zip")), QStringList());
    QCOMPARE(files(), (QStringList{"1.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));
    // The entry that points out of the folder must not have been written to the parent directory.
    QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/../p1.png")));
    for (const QString &name : files())
        QVERIFY(!QImage(path(name)).isNull());
}

void TestLogoDownloader::groupLogosOnly()
{
    catalogue(2);
    QVERIFY(env.signIn(1, false));
    for (int n = 1; n <= 2; ++n) {
        QFile file(path(QStringLiteral("p%1.png").arg(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TestLogoServer::picture(n));
    }
    // Point 7 is given, yet no archive is asked for: both provider logos are present and just the
    // group logo is missing.
    QVERIFY(cycle(newDownloader(7)));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().path, QStringLiteral("/pics/g1.png"));
    // Everything present: complete from within startLoading, no request.
    server.clearRequests();
    LogoDownloader *again = newDownloader(7);
    // cycle() would also accept a later completion, so the spy is used directly: the signal has to
    // be there when startLoading() returns.
    QSignalSpy complete(again, &LogoDownloader::downloadComplete);
    again->startLoading();
    QCOMPARE(complete.size(), 1);
    QCOMPARE(server.requests().size(), 0);
}

void TestLogoDownloader::singleLogoFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("http 500") << int(LogoFault::Http500);
    QTest::newRow("error page") << int(LogoFault::HtmlPage);
    QTest::newRow("empty body") << int(LogoFault::EmptyBody);
}

void TestLogoDownloader::singleLogoFaults()
{
    QFETCH(int, fault);
    catalogue(1);
    QVERIFY(env.signIn(1, false));
    // With p1 present the group logo is the one request left, so the injected fault is sure to hit
    // it.
    QFile file(path("p1.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TestLogoServer::picture(1));
    file.close();
    server.injectFault(LogoFault(fault));
    QVERIFY(cycle(newDownloader()));
    // Completion all the same; nothing that is no picture is kept as the group's logo.
    QCOMPARE(files(), QStringList{"p1.png"});
    server.clearRequests();
    // The fault was used up by the first cycle. The logo is still missing, so one request brings
    // it.
    QVERIFY(cycle(newDownloader()));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(files(), (QStringList{"1.png", "p1.png"}));
}

void TestLogoDownloader::oversizedNeverStored_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("requests");
    // The group logo file: its content is never compared, so what lands there stays.
    QTest::newRow("single logo over the limit") << int(LogoFault::OversizedFile) << 1;
    // The archive is the first request; the group logo, fetched by its url, is the second.
    QTest::newRow("archive entry over the limit") << int(LogoFault::OversizedEntry) << 2;
}

void TestLogoDownloader::oversizedNeverStored()
{
    QFETCH(int, fault);
    QFETCH(int, requests);
    catalogue(2);
    QVERIFY(env.signIn(1, false));
    // With both provider logos in place no archive is requested, so the fault falls on the single
    // group logo. The other row leaves them missing to get a pack.
    if (LogoFault(fault) == LogoFault::OversizedFile) {
        for (int n = 1; n <= 2; ++n) {
            QFile file(path(QStringLiteral("p%1.png").arg(n)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(TestLogoServer::picture(n));
        }
    }
    // One byte over is the smallest size that must be refused; a file of exactly MaxLogoBytes
    // would pass the check below.
    server.setOversize(LogoDownloader::MaxLogoBytes + 1);
    server.injectFault(LogoFault(fault));
    QVERIFY(cycle(newDownloader(0)));
    QCOMPARE(server.requests().size(), requests);
    // Hidden files are included, so an oversized temporary file left behind would be noticed as
    // well.
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden))
        QVERIFY2(file.size() <= LogoDownloader::MaxLogoBytes, qPrintable(file.fileName()));
    QCOMPARE(files().filter(QStringLiteral(".zip")), QStringList());
    if (LogoFault(fault) == LogoFault::OversizedFile) {
        // Not stored, so missing: the next update fetches it.
        QCOMPARE(files(), (QStringList{"p1.png", "p2.png"}));
        // The fault is spent, so this run gets the real logo, and both rows end with the same
        // files.
        QVERIFY(cycle(newDownloader(0)));
    } else {
        // The entry is left out, the others are written, and the group logo comes by its url.
        QCOMPARE(server.requests().last().path, QStringLiteral("/pics/g1.png"));
    }
    QCOMPARE(files(), (QStringList{"1.png", "p1.png", "p2.png"}));
    QFile groupLogo(path("1.png"));
    QVERIFY(groupLogo.open(QIODevice::ReadOnly));
    // The name alone would not tell whether the oversized content or the real picture was stored,
    // so the bytes are compared.
    QCOMPARE(groupLogo.readAll(), TestLogoServer::picture(5000));
}

// A pack that would unpack to more than a logo set needs is refused with its reason: nothing of it
// reaches the disk, the logos already there keep their content, and the missing ones come one by one.
void TestLogoDownloader::floodedPackRefused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("reason");
    // Each entry is exactly at the limit for a single logo, so just the sum can trip: 200 x
    // 4194304 = 838860800, against 268435456, which 64 such entries would fill.
    QTest::newRow("200 entries of 4 MiB zeros") << 200 << LogoDownloader::MaxLogoBytes
                                                << QStringLiteral("838860800 bytes unpacked, more than 268435456");
    // One byte per file keeps the sum at 10001 bytes, far below the size limit, so the number of
    // files is what refuses the pack.
    QTest::newRow("more files than a logo set") << LogoDownloader::MaxPackFiles + 1 << qint64(1)
                                                << QStringLiteral("10001 files, more than 10000");
}

void TestLogoDownloader::floodedPackRefused()
{
    QFETCH(int, count);
    QFETCH(qint64, bytes);
    QFETCH(QString, reason);
    catalogue(5);
    QVERIFY(env.signIn(1, false));
    // p1 and the group logo are present, which leaves p2 to p5 for the pack and lets the case
    // check that existing files stay untouched.
    for (const auto &kept : {qMakePair(QStringLiteral("p1.png"), TestLogoServer::picture(1)),
                             qMakePair(QStringLiteral("1.png"), TestLogoServer::picture(5000))}) {
        QFile file(path(kept.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept.second);
    }
    // Taken before the cycle: equal bytes alone would not reveal that p1.png had been written
    // again.
    const QDateTime p1Written = QFileInfo(path("p1.png")).lastModified();
    server.setFlood(count, bytes);
    server.injectFault(LogoFault::Flood);
    // The appender has to exist before the cycle, as the reason for the refusal is read from the
    // messages it collects.
    Log::MemoryAppender memory(Log::DefaultLogger);
    QVERIFY(cycle(newDownloader(0)));

    const QStringList refused = memory.messages().filter(QStringLiteral("refused"));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().endsWith(reason), qPrintable(refused.first()));
    // The pack for p2 to p5, then each of them by its url.
    QCOMPARE(server.requests().size(), 5);
    QCOMPARE(server.requests().first().ids, (QStringList{"p2", "p3", "p4", "p5"}));
    QCOMPARE(files(), (QStringList{"1.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));
    // No directory, hidden ones included, may be left over from unpacking.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    qint64 onDisk = 0;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        onDisk += file.size();
        QVERIFY2(!QImage(file.absoluteFilePath()).isNull(), qPrintable(file.fileName()));
    }
    // Six small pictures stay well under 64 KiB, while one 4 MiB entry of the pack would exceed
    // it.
    QVERIFY2(onDisk < 64 * 1024, qPrintable(QString::number(onDisk)));
    QFile p1(path("p1.png"));
    QVERIFY(p1.open(QIODevice::ReadOnly));
    QCOMPARE(p1.readAll(), TestLogoServer::picture(1));
    QCOMPARE(QFileInfo(path("p1.png")).lastModified(), p1Written);
}

void TestLogoDownloader::unsafeRecords()
{
    LogoList extra;
    for (const QString &id : {QStringLiteral("../../evil"), QStringLiteral("a b"), QStringLiteral("x'; DROP")}) {
        Logo logo;
        logo.itemId = id;
        logo.isProvider = true;
        logo.url = server.baseUrl() + QStringLiteral("/pics/p1.png");
        // The hash of picture 900 matches no file in the folder, so these records cannot be met by
        // copying an identical logo.
        logo.hash = md5(TestLogoServer::picture(900));
        extra << logo;
    }
    Logo local;
    local.itemId = QStringLiteral("local");
    local.isProvider = true;
    local.url = QStringLiteral("file:///etc/passwd");
    extra << local;
    catalogue(1, extra);
    QVERIFY(env.signIn(1, false));
    Log::MemoryAppender memory(Log::DefaultLogger);
    QVERIFY(cycle(newDownloader()));
    // One message for each of the three ids that do not fit a file name or a query; "local" is a
    // plain id and is turned down for its address instead.
    QCOMPARE(memory.messages().filter(QStringLiteral("unsafe item id")).size(), 3);
    for (const LogoRequest &request : server.requests()) {
        QVERIFY(!request.query.contains(QLatin1String("evil")));
        QVERIFY(!request.query.contains(QLatin1String("DROP")));
    }
    // None of the four extra records leaves a file, while p1 and the group logo are still fetched
    // in the same cycle.
    QCOMPARE(files(), (QStringList{"1.png", "p1.png"}));
#ifndef VELTO_EDITION_MIREL
    QCOMPARE(memory.messages().filter(QStringLiteral("not an http(s) address")).size(), 1);
#endif
}

void TestLogoDownloader::countsOnlyItsOwnReplies()
{
    catalogue(3);
    QVERIFY(env.signIn(1, false));
    // Holds the archive request open, so the cycle stays at one pending request while other
    // replies are fed in.
    server.injectFault(LogoFault::NeverAnswer);
    LogoDownloader *d = newDownloader();
    QSignalSpy complete(d, &LogoDownloader::downloadComplete);
    d->startLoading();
    // The request reaches the server through the event loop, so its arrival is waited for before
    // the counter is read.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
    QCOMPARE(d->pendingRequests(), 1);
    // Another cycle's reply and a version file's reply leave the counter alone.
    Command foreign = Utillity::comUpdLogos(QString());
    foreign.params = path("p9.png");
    // Emits the transport's signal by hand, as if a reply had come in. The command was not sent by
    // this cycle, so neither the counter nor the file it names may change.
    emit env.http()->queryReplyRecived(foreign, QString(), 1, true);
    Command version;
    version.type = static_cast<CommandType::TypeId>(26);
    emit env.http()->queryReplyRecived(version, QStringLiteral("<versions/>"), 2, false);
    QCOMPARE(d->pendingRequests(), 1);
    QCOMPARE(complete.size(), 0);
    QVERIFY(!QFile::exists(path("p9.png")));
    // Now the cycle's own reply can end; the remaining steps follow and completion must come once.
    server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(complete.size(), 1, 20000);
    QTest::qWait(50);
    QCOMPARE(complete.size(), 1);
}

#ifdef VELTO_EDITION_MIREL
// The pack for the default type comes back without q1, and a second pack is then requested with
// the type named in q1's url. The server has no file under q1's address, so q1.png can only come
// from that second pack.
void TestLogoDownloader::partnerFilePassFetchesArchives()
{
    server.setProviderPicture(QStringLiteral("q1"), TestLogoServer::picture(777));
    LogoList extra;
    Logo logo;
    logo.itemId = QStringLiteral("q1");
    logo.isProvider = true;
    logo.url = server.baseUrl() + QStringLiteral("/pics/q1.png?size=2&type=small");
    logo.hash = md5(TestLogoServer::picture(777));
    extra << logo;
    catalogue(1, extra);
    QVERIFY(env.signIn(1, false));
    server.setLackingIds({QStringLiteral("q1")});
    // Applies to the first pack alone; the second one contains q1 although the id is still listed
    // as lacking.
    server.injectFault(LogoFault::LackEntries);
    QVERIFY(cycle(newDownloader()));
    QStringList queries;
    for (const LogoRequest &request : server.requests())
        queries << request.path + QLatin1Char('?') + request.query;
    QVERIFY2(queries.contains(QStringLiteral("/logos/logo?type=small&p=q1")), qPrintable(queries.join(' ')));
    QCOMPARE(files(), (QStringList{"1.png", "p1.png", "q1.png"}));
}
#endif

void TestLogoDownloader::typeFromUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("type");
    QTest::newRow("small") << "http://l/x?type=small" << "small";
    QTest::newRow("no query") << "http://l/x.png" << "big";
    QTest::newRow("no type parameter") << "http://l/x?size=3" << "big";
    // It is enough that the parameter's name contains "type" in any case, so "LogoType" counts.
    QTest::newRow("name containing type, any case") << "http://l/x?a=1&LogoType=mid" << "mid";
    QTest::newRow("last wins") << "http://l/x?type=a&type=b" << "b";
    // A parameter that is present but empty yields an empty type; the fallback is kept for urls
    // without such a parameter.
    QTest::newRow("empty value") << "http://l/x?type=" << "";
    // What follows a second question mark is ignored: the result is "a", neither "b" nor
    // "a?type=b".
    QTest::newRow("second question mark") << "http://l/x?type=a?type=b" << "a";
}

void TestLogoDownloader::typeFromUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, type);
    // The second argument is the fallback, which the rows without a type parameter expect back as
    // "big".
    QCOMPARE(LogoDownloader::typeFromUrl(url, QStringLiteral("big")), type);
}

QTEST_MAIN(TestLogoDownloader)
#include "tst_logodownloader.moc"
