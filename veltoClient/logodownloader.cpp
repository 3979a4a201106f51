/*
 * Runs a cycle as a chain of replies: startLoading() compares the folder with the records and
 * queues requests, and parseAnswer() stores each reply and counts m_pending down to zero. If
 * provider logos are missing, the first round brings archives; its last reply compares the folder
 * again and starts a second round of single downloads for whatever is still absent. Both
 * comparisons work from m_contentGroups, which loadLogos() fills, so it has to run before them.
 * setParameters() must come before startLoading(), because paths, queries and batches are built
 * from its values. A round that could queue nothing ends the cycle at once, since no reply would.
 */
#include "logodownloader.h"

#include "serveraddress.h"

#include "abstractdb.h"
#include "abstracthttpmanager.h"
#include "instanceholder.h"
#include "log.h"
#include "privatefiles.h"
#include "utillity.h"
#include "ziper.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>

#ifdef VELTO_EDITION_MIREL
LogoDownloader::LogoDownloader(AbstractDb *store, AbstractHttpManager *http, QObject *parent)
    : QObject(parent), m_store(store), m_http(http)
{
}
#else
LogoDownloader::LogoDownloader(QObject *parent) : QObject(parent)
{
}
#endif

LogoDownloader::~LogoDownloader() = default;

AbstractDb *LogoDownloader::store() const
{
    // The pointer clears itself when the store it was given is destroyed, and the registry is
    // asked from then on. The transport is found the same way.
    if (m_store)
        return m_store;
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")).data();
}

AbstractHttpManager *LogoDownloader::transport() const
{
    if (m_http)
        return m_http;
    return InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager")).data();
}

void LogoDownloader::setParameters(int pointId, QString folder, QString logoType, int batchLimit)
{
    m_pointId = pointId;
    // Paths are made by plain concatenation of folder and file name, so the closing slash has to
    // be there.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_folder = folder;
    m_logoType = logoType;
    m_batchLimit = batchLimit;
    Utillity::createDir(m_folder);
}

bool LogoDownloader::isSafeItemId(const QString &itemId)
{
    // The receipt templates' safe characters: the id names a file and is put into a query.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return safe.match(itemId).hasMatch();
}

void LogoDownloader::loadLogos()
{
    m_logos.clear();
    m_contentGroups.clear();
    AbstractDb *db = store();
    if (!db)
        return;
    const LogoList all = db->getLogos(-1);
    for (const Logo &logo : all) {
        if (!isSafeItemId(logo.itemId)) {
            Log::warn(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                      QStringLiteral("Logo record skipped, unsafe item id: ") + logo.getFields()));
            continue;
        }
        // A provider's logo is known by its content hash, a group's by its file name. Providers 12
        // and 40 with the same picture share one key holding both ids, which lets one file stand
        // in for the other; group 7 gets the key "7.png". The hash is compared as text with
        // fileMd5(), which writes lower-case hex.
        m_logos.append(logo);
        if (logo.isProvider)
            m_contentGroups.insert(logo.hash, logo.itemId);
        else
            m_contentGroups.insert(logo.itemId + QStringLiteral(".png"), logo.itemId);
    }
}

