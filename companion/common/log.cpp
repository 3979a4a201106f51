// log4cxx does the routing and the files; this keeps its types out of every other header.
#include "log.h"

// Before any Qt header: it declares a function named like Qt's "emit" keyword.
#include <log4cxx/helpers/loglog.h>

#include "privatefiles.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/spi/loggingevent.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Log {

namespace {

// TTCC: ISO 8601 date, time since start, thread, level, logger, nested context, message.
const char TtccPattern[] = "%d{ISO8601} %r [%t] %p %c %x - %m%n";
const char FileAppenderPrefix[] = "VeltoFile:";

void configureOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Loggers without files (before start-up opens them, in tests) stay silent instead of
        // warning on stderr; file failures are checked where the files are attached.
        log4cxx::LogManager::getLoggerRepository()->setConfigured(true);
        log4cxx::helpers::LogLog::setQuietMode(true);
    });
}

log4cxx::LoggerPtr loggerFor(const QString &name)
{
    configureOnce();
    return log4cxx::Logger::getLogger(name.toStdString());
}

std::atomic<Clock> logClock{nullptr};

QDateTime clockNow()
{
    const Clock clock = logClock.load();
    return clock ? clock() : QDateTime::currentDateTime();
}

qint64 clockMSecs()
{
    const Clock clock = logClock.load();
    return clock ? clock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

// Where a file appender writes: the day file of a logs folder, a plain file, or a file that is
// moved aside once it reaches its size.
struct FileTarget
{
    enum class Kind { Day, Plain, SizeBound };
    Kind kind = Kind::Plain;
    QString file;
    QString logsFolder;
    QString subFolder;
    bool append = true;
    qint64 maxSize = 0;
};

// A log file written by this process alone, owner-only from the moment it is made, with its
// folders. A day file follows the log clock: once the day it was opened for is over, the next line
// opens the new day's file. Nothing here logs: it runs inside the logging of a line.
class FileSink : public log4cxx::AppenderSkeleton
{
public:
    explicit FileSink(const FileTarget &target)
        : m_target(target)
    {
    }
    ~FileSink() override { closeFile(); }

    bool open()
    {
        QMutexLocker lock(&m_mutex);
        return openFile(!m_target.append);
    }

    QString fileName() const
    {
        QMutexLocker lock(&m_mutex);
        return m_path;
    }

    void append(const log4cxx::spi::LoggingEventPtr &event, log4cxx::helpers::Pool &pool) override
    {
        log4cxx::LogString text;
        getLayout()->format(text, event, pool);
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        if (m_target.kind == FileTarget::Kind::Day) {
            // A clock set back before the day's start (by hand, by a test) moves the file back too.
            const qint64 now = clockMSecs();
            if (now >= m_dayEnd || now < m_dayStart)
                openFile(false);
        } else if (m_target.kind == FileTarget::Kind::SizeBound && m_size >= m_target.maxSize) {
            rollAside();
        }
        if (m_fd >= 0)
            writeAll(text.data(), text.size());
    }

    void close() override
    {
        QMutexLocker lock(&m_mutex);
        closeFile();
        m_closed = true;
    }

    bool requiresLayout() const override { return true; }

private:
    bool openFile(bool truncate)
    {
        closeFile();
        if (m_target.kind == FileTarget::Kind::Day) {
            const QDateTime now = clockNow();
            const QDate day = now.date();
            m_path = dayFile(m_target.logsFolder, m_target.subFolder, day);
            m_dayStart = day.startOfDay().toMSecsSinceEpoch();
            m_dayEnd = day.addDays(1).startOfDay().toMSecsSinceEpoch();
        } else {
            m_path = m_target.file;
        }
        if (!PrivateFiles::makeFolder(QFileInfo(m_path).absolutePath()))
            return false;
        const QByteArray native = QFile::encodeName(m_path);
        const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
        m_fd = ::open(native.constData(), flags, S_IRUSR | S_IWUSR);
        if (m_fd < 0)
            return false;
        struct stat status;
        if (::fstat(m_fd, &status) == 0) {
            m_size = status.st_size;
            // A file of an earlier run may have been left open to other users.
            if (status.st_mode & (S_IRWXG | S_IRWXO))
                ::fchmod(m_fd, S_IRUSR | S_IWUSR);
        }
        return true;
    }

    void rollAside()
    {
        closeFile();
        const QByteArray from = QFile::encodeName(m_target.file);
        const QByteArray to = QFile::encodeName(m_target.file + QStringLiteral(".1"));
        std::rename(from.constData(), to.constData());
        openFile(true);
    }

    void writeAll(const char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            data += written;
            size -= size_t(written);
            m_size += written;
        }
    }

    void closeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    const FileTarget m_target;
    mutable QMutex m_mutex;
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_dayStart = 0;
    qint64 m_dayEnd = 0;
    bool m_closed = false;
};

