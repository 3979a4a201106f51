// A private CUPS scheduler for the tests of the system printer: its configuration and socket in a
// temporary folder, queues that print to /dev/null, reached through CUPS_SERVER, so that the
// tests see only their own printers and no default from the environment or a user's options.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CupsScheduler
{
public:
    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler &) = delete;
    CupsScheduler &operator=(const CupsScheduler &) = delete;

    // Starts the scheduler and waits until it answers; false with the reason when this machine
    // cannot run one (the caller skips).
    bool start(QString &reason);
    bool addQueue(const QString &name);
    bool setDefault(const QString &name);
    bool removeQueue(const QString &name);

private:
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);
    bool writeFile(const QString &name, const QString &text);

    QTemporaryDir m_dir;
    QProcess m_cupsd;
};
