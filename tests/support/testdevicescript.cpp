/*
 * Logs each call before checking its failure switch, so failed calls count as well.
 */
#include "testdevicescript.h"

bool TestDeviceScript::call(const QString &operation)
{
    m_calls.append(operation);
    return !m_failing.contains(operation);
}

void TestDeviceScript::setFailing(const QString &operation, bool failing)
{
    if (failing)
        m_failing.insert(operation);
    else
        m_failing.remove(operation);
}
