/*
 * Keeps two folder paths, set at construction, beside a thread whose run() is a bare event loop
 * that the destructor ends.
 */
#include "archlogs.h"

ArchLogs::ArchLogs(const QString &logsFolder, const QString &documentsFolder, QObject *parent)
    : QThread(parent)
    , m_logsFolder(logsFolder)
    , m_documentsFolder(documentsFolder)
{
}

ArchLogs::~ArchLogs()
{
    quit();
    wait();
}

QString ArchLogs::logsFolder() const
{
    return m_logsFolder;
}

QString ArchLogs::documentsFolder() const
{
    return m_documentsFolder;
}

void ArchLogs::run()
{
    exec();
}
