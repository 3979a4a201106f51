// The zip utility against real archives in temporary folders: packing and unpacking round trips,
// entry names, failures that must not pass for success, hostile entry names and file parts.
#include "ziper.h"

#include "filemode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <unistd.h>

using Entry = QPair<QString, QByteArray>;

// Each test works in a temporary folder of its own and makes a new Ziper for each call, so nothing
// carries over between tests. Expected log lines are announced with ignoreMessage() before the
// call that writes them; a line announced but never logged fails the test.
class tst_Ziper : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void keepsModificationTime();
    void emptyOrMissingFilesGiveEmptyArchive_data();
    void emptyOrMissingFilesGiveEmptyArchive();
    void createsFolderAndReplacesArchive();
    void archiveCannotBeCreated();
    void skipsTheArchiveItself();
    void unreadableFileFailsAndLeavesNoArchive_data();
    void unreadableFileFailsAndLeavesNoArchive();
    void unzipWritesFlatInArchiveOrder();
    void unzipReplacesExistingFile();
    void unzipEntryLimit();
    void unzipUnusableArchive_data();
    void unzipUnusableArchive();
    void unzipDamagedEntryKeepsOldFile();
    void unzipRefusesEntriesLeavingFolder_data();
    void unzipRefusesEntriesLeavingFolder();
    void unzipWhole_data();
    void unzipWhole();
    void everyFileWrittenIsOwnerOnly();
    void scanDirOrderAndDepth();
    void dividedZipParts_data();
    void dividedZipParts();
    void dividedZipRefusesBadInput();
    void mergeZipsJoinsInPartOrder();
    void mergeZipsWithMissingPartKeepsParts();
    void mergeZipsInFolder();
    void sortByPartNumber_data();
    void sortByPartNumber();
};

namespace {

// Makes missing parent folders and replaces an existing file. The result is false if the file
// cannot be opened or fewer bytes were taken than given; the data is on disk once the file object
// closes on return.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file that cannot be opened reads as empty, so tests that must tell missing from empty ask
// QFile::exists() as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Random content differs from file to file, so contents that were swapped or cut short do not pass
// a comparison.
QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char& byte : data)
        byte = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// Names come in the order in which the archive lists them. An archive that cannot be opened gives
// one marker entry, which cannot be confused with an empty list.
QStringList entryNames(const QString& archive)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("<cannot open>")};
    return zip.getFileNameList();
}

// Builds an archive entry by entry, with any name, as a foreign or hostile zipper would.
bool writeArchive(const QString& path, const QList<Entry>& entries, bool stored = false)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry& entry : entries) {
        QuaZipFile file(&zip);
        // With stored set, method and level are both 0 and the data lies in the archive byte for
        // byte. The tests that damage an entry depend on this to find its content.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first), nullptr, 0,
                       stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION))
            return false;
        file.write(entry.second);
        file.close();
    }
    zip.close();
    // Closing writes the archive's directory, so the error is asked for only after it.
    return zip.getZipError() == ZIP_OK;
}

} // namespace

// Files relative to the temporary folder; expected entry names with "<tmp>" for its absolute path.
void tst_Ziper::roundTrip_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("one file") << QStringList{"logs/a.log"} << QStringList{"a.log"};
    QTest::newRow("one folder") << QStringList{"logs/a.log", "logs/b.log"} << QStringList{"a.log", "b.log"};
    // The folder that holds all the files is cut off and what lies below it stays in the entry
    // name: "x/logs/2015/b.log" becomes "2015/b.log".
    QTest::newRow("sub-folder") << QStringList{"x/logs/a.log", "x/logs/2015/b.log"}
                                << QStringList{"a.log", "2015/b.log"};
    // The base folder must not depend on the order of the list; here the first file lies deeper
    // than the second.
    QTest::newRow("shortest folder listed later") << QStringList{"logs/2015/b.log", "logs/a.log"}
                                                  << QStringList{"2015/b.log", "a.log"};
    // Neither file's folder contains the other, so both keep their whole path, although they do
    // share the temporary folder above.
    QTest::newRow("unrelated folders") << QStringList{"x/a.txt", "y/b.txt"}
                                       << QStringList{"<tmp>/x/a.txt", "<tmp>/y/b.txt"};
    // "logs" is the start of the text "logsold" but not its parent folder. Comparing without the
    // separator would wrongly take it as the base.
    QTest::newRow("sibling sharing the folder's name start") << QStringList{"logs/a.log", "logsold/b.log"}
                                                             << QStringList{"<tmp>/logs/a.log", "<tmp>/logsold/b.log"};
    QTest::newRow("larger than one block") << QStringList{"db/base.dat"} << QStringList{"base.dat"};
}