bool attach(const QString &logger, const FileTarget &target, const log4cxx::LevelPtr &level)
{
    auto sink = std::make_shared<FileSink>(target);
    const QString where = target.kind == FileTarget::Kind::Day ? target.logsFolder + target.subFolder : target.file;
    sink->setName((FileAppenderPrefix + where).toStdString());
    sink->setLayout(std::make_shared<log4cxx::PatternLayout>(TtccPattern));
    if (!sink->open()) {
        qWarning().noquote() << "Cannot open the log file" << sink->fileName();
        return false;
    }
    const log4cxx::LoggerPtr destination = loggerFor(logger);
    destination->addAppender(sink);
    destination->setLevel(level);
    return true;
}

const char QtLogger[] = "Qt";
const char *const AllLoggers[] = {DefaultLogger, GateLogger, SqlLogger, DeviceHub, DatabaseUpdater, QtLogger};

QtMessageHandler previousHandler = nullptr;
bool capturing = false;

// Straight into log4cxx: going through write() would put the line on the debug stream again.
void qtMessageToLogger(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    log4cxx::LevelPtr level;
    switch (type) {
    case QtDebugMsg: level = log4cxx::Level::getDebug(); break;
    case QtInfoMsg: level = log4cxx::Level::getInfo(); break;
    case QtWarningMsg: level = log4cxx::Level::getWarn(); break;
    case QtCriticalMsg: level = log4cxx::Level::getError(); break;
    case QtFatalMsg: level = log4cxx::Level::getFatal(); break;
    }
    loggerFor(QString::fromLatin1(QtLogger))->forcedLog(level, message.toStdString(), LOG4CXX_LOCATION);
}

} // namespace

void write(const QString &logger, Level level, const QString &message)
{
    const log4cxx::LoggerPtr target = loggerFor(logger);
    log4cxx::LevelPtr threshold;
    switch (level) {
    case Level::Debug: threshold = log4cxx::Level::getDebug(); break;
    case Level::Info: threshold = log4cxx::Level::getInfo(); break;
    case Level::Warn: threshold = log4cxx::Level::getWarn(); break;
    case Level::Error: threshold = log4cxx::Level::getError(); break;
    }
    // A line below the logger's level goes nowhere, the debug stream included: the upgrader
    // writes one per copied row.
    if (!target->isEnabledFor(threshold))
        return;
    target->forcedLog(threshold, message.toStdString(), LOG4CXX_LOCATION);
    qDebug().noquote() << message;
}

QString format(const char *function)
{
    return QStringLiteral("[%1]").arg(QString::fromLatin1(function));
}

QString format(const char *function, const QString &message)
{
    return QStringLiteral("[%1]\n%2").arg(QString::fromLatin1(function), message);
}

void setClock(Clock clock)
{
    logClock.store(clock);
}

QString dayFile(const QString &logsFolder, const QString &subFolder, const QDate &day)
{
    return logsFolder + QLatin1Char('/') + day.toString(QStringLiteral("yyyy_MM")) + subFolder + QStringLiteral("/log_")
           + day.toString(QStringLiteral("dd")) + QStringLiteral(".txt");
}

bool addDailyFileAppender(const QString &logger, const QString &logsFolder, const QString &subFolder)
{
    FileTarget target;
    target.kind = FileTarget::Kind::Day;
    target.logsFolder = logsFolder;
    target.subFolder = subFolder;
    return attach(logger, target, log4cxx::Level::getInfo());
}

bool addPlainFileAppender(const QString &logger, const QString &file, bool append)
{
    FileTarget target;
    target.file = file;
    target.append = append;
    return attach(logger, target, log4cxx::Level::getInfo());
}

bool setupFiles(const QString &logsFolder)
{
    bool ok = true;
    ok &= addDailyFileAppender(QLatin1String(GateLogger), logsFolder, QStringLiteral("/gate"));
    ok &= addDailyFileAppender(QLatin1String(SqlLogger), logsFolder, QStringLiteral("/sql"));
    ok &= addDailyFileAppender(QLatin1String(DeviceHub), logsFolder, QStringLiteral("/device"));
    ok &= addDailyFileAppender(QLatin1String(DefaultLogger), logsFolder, QString());
    return ok;
}

bool captureQtMessages(const QString &file, qint64 maxFileSize)
{
    FileTarget target;
    target.kind = FileTarget::Kind::SizeBound;
    target.file = file;
    target.maxSize = maxFileSize;
    if (!attach(QString::fromLatin1(QtLogger), target, log4cxx::Level::getAll()))
        return false;
    if (!capturing) {
        previousHandler = qInstallMessageHandler(qtMessageToLogger);
        capturing = true;
    }
    return true;
}

void shutdownFiles()
{
    if (capturing) {
        qInstallMessageHandler(previousHandler);
        capturing = false;
    }
    for (const char *name : AllLoggers) {
        const log4cxx::LoggerPtr logger = loggerFor(QString::fromLatin1(name));
        for (const log4cxx::AppenderPtr &appender : logger->getAllAppenders()) {
            if (QString::fromStdString(appender->getName()).startsWith(QLatin1String(FileAppenderPrefix))) {
                appender->close();
                logger->removeAppender(appender);
            }
        }
    }
}

} // namespace Log
