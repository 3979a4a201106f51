// The log-archiving thread: started once by start-up with the logs and documents folders. Shortly
// after its start it packs every finished day log file into a zip beside it, removes month log
// folders more than two months old and old documents, each job on this thread's own event loop;
// then it idles until the program asks it to quit.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

class ArchLogs : public QThread
{
    Q_OBJECT
public:
    ArchLogs(const QString &logsFolder, const QString &documentsFolder, QObject *parent = nullptr);
    // Asks the loop to quit and waits: a QThread destroyed while running ends the process.
    ~ArchLogs() override;

    QString logsFolder() const;
    QString documentsFolder() const;

    // Test seams: the date the jobs take for today, and the three delays after the start (ms).
    void setClock(const std::function<QDate()> &today);
    void setDelays(int zipMs, int logsMs, int docsMs);

    // Today minus n months on the calendar, clamped to the end of a shorter month.
    static QDate monthsBack(const QDate &today, int months);

signals:
    void done();
    // Each job has ended (the packing job also emits done()); for the owner and for tests.
    void jobFinished(QString job);

public slots:
    void zipIt();
    void removeOldLogs();
    void removeOldDocs();

protected:
    void run() override;

private:
    void zipLogs(const QString &folder);
    QStringList collectLogFiles(const QString &folder, bool recursive);
    void packFile(const QString &path);
    bool pruneEmptyFolders(const QString &folder);
    void removeEmptyFolders(const QString &folder);
    QDate today() const;
    // When a folder was made; file systems that keep no creation time (tmpfs) give its last status change.
    static QDateTime folderCreated(const QString &path);

    QString m_logsFolder;
    QString m_documentsFolder;
    std::function<QDate()> m_today;
    int m_zipDelay = 5000;
    int m_logsDelay = 10000;
    int m_docsDelay = 15000;
};
