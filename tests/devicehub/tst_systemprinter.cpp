// The operating system's printer for documents, against a private CUPS scheduler started here:
// its configuration and socket in a temporary folder, queues that print to /dev/null, reached
// through CUPS_SERVER. Found in other letter case, the default taken (and its name kept) when the
// stored one is missing, and null with a warning when there is no printer at all.
#include "devicesmanager.h"

#include "memoryappender.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace DeviceHub;

namespace {

const int Patience = 30000;

} // namespace

class TestSystemPrinter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_socket;

    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool ok = process.waitForFinished(Patience) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return ok;
    }

    bool addQueue(const QString& name)
    {
        QString output;
        const bool ok = run("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null"}, &output);
        if (!ok)
            qWarning().noquote() << "lpadmin:" << output;
        return ok;
    }

    void writeFile(const QString& name, const QString& text)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

private slots:
    void initTestCase()
    {
        const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin"});
        if (cupsd.isEmpty() || QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"}).isEmpty())
            QSKIP("No CUPS scheduler here: cupsd or lpadmin is missing (packages cups-daemon, cups-client)");
        QVERIFY(m_dir.isValid());
        // The scheduler drops to "nobody" for its helpers, which must reach the folder.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        for (const char* folder : {"spool", "cache", "state", "log", "tmp"})
            QVERIFY(QDir(m_dir.path()).mkpath(folder));
        m_socket = m_dir.filePath("cups.sock");
        writeFile("cups-files.conf", QString("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                             "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                             "PageLog %1/log/page_log\nFileDevice Yes\nUser nobody\nSystemGroup root\n")
                                         .arg(m_dir.path()));
        writeFile("cupsd.conf", QString("Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n").arg(m_socket));

        // Only this scheduler, and no default taken from the environment or a user's options.
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qputenv("HOME", m_dir.path().toLocal8Bit());

        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(cupsd, {"-f", "-c", m_dir.filePath("cupsd.conf"), "-s", m_dir.filePath("cups-files.conf")});
        if (!m_cupsd.waitForStarted(Patience))
            QSKIP(qPrintable("The CUPS scheduler does not start here: " + m_cupsd.errorString()));
        QElapsedTimer clock;
        clock.start();
        QString status;
        while (!run("lpstat", {"-r"}, &status) || !status.contains("is running")) {
            if (m_cupsd.state() != QProcess::Running || clock.elapsed() > Patience) {
                QFile log(m_dir.filePath("log/error_log"));
                log.open(QIODevice::ReadOnly);
                QSKIP(qPrintable("The CUPS scheduler does not come up here: " + QString::fromLocal8Bit(m_cupsd.readAll())
                                 + QString::fromLocal8Bit(log.readAll())));
            }
            QTest::qWait(100);
        }
        QVERIFY(addQueue("Office_Laser"));
        QVERIFY(addQueue("Back_Room"));
        QVERIFY(run("lpadmin", {"-d", "Office_Laser"}));
        const QStringList names = QPrinterInfo::availablePrinterNames();
        QVERIFY2(names.contains("Office_Laser") && names.contains("Back_Room"), qPrintable(names.join(',')));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), QString("Office_Laser"));
    }

    void cleanupTestCase()
    {
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(Patience))
                m_cupsd.kill();
        }
    }

    void otherLetterCase()
    {
        DevicesManager manager;
        manager.setSystemPrinter("back_room");
        Log::MemoryAppender log(Log::DeviceHub);
        QPrinter* printer = manager.getSystemPrinter();
        QVERIFY(printer);
        QCOMPARE(printer->printerName(), QString("Back_Room"));
        QCOMPARE(printer->copyCount(), 1);
        // Opened under the system's spelling, logged under the stored one.
        QVERIFY(log.messages().contains("DevicesManager: System printer changed to back_room"));
        QVERIFY(!log.contains("not found"));
        // Kept for later calls while the stored name stays.
        QCOMPARE(manager.getSystemPrinter(), printer);
        QCOMPARE(log.messages().count("DevicesManager: System printer changed to back_room"), 1);
        // A new name makes a new printer.
        manager.setSystemPrinter("Office_Laser");
        QPrinter* office = manager.getSystemPrinter();
        QVERIFY(office);
        QCOMPARE(office->printerName(), QString("Office_Laser"));
    }

    void fallbackToDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("missing queue") << "Gone_Queue";
        QTest::newRow("no name") << "";
    }

    void fallbackToDefault()
    {
        QFETCH(QString, stored);
        DevicesManager manager;
        manager.setSystemPrinter(stored);
        Log::MemoryAppender log(Log::DeviceHub);
        QPrinter* printer = manager.getSystemPrinter();
        QVERIFY(printer);
        QCOMPARE(printer->printerName(), QString("Office_Laser"));
        const int at = log.messages().indexOf(QString("DevicesManager: System printer %1 not found. Use Office_Laser printer").arg(stored));
        QVERIFY2(at >= 0, qPrintable(log.messages().join('\n')));
        QCOMPARE(log.levels().at(at), Log::Level::Warn);
        // The default's name is kept: no second warning, the same printer.
        log.clear();
        QCOMPARE(manager.getSystemPrinter(), printer);
        QVERIFY(!log.contains("not found"));
    }

    // Runs last: takes every queue away.
    void noPrinterAtAll()
    {
        QVERIFY(run("lpadmin", {"-x", "Back_Room"}));
        QVERIFY(run("lpadmin", {"-x", "Office_Laser"}));
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        DevicesManager manager;
        manager.setSystemPrinter("Back_Room");
        Log::MemoryAppender log(Log::DeviceHub);
        QVERIFY(!manager.getSystemPrinter());
        QVERIFY(log.messages().contains("DevicesManager: System printer Back_Room not found. Use  printer"));
        const int at = log.messages().indexOf("DevicesManager: Deault system printer name is empty");
        QVERIFY(at >= 0);
        QCOMPARE(log.levels().at(at), Log::Level::Warn);
    }
};

QTEST_MAIN(TestSystemPrinter)
#include "tst_systemprinter.moc"
