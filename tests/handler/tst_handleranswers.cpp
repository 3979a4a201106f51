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

// Both values go in through one arg call, which fills the places in a single pass. So an id passed
// as "%1" stays in the text as a marker, to be filled once the real id is known.
QString paid(const QString &id, const QString &serverId)
{
    return QStringLiteral("<payment id=\"%1\"><result code=\"Success\" fatal=\"false\">ok</result>"
                          "<pt_id>%2</pt_id><post_date>2026-03-05T14:07:09</post_date>"
                          "<state code=\"PsOk\" type=\"Final\" date=\"2026-03-05T14:07:09\">Paid</state></payment>")
        .arg(id, serverId);
}

// Wraps the answer in a response whose own result is Success with the text "reply text". The rows
// below expect that text in errorMsg for payments put back by a reply of this shape. An empty
// inner leaves a response with its result only.
QString document(const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response guid=\"g\">\n"
                          " <result code=\"Success\" fatal=\"false\">reply text</result>\n%1</response>\n")
        .arg(inner);
}

} // namespace

// Each test function opens its own Environment, so no payments, triggers or gateway settings carry
// over from one to the next or between data rows.
class TestHandlerAnswers : public QObject
{
    Q_OBJECT

private slots:
    void unusualAnswers_data();
    void unusualAnswers();
    void answerWrittenWholeOrNotAtAll();
    void paymentsNotSentWhenTheirStatesFail();
};

