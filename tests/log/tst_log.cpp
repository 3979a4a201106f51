// The logging header: message forms, levels, the debug-stream copy and the start-up file layout.
#include "log.h"
#include "memoryappender.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_Log : public QObject
{
    Q_OBJECT

private slots:
    void messageForms();
    void levelsReachTheirLogger();
    void loggersAreSeparate();
    void startupLayout();
    void plainFileTruncates();
};

namespace {
void signedFunction() { LOG_FN(Log::SqlLogger); }
void signedFunctionWithText(const QString &text) { LOG_WARN(Log::SqlLogger, text); }
}

void tst_Log::messageForms()
{
    Log::MemoryAppender capture(Log::SqlLogger);
    signedFunction();
    signedFunctionWithText(QStringLiteral("second line"));
    const QStringList messages = capture.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].startsWith(QLatin1Char('[')));
    QVERIFY(messages[0].endsWith(QLatin1Char(']')));
    QVERIFY(messages[0].contains(QLatin1String("signedFunction")));
    QVERIFY(messages[1].endsWith(QLatin1String("]\nsecond line")));
    QVERIFY(messages[1].contains(QLatin1String("signedFunctionWithText(const QString&)")));
}

void tst_Log::levelsReachTheirLogger()
{
    Log::MemoryAppender capture(Log::DatabaseUpdater);
    QTest::ignoreMessage(QtDebugMsg, "plain");
    Log::info(Log::DatabaseUpdater, QStringLiteral("plain"));
    Log::error(Log::DatabaseUpdater, QStringLiteral("broken"));
    Log::warn(Log::DatabaseUpdater, QStringLiteral("odd"));
    QCOMPARE(capture.messages(), (QStringList{"plain", "broken", "odd"}));
    QCOMPARE(capture.levels(), (QList<Log::Level>{Log::Level::Info, Log::Level::Error, Log::Level::Warn}));
}

void tst_Log::loggersAreSeparate()
{
    Log::MemoryAppender gate(Log::GateLogger);
    Log::MemoryAppender general(Log::DefaultLogger);
    Log::info(Log::GateLogger, QStringLiteral("to the gateway"));
    QCOMPARE(gate.messages(), QStringList{"to the gateway"});
    QVERIFY(general.messages().isEmpty());
}

void tst_Log::startupLayout()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString logs = root.filePath(QStringLiteral("logs"));
    QVERIFY(Log::setupFiles(logs));
    Log::info(Log::GateLogger, QStringLiteral("gate line"));
    Log::info(Log::SqlLogger, QStringLiteral("sql line"));
    Log::info(Log::DeviceHub, QStringLiteral("device line"));
    Log::info(Log::DefaultLogger, QStringLiteral("default line"));
    Log::debug(Log::DefaultLogger, QStringLiteral("not at INFO"));
    Log::shutdownFiles();

    const QDate today = QDate::currentDate();
    const QString month = logs + QLatin1Char('/') + today.toString(QStringLiteral("yyyy_MM"));
    const QString day = QStringLiteral("/log_") + today.toString(QStringLiteral("dd")) + QStringLiteral(".txt");
    const QList<QPair<QString, QString>> expected = {
        {month + QStringLiteral("/gate") + day, QStringLiteral("gate line")},
        {month + QStringLiteral("/sql") + day, QStringLiteral("sql line")},
        {month + QStringLiteral("/device") + day, QStringLiteral("device line")},
        {month + day, QStringLiteral("default line")},
    };
    for (const auto &entry : expected) {
        QFile file(entry.first);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(entry.first));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(entry.second), qPrintable(text));
        QVERIFY(text.contains(QLatin1String(" INFO ")));
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
    }

    // After the files are detached, lines no longer reach them.
    Log::info(Log::GateLogger, QStringLiteral("after shutdown"));
    QFile gate(expected.first().first);
    QVERIFY(gate.open(QIODevice::ReadOnly));
    QVERIFY(!gate.readAll().contains("after shutdown"));
}

void tst_Log::plainFileTruncates()
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("logs/databaseupdater.log"));
    for (int start = 0; start < 2; ++start) {
        QVERIFY(Log::addPlainFileAppender(QLatin1String(Log::DatabaseUpdater), file, false));
        Log::info(Log::DatabaseUpdater, QStringLiteral("Start initialize databases"));
        Log::shutdownFiles();
    }
    QFile log(file);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count("Start initialize databases"), 1);
}

QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
