// Zip archives over QuaZIP: packing, unpacking next to the archive, cutting files into numbered parts.
// Files are streamed in 1 MiB blocks so database and log files are never held in memory whole.
#include "ziper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <algorithm>
#include <cstdio>

namespace {

const qint64 kChunkSize = 1048576;

// The client's own files are its operator's (the common services hold the same rule; this library
// stands below them).
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions OwnerFolder = OwnerOnly | QFileDevice::ExeOwner;

enum class Copy { Done, ReadFailed, WriteFailed, TooLarge };

// Streams `in` into `out` until a read returns nothing; with a limit (not negative) it stops before
// writing a block that would take `out` past it.
Copy copyData(QIODevice& in, QIODevice& out, qint64 limit = -1)
{
    QByteArray buffer(int(kChunkSize), Qt::Uninitialized);
    qint64 written = 0;
    forever {
        const qint64 got = in.read(buffer.data(), kChunkSize);
        if (got < 0)
            return Copy::ReadFailed;
        if (got == 0)
            return Copy::Done;
        if (limit >= 0 && written + got > limit)
            return Copy::TooLarge;
        if (out.write(buffer.constData(), got) != got)
            return Copy::WriteFailed;
        written += got;
    }
}

// The folder (with a trailing "/") that every listed file lies below: the shortest folder among
// them, the first on a tie. Empty when some file lies elsewhere, so entries keep their full path.
QString commonFolder(const QStringList& files)
{
    if (files.isEmpty())
        return QString();
    QString base = QFileInfo(files.first()).absolutePath();
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (folder.length() < base.length())
            base = folder;
    }
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    for (const QString& file : files) {
        if (!QFileInfo(file).absoluteFilePath().startsWith(base, Qt::CaseInsensitive))
            return QString();
    }
    return base;
}

// Only the leading folder is cut, at a folder boundary: a later path part that happens to spell
// the folder again stays in the name.
QString entryName(const QFileInfo& file, const QString& folder)
{
    QString name = file.absoluteFilePath();
    if (!folder.isEmpty())
        name = name.mid(folder.length());
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

bool addFile(QuaZip& zip, const QFileInfo& file, const QString& name)
{
    qDebug().noquote() << QCoreApplication::translate("Ziper", "Zip: add file \"%1\" to zip-arhive")
                              .arg(file.absoluteFilePath());
    QFile in(file.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "zipFiles: inFile.open(): " + in.errorString();
        return false;
    }
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, file.absoluteFilePath()), nullptr, 0,
                  Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
        qDebug().noquote() << QStringLiteral("zipFiles: outFile.open(): %1").arg(out.getZipError());
        return false;
    }
    const bool copied = copyData(in, out) == Copy::Done;
    out.close();
    if (!copied || out.getZipError() != ZIP_OK) {
        qDebug().noquote() << QStringLiteral("zipFiles: copy of \"%1\" failed: %2 %3")
                                  .arg(file.absoluteFilePath(), in.errorString())
                                  .arg(out.getZipError());
        return false;
    }
    return true;
}

// Entries are written flat into one folder, so only a name that is absolute or climbs with ".."
// could mean to land elsewhere; such an archive is not to be trusted at all.
bool isHostileName(const QString& name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || drive.match(name).hasMatch())
        return true;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

bool hasHostileEntry(QuaZip& zip)
{
    const QStringList names = zip.getFileNameList();
    for (const QString& name : names) {
        if (isHostileName(name)) {
            qWarning().noquote() << QStringLiteral("upzip: archive \"%1\" refused, entry \"%2\" leaves its folder")
                                        .arg(zip.getZipName(), name);
            return true;
        }
    }
    return false;
}

// Archives made on Windows may separate folders with "\".
QString bareName(const QString& entry)
{
    return entry.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
}

enum class Extract { Written, TooLarge, NotWritten, Stop };