void tst_Ziper::roundTrip()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Links in the path of the temporary folder are resolved, so that whole-path entry names can
    // be compared with it.
    const QString root = QFileInfo(tmp.path()).canonicalFilePath();
    QStringList paths;
    QHash<QString, QByteArray> contents;
    for (const QString& file : files) {
        const QString path = root + '/' + file;
        // The .dat file gets 2,500,000 bytes so that copying takes more than one block; the others
        // are small.
        const QByteArray data = randomBytes(file.endsWith(".dat") ? 2500000 : 3000);
        QVERIFY(writeFile(path, data));
        paths << path;
        // Keyed by the bare file name, because unpacking drops the folders. The rows therefore
        // need file names that differ within one row.
        contents.insert(QFileInfo(path).fileName(), data);
    }
    const QString archive = root + "/out/pack.zip";
    QVERIFY(Ziper().zipFiles(paths, archive));

    QStringList expected;
    // Taken by value because replace() changes the string. Entry names have no leading slash,
    // hence mid(1): a root of "/tmp/t" turns "<tmp>/x/a.txt" into "tmp/t/x/a.txt".
    for (QString entry : entries)
        expected << entry.replace("<tmp>", root.mid(1));
    QCOMPARE(entryNames(archive), expected);

    const QStringList written = Ziper().unzip(archive);
    QCOMPARE(written.size(), files.size());
    for (const QString& path : written) {
        // The files land beside the archive in "out", without their sub-folders, so the sources
        // are not overwritten and "2015/b.log" becomes "out/b.log".
        QCOMPARE(QFileInfo(path).absolutePath(), root + "/out");
        QCOMPARE(readFile(path), contents.value(QFileInfo(path).fileName()));
    }
}

void tst_Ziper::keepsModificationTime()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.txt");
    QVERIFY(writeFile(path, "data"));
    // Classic zip times count in steps of two seconds, so the seconds have to be even for the
    // stamp to come back unchanged.
    const QDateTime stamp(QDate(2015, 3, 14), QTime(9, 26, 52));
    {
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it. The inner
        // block closes it before it is packed.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QString archive = tmp.filePath("a.zip");
    QVERIFY(Ziper().zipFiles({path}, archive));
    QuaZip zip(archive);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QVERIFY(zip.goToFirstFile());
    QuaZipFileInfo64 info;
    QVERIFY(zip.getCurrentFileInfo(&info));
    QCOMPARE(info.dateTime, stamp);
}

void tst_Ziper::emptyOrMissingFilesGiveEmptyArchive_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("empty list") << QStringList();
    // Files that do not exist are passed over without making the call fail.
    QTest::newRow("missing files") << QStringList{"nothing.txt", "gone/either.txt"};
    QTest::newRow("a folder") << QStringList{"."};
}

void tst_Ziper::emptyOrMissingFilesGiveEmptyArchive()
{
    QFETCH(QStringList, files);
    QTemporaryDir tmp;
    QStringList paths;
    for (const QString& file : files)
        paths << tmp.filePath(file);
    const QString archive = tmp.filePath("empty.zip");
    // Success with nothing packed still leaves a file: 4 bytes of signature and 18 zero bytes, 22
    // in all.
    QVERIFY(Ziper().zipFiles(paths, archive));
    // An archive without entries is its end record alone (QuaZIP itself cannot open such a file).
    QCOMPARE(readFile(archive), QByteArray("PK\x05\x06") + QByteArray(18, '\0'));
}

void tst_Ziper::createsFolderAndReplacesArchive()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("a.txt");
    QVERIFY(writeFile(file, "fresh"));
    // None of the three folders exists yet.
    const QString archive = tmp.filePath("backup/databases/deep/1_databases_20240101.zip");
    QVERIFY(Ziper().zipFiles({file}, archive));
    QCOMPARE(entryNames(archive), QStringList{"a.txt"});

    // The old content is no zip at all, so opening it to add entries would fail; it has to be
    // written anew.
    QVERIFY(writeFile(archive, "not an archive at all"));
    QVERIFY(Ziper().zipFiles({file}, archive));
    QCOMPARE(entryNames(archive), QStringList{"a.txt"});
}

