// Payment answers of unusual shape, served as raw replies by the test gateway: batches that name
// only some of their payments, answers without their status or for another payment, replies that
// are no response document. Nothing is lost: what the answer does not cover goes back to the
// state it had before it was sent, with the result that says why.
#include "handlerfixture.h"
#include "testgateway.h"

#include "memoryappender.h"

#include <QtTest>

using namespace HandlerFixture;

namespace {

QString paid(const QString &id, const QString &serverId)
{
    return QStringLiteral("<payment id=\"%1\"><result code=\"Success\" fatal=\"false\">ok</result>"
                          "<pt_id>%2</pt_id><post_date>2026-03-05T14:07:09</post_date>"
                          "<state code=\"PsOk\" type=\"Final\" date=\"2026-03-05T14:07:09\">Paid</state></payment>")
        .arg(id, serverId);
}

QString document(const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response guid=\"g\">\n"
                          " <result code=\"Success\" fatal=\"false\">reply text</result>\n%1</response>\n")
        .arg(inner);
}

} // namespace

class TestHandlerAnswers : public QObject
{
    Q_OBJECT

private slots:
    void unusualAnswers_data();
    void unusualAnswers();
};

void TestHandlerAnswers::unusualAnswers_data()
{
    QTest::addColumn<int>("payments");
    QTest::addColumn<QString>("reply");     // %1, %2, %3: the payments' local ids
    QTest::addColumn<QStringList>("states"); // per payment after the reply
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("logged");

    QTest::newRow("batch answers two of three")
        << 3 << document(QStringLiteral("<batch><cashin>%1%2</cashin></batch>").arg(paid("%1", "7001"), paid("%2", "7002")))
        << QStringList{"PsOk", "PsOk", "PsPrepared"} << QStringList{"Success", "Success", "InternalError"}
        << QStringList{"Paid ok", "Paid ok", "reply text"}
        << QString();
    QTest::newRow("batch answers none")
        << 2 << document(QStringLiteral("<batch/>"))
        << QStringList{"PsPrepared", "PsPrepared"} << QStringList{"InternalError", "InternalError"}
        << QStringList{"reply text", "reply text"} << QString();
    QTest::newRow("batch without its answer")
        << 2 << document(QString())
        << QStringList{"PsPrepared", "PsPrepared"} << QStringList{"InternalError", "InternalError"}
        << QStringList{"reply text", "reply text"} << QStringLiteral("Error assign object BatchResult");
    QTest::newRow("answer for another payment")
        << 1 << document(paid("99999", "7003"))
        << QStringList{"PsChecking"} << QStringList{"Success"} << QStringList{""} << QString();
    QTest::newRow("answer without its status")
        << 1 << document(QString())
        << QStringList{"PsPrepared"} << QStringList{"RequestError"} << QStringList{"reply text"}
        << QStringLiteral("Error assign object PaymentStatus");
    QTest::newRow("no response document")
        << 1 << QStringLiteral("<?xml version=\"1.0\"?><answer/>")
        << QStringList{"PsPrepared"} << QStringList{"RequestError"}
        << QStringList{"Error parsing server response."} << QString();
}

void TestHandlerAnswers::unusualAnswers()
{
    QFETCH(int, payments);
    QFETCH(QString, reply);
    QFETCH(QStringList, states);
    QFETCH(QStringList, results);
    QFETCH(QStringList, texts);
    QFETCH(QString, logged);

    Environment env;
    QVERIFY(openWith(env, {Anna}));
    QStringList ids;
    for (int i = 0; i < payments; ++i)
        ids << QString::number(env.addPayment(1, 40 + i, 0));
    for (int i = 0; i < ids.size(); ++i)
        reply.replace(QStringLiteral("%%1").arg(i + 1), ids.at(i));
    env.gateway()->setRawReply(QStringLiteral("/raw"), "text/xml; charset=utf-8", reply.toUtf8());
    env.settings()->setValue(SettingKey::uri__gateUrl, env.gateway()->url(QStringLiteral("/raw")));
    Log::MemoryAppender gateLog(Log::GateLogger);

    env.handler()->timerMainFunc();
    env.http()->sendNow();
    QTRY_VERIFY_WITH_TIMEOUT(env.gateway()->exchanges().size() == 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(gateLog.contains(QStringLiteral("REQUEST FINISHED")), 5000);
    QTest::qWait(100);
    for (int i = 0; i < ids.size(); ++i) {
        const QVariantList key{ids.at(i).toLongLong()};
        QCOMPARE(env.value("base", "SELECT stateId FROM payTransaction WHERE userId = 1 AND ptId = ?", key).toString(),
                 states.at(i));
        QCOMPARE(env.value("base", "SELECT payResultCode FROM payTransaction WHERE userId = 1 AND ptId = ?", key)
                     .toString(),
                 results.at(i));
        QCOMPARE(env.value("base", "SELECT errorMsg FROM payTransaction WHERE userId = 1 AND ptId = ?", key).toString(),
                 texts.at(i));
    }
    if (!logged.isEmpty())
        QVERIFY(gateLog.contains(logged));
}

QTEST_GUILESS_MAIN(TestHandlerAnswers)
#include "tst_handleranswers.moc"
