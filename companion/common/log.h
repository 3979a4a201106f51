// The one way the system logs: named loggers (log4cxx underneath) and a copy of every line on the
// Qt debug stream. Call sites use "[%1]" with the function signature, or "[%1]\n%2" with a message.
#pragma once

#include "common_global.h"

#include <QString>

class QDate;
class QDateTime;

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

// Every log file is owner-only (0600) from the moment it is made, in owner-only folders (0700): the
// lines hold what the desk sent. A file of an earlier run is narrowed to that when it is opened.

// The clock the day files are chosen by: the system's, unless a test sets another (null gives the
// system's back).
using Clock = QDateTime (*)();
COMMON_EXPORT void setClock(Clock clock);

// The day file of a logger on a day: "<logsFolder>/yyyy_MM<subFolder>/log_dd.txt".
COMMON_EXPORT QString dayFile(const QString &logsFolder, const QString &subFolder, const QDate &day);

// The logger's day file under logsFolder, appending, TTCC layout with ISO 8601 dates, level INFO:
// the file of the clock's day and, from the first line after midnight on, the new day's file (in
// the new month's folder at a month's start), as a start on that day would name it.
COMMON_EXPORT bool addDailyFileAppender(const QString &logger, const QString &logsFolder, const QString &subFolder);

// A plain file for the logger, TTCC layout, level INFO; truncated unless append is set.
COMMON_EXPORT bool addPlainFileAppender(const QString &logger, const QString &file, bool append);

// The start-up log layout under logsFolder: the day files of "yyyy_MM/{gate,sql,device}" for the
// gateway, store and device loggers and of "yyyy_MM" for the default one.
COMMON_EXPORT bool setupFiles(const QString &logsFolder);

// Takes over the Qt message handler: every qDebug, qWarning and qCritical of the process goes to
// the logger "Qt" (level ALL) and from there into a size-rolling file of at most maxFileSize bytes,
// appending; the full file is moved to "<file>.1". The copy of each log line on the debug stream
// lands there too, but goes no further.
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