void tst_Ziper::archiveCannotBeCreated()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("a.txt");
    QVERIFY(writeFile(file, "data"));
    // A folder already has the archive's name, so no file can be created there.
    QVERIFY(QDir(tmp.path()).mkdir("taken.zip"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^zipFiles: zip.open\\(\\): "));
    QVERIFY(!Ziper().zipFiles({file}, tmp.filePath("taken.zip")));
    // "a.txt" is a file and cannot serve as a folder. Opening is still tried after the folder
    // could not be made, so this call logs two lines.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^zipFiles: cannot create folder"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^zipFiles: zip.open\\(\\): "));
    QVERIFY(!Ziper().zipFiles({file}, tmp.filePath("a.txt/inside.zip")));
}

// Packing a folder into an archive inside it must not read the archive being written.
void tst_Ziper::skipsTheArchiveItself()
{
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("a.txt"), "a"));
    const QString archive = tmp.filePath("self.zip");
    // The archive is there before the folder is scanned, so the scan does find it and it has to be
    // left out by comparison.
    QVERIFY(writeFile(archive, "old archive"));
    QVERIFY(Ziper().zipDir(tmp.path(), archive, false));
    QCOMPARE(entryNames(archive), QStringList{"a.txt"});
}

void tst_Ziper::unreadableFileFailsAndLeavesNoArchive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cannot be opened") << "mode";
    QTest::newRow("read fails") << "read";
}

// The log archiver deletes what it packed on success, so a file left out must mean failure.
void tst_Ziper::unreadableFileFailsAndLeavesNoArchive()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    // The readable file comes first, so something has been packed by the time the other one fails.
    const QString good = tmp.filePath("good.txt");
    QVERIFY(writeFile(good, "good"));
    QString bad = tmp.filePath("bad.txt");
    // File modes do not bind the super-user, so removing the permissions works only for an
    // ordinary user; otherwise the next branch finds another file to use.
    if (kind == "mode" && geteuid() != 0) {
        QVERIFY(writeFile(bad, "bad"));
        QVERIFY(QFile::setPermissions(bad, QFileDevice::Permissions()));
    } else if (kind == "mode") {
        bad = "/sys/bus/pci/rescan"; // write-only even for the super-user, whom file modes do not stop
        if (!QFileInfo(bad).isFile())
            QSKIP("no file here that the super-user cannot open");
    } else {
        bad = "/proc/self/mem"; // a regular file whose first read fails
    }
    const QString archive = tmp.filePath("logs.zip");
    // Both are required: the call reports failure, and no half-filled archive stays behind that
    // might be taken for a whole one.
    QVERIFY(!Ziper().zipFiles({good, bad}, archive));
    QVERIFY(!QFile::exists(archive));
}

void tst_Ziper::unzipWritesFlatInArchiveOrder()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("pack.zip");
    // Five entries: a folder, which yields no file, a name with a backslash, which counts as a
    // separator, and two that both end up as "b.txt".
    QVERIFY(writeArchive(archive, {{"dir/", ""}, {"dir/a.txt", "A"}, {"b.txt", "B"},
                                   {"win\\c.txt", "C"}, {"dir/sub/b.txt", "B2"}}));
    const QString root = QFileInfo(tmp.path()).absoluteFilePath();
    // Four paths for five entries. "b.txt" is listed twice because it was written twice, and the
    // later entry's content is the one that remains.
    const QStringList expected{root + "/a.txt", root + "/b.txt", root + "/c.txt", root + "/b.txt"};
    QCOMPARE(Ziper().unzip(archive), expected);
    QCOMPARE(readFile(root + "/a.txt"), QByteArray("A"));
    QCOMPARE(readFile(root + "/b.txt"), QByteArray("B2"));
    QCOMPARE(readFile(root + "/c.txt"), QByteArray("C"));
    QVERIFY(!QFileInfo::exists(root + "/dir"));
}

