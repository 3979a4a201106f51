/*
 * Collects a logger's lines in memory so that they can be read back and searched. The constructor
 * hooks a sink onto the named logger and the destructor takes it off; in between, log4cxx passes
 * events to the sink and the readers copy from it. The sink's mutex guards both lists, as logging
 * and reading may run on different threads.
 */
#include "memoryappender.h"

#include <QMutex>
#include <QMutexLocker>

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/loggingevent.h>

namespace Log {

struct MemoryAppender::Sink : public log4cxx::AppenderSkeleton
{
    mutable QMutex mutex;
    QStringList messages;
    QList<Level> levels;

    void append(const log4cxx::spi::LoggingEventPtr &event, log4cxx::helpers::Pool &) override
    {
        const int level = event->getLevel()->toInt();
        Level ours = Level::Debug;
        // Tested from the highest level down, so FATAL counts as Error and anything below INFO
        // stays Debug.
        if (level >= log4cxx::Level::ERROR_INT)
            ours = Level::Error;
        else if (level >= log4cxx::Level::WARN_INT)
            ours = Level::Warn;
        else if (level >= log4cxx::Level::INFO_INT)
            ours = Level::Info;
        QMutexLocker lock(&mutex);
        messages << QString::fromStdString(event->getRenderedMessage());
        // Added under the same lock as the text, so both lists match by index.
        levels << ours;
    }
    void close() override {}
    bool requiresLayout() const override { return false; }
};

MemoryAppender::MemoryAppender(const QString &logger)
    : m_logger(logger)
    , m_sink(std::make_shared<Sink>())
{
    log4cxx::Logger::getLogger(m_logger.toStdString())->addAppender(m_sink);
}

MemoryAppender::~MemoryAppender()
{
    // Otherwise the logger would keep its share of the sink and go on filling it.
    log4cxx::Logger::getLogger(m_logger.toStdString())->removeAppender(m_sink);
}

QStringList MemoryAppender::messages() const
{
    QMutexLocker lock(&m_sink->mutex);
    return m_sink->messages;
}

QList<Level> MemoryAppender::levels() const
{
    QMutexLocker lock(&m_sink->mutex);
    return m_sink->levels;
}

bool MemoryAppender::contains(const QString &text) const
{
    QMutexLocker lock(&m_sink->mutex);
    for (const QString &message : m_sink->messages) {
        if (message.contains(text))
            return true;
    }
    return false;
}

void MemoryAppender::clear()
{
    QMutexLocker lock(&m_sink->mutex);
    m_sink->messages.clear();
    m_sink->levels.clear();
}

} // namespace Log