// Gives an empty string when the file cannot be opened or read to its end.
QString LogoDownloader::fileMd5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// A file stays only if the part of its name before the first dot is an id of the key it matches.
// Say hash H belongs to 12 and 40: "12.png" with content H stays, the same content as "55.png"
// goes, and so does "12.png" with other content, which makes it missing and due for a new
// download. With no records loaded, every file goes.
void LogoDownloader::removeUnusedFiles()
{
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList removal;
    for (const QFileInfo &file : files) {
        // The name is tried first, so a group's file is kept whatever it contains; only other
        // files are read and hashed.
        QStringList ids = m_contentGroups.values(file.fileName());
        if (ids.isEmpty())
            ids = m_contentGroups.values(fileMd5(file.absoluteFilePath()));
        if (!ids.contains(file.fileName().section(QLatin1Char('.'), 0, 0)))
            removal.append(file.absoluteFilePath());
    }
    Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("remove unused count %1").arg(removal.size())));
    for (const QString &path : qAsConst(removal)) {
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

// Looks only at whether files exist, so removeUnusedFiles() has to run first to clear those with
// outdated content. If hash H belongs to 12 and 40 and only "40.png" is there, it is copied to
// "12.png" and neither id is returned.
QStringList LogoDownloader::checkMissingFiles(bool all)
{
    QStringList result;
    const QStringList keys = m_contentGroups.uniqueKeys();
    for (const QString &key : keys) {
        const QStringList ids = m_contentGroups.values(key);
        QStringList present;
        QStringList absent;
        QStringList absentIds;
        for (const QString &id : ids) {
            const QString path = m_folder + id + QStringLiteral(".png");
            if (QFile::exists(path)) {
                present.append(path);
            } else {
                absent.append(path);
                absentIds.append(id);
            }
        }
        if (present.isEmpty()) {
            // With no copy on disk, one id of the group is enough for the first round, as the next
            // check copies its file to the others. When all is true, each id is returned, so that
            // each gets its own attempt.
            if (all)
                result.append(ids);
            else if (!ids.isEmpty())
                result.append(ids.first());
            continue;
        }
        for (const QString &path : qAsConst(absent)) {
            Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                      QStringLiteral("restore file %1 with %2").arg(path, present.first())));
            QFile::copy(present.first(), path);
        }
    }
    return result;
}

void LogoDownloader::saveFile(const QString &path, const QByteArray &data, bool isArchive)
{
    Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Creating file %1").arg(path)));
    QFile file(path);
    // Owner-only while it is written: a logo is shared once it is whole, an archive never.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(PrivateFiles::FileMode)) {
        Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Fail to write %1 to disk").arg(path)));
        return;
    }
    // write() returns -1 on failure or a smaller count when it stops short; both differ from the
    // full size.
    const bool written = file.write(data) == data.size();
    file.close();
    if (!written) {
        // A half-written logo would pass for a file that exists; take it away.
        Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Fail to write %1 to disk").arg(path)));
        QFile::remove(path);
        return;
    }
    if (!isArchive) {
        Utillity::shareFile(path);
        return;
    }
    Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Extracting from archive")));
    Ziper::Limits limits;
    limits.maxEntryBytes = MaxLogoBytes;
    limits.maxTotalBytes = MaxPackBytes;
    limits.maxEntries = MaxPackFiles;
    QString refusal;
    Ziper ziper;
    ziper.unzipWhole(path, limits, &refusal);
    if (!refusal.isEmpty())
        Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                   QStringLiteral("Logo archive %1 refused: %2").arg(path, refusal)));
    // The archive goes whether it was unpacked or refused. What it did not deliver shows up as
    // missing in the check that follows the archive round.
    QFile::remove(path);
}

void LogoDownloader::startLoading()
{
#ifdef VELTO_EDITION_MIREL
    qDebug().noquote() << "LogoDownloader startLoading";
#else
    Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Start loading")));
#endif
    m_finished = false;
    // The order matters: the records give the keys, the clean-up removes files that no longer
    // match them, and only then does a missing file mean a logo to fetch.
    loadLogos();
    removeUnusedFiles();
    const QStringList missing = checkMissingFiles(false);
    if (missing.isEmpty()) {
        finishLoading();
        return;
    }
    AbstractHttpManager *http = transport();
    // The unique connection keeps a repeated start from handling a reply twice, which would upset
    // the count of pending requests.
    if (http)
        connect(http, SIGNAL(queryReplyRecived(Command&,QString,qlonglong,bool)),
                this, SLOT(parseAnswer(Command&,QString,qlonglong,bool)), Qt::UniqueConnection);
    // Record order, and within a record each time its id is missing (an id may be both a
    // provider's and a group's); counted, so that thousands of ids take one pass.
    QHash<QString, int> missingCount;
    for (const QString &id : missing)
        ++missingCount[id];
    QStringList providers;
    QStringList groups;
    for (const Logo &logo : qAsConst(m_logos)) {
        const int times = missingCount.value(logo.itemId);
        for (int i = 0; i < times; ++i) {
            if (logo.isProvider)
                providers.append(logo.itemId);
            else
                groups.append(logo.itemId);
        }
    }
    // Groups are not lost when providers go first: the check after the archive round lists every
    // logo still missing, groups included, and downloadFiles() takes them from there.
    if (!providers.isEmpty()) {
        m_archivePass = true;
        downloadArchives(providers);
    } else if (!groups.isEmpty()) {
        m_archivePass = false;
        downloadFiles(groups);
    } else {
        finishLoading();
    }
}

