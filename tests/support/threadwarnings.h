// Catches Qt's warnings about objects used across threads ("Cannot create children for a parent
// that is in a different thread", timers or notifiers touched from another thread, ...), which
// Qt only prints. Install once per test program; a test's cleanup fails on what was caught.
#pragma once

#include <QStringList>

class ThreadWarnings
{
public:
    // Chains to the handler in place (QtTest's), so every message is still logged.
    static void install();
    // What was caught since the last call.
    static QStringList take();
};
