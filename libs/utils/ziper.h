// Zip archives for backups, log archives and downloaded logo packs, over QuaZIP.
// Stateless: callers make one object per call; diagnostics go to the Qt debug stream only.
// Every file it writes (archives, unpacked entries, parts) is owner-only, as every file the
// client keeps.
#pragma once

#include "utils_global.h"

#include <QObject>
#include <QString>
#include <QStringList>

class UTILS_EXPORT Ziper : public QObject
{
    Q_OBJECT

public:
    explicit Ziper(QObject* parent = nullptr);

    // True only when the archive holds every listed regular file; otherwise no archive is left.
    bool zipFiles(QStringList files, QString zipPath);
    bool zipDir(QString dir, QString zipPath, bool recursive);
    QStringList scanDir(QString dir, bool recursive);

    // Writes every file entry into the archive's own folder under its bare name; returns the
    // paths written. An archive with an absolute or climbing ("..") entry name is refused whole.
    // With maxEntryBytes (not negative), an entry longer than that is not written, and nothing of
    // it past the limit ever reaches the disk; the other entries are.
    QStringList unzip(QString zipPath, qint64 maxEntryBytes = -1);

    // Bounds for an archive from elsewhere; a negative value bounds nothing.
    struct Limits
    {
        qint64 maxEntryBytes = -1;  // one entry: a longer one is left out, as unzip() leaves it
        qint64 maxTotalBytes = -1;  // the entries written, together
        int maxEntries = -1;        // file entries in the archive
    };
    // As unzip(), but all or nothing: the entries are unpacked into a private folder beside the
    // archive and moved into place only once every one is there. An archive past maxTotalBytes or
    // maxEntries, damaged, or refused as unzip() refuses it leaves nothing of itself on disk and
    // the folder's files as they were; why, in *refusal. Unpacking stops at the limit, so no
    // more than maxTotalBytes ever reach the disk.
    QStringList unzipWhole(QString zipPath, const Limits& limits, QString* refusal);

    QStringList dividedZip(QString path, int partSize);
    QString mergeZips(QStringList parts, bool removeParts);
    QStringList mergeZips(QString dir, bool removeParts);

    static bool sortByPartNumber(const QString& a, const QString& b);
};
