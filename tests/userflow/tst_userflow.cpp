// The flow base: data, widgets, the delayed finish on the real event loop, and the sub-process
// protocol with a host that loads fixture flows through the plug-in loader.
#include "flowhost.h"
#include "memoryappender.h"
#include "userflow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <utility>

namespace {

// A flow of the test itself; its own events go to the same list as the host's.
class TestFlow : public UserFlow
{
    Q_OBJECT
public:
    // The event list is borrowed and must outlive the flow. Left null, the flow runs the same but
    // records nothing, which suits the tests that only look at its state.
    explicit TestFlow(const QString &name, QStringList *events = nullptr) : m_events(events)
    {
        // The object name is the prefix of each recorded event, so "parent" gives lines such as
        // "parent: stop".
        setObjectName(name);
    }

    bool start() override
    {
        active = true;
        return true;
    }
    bool stop() override
    {
        // The count goes up whether or not a list was given, so tests without one can still ask
        // how often the flow was stopped. What stop() returns is the test's choice.
        ++stops;
        note(QStringLiteral("stop"));
        return stopResult;
    }
    void startSubProcess() override
    {
        note(QStringLiteral("startSubProcess"));
        // The child is already attached when this is called. Leaving here keeps it attached but
        // idle, since only the code below starts it.
        if (!startChild)
            return;
        // The input goes in before start(), so a child that reads it while starting already finds
        // it.
        subProcess->setInputData(childInput);
        subProcess->start();
    }
    void finishSubProcess(bool ok) override
    {
        note(QStringLiteral("finishSubProcess %1").arg(ok ? "true" : "false"));
        // The output is read here because the parent lets go of the child once its end has been
        // handled, and child() is null afterwards. The check keeps a call without a child from
        // crashing.
        childOutput = subProcess ? subProcess->getOutputData() : QVariant();
        // The name is emptied before addProcess() runs, because the host answers inside that call
        // and the new child may end later through this same method. Without the exchange each end
        // would ask for one more child.
        if (!nextChild.isEmpty())
            addProcess(std::exchange(nextChild, QString()));
    }

    // A plain pointer that gives no share in the child. It is null when nothing is attached, so
    // tests that use a child after its end take a shared pointer from the host instead.
    UserFlow *child() const { return subProcess.data(); }
    QVariant input() const { return inputData; }
    void setOutput(const QVariant &value) { outputData = value; }

    bool stopResult = true;
    bool startChild = true;
    int stops = 0;
    QVariant childInput;
    QVariant childOutput;
    // Empty means that the parent does not go on with another child.
    QString nextChild; // asked for from finishSubProcess

private:
    void note(const QString &event)
    {
        if (m_events)
            m_events->append(objectName() + QStringLiteral(": ") + event);
    }

    // Not owned, may be null.
    QStringList *m_events;
};

// Pattern of a log line's first part: with "addProcess(QString)" it gives "[void
// UserFlow::addProcess(QString)]". Details such as a flow name or "failed" follow after a line
// break.
const QString Sig = QStringLiteral("[void UserFlow::%1]");

// Ends a child as if it had done so itself. The call goes by name through the meta-object, and the
// direct connection runs the receivers before it returns, so the events can be compared on the
// next line. False means that the method could not be invoked.
bool finishChild(UserFlow *child, bool ok)
{
    return QMetaObject::invokeMethod(child, "finish", Qt::DirectConnection, Q_ARG(bool, ok));
}

} // namespace

