// The operating system's printer for documents, against a private CUPS scheduler started here:
// its configuration and socket in a temporary folder, queues that print to /dev/null, reached
// through CUPS_SERVER. Found in other letter case, the default taken (and its name kept) when the
// stored one is missing, and null with a warning when there is no printer at all.
#include "devicesmanager.h"

#include "cupsscheduler.h"
#include "memoryappender.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

using namespace DeviceHub;

class TestSystemPrinter : public QObject
{
    Q_OBJECT

private:
    CupsScheduler m_cups;

private slots:
    void initTestCase()
    {
        QString reason;
        if (!m_cups.start(reason))
            QSKIP(qPrintable(reason));
        QVERIFY(m_cups.addQueue("Office_Laser"));
        QVERIFY(m_cups.addQueue("Back_Room"));
        QVERIFY(m_cups.setDefault("Office_Laser"));
        const QStringList names = QPrinterInfo::availablePrinterNames();
        QVERIFY2(names.contains("Office_Laser") && names.contains("Back_Room"), qPrintable(names.join(',')));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), QString("Office_Laser"));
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
        QVERIFY(m_cups.removeQueue("Back_Room"));
        QVERIFY(m_cups.removeQueue("Office_Laser"));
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
