// The log-archiving thread: started once by start-up with the logs and documents folders, it
// runs its own event loop until the program asks it to quit. Its jobs (packing finished day
// files, removing old month folders and documents) run on that loop.
#pragma once

#include <QString>
#include <QThread>

class ArchLogs : public QThread
{
    Q_OBJECT
public:
    ArchLogs(const QString &logsFolder, const QString &documentsFolder, QObject *parent = nullptr);
    // Asks the loop to quit and waits: a QThread destroyed while running ends the process.
    ~ArchLogs() override;

    QString logsFolder() const;
    QString documentsFolder() const;

protected:
    void run() override;

private:
    QString m_logsFolder;
    QString m_documentsFolder;
};