// The host and the hosted test flows write to one list, so comparing that list checks the order
// between them and not just that each event came. Both the list and the host start fresh for each
// test and each data row.
class TestUserFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructedEmpty();
    void dataAndOperator();
    void showWidgetOnlyRecordsAndSignals();

    void delayedFinish_data();
    void delayedFinish();
    void twoDelayedFinishesEndTwice();
    void delayedFinishDiesWithTheFlow();

    void addProcessOnlyAsks();
    void subProcessRunsThroughTheHost_data();
    void subProcessRunsThroughTheHost();
    void finishedChildReachesNoOneUntilHostedAgain();
    void emptyStartSubProcessAttachesWithoutStarting();
    void missingPluginLeavesParentWaiting();
    void childEndingItselfOnTheEventLoop();
    void nextChildAskedFromFinishSubProcess_data();
    void nextChildAskedFromFinishSubProcess();
    void replacedChildNoLongerReachesParent();
    void sameChildAttachedTwiceEndsOnce();
    void nullSubProcessIsRefused();
    void parentEndsWithoutStoppingItsChild();

private:
    // The host and the flows keep its address, so it is emptied between steps and never replaced.
    QStringList m_events;
    // Owned by the fixture: made in init(), deleted in cleanup().
    FlowHost *m_host = nullptr;
};

void TestUserFlow::init()
{
    m_events.clear();
    // The children get 42 as their user id, which the tests read back from the child and from its
    // output.
    m_host = new FlowHost(QStringLiteral(FIXTURE_DIR), 42, &m_events);
}

void TestUserFlow::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

void TestUserFlow::constructedEmpty()
{
    TestFlow flow(QStringLiteral("flow"));
    // A flow has the user id -1 until setUserId() is called.
    QCOMPARE(flow.userId(), -1);
    QVERIFY(!flow.isActive());
    QVERIFY(!flow.processWidget);
    QVERIFY(!flow.child());
    QVERIFY(flow.input().isNull());
    QVERIFY(flow.getOutputData().isNull());
}

void TestUserFlow::dataAndOperator()
{
    TestFlow flow(QStringLiteral("flow"));
    flow.setUserId(7);
    flow.setInputData(QStringLiteral("first"));
    // The second input replaces the first as a whole; nothing is merged.
    flow.setInputData(QVariantMap{{QStringLiteral("phone"), QStringLiteral("79001234567")}});
    flow.setOutput(QVariantList{1, 2});
    QCOMPARE(flow.userId(), 7);
    QCOMPARE(flow.input().toMap().value(QStringLiteral("phone")).toString(), QStringLiteral("79001234567"));
    // Changing the returned value must leave the flow's own output as it was.
    QVariant copy = flow.getOutputData();
    copy = 5;
    QCOMPARE(flow.getOutputData(), QVariant(QVariantList{1, 2}));
    QVERIFY(flow.start());
    QVERIFY(flow.isActive());
}

void TestUserFlow::showWidgetOnlyRecordsAndSignals()
{
    TestFlow flow(QStringLiteral("flow"));
    QSignalSpy shown(&flow, &UserFlow::showProcessWidget);
    // From here on the messages of the default logger are collected, so the spy and the appender
    // have to exist before the first call under test.
    Log::MemoryAppender capture(Log::DefaultLogger);
    QLabel first;
    QLabel second;
    flow.showWidget(&first);
    flow.showWidget(&second);
    QCOMPARE(shown.count(), 2);
    // The latest widget wins, and the flow neither shows it nor gives it a parent: that is left to
    // whoever receives the signal. The labels live on the stack here, so nothing may take them
    // over.
    QCOMPARE(flow.processWidget, &second);
    QVERIFY(!second.isVisible());
    QVERIFY(!second.parentWidget());
    QCOMPARE(capture.messages(), QStringList({Sig.arg("showWidget(QWidget*)"), Sig.arg("showWidget(QWidget*)")}));
    QCOMPARE(capture.levels().value(0), Log::Level::Info);
    // Flows that have nothing to show may clear it.
    flow.showWidget(nullptr);
    // Clearing is announced like any other change, so the third call brings the count to 3.
    QVERIFY(!flow.processWidget);
    QCOMPARE(shown.count(), 3);
}

void TestUserFlow::delayedFinish_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("stopResult");
    QTest::newRow("next turn of the loop") << 0 << true;
    // A refused stop does not hold the end back: this row expects the same single
    // processFinished(true) as the other.
    QTest::newRow("100 ms, stop refused") << 100 << false;
}

