// The payment report: replaced whole in one transaction, read back one day at a time.
#include "memoryappender.h"
#include "paymentcase.h"

#include <QtTest>

using namespace StoreFixture;

// Runs the payment report through a store on its own set of files: updateReport() writes,
// getReportInfo() reads, and plain SQL on the base file checks or alters the rows beside the
// store. init() and cleanup() surround every test function, so no rows carry over from one to the
// next.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacesAndReadsBack();
    void rowsAsOthersWroteThem();
    void failedInsertKeepsOldReport();

private:
    StoreFixture::StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
    QString base() const { return m_case->file(QStringLiteral("base")); }
};

// Gives the three states different figures, so that a mix-up shows: with base 0 the counts are 1,
// 2 and 3. The braces fill count, commission, amount and bonus, in that order.
static ReportProviderItem reportItem(const QString &id, const QDate &day, int base)
{
    ReportProviderItem item;
    item.providerId = id;
    item.providerName = QStringLiteral("Name ") + id;
    item.date = day;
    item.processing = {base + 1, 0.5, 10.0, 0.1};
    item.error = {base + 2, 0.0, 20.0, 0.0};
    item.success = {base + 3, 1.5, 30.0, 0.3};
    return item;
}

void TestReports::init()
{
    m_case = new StoreFixture::StoreCase;
    QString error;
    QVERIFY2(PaymentCase::open(*m_case, error), qPrintable(error));
}

void TestReports::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

void TestReports::replacesAndReadsBack()
{
    const QDate day(2026, 5, 6);
    QVERIFY(db()->updateReport({reportItem(QStringLiteral("0001"), day, 0),
                                reportItem(QStringLiteral("0002"), day.addDays(-1), 10)}));
    // One item makes three rows and the numbering runs on across items: 0001 takes 1 to 3, 0002
    // takes 4 to 6. The inner ORDER BY sets the order in which group_concat meets the rows.
    QCOMPARE(StoreFixture::value(base(), QStringLiteral("SELECT group_concat(reportId || type, ',') FROM "
                                                        "(SELECT * FROM reports ORDER BY reportId)")).toString(),
             QStringLiteral("1processing,2error,3success,4processing,5error,6success"));
    const ReportProviderItemList read = db()->getReportInfo(day);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].providerId, QStringLiteral("0001"));
    QCOMPARE(read[0].date, day);
    QCOMPARE(read[0].success.count, 3);
    QCOMPARE(read[0].success.commission, 1.5);
    QCOMPARE(read[0].success.bonus, 0.3);
    QCOMPARE(read[0].error.amount, 20.0);

    // An empty list is a valid replacement and leaves no rows.
    QVERIFY(db()->updateReport({}));
    QCOMPARE(StoreFixture::value(base(), QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), 0);
    QVERIFY(db()->getReportInfo(day).isEmpty());
}

void TestReports::rowsAsOthersWroteThem()
{
    // Ids match whatever their case and outer spaces, types whatever their case, and the count 2.9
    // reads as 2. An unknown type adds to no state, yet its provider is still listed.
    QVERIFY(StoreFixture::exec(base(), {
        QStringLiteral("INSERT INTO reports VALUES (1, 'ab1', 'First', 'Success', 2.9, 1, 0, 5, '2026-05-06')"),
        QStringLiteral("INSERT INTO reports VALUES (2, ' AB1 ', 'Second', 'ERROR', 1, 0, 0, 3, '2026-05-06')"),
        QStringLiteral("INSERT INTO reports VALUES (3, 'zz', 'Other', 'refunded', 4, 0, 0, 9, '2026-05-06')")}).isEmpty());
    const ReportProviderItemList read = db()->getReportInfo(QDate(2026, 5, 6));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].providerId, QStringLiteral("ab1"));
    QCOMPARE(read[0].success.count, 2);
    QCOMPARE(read[0].error.amount, 3.0);
    QCOMPARE(read[1].providerId, QStringLiteral("zz"));
    QCOMPARE(read[1].success.count + read[1].error.count + read[1].processing.count, 0);
}

void TestReports::failedInsertKeepsOldReport()
{
    QVERIFY(db()->updateReport({reportItem(QStringLiteral("0001"), QDate(2026, 5, 6), 0)}));
    // Report ids restart at 1 with each replacement, so the trigger stops the new report at its
    // second row, when one row has already gone in.
    QVERIFY(StoreFixture::exec(base(), {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON reports "
                                                       "WHEN NEW.reportId = 2 BEGIN SELECT RAISE(ABORT, 'no'); END")})
                .isEmpty());
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->updateReport({reportItem(QStringLiteral("0009"), QDate(2026, 5, 7), 0)}));
    QVERIFY(StoreFixture::texts(capture.messages()).join('\n').contains(QStringLiteral("Error update reports: \"")));
    // All three old rows must still be there, which needs the removal and the inserts to be undone
    // together.
    QCOMPARE(StoreFixture::value(base(), QStringLiteral("SELECT COUNT(*) FROM reports WHERE providerId = '0001'")).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