void tst_Ziper::unzipReplacesExistingFile()
{
    QTemporaryDir tmp;
    // Longer than the new content, so a file that was overwritten without being cut would show a
    // leftover tail.
    QVERIFY(writeFile(tmp.filePath("base.dat"), "a much longer old content"));
    const QString archive = tmp.filePath("restore.zip");
    QVERIFY(writeArchive(archive, {{"base.dat", "new"}}));
    QCOMPARE(Ziper().unzip(archive).size(), 1);
    QCOMPARE(readFile(tmp.filePath("base.dat")), QByteArray("new"));
}

void tst_Ziper::unzipEntryLimit()
{
    // An entry over the limit is not written, not even in part, and an older file of its name
    // stays; the entries around it are written. Two blocks of a megabyte and more: the copy stops
    // at the block that would cross the limit.
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("big.png"), "old"));
    const QByteArray atLimit = randomBytes(1000);
    const QString archive = tmp.filePath("logos.zip");
    // "a.png" has exactly 1000 bytes, the limit itself, and is still written: only an entry above
    // the limit is left out.
    QVERIFY(writeArchive(archive, {{"a.png", atLimit}, {"big.png", QByteArray(2500000, 'x')},
                                   {"c.png", atLimit.left(10)}}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^upzip: entry \"big.png\" is larger than 1000 bytes"));
    const QStringList written = Ziper().unzip(archive, 1000);
    QCOMPARE(written, (QStringList{tmp.filePath("a.png"), tmp.filePath("c.png")}));
    QCOMPARE(readFile(tmp.filePath("a.png")), atLimit);
    QCOMPARE(readFile(tmp.filePath("big.png")), QByteArray("old"));
    // The full listing also shows that the copy which was broken off left no extra file under
    // another name.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), (QStringList{"a.png", "big.png", "c.png", "logos.zip"}));
}

void tst_Ziper::unzipUnusableArchive_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    // Begins with the signature of an entry but has no end record, so there is no directory to
    // read.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 but nothing after it") << true;
}

void tst_Ziper::unzipUnusableArchive()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("broken.zip");
    if (exists)
        QVERIFY(writeFile(archive, content));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^upzip: zip.open\\(\\): "));
    QCOMPARE(Ziper().unzip(archive), QStringList());
    // The failed attempt must not create the missing archive either.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), exists ? QStringList{"broken.zip"} : QStringList());
}

// A damaged entry ends the extraction; the file it would have replaced keeps its old content.
void tst_Ziper::unzipDamagedEntryKeepsOldFile()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("damaged.zip");
    const QByteArray payload(4000, 'Q');
    // Stored uncompressed, so the 4000 equal bytes can be found again in the file.
    QVERIFY(writeArchive(archive, {{"first.txt", "first"}, {"base.dat", payload}, {"last.txt", "last"}}, true));
    QByteArray bytes = readFile(archive);
    const int at = bytes.indexOf(payload);
    QVERIFY(at > 0);
    // One changed byte leaves the sizes right and breaks only the checksum, which is settled after
    // the entry's last byte. The old file must therefore not be replaced before the entry has been
    // read to its end.
    bytes[at + 100] = 'X';
    QVERIFY(writeFile(archive, bytes));
    QVERIFY(writeFile(tmp.filePath("base.dat"), "old"));

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^upzip: file.read\\(\\): \"base.dat\""));
    const QStringList written = Ziper().unzip(archive);
    // The entry before the damaged one stays written and listed; the one after it is not reached.
    QCOMPARE(written, QStringList{QFileInfo(tmp.path()).absoluteFilePath() + "/first.txt"});
    QCOMPARE(readFile(tmp.filePath("base.dat")), QByteArray("old"));
    QVERIFY(!QFile::exists(tmp.filePath("last.txt")));
}

void tst_Ziper::unzipRefusesEntriesLeavingFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../evil.txt";
    // Down one folder and up two, so it ends one level above the archive's folder although it does
    // not begin with "..".
    QTest::newRow("climbing through a folder") << "sub/../../evil.txt";
    QTest::newRow("deep climb") << "../../../../../../../../tmp/evil.txt";
    QTest::newRow("absolute") << "<abs>/evil.txt";
    QTest::newRow("windows parent") << "..\\evil.txt";
    // Refused by its drive prefix on this platform too, where it would otherwise be an ordinary
    // relative name.
    QTest::newRow("windows drive") << "C:/evil.txt";
    // Has no file name at all, only a step up.
    QTest::newRow("only dots") << "..";
}