// Writes the current entry through a save file, so a failed copy leaves any earlier file of the
// name untouched instead of half overwritten.
Extract extractCurrent(QuaZip& zip, const QString& entry, const QString& outPath, qint64 maxBytes)
{
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("upzip: file.open(): %1").arg(in.getZipError());
        return Extract::Stop;
    }
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(OwnerOnly)) {
        qDebug().noquote() << QStringLiteral("upzip: out.open(): \"%1\" %2").arg(entry).arg(out.error());
        out.cancelWriting();
        in.close();
        return Extract::NotWritten;
    }
    const Copy copied = copyData(in, out, maxBytes);
    in.close();
    if (copied == Copy::TooLarge) {
        qWarning().noquote() << QStringLiteral("upzip: entry \"%1\" is larger than %2 bytes, not written")
                                    .arg(entry).arg(maxBytes);
        out.cancelWriting();
        return Extract::TooLarge;
    }
    // A damaged entry shows as a failed read or, once fully read, as a checksum error on close.
    if (copied == Copy::ReadFailed || in.getZipError() != UNZ_OK) {
        qDebug().noquote() << QStringLiteral("upzip: file.read(): \"%1\" %2").arg(entry).arg(in.getZipError());
        out.cancelWriting();
        return Extract::Stop;
    }
    if (copied != Copy::Done || !out.commit()) {
        qDebug().noquote() << QStringLiteral("upzip: out.write(): \"%1\" %2").arg(entry, out.errorString());
        return Extract::NotWritten;
    }
    return Extract::Written;
}

// What an archive's directory says of its file entries, read before anything is written.
struct Declared
{
    int files = 0;
    qint64 bytes = 0;  // of the entries within the entry limit, which alone are written
};

Declared declaredEntries(QuaZip& zip, qint64 maxEntryBytes)
{
    Declared declared;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    for (const QuaZipFileInfo64& entry : entries) {
        if (entry.name.endsWith(QLatin1Char('/')) || bareName(entry.name).isEmpty())
            continue;
        ++declared.files;
        if (maxEntryBytes < 0 || qint64(entry.uncompressedSize) <= maxEntryBytes)
            declared.bytes += qint64(entry.uncompressedSize);
    }
    return declared;
}

// The folder made owner-only when it has to be made.
bool makeFolder(const QDir& folder)
{
    if (folder.exists())
        return true;
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    QFile::setPermissions(folder.absolutePath(), OwnerFolder);
    return true;
}

QString partSuffix(qint64 number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// The decimal number after the last dot of the file name; 0 when there is none.
qint64 partNumber(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : name.mid(dot + 1).toLongLong();
}

QStringList scanFolder(const QString& dir, bool recursive, QSet<QString>& visited)
{
    visited.insert(QFileInfo(dir).canonicalFilePath());
    QStringList result;
    const QFileInfoList entries = QDir(dir).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A linked folder that leads back up the tree would never end.
            if (recursive && !visited.contains(entry.canonicalFilePath()))
                result += scanFolder(entry.absoluteFilePath(), true, visited);
        } else {
            result << entry.absoluteFilePath();
        }
    }
    return result;
}

} // namespace

Ziper::Ziper(QObject* parent)
    : QObject(parent)
{
}

bool Ziper::zipFiles(QStringList files, QString zipPath)
{
    const QFileInfo zipInfo(zipPath);
    const QString archive = zipInfo.absoluteFilePath();
    const QDir folder = zipInfo.absoluteDir();
    if (!makeFolder(folder))
        qDebug().noquote() << QStringLiteral("zipFiles: cannot create folder %1").arg(folder.absolutePath());

    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdCreate)) {
        qDebug().noquote() << QStringLiteral("zipFiles: zip.open(): %1").arg(zip.getZipError());
        return false;
    }
    // Made and still empty: owner-only before a byte of what it packs is in it.
    QFile::setPermissions(archive, OwnerOnly);
    const QString archiveCanonical = QFileInfo(archive).canonicalFilePath();
    const QString base = commonFolder(files);
    bool complete = true;
    for (const QString& path : files) {
        const QFileInfo file(path);
        if (!file.isFile() || file.fileName() == zipPath || file.canonicalFilePath() == archiveCanonical)
            continue;
        if (!addFile(zip, file, entryName(file, base)))
            complete = false;
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK) {
        qDebug().noquote() << QStringLiteral("zipFiles: zip.close(): %1").arg(zip.getZipError());
        QFile::remove(archive);
        return false;
    }
    // Callers delete what they archived on success, so a partial archive must not count as one.
    if (!complete) {
        qDebug().noquote() << QStringLiteral("zipFiles: not every file was added, %1 removed").arg(archive);
        QFile::remove(archive);
        return false;
    }
    return true;
}

