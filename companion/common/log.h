// The one way the system logs: named loggers (log4cxx underneath) and a copy of every line on the
// Qt debug stream. Call sites use "[%1]" with the function signature, or "[%1]\n%2" with a message.
#pragma once

#include "common_global.h"

#include <QString>

namespace Log {

inline constexpr char DefaultLogger[] = "DefaultLogger";
inline constexpr char GateLogger[] = "GateLogger";
inline constexpr char SqlLogger[] = "SqlLogger";
inline constexpr char DeviceHub[] = "DeviceHub";
inline constexpr char DatabaseUpdater[] = "DatabaseUpdater";

enum class Level { Debug, Info, Warn, Error };

COMMON_EXPORT void write(const QString &logger, Level level, const QString &message);

inline void debug(const QString &logger, const QString &message) { write(logger, Level::Debug, message); }
inline void info(const QString &logger, const QString &message) { write(logger, Level::Info, message); }
inline void warn(const QString &logger, const QString &message) { write(logger, Level::Warn, message); }
inline void error(const QString &logger, const QString &message) { write(logger, Level::Error, message); }

// "[signature]" or "[signature]\nmessage".
COMMON_EXPORT QString format(const char *function);
COMMON_EXPORT QString format(const char *function, const QString &message);

// A daily rolling file for the logger, appending, TTCC layout with ISO 8601 dates, level INFO:
// after midnight the file is moved to "<file>.yyyy-MM-dd" and writing goes on under the same name.
COMMON_EXPORT bool addDailyFileAppender(const QString &logger, const QString &file);

// A plain file for the logger, TTCC layout, level INFO; truncated unless append is set.
COMMON_EXPORT bool addPlainFileAppender(const QString &logger, const QString &file, bool append);

// The start-up log layout under logsFolder: "yyyy_MM/{gate,sql,device}/log_dd.txt" for the gateway,
// store and device loggers and "yyyy_MM/log_dd.txt" for the default one, dated today.
COMMON_EXPORT bool setupFiles(const QString &logsFolder);

// Takes over the Qt message handler: every qDebug, qWarning and qCritical of the process goes to
// the logger "Qt" (level ALL) and from there into a size-rolling file of at most maxFileSize bytes,
// appending. The copy of each log line on the debug stream lands there too, but goes no further.
COMMON_EXPORT bool captureQtMessages(const QString &file, qint64 maxFileSize);

// Detaches every file appender again and gives the Qt message handler back (a start-up that is
// torn down, tests).
COMMON_EXPORT void shutdownFiles();

} // namespace Log

#define LOG_FN(logger) Log::write(logger, Log::Level::Info, Log::format(Q_FUNC_INFO))
#define LOG_DEBUG(logger, msg) Log::write(logger, Log::Level::Debug, Log::format(Q_FUNC_INFO, msg))
#define LOG_INFO(logger, msg) Log::write(logger, Log::Level::Info, Log::format(Q_FUNC_INFO, msg))
#define LOG_WARN(logger, msg) Log::write(logger, Log::Level::Warn, Log::format(Q_FUNC_INFO, msg))
#define LOG_ERROR(logger, msg) Log::write(logger, Log::Level::Error, Log::format(Q_FUNC_INFO, msg))
