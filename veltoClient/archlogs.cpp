#include "archlogs.h"

#include "log.h"
#include "utillity.h"
#include "ziper.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

const qint64 SmallLogBytes = 3000;

QFileInfoList listing(const QString &folder, QDir::Filters filters)
{
    return QDir(folder).entryInfoList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

} // namespace

ArchLogs::ArchLogs(const QString &logsFolder, const QString &documentsFolder, QObject *parent)
    : QThread(parent), m_logsFolder(logsFolder), m_documentsFolder(documentsFolder)
{
}

ArchLogs::~ArchLogs()
{
    quit();
    wait();
}

QString ArchLogs::logsFolder() const
{
    return m_logsFolder;
}

QString ArchLogs::documentsFolder() const
{
    return m_documentsFolder;
}

void ArchLogs::setClock(const std::function<QDate()> &today)
{
    m_today = today;
}

void ArchLogs::setDelays(int zipMs, int logsMs, int docsMs)
{
    m_zipDelay = zipMs;
    m_logsDelay = logsMs;
    m_docsDelay = docsMs;
}

QDate ArchLogs::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

QDate ArchLogs::monthsBack(const QDate &today, int months)
{
    // QDate::addMonths keeps the day where it can and clamps it to the shorter month's end.
    return today.addMonths(-months);
}

void ArchLogs::run()
{
    // The context lives on this thread, so the jobs run here and not on the creating thread.
    QObject context;
    QTimer::singleShot(m_zipDelay, &context, [this] { zipIt(); });
    QTimer::singleShot(m_logsDelay, &context, [this] { removeOldLogs(); });
    QTimer::singleShot(m_docsDelay, &context, [this] { removeOldDocs(); });
    exec();
}

void ArchLogs::zipIt()
{
    zipLogs(m_logsFolder);
    emit jobFinished(QStringLiteral("zip"));
}

void ArchLogs::zipLogs(const QString &folder)
{
    const QDate day = today();
    const QStringList files = collectLogFiles(folder, true);
    for (const QString &path : files) {
        const QFileInfo info(path);
        const QString suffix = info.suffix().toLower();
        if (info.isFile() && suffix != QLatin1String("zip") && suffix != QLatin1String("log")
            && info.lastModified().date() < day)
            packFile(path);
    }
    removeEmptyFolders(folder);
    emit done();
}

QStringList ArchLogs::collectLogFiles(const QString &folder, bool recursive)
{
    QStringList files;
    const QFileInfoList entries = listing(folder, QDir::AllEntries);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isFile()) {
            const QString suffix = entry.completeSuffix();
            if (suffix.contains(QLatin1String("txt")) && !suffix.contains(QLatin1String("zip")))
                files.append(entry.absoluteFilePath());
        } else if (entry.isDir() && recursive) {
            files += collectLogFiles(entry.absoluteFilePath(), true);
        }
    }
    return files;
}

void ArchLogs::packFile(const QString &path)
{
    if (QFileInfo(path).size() <= SmallLogBytes)
        return;
    Ziper ziper;
    if (ziper.zipFiles(QStringList{path}, path + QStringLiteral(".zip"))) {
        QFile::remove(path);
        Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, path + QStringLiteral(".zip compressed")));
    } else {
        Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, path + QStringLiteral(".zip compression failed")));
    }
}

bool ArchLogs::pruneEmptyFolders(const QString &folder)
{
    const QFileInfoList entries = listing(folder, QDir::AllEntries);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isFile())
            return false;
        if (entry.isDir()) {
            if (!pruneEmptyFolders(entry.absoluteFilePath()))
                return false;
            QDir().rmdir(entry.absoluteFilePath());
        }
    }
    return true;
}

void ArchLogs::removeEmptyFolders(const QString &folder)
{
    const QFileInfoList entries = listing(folder, QDir::Dirs);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink() && pruneEmptyFolders(entry.absoluteFilePath()))
            QDir().rmdir(entry.absoluteFilePath());
    }
}

void ArchLogs::removeOldLogs()
{
    const QDate limit = monthsBack(today(), 2);
    const QStringList months = QDir(m_logsFolder).entryList(QStringList{QStringLiteral("????_??")},
                                                            QDir::Dirs | QDir::NoDotAndDotDot,
                                                            QDir::Name | QDir::IgnoreCase);
    if (months.size() > 2) {
        const QString base = QDir(m_logsFolder).absolutePath() + QLatin1Char('/');
        for (const QString &name : months) {
            const QDate date = QDate::fromString(name, QStringLiteral("yyyy_MM"));
            if (!date.isValid() || date < limit)
                Utillity::removeDirRecursively(base + name);
        }
    }
    emit jobFinished(QStringLiteral("logs"));
}

QDateTime ArchLogs::folderCreated(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.metadataChangeTime();
}

void ArchLogs::removeOldDocs()
{
    const QDate day = today();
    const QDate fileLimit = monthsBack(day, 1);
    const QDate folderLimit = monthsBack(day, 2);
    const QFileInfoList entries = listing(m_documentsFolder, QDir::AllEntries);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && !entry.isSymLink()) {
            if (entry.lastModified().date() <= fileLimit) {
                Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("remove old document ") + entry.fileName()));
                QFile::remove(entry.absoluteFilePath());
            }
        } else if (entry.isDir() && !entry.isSymLink()) {
            // A folder without any date is kept: lack of a date is no reason to delete documents.
            const QDateTime created = folderCreated(entry.absoluteFilePath());
            if (created.isValid() && created.date() <= folderLimit) {
                Log::info(Log::DefaultLogger, Log::format(Q_FUNC_INFO, QStringLiteral("remove old folder ") + entry.fileName()));
                Utillity::removeDirRecursively(entry.absoluteFilePath());
            }
        }
    }
    emit jobFinished(QStringLiteral("docs"));
}
