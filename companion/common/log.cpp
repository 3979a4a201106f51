// log4cxx does the routing and the files; this keeps its types out of every other header.
#include "log.h"

// Before any Qt header: it declares a function named like Qt's "emit" keyword.
#include <log4cxx/helpers/loglog.h>

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/rolling/fixedwindowrollingpolicy.h>
#include <log4cxx/rolling/rollingfileappender.h>
#include <log4cxx/rolling/sizebasedtriggeringpolicy.h>
#include <log4cxx/rolling/timebasedrollingpolicy.h>
#include <log4cxx/spi/loggerrepository.h>

#include <mutex>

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

bool attach(const QString &logger, const QString &file, const log4cxx::FileAppenderPtr &appender)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        qWarning().noquote() << "Cannot create the log folder of" << file;
        return false;
    }
    appender->setName((FileAppenderPrefix + file).toStdString());
    appender->setLayout(std::make_shared<log4cxx::PatternLayout>(TtccPattern));
    log4cxx::helpers::Pool pool;
    appender->activateOptions(pool);
    if (!QFileInfo::exists(file)) {
        qWarning().noquote() << "Cannot open the log file" << file;
        return false;
    }
    const log4cxx::LoggerPtr target = loggerFor(logger);
    target->addAppender(appender);
    target->setLevel(log4cxx::Level::getInfo());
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

bool addDailyFileAppender(const QString &logger, const QString &file)
{
    auto policy = std::make_shared<log4cxx::rolling::TimeBasedRollingPolicy>();
    policy->setFileNamePattern((file + QStringLiteral(".%d{yyyy-MM-dd}")).toStdString());
    auto appender = std::make_shared<log4cxx::rolling::RollingFileAppender>();
    appender->setRollingPolicy(policy);
    appender->setFile(file.toStdString());
    appender->setAppend(true);
    return attach(logger, file, appender);
}

bool addPlainFileAppender(const QString &logger, const QString &file, bool append)
{
    auto appender = std::make_shared<log4cxx::FileAppender>();
    appender->setFile(file.toStdString());
    appender->setAppend(append);
    return attach(logger, file, appender);
}

bool setupFiles(const QString &logsFolder)
{
    const QDate today = QDate::currentDate();
    const QString month = logsFolder + QLatin1Char('/') + today.toString(QStringLiteral("yyyy_MM"));
    const QString day = QStringLiteral("/log_") + today.toString(QStringLiteral("dd")) + QStringLiteral(".txt");
    bool ok = true;
    ok &= addDailyFileAppender(QLatin1String(GateLogger), month + QStringLiteral("/gate") + day);
    ok &= addDailyFileAppender(QLatin1String(SqlLogger), month + QStringLiteral("/sql") + day);
    ok &= addDailyFileAppender(QLatin1String(DeviceHub), month + QStringLiteral("/device") + day);
    ok &= addDailyFileAppender(QLatin1String(DefaultLogger), month + day);
    return ok;
}

bool captureQtMessages(const QString &file, qint64 maxFileSize)
{
    // One backup, the appender's default, rolled to "<file>.1".
    auto rolling = std::make_shared<log4cxx::rolling::FixedWindowRollingPolicy>();
    rolling->setMinIndex(1);
    rolling->setMaxIndex(1);
    rolling->setFileNamePattern((file + QStringLiteral(".%i")).toStdString());
    auto appender = std::make_shared<log4cxx::rolling::RollingFileAppender>();
    appender->setRollingPolicy(rolling);
    auto trigger = std::make_shared<log4cxx::rolling::SizeBasedTriggeringPolicy>();
    trigger->setMaxFileSize(static_cast<size_t>(maxFileSize));
    appender->setTriggeringPolicy(trigger);
    appender->setFile(file.toStdString());
    appender->setAppend(true);
    if (!attach(QString::fromLatin1(QtLogger), file, appender))
        return false;
    loggerFor(QString::fromLatin1(QtLogger))->setLevel(log4cxx::Level::getAll());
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