void TestUserFlow::delayedFinish()
{
    QFETCH(int, delay);
    QFETCH(bool, stopResult);
    TestFlow flow(QStringLiteral("flow"));
    flow.stopResult = stopResult;
    QSignalSpy finished(&flow, &UserFlow::processFinished);
    Log::MemoryAppender capture(Log::DefaultLogger);
    QElapsedTimer clock;
    clock.start();
    flow.delayedFinish(delay);
    // Checked before the event loop has turned: even with a delay of 0 neither stop() nor the
    // signal may happen inside the call.
    QCOMPARE(flow.stops, 0);
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 1);
    // The clock was started before the request, so the time measured covers the whole delay.
    QVERIFY(clock.elapsed() >= delay);
    QCOMPARE(flow.stops, 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(capture.messages(),
             QStringList({Sig.arg("delayedFinish(int)"), Sig.arg("onDelayedFinishProcess()")}));
}

void TestUserFlow::twoDelayedFinishesEndTwice()
{
    TestFlow flow(QStringLiteral("flow"));
    QSignalSpy finished(&flow, &UserFlow::processFinished);
    flow.delayedFinish(0);
    flow.delayedFinish(10);
    QTRY_COMPARE(finished.count(), 2);
    // Two requests give two ends, they are not merged. The extra wait leaves time for an unwanted
    // third one to show up before counting again.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(flow.stops, 2);
}

void TestUserFlow::delayedFinishDiesWithTheFlow()
{
    QStringList events;
    auto *flow = new TestFlow(QStringLiteral("flow"), &events);
    flow->delayedFinish(0);
    // The request is still pending when the flow goes. The list outlives the flow, so a stop()
    // that ran after all would be found in it.
    delete flow;
    QTest::qWait(20);
    QVERIFY(events.isEmpty());
}

void TestUserFlow::addProcessOnlyAsks()
{
    TestFlow flow(QStringLiteral("flow"));
    QSignalSpy asked(&flow, &UserFlow::createSubProcess);
    Log::MemoryAppender capture(Log::DefaultLogger);
    // No host is connected, only the spy. The request is therefore a signal with the name in it,
    // and nothing gets attached.
    flow.addProcess(QStringLiteral("echoflow"));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("echoflow"));
    QVERIFY(!flow.child());
    QCOMPARE(capture.messages(), QStringList(Sig.arg("addProcess(QString)") + QStringLiteral("\nechoflow")));
}

void TestUserFlow::subProcessRunsThroughTheHost_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("success") << true;
    QTest::newRow("failure") << false;
}

void TestUserFlow::subProcessRunsThroughTheHost()
{
    QFETCH(bool, ok);
    TestFlow parent(QStringLiteral("parent"), &m_events);
    // Set before addProcess(), because the host loads, attaches and starts the child within that
    // call.
    parent.childInput = QStringLiteral("to the child");
    m_host->host(&parent);
    Log::MemoryAppender capture(Log::DefaultLogger);

    parent.addProcess(QStringLiteral("echoflow"));
    UserFlow *child = parent.child();
    QVERIFY(child);
    QVERIFY(child->isActive());
    QCOMPARE(child->userId(), 42);
    QCOMPARE(m_events, QStringList({"host: parent asks for echoflow", "parent: startSubProcess",
                                    "host: echoflow shows QLabel"}));
    // Only the first three messages are compared; what may be logged after them is left open.
    QCOMPARE(capture.messages().mid(0, 3),
             QStringList({Sig.arg("addProcess(QString)") + "\nechoflow", Sig.arg("setSubProcess(QSharedPointer<UserFlow>)"),
                          Sig.arg("showWidget(QWidget*)")}));

    m_events.clear();
    capture.clear();
    QVERIFY(finishChild(child, ok));
    const QString result = ok ? "true" : "false";
    // The host's receiver was connected first, so it hears the end before the parent.
    QCOMPARE(m_events, QStringList({"host: echoflow finished " + result, "parent: finishSubProcess " + result}));
    QCOMPARE(capture.messages(), QStringList(Sig.arg("onSubProcessFinished(bool)") + (ok ? "\nsuccess" : "\nfailed")));
    // The map was saved in finishSubProcess(), while the child was still attached.
    const QVariantMap output = parent.childOutput.toMap();
    QCOMPARE(output.value("input").toString(), QStringLiteral("to the child"));
    QCOMPARE(output.value("userId").toInt(), 42);
    QVERIFY(!parent.child());
    // The end of a child does not stop its parent.
    QCOMPARE(parent.stops, 0);
}

