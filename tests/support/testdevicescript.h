// What the test receipt printer and the test fiscal registrator share: the log of the operations
// called on them, in order, and a failure switch per operation ("printString", "closeCheck", ...).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class TestDeviceScript
{
public:
    // The operation is logged; false when the test switched it to fail.
    bool call(const QString &operation);

    void setFailing(const QString &operation, bool failing = true);
    void clearFailures() { m_failing.clear(); }
    bool isFailing(const QString &operation) const { return m_failing.contains(operation); }

    QStringList calls() const { return m_calls; }
    int count(const QString &operation) const { return m_calls.count(operation); }
    void clearCalls() { m_calls.clear(); }

private:
    QStringList m_calls;
    QSet<QString> m_failing;
};