bool Ziper::zipDir(QString dir, QString zipPath, bool recursive)
{
    return zipFiles(scanDir(dir, recursive), zipPath);
}

QStringList Ziper::scanDir(QString dir, bool recursive)
{
    QSet<QString> visited;
    return scanFolder(dir, recursive, visited);
}

QStringList Ziper::unzip(QString zipPath, qint64 maxEntryBytes)
{
    const QFileInfo zipInfo(zipPath);
    const QString target = zipInfo.absolutePath();
    QuaZip zip(zipInfo.absoluteFilePath());
    if (!zip.open(QuaZip::mdUnzip)) {
        qDebug().noquote() << QStringLiteral("upzip: zip.open(): %1").arg(zip.getZipError());
        return QStringList();
    }
    if (hasHostileEntry(zip)) {
        zip.close();
        return QStringList();
    }
    QStringList written;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            qDebug().noquote() << QStringLiteral("upzip: getCurrentFileInfo(): %1").arg(zip.getZipError());
            break;
        }
        const QString name = bareName(info.name);
        if (info.name.endsWith(QLatin1Char('/')) || name.isEmpty())
            continue;
        const QString outPath = target + QLatin1Char('/') + name;
        const Extract result = extractCurrent(zip, info.name, outPath, maxEntryBytes);
        if (result == Extract::Stop)
            break;
        if (result == Extract::Written)
            written << outPath;
    }
    zip.close();
    return written;
}

QStringList Ziper::unzipWhole(QString zipPath, const Limits& limits, QString* refusal)
{
    const auto refuse = [refusal, &zipPath](const QString& why) {
        qWarning().noquote() << QStringLiteral("upzip: archive \"%1\" refused: %2").arg(zipPath, why);
        if (refusal)
            *refusal = why;
        return QStringList();
    };
    const QFileInfo zipInfo(zipPath);
    const QString target = zipInfo.absolutePath();
    QuaZip zip(zipInfo.absoluteFilePath());
    if (!zip.open(QuaZip::mdUnzip))
        return refuse(QStringLiteral("it cannot be opened (%1)").arg(zip.getZipError()));
    if (hasHostileEntry(zip))
        return refuse(QStringLiteral("an entry leaves its folder"));
    // What the directory promises is judged before anything is written; what the entries really
    // hold is counted as they are written.
    const Declared declared = declaredEntries(zip, limits.maxEntryBytes);
    if (limits.maxEntries >= 0 && declared.files > limits.maxEntries)
        return refuse(QStringLiteral("%1 files, more than %2").arg(declared.files).arg(limits.maxEntries));
    if (limits.maxTotalBytes >= 0 && declared.bytes > limits.maxTotalBytes)
        return refuse(QStringLiteral("%1 bytes unpacked, more than %2").arg(declared.bytes).arg(limits.maxTotalBytes));

    // Beside the target, so that moving a file into place is a rename on the same disk.
    QTemporaryDir staging(target + QStringLiteral("/.unzip-XXXXXX"));
    if (!staging.isValid())
        return refuse(QStringLiteral("no folder to unpack it in"));
    QStringList names;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return refuse(QStringLiteral("its directory cannot be read (%1)").arg(zip.getZipError()));
        const QString name = bareName(info.name);
        if (info.name.endsWith(QLatin1Char('/')) || name.isEmpty())
            continue;
        const qint64 room = limits.maxTotalBytes < 0 ? -1 : limits.maxTotalBytes - total;
        const bool roomIsLess = room >= 0 && (limits.maxEntryBytes < 0 || room < limits.maxEntryBytes);
        const QString staged = staging.path() + QLatin1Char('/') + name;
        switch (extractCurrent(zip, info.name, staged, roomIsLess ? room : limits.maxEntryBytes)) {
        case Extract::Written:
            break;
        case Extract::TooLarge:
            if (roomIsLess)
                return refuse(QStringLiteral("more than %1 bytes unpacked").arg(limits.maxTotalBytes));
            continue;
        case Extract::NotWritten:
            return refuse(QStringLiteral("the entry \"%1\" cannot be written").arg(info.name));
        case Extract::Stop:
            return refuse(QStringLiteral("the entry \"%1\" is damaged").arg(info.name));
        }
        total += QFileInfo(staged).size();
        names.removeAll(name);
        names << name;
    }
    zip.close();

    QStringList written;
    for (const QString& name : qAsConst(names)) {
        const QString outPath = target + QLatin1Char('/') + name;
        // A rename replaces the earlier file of the name at once; it never stands half written.
        if (std::rename(QFile::encodeName(staging.path() + QLatin1Char('/') + name).constData(),
                        QFile::encodeName(outPath).constData())
            == 0) {
            written << outPath;
        } else {
            qDebug().noquote() << QStringLiteral("upzip: cannot move \"%1\" into place").arg(name);
        }
    }
    return written;
}