void TestUserFlow::finishedChildReachesNoOneUntilHostedAgain()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("echoflow"));
    const QSharedPointer<UserFlow> child = m_host->flow(QStringLiteral("echoflow"));
    QVERIFY(finishChild(child.data(), true));
    QVERIFY(!parent.child());

    m_events.clear();
    // The spy proves that the child still emits its signal, so an empty event list means that host
    // and parent are no longer connected, not that the child has gone silent.
    QSignalSpy stillEmits(child.data(), &UserFlow::processFinished);
    QVERIFY(finishChild(child.data(), true));
    QCOMPARE(stillEmits.count(), 1);
    QVERIFY(m_events.isEmpty());

    // The same plug-in object handed out again is connected again, exactly once.
    parent.addProcess(QStringLiteral("echoflow"));
    QCOMPARE(parent.child(), child.data());
    // Still the output saved at the first end. The second start has already happened in the child,
    // but the parent reads 2 only after the next end, below.
    QCOMPARE(parent.childOutput.toMap().value("starts").toInt(), 1);
    m_events.clear();
    QVERIFY(finishChild(child.data(), true));
    QCOMPARE(m_events, QStringList({"host: echoflow finished true", "parent: finishSubProcess true"}));
    QCOMPARE(parent.childOutput.toMap().value("starts").toInt(), 2);
}

void TestUserFlow::emptyStartSubProcessAttachesWithoutStarting()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    parent.startChild = false;
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("echoflow"));
    QVERIFY(parent.child());
    QVERIFY(!parent.child()->isActive());
    QVERIFY(parent.child()->getOutputData().isNull());
    // No "shows QLabel" entry follows, since the child was never started.
    QCOMPARE(m_events, QStringList({"host: parent asks for echoflow", "parent: startSubProcess"}));
}

void TestUserFlow::missingPluginLeavesParentWaiting()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("nosuchflow"));
    // Gives a late answer the time to arrive. The parent gets neither startSubProcess() nor
    // finishSubProcess(), so the host's own entry stays the only one.
    QTest::qWait(20);
    QVERIFY(!parent.child());
    QCOMPARE(m_events, QStringList("host: parent asks for nosuchflow"));
}

void TestUserFlow::childEndingItselfOnTheEventLoop()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    parent.childInput = 5;
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("quickflow"));
    QVERIFY(parent.child());
    // Still attached until the loop turns: the delayed finish never ends a flow inside the call.
    QVERIFY(!m_events.contains("parent: finishSubProcess true"));
    QTRY_VERIFY(!parent.child());
    // Whatever was recorded before the child's end is cut off; from there on exactly the host and
    // then the parent must follow.
    QCOMPARE(m_events.mid(m_events.indexOf("host: quickflow finished true")),
             QStringList({"host: quickflow finished true", "parent: finishSubProcess true"}));
    QCOMPARE(parent.childOutput.toMap().value("input").toInt(), 5);
}

void TestUserFlow::nextChildAskedFromFinishSubProcess_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("another flow") << QStringLiteral("quickflow");
    QTest::newRow("the same plug-in object") << QStringLiteral("echoflow");
}

