// One port taking part in a detection scan, shared by all its threads: a thread tries a device on
// the port only while it holds the mutex, taken with a try-lock, so no thread ever waits for one.
#pragma once

#include "abstractport.h"

#include <QMutex>
#include <QSharedPointer>

#include <atomic>

struct Port
{
    explicit Port(const QSharedPointer<PortSystem::AbstractPort>& port)
        : port(port)
    {
    }

    QSharedPointer<PortSystem::AbstractPort> port;
    QMutex mutex;
    // Set once a device was found on the port; read by the other threads without the mutex.
    std::atomic<bool> taken{false};
};