void tst_Ziper::unzipRefusesEntriesLeavingFolder()
{
    QFETCH(QString, name);
    QTemporaryDir outer;
    // The archive sits one level below the temporary folder, so a file that went up one step would
    // land in "outer", where the listings below would show it.
    const QString inner = outer.filePath("in");
    const QString elsewhere = outer.filePath("elsewhere");
    QVERIFY(QDir().mkpath(inner));
    QVERIFY(QDir().mkpath(elsewhere));
    name.replace("<abs>", elsewhere);
    const QString archive = inner + "/logos.zip";
    // The harmless entry comes first and is not unpacked either: one bad name refuses the whole
    // archive before anything is written.
    QVERIFY(writeArchive(archive, {{"good.txt", "good"}, {name, "evil"}}));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^upzip: archive .* refused"));
    QCOMPARE(Ziper().unzip(archive), QStringList());
    QCOMPARE(QDir(inner).entryList(QDir::Files), QStringList{"logos.zip"});
    QCOMPARE(QDir(outer.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList());
}

// All or nothing: an archive past a limit, damaged or leaving its folder is not unpacked at all, an
// earlier file of an entry's name keeps its content and no staging folder stays; one within the
// limits replaces it, owner-only. An entry over its own limit is left out as unzip() leaves it.
void tst_Ziper::unzipWhole_data()
{
    QTest::addColumn<QList<int>>("sizes");     // entries "f0.png", "f1.png", ...
    // In the three limit columns -1 stands for no limit.
    QTest::addColumn<int>("maxEntries");
    QTest::addColumn<qint64>("maxTotal");
    QTest::addColumn<qint64>("maxEntry");
    QTest::addColumn<QString>("fault");        // "", "damaged", "climbing"
    // Empty when the archive is accepted.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("written");
    const QStringList all = {"f0.png", "f1.png", "f2.png"};
    // All three limits are met exactly, 3 entries, 3000 bytes in total and 1000 each, and that is
    // still allowed.
    QTest::newRow("within the limits") << QList<int>{1000, 1000, 1000} << 3 << qint64(3000) << qint64(1000) << ""
                                       << "" << all;
    QTest::newRow("no limits") << QList<int>{1000, 1000, 1000} << -1 << qint64(-1) << qint64(-1) << "" << "" << all;
    QTest::newRow("a file too many") << QList<int>{10, 10, 10, 10} << 3 << qint64(-1) << qint64(-1) << ""
                                     << "4 files, more than 3" << QStringList();
    QTest::newRow("a byte too many") << QList<int>{1000, 1000, 1000} << 3 << qint64(2999) << qint64(-1) << ""
                                     << "3000 bytes unpacked, more than 2999" << QStringList();
    // Many blocks of a megabyte each: what the directory says is judged before anything is written.
    QTest::newRow("zeros to fill the disk") << QList<int>{4194304, 4194304, 4194304} << 3 << qint64(8388608)
                                            << qint64(4194304) << "" << "12582912 bytes unpacked, more than 8388608"
                                            << QStringList();
    // The middle entry is left out and the others are written. The three add up to 3001 bytes, one
    // more than the total allowed, yet the archive is accepted: the entry left out does not count,
    // and the other two make 2000.
    QTest::newRow("an entry over its own limit") << QList<int>{1000, 1001, 1000} << 3 << qint64(3000) << qint64(1000)
                                                 << "" << "" << QStringList{"f0.png", "f2.png"};
    // The damage is in the second entry. Unlike with unzip(), the sound first entry is not written
    // either.
    QTest::newRow("a damaged entry") << QList<int>{10, 4000, 10} << -1 << qint64(-1) << qint64(-1) << "damaged"
                                     << "the entry \"f1.png\" is damaged" << QStringList();
    QTest::newRow("an entry leaves the folder") << QList<int>{10, 10, 10} << -1 << qint64(-1) << qint64(-1)
                                                << "climbing" << "an entry leaves its folder" << QStringList();
}

void tst_Ziper::unzipWhole()
{
    QFETCH(QList<int>, sizes);
    QFETCH(int, maxEntries);
    QFETCH(qint64, maxTotal);
    QFETCH(qint64, maxEntry);
    QFETCH(QString, fault);
    QFETCH(QString, refusal);
    QFETCH(QStringList, written);
    QTemporaryDir tmp;
    const QString folder = QFileInfo(tmp.path()).absoluteFilePath();
    QList<Entry> entries;
    for (int i = 0; i < sizes.size(); ++i) {
        // Only the last entry gets the climbing name, so the ones before it are good and must
        // still not appear.
        const QString name = (fault == "climbing" && i == sizes.size() - 1 ? "../f%1.png" : "f%1.png");
        // Each entry is filled with a letter of its own, "a" for the first, "b" for the second, so
        // contents cannot be mixed up unnoticed.
        entries << Entry{name.arg(i), QByteArray(sizes.at(i), char('a' + i))};
    }
    const QString archive = tmp.filePath("pack.zip");
    QVERIFY(writeArchive(archive, entries, fault == "damaged"));
    if (fault == "damaged") {
        QByteArray bytes = readFile(archive);
        // Finds the second entry's run of "b", which lies in the file as it is because the damaged
        // row is stored uncompressed.
        const int at = bytes.indexOf(entries.at(1).second);
        QVERIFY(at > 0);
        bytes[at + 100] = 'X';
        QVERIFY(writeFile(archive, bytes));
    }
    // An earlier file with the first entry's name shows which way it went: replaced on success,
    // "old" after a refusal.
    QVERIFY(writeFile(tmp.filePath("f0.png"), "old"));

    Ziper::Limits limits;
    limits.maxEntries = maxEntries;
    limits.maxTotalBytes = maxTotal;
    limits.maxEntryBytes = maxEntry;
    QString why;
    QStringList expected;
    for (const QString& name : qAsConst(written))
        expected << folder + '/' + name;
    QCOMPARE(Ziper().unzipWhole(archive, limits, &why), expected);
    QCOMPARE(why, refusal);
    QStringList files = written;
    // The earlier file is in the folder in either case, but appears in the written list only if it
    // was replaced.
    if (!written.contains("f0.png"))
        files << "f0.png";
    files << "pack.zip";
    files.sort();
    // Hidden files are listed too, so a staging file left behind is found; the next line does the
    // same for folders.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(readFile(tmp.filePath("f0.png")), written.contains("f0.png") ? entries.first().second : QByteArray("old"));
    for (const QString& path : qAsConst(expected)) {
        // The entry is found by the number in the file name, "f2" giving 2. The position in the
        // list would be wrong once an entry has been left out.
        QCOMPARE(readFile(path), entries.at(QFileInfo(path).baseName().mid(1).toInt()).second);
        QCOMPARE(modeOf(path), 0600);
    }
}

// Archives, unpacked entries, parts and joined files are the operator's alone, and so is a folder
// made for an archive; a replaced file does not keep the earlier file's wider mode.
void tst_Ziper::everyFileWrittenIsOwnerOnly()
{
    QTemporaryDir tmp;
    const QString source = tmp.filePath("logs/a.log");
    QVERIFY(writeFile(source, randomBytes(2500)));
    // The source may be read and written by everyone, so a mode copied from it would not pass as
    // 0600.
    QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    const QString archive = tmp.filePath("backup/databases/pack.zip");
    QVERIFY(Ziper().zipFiles({source}, archive));
    QCOMPARE(modeOf(archive), 0600);
    QCOMPARE(modeOf(tmp.filePath("backup/databases")), 0700);

    QCOMPARE(Ziper().unzip(archive).size(), 1);
    QCOMPARE(modeOf(tmp.filePath("backup/databases/a.log")), 0600);
    // Widens the unpacked file before it is unpacked again, to see that the replacement does not
    // take over the mode of the file it replaces.
    QVERIFY(QFile::setPermissions(tmp.filePath("backup/databases/a.log"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                            | QFileDevice::ReadOther | QFileDevice::WriteOther));
    QCOMPARE(Ziper().unzip(archive).size(), 1);
    QCOMPARE(modeOf(tmp.filePath("backup/databases/a.log")), 0600);

    // 2500 bytes in parts of 1000 give 1000, 1000 and 500.
    const QStringList parts = Ziper().dividedZip(source, 1000);
    QCOMPARE(parts.size(), 3);
    for (const QString& part : parts)
        QCOMPARE(modeOf(part), 0600);
    // With the source gone, the joined file is a new one and its mode comes from the join.
    QVERIFY(QFile::remove(source));
    QCOMPARE(Ziper().mergeZips(parts, true), QFileInfo(source).absoluteFilePath());
    QCOMPARE(modeOf(source), 0600);
}

void tst_Ziper::scanDirOrderAndDepth()
{
    QTemporaryDir tmp;
    const QString root = QFileInfo(tmp.path()).absoluteFilePath();
    for (const char* file : {"b.txt", "A.txt", "sub/c.txt", "Sub2/d.txt", ".hidden"})
        QVERIFY(writeFile(root + '/' + file, "x"));
    // A link back to the top folder: a scan that followed it would go round and round.
    QVERIFY(QFile::link(root, root + "/sub/loop"));

    QCOMPARE(Ziper().scanDir(root, false), (QStringList{root + "/A.txt", root + "/b.txt"}));
    // The files of a folder come before those of its sub-folders, and case is ignored in sorting:
    // "sub" comes before "Sub2", which would be first if capitals went ahead. Hidden files are
    // left out.
    QCOMPARE(Ziper().scanDir(root, true),
             (QStringList{root + "/A.txt", root + "/b.txt", root + "/sub/c.txt", root + "/Sub2/d.txt"}));
}

void tst_Ziper::dividedZipParts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("partSize");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("remainder") << 2500 << 1000 << QList<int>{1000, 1000, 500};
    // 2000 bytes fill two parts exactly and a third, empty one closes the row, so the last part is
    // always shorter than the part size.
    QTest::newRow("exact multiple ends empty") << 2000 << 1000 << QList<int>{1000, 1000, 0};
    // An empty file still gives one part, so there is something to join again.
    QTest::newRow("empty file") << 0 << 1000 << QList<int>{0};
    // Nine full parts and one of 500 bytes make 9500, and the numbering passes from 0009 to 0010.
    QTest::newRow("ten parts") << 9500 << 1000 << QList<int>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 500};
}