// The destination travels in the command's params and comes back with the reply, so parseAnswer()
// knows where to store it. The id is noted with its size limit before sending, because replies
// with other ids are ignored. Without a transport nothing is counted, which callers notice by
// m_pending staying at 0.
void LogoDownloader::queueGet(const QString &destination, const QString &url, qint64 maxBytes)
{
    AbstractHttpManager *http = transport();
    if (!http)
        return;
    Command command = Utillity::comUpdLogos(objectName());
    command.params = destination;
    m_ownRequests.insert(command.id, maxBytes);
    http->SendGetQuery(command, url);
    ++m_pending;
}

void LogoDownloader::downloadArchives(QStringList &ids)
{
    const QString server = ServerAddress::logoServer();
    // Many missing logos of a known point are fetched as one archive. With a limit of 50, point 3
    // and 51 ids, a single request for point 3 goes out. That archive may also hold logos already
    // on disk, so its size limit follows the number of all provider records: 200 of them allow 200
    // times MaxLogoBytes.
    if (ids.size() > m_batchLimit && m_pointId >= 1) {
        // The point's archive holds the logos of all its providers.
        const qint64 providers = std::count_if(m_logos.cbegin(), m_logos.cend(),
                                               [](const Logo &logo) { return logo.isProvider; });
        queueGet(m_folder + QStringLiteral("logos_%1.zip").arg(m_pending),
                 server + QStringLiteral("/logos/point/%1?type=%2").arg(m_pointId).arg(m_logoType),
                 qMax<qint64>(providers, ids.size()) * MaxLogoBytes);
    } else {
        QString query;
        int count = 0;
        for (int i = 0; i < ids.size(); ++i) {
            query += QStringLiteral("&p=") + ids.at(i);
            ++count;
            // The last id also closes a batch, so a remainder is not left unsent. queueGet()
            // raises m_pending each time, which gives the archives of one round different names:
            // logos_0.zip, logos_1.zip and so on.
            if (count > m_batchLimit || i == ids.size() - 1) {
                queueGet(m_folder + QStringLiteral("logos_%1.zip").arg(m_pending),
                         server + QStringLiteral("/logos/logo?type=") + m_logoType + query, count * MaxLogoBytes);
                query.clear();
                count = 0;
            }
        }
    }
    Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Starting downloading logos archive")));
    if (AbstractHttpManager *http = transport())
        http->sendNow();
    if (m_pending == 0)
        finishLoading();
}

// The name before "=" only has to contain "type", in either case, and a second "?" ends the query.
// From "?Type=a&size=2&subtype=b" comes "b". A match with nothing after "=" gives an empty type,
// not the fallback, which is why found is kept apart from the value.
QString LogoDownloader::typeFromUrl(const QString &url, const QString &fallback)
{
    const int question = url.indexOf(QLatin1Char('?'));
    if (question < 0)
        return fallback;
    const QString query = url.mid(question + 1).section(QLatin1Char('?'), 0, 0);
    bool found = false;
    QString type;
    const QStringList pieces = query.split(QLatin1Char('&'));
    for (const QString &piece : pieces) {
        const int equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (piece.left(equals).contains(QLatin1String("type"), Qt::CaseInsensitive)) {
            type = piece.mid(equals + 1);
            found = true;
        }
    }
    return found ? type : fallback;
}

