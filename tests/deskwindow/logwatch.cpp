/*
 * Collects what is logged while a LogWatch lives, from one memory appender per named logger and
 * from a Qt message handler that fills a mutex-guarded list. That list and the saved handler are
 * shared by the whole process, so two watches must not live at once.
 */
#include "logwatch.h"

#include <log.h>

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {
QMutex qtMutex;
QStringList qtLines;
QtMessageHandler previousHandler = nullptr;

// The offscreen platform's notes on what it cannot do are the test bed's, not the code's.
const char PlatformNote[] = "This plugin does not support";

void recordQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String(PlatformNote))) {
        QMutexLocker lock(&qtMutex);
        qtLines << QStringLiteral("Qt: ") + message;
    }
    // Filtered messages are passed on as well; the filter just keeps them out of the record.
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

LogWatch::LogWatch()
{
    for (const char *logger : {Log::DefaultLogger, Log::GateLogger, Log::SqlLogger, Log::DeviceHub,
                               Log::DatabaseUpdater})
        m_appenders.push_back(std::make_unique<Log::MemoryAppender>(QString::fromLatin1(logger)));
    QMutexLocker lock(&qtMutex);
    qtLines.clear();
    previousHandler = qInstallMessageHandler(recordQtMessage);
}

LogWatch::~LogWatch()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QStringList LogWatch::lines() const
{
    QStringList result;
    for (const auto &appender : m_appenders)
        result << appender->messages();
    QMutexLocker lock(&qtMutex);
    return result + qtLines;
}