void tst_Ziper::dividedZipParts()
{
    QFETCH(int, size);
    QFETCH(int, partSize);
    QFETCH(QList<int>, sizes);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("f.zip");
    const QByteArray data = randomBytes(size);
    QVERIFY(writeFile(path, data));

    const QStringList parts = Ziper().dividedZip(path, partSize);
    QCOMPARE(parts.size(), sizes.size());
    for (int i = 0; i < parts.size(); ++i) {
        // Numbers start at 1 and are padded to four digits: index 0 gives "f.zip.0001", index 9
        // gives "f.zip.0010".
        QCOMPARE(parts[i], path + QStringLiteral(".%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        QCOMPARE(QFileInfo(parts[i]).size(), qint64(sizes[i]));
    }
    // Without this the comparison below could be reading the original file instead of the joined
    // one.
    QVERIFY(QFile::remove(path));
    // Handed over backwards, so the join has to sort the parts itself; the flag then has them
    // deleted once it is done.
    QStringList reversed(parts.crbegin(), parts.crend());
    QCOMPARE(Ziper().mergeZips(reversed, true), path);
    QCOMPARE(readFile(path), data);
    for (const QString& part : parts)
        QVERIFY(!QFile::exists(part));
}

void tst_Ziper::dividedZipRefusesBadInput()
{
    QTemporaryDir tmp;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^error dividedZip - open in file"));
    QCOMPARE(Ziper().dividedZip(tmp.filePath("missing.zip"), 1000), QStringList());
    QVERIFY(writeFile(tmp.filePath("f.zip"), "data"));
    // A part size of 0 would never get through the file, so it is turned down before any part is
    // created.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^error dividedZip - part size 0"));
    QCOMPARE(Ziper().dividedZip(tmp.filePath("f.zip"), 0), QStringList());
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"f.zip"});
}