QStringList Ziper::dividedZip(QString path, int partSize)
{
    if (partSize < 1) {
        qDebug().noquote() << QStringLiteral("error dividedZip - part size %1").arg(partSize);
        return QStringList();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "error dividedZip - open in file: " + in.errorString();
        return QStringList();
    }
    // An exact multiple of the part size ends with an empty part: joiners expect the last part short.
    const qint64 count = in.size() / partSize + 1;
    QStringList parts;
    for (qint64 number = 1; number <= count; ++number) {
        const QString partPath = path + QLatin1Char('.') + partSuffix(number);
        QFile part(partPath);
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) || !part.setPermissions(OwnerOnly)) {
            part.remove();
            qDebug().noquote() << "error dividedZip - open out file";
            return QStringList();
        }
        const QByteArray data = in.read(partSize);
        if (in.error() != QFileDevice::NoError || part.write(data) != data.size() || !part.flush()) {
            part.close();
            part.remove();
            qDebug().noquote() << "error dividedZip - write out file";
            return QStringList();
        }
        part.close();
        parts << partPath;
    }
    return parts;
}

QString Ziper::mergeZips(QStringList parts, bool removeParts)
{
    if (parts.isEmpty())
        return QString();
    const QFileInfo first(parts.first());
    const QString joinedPath = first.absolutePath() + QLatin1Char('/') + first.completeBaseName();
    // By number rather than by text: past part 9999 the padding no longer keeps the text order.
    std::sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) {
        const qint64 na = partNumber(a);
        const qint64 nb = partNumber(b);
        return na != nb ? na < nb : a < b;
    });

    QSaveFile joined(joinedPath);
    if (!joined.open(QIODevice::WriteOnly) || !joined.setPermissions(OwnerOnly)) {
        qDebug().noquote() << "error mergeZips - open out file: " + joined.errorString();
        return QString();
    }
    for (const QString& path : qAsConst(parts)) {
        QFile part(path);
        if (!part.open(QIODevice::ReadOnly) || copyData(part, joined) != Copy::Done) {
            qDebug().noquote() << QStringLiteral("error mergeZips - part %1: %2").arg(path, part.errorString());
            joined.cancelWriting();
            return QString();
        }
    }
    if (!joined.commit()) {
        qDebug().noquote() << "error mergeZips - write out file: " + joined.errorString();
        return QString();
    }
    // Parts go only once the whole file is safely written.
    if (removeParts) {
        for (const QString& path : qAsConst(parts))
            QFile::remove(path);
    }
    return joinedPath;
}

QStringList Ziper::mergeZips(QString dir, bool removeParts)
{
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*.zip.*")}, QDir::Files, QDir::Name);
    QStringList joined;
    QStringList group;
    QString groupName;
    const auto flush = [&]() {
        if (group.isEmpty())
            return;
        const QString path = mergeZips(group, removeParts);
        if (!path.isEmpty())
            joined << path;
        group.clear();
    };
    for (const QFileInfo& file : files) {
        const QString name = file.completeBaseName();
        if (group.isEmpty() || name.compare(groupName, Qt::CaseInsensitive) != 0) {
            flush();
            groupName = name;
        }
        group << file.absoluteFilePath();
    }
    flush();
    return joined;
}

bool Ziper::sortByPartNumber(const QString& a, const QString& b)
{
    return partNumber(a) < partNumber(b);
}
