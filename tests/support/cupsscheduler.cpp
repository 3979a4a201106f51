/*
 * Writes two configuration files into a temporary folder, runs cupsd on them as a child process,
 * and manages its queues by running the CUPS command line tools and judging their exit codes.
 * start() has to succeed before the queue calls: it sets CUPS_SERVER in this process's own
 * environment, and the tools started later inherit it from there. Those environment changes
 * outlast the object.
 */
#include "cupsscheduler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

namespace {

// Milliseconds, applied to each wait on its own: starting cupsd, polling for it and one tool run
// may take up to 30 seconds each.
const int Patience = 30000;

} // namespace

CupsScheduler::CupsScheduler() = default;

CupsScheduler::~CupsScheduler()
{
    // The daemon gets a chance to shut down by itself before it is killed. Its folder is still
    // there meanwhile, as m_dir is declared before m_cupsd and so destroyed after it.
    if (m_cupsd.state() == QProcess::Running) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(Patience))
            m_cupsd.kill();
    }
}

bool CupsScheduler::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot be started, crashes or overruns the limit counts as failed, just like
    // a non-zero exit code. The output is handed over in those cases too, so callers can report
    // it.
    const bool ok = process.waitForFinished(Patience) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool CupsScheduler::writeFile(const QString &name, const QString &text)
{
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

bool CupsScheduler::start(QString &reason)
{
    // The listed folders are searched instead of PATH, which often lacks the sbin folders for an
    // ordinary user.
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin"});
    if (cupsd.isEmpty() || QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"}).isEmpty()) {
        reason = QStringLiteral("No CUPS scheduler here: cupsd or lpadmin is missing (packages cups-daemon, cups-client)");
        return false;
    }
    // The scheduler drops to "nobody" for its helpers, which must reach the folder.
    if (!m_dir.isValid()
        || !QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        reason = QStringLiteral("No folder for the CUPS scheduler");
        return false;
    }
    for (const char *folder : {"spool", "cache", "state", "log", "tmp"})
        QDir(m_dir.path()).mkpath(folder);
    const QString socket = m_dir.filePath("cups.sock");
    // FileDevice Yes is what lets addQueue() use a file: address, which cupsd refuses by default.
    writeFile("cups-files.conf", QString("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                         "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\nFileDevice Yes\nUser nobody\nSystemGroup root\n")
                                     .arg(m_dir.path()));
    writeFile("cupsd.conf", QString("Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n").arg(socket));

    // Only this scheduler, and no default taken from the environment or a user's options.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    qputenv("HOME", m_dir.path().toLocal8Bit());

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so m_cupsd is the daemon itself and its state and
    // terminate() apply to it.
    m_cupsd.start(cupsd, {"-f", "-c", m_dir.filePath("cupsd.conf"), "-s", m_dir.filePath("cups-files.conf")});
    if (!m_cupsd.waitForStarted(Patience)) {
        reason = QStringLiteral("The CUPS scheduler does not start here: ") + m_cupsd.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QString status;
    // A started process does not accept requests at once, so lpstat is asked every 100 ms. The
    // loop gives up early when cupsd has exited, and then its output and error log become the
    // reason.
    while (!run("lpstat", {"-r"}, &status) || !status.contains("is running")) {
        if (m_cupsd.state() != QProcess::Running || clock.elapsed() > Patience) {
            QFile log(m_dir.filePath("log/error_log"));
            log.open(QIODevice::ReadOnly);
            reason = QStringLiteral("The CUPS scheduler does not come up here: ") + QString::fromLocal8Bit(m_cupsd.readAll())
                     + QString::fromLocal8Bit(log.readAll());
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

bool CupsScheduler::addQueue(const QString &name)
{
    QString output;
    // The place of -E matters: after -p it enables the queue and makes it accept jobs, before it
    // the option would ask for encryption.
    const bool ok = run("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null"}, &output);
    if (!ok)
        qWarning().noquote() << "lpadmin:" << output;
    return ok;
}

bool CupsScheduler::setDefault(const QString &name)
{
    return run("lpadmin", {"-d", name});
}

bool CupsScheduler::removeQueue(const QString &name)
{
    return run("lpadmin", {"-x", name});
}
