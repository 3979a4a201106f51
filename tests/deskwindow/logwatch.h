// Everything the code under test writes to the system's loggers or to Qt's message stream while
// the watch lives: the catalogue widgets must write nothing at all.
#pragma once

#include <memoryappender.h>

#include <QStringList>

#include <memory>
#include <vector>

class LogWatch
{
public:
    LogWatch();
    ~LogWatch();
    LogWatch(const LogWatch &) = delete;
    LogWatch &operator=(const LogWatch &) = delete;

    QStringList lines() const;

private:
    std::vector<std::unique_ptr<Log::MemoryAppender>> m_appenders;
};