namespace {

// Makes the store's write of that payment fail from now on.
bool refuseUpdates(Environment &env, const QString &ptId)
{
    // The id is pasted into the text because SQLite takes no bound parameters in a trigger. ABORT
    // undoes the refused statement and reports an error to the caller. The trigger's name is
    // fixed, so a second one needs the first dropped.
    return env.exec(QStringLiteral("base"), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON payTransaction "
                                                          "WHEN NEW.ptId = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                                .arg(ptId));
}

QString stateOf(Environment &env, const QString &ptId)
{
    return env.value("base", "SELECT stateId FROM payTransaction WHERE userId = 1 AND ptId = ?", {ptId.toLongLong()})
        .toString();
}

} // namespace

void TestHandlerAnswers::unusualAnswers_data()
{
    QTest::addColumn<int>("payments");
    QTest::addColumn<QString>("reply");     // %1, %2, %3: the payments' local ids
    // The lists here are read by payment index, so each needs at least as many entries as the row
    // has payments.
    QTest::addColumn<QStringList>("states"); // per payment after the reply
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("texts");
    // Text the gate log must hold; when empty, the log is not checked.
    QTest::addColumn<QString>("logged");

    // The third payment is the one left out: it returns to PsPrepared with InternalError. "Paid
    // ok" is the state's text followed by the result's text, both from paid().
    QTest::newRow("batch answers two of three")
        << 3 << document(QStringLiteral("<batch><cashin>%1%2</cashin></batch>").arg(paid("%1", "7001"), paid("%2", "7002")))
        << QStringList{"PsOk", "PsOk", "PsPrepared"} << QStringList{"Success", "Success", "InternalError"}
        << QStringList{"Paid ok", "Paid ok", "reply text"}
        << QString();
    QTest::newRow("batch answers none")
        << 2 << document(QStringLiteral("<batch/>"))
        << QStringList{"PsPrepared", "PsPrepared"} << QStringList{"InternalError", "InternalError"}
        << QStringList{"reply text", "reply text"} << QString();
    // Ends in the same states as the empty batch above, but here the batch element itself is
    // absent, which also has to be logged.
    QTest::newRow("batch without its answer")
        << 2 << document(QString())
        << QStringList{"PsPrepared", "PsPrepared"} << QStringList{"InternalError", "InternalError"}
        << QStringList{"reply text", "reply text"} << QStringLiteral("Error assign object BatchResult");
    // The single payment is not put back here: it stays in PsChecking with no message, and 99999
    // matches none of the test's payments.
    QTest::newRow("answer for another payment")
        << 1 << document(paid("99999", "7003"))
        << QStringList{"PsChecking"} << QStringList{"Success"} << QStringList{""} << QString();
    // A payment sent alone gets RequestError when its answer is missing, where those of a batch
    // get InternalError.
    QTest::newRow("answer without its status")
        << 1 << document(QString())
        << QStringList{"PsPrepared"} << QStringList{"RequestError"} << QStringList{"reply text"}
        << QStringLiteral("Error assign object PaymentStatus");
    // There is no result element to take a text from, so the message is the client's own.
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
    // "%%1" with 1 gives "%1", so the first payment's id replaces that marker, the second's "%2",
    // and so on. The ids are digits only and cannot bring in new markers; a row without markers is
    // left as it is.
    for (int i = 0; i < ids.size(); ++i)
        reply.replace(QStringLiteral("%%1").arg(i + 1), ids.at(i));
    env.gateway()->setRawReply(QStringLiteral("/raw"), "text/xml; charset=utf-8", reply.toUtf8());
    env.settings()->setValue(SettingKey::uri__gateUrl, env.gateway()->url(QStringLiteral("/raw")));
    // Must exist before the handler runs, or the lines looked for below would be missed.
    Log::MemoryAppender gateLog(Log::GateLogger);

    env.handler()->timerMainFunc();
    env.http()->sendNow();
    QTRY_VERIFY_WITH_TIMEOUT(env.gateway()->exchanges().size() == 1, 5000);
    // The gateway having recorded the exchange does not mean the client has dealt with the reply,
    // so the client's own log line is awaited too, and then a short pause leaves time for work
    // that follows it.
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

// A batch answer is one write: when the put-back of the payment it left out fails, the two it
// answered keep their in-process state too (the store's reset brings them back later).
void TestHandlerAnswers::answerWrittenWholeOrNotAtAll()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids << QString::number(env.addPayment(1, 40 + i, 0));
    // The ids are known by now and go straight in; the third payment is left out on purpose.
    const QString reply = document(QStringLiteral("<batch><cashin>%1%2</cashin></batch>")
                                       .arg(paid(ids.at(0), "7001"), paid(ids.at(1), "7002")));
    env.gateway()->setRawReply(QStringLiteral("/raw"), "text/xml; charset=utf-8", reply.toUtf8());
    env.settings()->setValue(SettingKey::uri__gateUrl, env.gateway()->url(QStringLiteral("/raw")));
    Log::MemoryAppender gateLog(Log::GateLogger);

    env.handler()->timerMainFunc();
    // The in-process state is already stored before anything is sent.
    for (const QString &id : ids)
        QCOMPARE(stateOf(env, id), QStringLiteral("PsChecking"));
    // Set only now: earlier it would have refused the write of PsChecking, and no batch would have
    // gone out.
    QVERIFY(refuseUpdates(env, ids.at(2)));
    env.http()->sendNow();
    QTRY_VERIFY_WITH_TIMEOUT(gateLog.contains(QStringLiteral("REQUEST FINISHED")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(gateLog.contains(QStringLiteral("The batch answer of user 1 was not written; its "
                                                             "payments stay as they were")),
                             5000);
    // The first two were answered as paid, yet they show PsChecking as well, so no part of the
    // answer was kept.
    for (const QString &id : ids)
        QCOMPARE(stateOf(env, id), QStringLiteral("PsChecking"));
}

// An operator's payments go out only once their in-process states are on disk, all of them.
void TestHandlerAnswers::paymentsNotSentWhenTheirStatesFail()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    const QString first = QString::number(env.addPayment(1, 40, 0));
    const QString second = QString::number(env.addPayment(1, 41, 0));
    // In place before the handler's first pass, so the write that fails is the one before sending.
    QVERIFY(refuseUpdates(env, second));
    Log::MemoryAppender gateLog(Log::GateLogger);
    env.handler()->timerMainFunc();
    QVERIFY(gateLog.contains(QStringLiteral("Payments of user 1 are not sent: their states could not be written")));
    QVERIFY(!gateLog.contains(QStringLiteral("Doing Batch command")));
    // The trigger does not touch this payment, so PsPrepared here shows that its change was not
    // kept without the other's.
    QCOMPARE(stateOf(env, first), QStringLiteral("PsPrepared"));
    QCOMPARE(stateOf(env, second), QStringLiteral("PsPrepared"));

    // Once the write goes through again, both go out together.
    QVERIFY(env.exec(QStringLiteral("base"), QStringLiteral("DROP TRIGGER refuse")));
    // Each pair is a payment id and its user. The ledger check after it makes sure the held-back
    // attempt did not lead to a second payment.
    QVERIFY(env.runUntil([&] { return env.allFinal({{first.toLongLong(), 1}, {second.toLongLong(), 1}}); }));
    QCOMPARE(env.gateway()->ledger().paidTwice(), 0);
}

// Runs the tests with an event loop but no GUI. The moc file is included because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestHandlerAnswers)
#include "tst_handleranswers.moc"
