// Collects what one named logger writes, in memory, so tests can assert the exact messages.
// Attaches on construction and detaches on destruction.
#pragma once

#include "common_global.h"
#include "log.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace Log {

class COMMON_EXPORT MemoryAppender
{
public:
    explicit MemoryAppender(const QString &logger);
    ~MemoryAppender();
    MemoryAppender(const MemoryAppender &) = delete;
    MemoryAppender &operator=(const MemoryAppender &) = delete;

    QStringList messages() const;
    QList<Level> levels() const;
    // True when any captured message contains the text.
    bool contains(const QString &text) const;
    void clear();

private:
    struct Sink;
    QString m_logger;
    std::shared_ptr<Sink> m_sink;
};

} // namespace Log
