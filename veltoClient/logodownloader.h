// Keeps the logo folder in step with the active user's logo records: drops files no record
// claims, restores missing files from identical ones on disk and fetches the rest from the logo
// server (zip archives of provider logos first, then single pictures). One downloader runs one
// cycle and signals downloadComplete() exactly once.
//
// Unlike the records it works from, it trusts nothing it is sent: an item id that is not made of
// A-Z, a-z, 0-9, "_" and "-" is skipped (it names a file and goes into a query); a record url
// that is not http(s) is not fetched; a single logo that is no picture is not stored; and only
// replies to the requests it queued itself (by command id) move its counter.
#pragma once

#include "command.h"
#include "logo.h"

#include <QByteArray>
#include <QHash>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "abstractdb.h"
#include "abstracthttpmanager.h"

class LogoDownloader : public QObject
{
    Q_OBJECT
public:
#ifdef VELTO_EDITION_MIREL
    LogoDownloader(AbstractDb *store, AbstractHttpManager *http, QObject *parent = nullptr);
#else
    explicit LogoDownloader(QObject *parent = nullptr);
#endif
    ~LogoDownloader() override;

    // A real logo is a small picture; this keeps a broken or hostile server from filling the disk.
    // A single logo download and each archive entry stop at it; an archive download at it times
    // the logos the archive may hold.
    static constexpr qint64 MaxLogoBytes = 4 * 1024 * 1024;
    // A logo pack unpacks to at most this many files and bytes in all: room for the logos of the
    // largest catalogue, while a pack of zeros that would fill the disk is refused whole. Nothing of
    // a refused pack stays on disk, and its logos are fetched one by one.
    static constexpr int MaxPackFiles = 10000;
    static constexpr qint64 MaxPackBytes = 256 * 1024 * 1024;

    void setParameters(int pointId, QString folder, QString logoType, int batchLimit);

    void startLoading();
    void downloadArchives(QStringList &ids);
    void downloadFiles(QStringList &ids);
    void finishLoading();

    void loadLogos();
    static QString fileMd5(const QString &path);
    void removeUnusedFiles();
    QStringList checkMissingFiles(bool all);
    void saveFile(const QString &path, const QByteArray &data, bool isArchive);

    static bool isSafeItemId(const QString &itemId);
    // The partner edition's logo type from a record's url: the last "…type…=value" of its query.
    static QString typeFromUrl(const QString &url, const QString &fallback);

    QString folder() const { return m_folder; }
    int pendingRequests() const { return m_pending; }
    const LogoList &logos() const { return m_logos; }

signals:
    void downloadComplete();

public slots:
    void parseAnswer(Command &aCommand, QString aReply, qlonglong requestId, bool hasError);

private:
    AbstractDb *store() const;
    AbstractHttpManager *transport() const;
    void queueGet(const QString &destination, const QString &url, qint64 maxBytes);
    void disconnectTransport();

    QString m_folder;
    int m_pending = 0;
    bool m_archivePass = true;
    int m_batchLimit = 0;
    int m_pointId = 0;
    QString m_logoType;
    LogoList m_logos;
    QMultiMap<QString, QString> m_contentGroups;
    // Ids of the logo commands this downloader queued and not yet saw answered, with the most
    // bytes their replies may bring.
    QHash<QString, qint64> m_ownRequests;
    bool m_finished = false;
    QPointer<AbstractDb> m_store;
    QPointer<AbstractHttpManager> m_http;
};