void tst_Ziper::mergeZipsJoinsInPartOrder()
{
    QTemporaryDir tmp;
    // Both the writing order and the list put the second part first, so neither can give the right
    // result by chance.
    QVERIFY(writeFile(tmp.filePath("a.zip.0002"), "second"));
    QVERIFY(writeFile(tmp.filePath("a.zip.0001"), "first-"));
    const QString joined = Ziper().mergeZips({tmp.filePath("a.zip.0002"), tmp.filePath("a.zip.0001")}, false);
    QCOMPARE(joined, QFileInfo(tmp.path()).absoluteFilePath() + "/a.zip");
    QCOMPARE(readFile(joined), QByteArray("first-second"));
    QVERIFY(QFile::exists(tmp.filePath("a.zip.0001")));
    // No parts give an empty name, the same answer as a failed join.
    QCOMPARE(Ziper().mergeZips(QStringList(), true), QString());
}

// A join that cannot finish must not report the file as joined nor delete the parts it has.
void tst_Ziper::mergeZipsWithMissingPartKeepsParts()
{
    QTemporaryDir tmp;
    // A file from an earlier join must survive a failed one, so it may not be emptied before all
    // the parts have been read.
    QVERIFY(writeFile(tmp.filePath("a.zip"), "earlier"));
    QVERIFY(writeFile(tmp.filePath("a.zip.0001"), "first"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^error mergeZips - part .*a.zip.0002"));
    // The second part was never written. Deleting is asked for, yet the first part has to stay,
    // since it may be the only copy of its data.
    QCOMPARE(Ziper().mergeZips({tmp.filePath("a.zip.0001"), tmp.filePath("a.zip.0002")}, true), QString());
    QVERIFY(QFile::exists(tmp.filePath("a.zip.0001")));
    QCOMPARE(readFile(tmp.filePath("a.zip")), QByteArray("earlier"));
}

void tst_Ziper::mergeZipsInFolder()
{
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("a.zip.0001"), "a1"));
    QVERIFY(writeFile(tmp.filePath("a.zip.0002"), "a2"));
    QVERIFY(writeFile(tmp.filePath("B.ZIP.0001"), "b1"));
    QVERIFY(writeFile(tmp.filePath("other.txt.0001"), "not a part"));
    const QString root = QFileInfo(tmp.path()).absoluteFilePath();
    // Given a folder, the call groups the parts by archive and returns one path for each. The
    // extension is matched in any case, and capitals come first in the result.
    QCOMPARE(Ziper().mergeZips(tmp.path(), true), (QStringList{root + "/B.ZIP", root + "/a.zip"}));
    QCOMPARE(readFile(root + "/a.zip"), QByteArray("a1a2"));
    QCOMPARE(readFile(root + "/B.ZIP"), QByteArray("b1"));
    // The parts of both archives are gone, while the file that does not belong to a zip is left
    // alone. QDir::Name is given so that case counts in the sorting and "B.ZIP" precedes "a.zip".
    QCOMPARE(QDir(root).entryList(QDir::Files, QDir::Name), (QStringList{"B.ZIP", "a.zip", "other.txt.0001"}));
}