void TestUserFlow::nextChildAskedFromFinishSubProcess()
{
    QFETCH(QString, next);
    TestFlow parent(QStringLiteral("parent"), &m_events);
    parent.nextChild = next;
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("echoflow"));
    // The next child is attached inside this call, from within finishSubProcess(). The base must
    // not let go of it when it finishes tidying up after the first one.
    QVERIFY(finishChild(parent.child(), true));
    // The child attached while the parent went on is kept, and hears its own end once.
    QVERIFY(parent.child());
    QCOMPARE(parent.child(), m_host->flow(next).data());
    m_events.clear();
    // The echo flow waits to be ended, while the quick flow ends itself once the loop turns. The
    // echo flow ends with false here, so this second end cannot be mistaken for the first, which
    // was true.
    if (next == QStringLiteral("echoflow"))
        QVERIFY(finishChild(parent.child(), false));
    QTRY_VERIFY(!parent.child());
    const QString result = next == QStringLiteral("echoflow") ? "false" : "true";
    QCOMPARE(m_events, QStringList({"host: " + next + " finished " + result, "parent: finishSubProcess " + result}));
}

void TestUserFlow::replacedChildNoLongerReachesParent()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("echoflow"));
    const QSharedPointer<UserFlow> first = m_host->flow(QStringLiteral("echoflow"));
    parent.addProcess(QStringLiteral("idleflow"));
    QCOMPARE(parent.child(), m_host->flow(QStringLiteral("idleflow")).data());
    m_events.clear();
    QVERIFY(finishChild(first.data(), true));
    // The host still hears the replaced child, the parent does not, and its new child stays
    // attached.
    QCOMPARE(m_events, QStringList("host: echoflow finished true"));
    QVERIFY(parent.child());
}

void TestUserFlow::sameChildAttachedTwiceEndsOnce()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    m_host->host(&parent);
    parent.addProcess(QStringLiteral("echoflow"));
    const QSharedPointer<UserFlow> child = m_host->flow(QStringLiteral("echoflow"));
    // Attached directly, past the host, while it is already the parent's child. A second
    // connection would show below as a second "finishSubProcess" entry.
    parent.setSubProcess(child);
    m_events.clear();
    QVERIFY(finishChild(child.data(), true));
    QCOMPARE(m_events, QStringList({"host: echoflow finished true", "parent: finishSubProcess true"}));
    QVERIFY(!parent.child());
}

void TestUserFlow::nullSubProcessIsRefused()
{
    TestFlow parent(QStringLiteral("parent"), &m_events);
    Log::MemoryAppender capture(Log::DefaultLogger);
    parent.setSubProcess(QSharedPointer<UserFlow>());
    QVERIFY(!parent.child());
    QVERIFY(m_events.isEmpty());
    // The call's own line comes first in the log, so the refusal is looked for at index 1.
    QCOMPARE(capture.levels().value(1), Log::Level::Error);
}

void TestUserFlow::parentEndsWithoutStoppingItsChild()
{
    // On the heap because it is deleted in the middle of the test.
    auto *parent = new TestFlow(QStringLiteral("parent"), &m_events);
    m_host->host(parent);
    parent->addProcess(QStringLiteral("echoflow"));
    const QSharedPointer<UserFlow> child = m_host->flow(QStringLiteral("echoflow"));

    // A parent that has ended still hears its child.
    parent->delayedFinish(0);
    QTRY_VERIFY(m_events.contains("host: parent finished true"));
    QVERIFY(child->isActive());
    QVERIFY(finishChild(child.data(), true));
    QVERIFY(m_events.contains("parent: finishSubProcess true"));

    // A destroyed parent releases its child without stopping it.
    parent->addProcess(QStringLiteral("echoflow"));
    QVERIFY(child->isActive());
    // The shared pointer above keeps the child alive, so its state can still be read and its end
    // sent without a parent to receive it.
    delete parent;
    QVERIFY(child->isActive());
    m_events.clear();
    QVERIFY(finishChild(child.data(), true));
    QCOMPARE(m_events, QStringList("host: echoflow finished true"));
}

// The labels need a full widget application, which this macro sets up. The moc file is included
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestUserFlow)
#include "tst_userflow.moc"
