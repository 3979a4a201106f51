// Lets a reader that hands control to the event loop find out afterwards whether the object
// it fills still exists: a timer may delete it while pending events run.
#pragma once

#include <QCoreApplication>

#include <memory>

class LiveToken
{
public:
    using Watch = std::shared_ptr<const bool>;

    LiveToken() : m_alive(std::make_shared<bool>(true)) {}
    // A copy is another object with a life of its own.
    LiveToken(const LiveToken &) : LiveToken() {}
    LiveToken &operator=(const LiveToken &) { return *this; }
    ~LiveToken() { *m_alive = false; }

    Watch watch() const { return m_alive; }

    // Runs pending events once; false when the watched object was destroyed meanwhile.
    static bool yield(const Watch &alive)
    {
        QCoreApplication::processEvents();
        return *alive;
    }

private:
    std::shared_ptr<bool> m_alive;
};