void tst_Ziper::sortByPartNumber_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("smaller") << "/d/f.zip.0002" << "/d/f.zip.0010" << true;
    QTest::newRow("larger") << "/d/f.zip.0010" << "/d/f.zip.0002" << false;
    // Equal numbers must give false whichever way round they are asked, as sorting needs a strict
    // order.
    QTest::newRow("equal") << "f.0003" << "g.0003" << false;
    // Compared as numbers: as text "10000" would come before "9999".
    QTest::newRow("past padding") << "f.9999" << "f.10000" << true;
    // "part" is read as 0, and 0 is less than 1.
    QTest::newRow("not a number reads as zero") << "f.zip.part" << "f.zip.0001" << true;
    QTest::newRow("dot only in folder") << "/d.0005/f" << "/d/f.0001" << true;
    // Without a dot the name counts as 0 even if it is a number itself. Read as 7 it would not be
    // less than 1, and the row would fail.
    QTest::newRow("no dot, a number name") << "/d/7" << "/d/f.0001" << true;
    QTest::newRow("no dot reads as zero") << "/d/f.0001" << "/d/7" << false;
}

void tst_Ziper::sortByPartNumber()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(Ziper::sortByPartNumber(a, b), less);
}

// Nothing here draws, so the tests run on a core application and need no display.
QTEST_GUILESS_MAIN(tst_Ziper)
#include "tst_ziper.moc"