void LogoDownloader::downloadFiles(QStringList &ids)
{
    // Indexes the records by id once, so that each id does not search the whole list. An id used
    // by both a provider and a group leads to both records, and each is handled by its own kind.
    QHash<QString, QList<int>> recordsOf;
    for (int i = 0; i < m_logos.size(); ++i)
        recordsOf[m_logos.at(i).itemId].append(i);
    for (const QString &id : qAsConst(ids)) {
        for (int index : recordsOf.value(id)) {
            const Logo &logo = m_logos.at(index);
#ifdef VELTO_EDITION_MIREL
            if (logo.isProvider) {
                // The type goes into our own query: keep it to the characters of a safe id.
                QString type = typeFromUrl(logo.url, m_logoType);
                if (!type.isEmpty() && !isSafeItemId(type))
                    type = m_logoType;
                // The ".zip" in the destination makes parseAnswer() treat the reply as an archive,
                // although it is asked for a single logo.
                queueGet(m_folder + QStringLiteral("logo_") + id + QStringLiteral(".zip"),
                         ServerAddress::logoServer() + QStringLiteral("/logos/logo?type=%1&p=%2").arg(type, id),
                         MaxLogoBytes);
                continue;
            }
#endif
            // The transport would copy a local file ("file:", "qrc:") into a logo every user can read.
            if (!ServerAddress::isWebUrl(logo.url)) {
                Log::warn(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                          QStringLiteral("Logo not fetched, not an http(s) address: ") + logo.getFields()));
                continue;
            }
            queueGet(m_folder + id + QStringLiteral(".png"), logo.url, MaxLogoBytes);
        }
    }
    Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Starting downloading logos by url")));
    if (AbstractHttpManager *http = transport())
        http->sendNow();
    // Nothing could be queued (no transport, every url refused): no reply will ever end the pass.
    if (m_pending == 0)
        finishLoading();
}

void LogoDownloader::parseAnswer(Command &aCommand, QString aReply, qlonglong requestId, bool hasError)
{
    if (aCommand.type != CommandType::Logos)
        return;
    // Another downloader's reply (a cycle left running by an update that timed out) is not ours.
    const auto own = m_ownRequests.constFind(aCommand.id);
    if (own == m_ownRequests.constEnd())
        return;
    // The limit is copied out because erasing the entry makes the iterator invalid. Once erased, a
    // second reply with the same id is ignored.
    const qint64 maxBytes = own.value();
    m_ownRequests.erase(own);
    if (!hasError) {
        // The reply text carries one byte per character, so this turns it back into the raw file;
        // a character outside Latin-1 would not survive.
        const QByteArray bytes = aReply.toLatin1();
        if (bytes.isEmpty()) {
            Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                       QStringLiteral("For requestId=%1 server received 0 bytes").arg(requestId)));
        } else if (bytes.size() > maxBytes) {
            Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                       QStringLiteral("For requestId=%1 the reply of %2 bytes is over its limit of %3 bytes, "
                                      "not stored").arg(requestId).arg(bytes.size()).arg(maxBytes)));
        } else {
            const QString destination = aCommand.params;
            const bool archive = destination.contains(QLatin1String(".zip"));
            if (!archive && QImage::fromData(bytes).isNull()) {
                // An error page kept as a group logo would stay for good: its content is never compared.
                Log::error(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                           QStringLiteral("For requestId=%1 the reply is no picture, not stored").arg(requestId)));
            } else {
                saveFile(destination, bytes, archive);
            }
        }
    }
    // Every reply to an own request counts, also one that failed, was empty or was not stored;
    // otherwise the round would never end. Nothing is asked for again here.
    --m_pending;
    if (m_pending > 0)
        return;
    if (m_archivePass) {
        // Cleared before the second round starts, so that the last reply of that round falls
        // through to finishLoading() instead of checking the folder again.
        m_archivePass = false;
        // Unpacked files are checked like any others: those with an unclaimed name or content
        // other than the recorded hash are dropped before the rest are shared, and their logos are
        // then reported missing.
        removeUnusedFiles();
        const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &file : files)
            Utillity::shareFile(file.absoluteFilePath());
        QStringList missing = checkMissingFiles(true);
        if (missing.isEmpty())
            finishLoading();
        else
            downloadFiles(missing);
        return;
    }
    finishLoading();
}

void LogoDownloader::disconnectTransport()
{
    if (AbstractHttpManager *http = transport())
        disconnect(http, nullptr, this, nullptr);
}

void LogoDownloader::finishLoading()
{
    // Several paths can end a cycle, but the flag lets only the first one signal; startLoading()
    // resets it.
    if (m_finished)
        return;
    m_finished = true;
#ifdef VELTO_EDITION_MIREL
    qDebug().noquote() << "LogoDownloader finishLoading";
#else
    Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("Finish loading")));
#endif
    // Detached before the signal, so that listeners find a downloader that no longer receives
    // replies.
    disconnectTransport();
    emit downloadComplete();
}
