// The cash service client over the real HTTP transport against the loopback cash service: the
// body as exact text, one request in flight and numbered in order, replies matched by owner, id
// and type and read through the reply guard, misbehaving services, and a service that never
// answers, whose exchange the transport's time-out ends.
#include "cashcommands.h"
#include "cashrequestcashinreport.h"
#include "cashrequestencashmentreport.h"
#include "cashrequestlastcashin.h"
#include "cashrequestlastencashment.h"

#include "handlerfixture.h"
#include "testcashservice.h"

#include "memoryappender.h"
#include "utillity.h"

#include <QtTest>

#include <memory>

using namespace HandlerFixture;

namespace {

// Milliseconds, and only an upper bound: the QTRY macros return as soon as their condition holds,
// so a long wait costs time only when a test is about to fail.
const int kWait = 20000;
// Milliseconds too. It stays above the longest delay set here, the 1500 of foregnRepliesIgnored(),
// because a shorter time-out would end that exchange before its real answer came.
const int kTransferTimeout = 2000;

// The outcome of one request, as its complete() reported it.
struct Outcome
{
    // Counted rather than flagged, so that a request which completes twice fails a comparison with
    // 1. While it is 0, ok carries no meaning.
    int calls = 0;
    bool ok = false;
};

// Builds a request with its default constructor and hooks it up before the caller can send it, so
// no completion is missed. The lambda keeps a reference to outcome, which must therefore outlive
// the request: the tests declare the Outcome first. Reports that need a fixed date take
// constructor arguments and are connected by hand instead.
template <typename Request>
std::unique_ptr<Request> watched(Outcome &outcome)
{
    auto request = std::make_unique<Request>();
    QObject::connect(request.get(), &AbstractCashRequest::complete, [&outcome](bool ok) {
        ++outcome.calls;
        outcome.ok = ok;
    });
    return request;
}

} // namespace

// The tests share one environment, one loopback service and the CashCommands singleton, so the
// lists of exchanges and cash-ins grow from test to test. For that reason a test notes the size
// beforehand and looks at what was added.
class TestCashCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Has to stay the first test that sends anything: Qt Test runs the slots in declaration order,
    // and this one expects the ids "1" and "2".
    void oneRequestInFlight();
    void sentOnNextPass();
    void bodyIsExactText();
    void encashmentReportAttributes();
    void replies_data();
    void replies();
    void faults_data();
    void faults();
    void neverAnsweredEndsByTransportTimeout();
    void foreignRepliesIgnored();
    void serviceUrlFromSetting();

private:
    Environment m_env;
    TestCashService m_service;
    // A copy taken in initTestCase(). It feeds the service's account, the client's init() and the
    // point number expected in the request body, so all three agree.
    UserInfo m_user;
};

void TestCashCommands::initTestCase()
{
    QVERIFY(openWith(m_env, {Anna}, false));
    QVERIFY(m_service.listen());
    m_user = *m_env.user(Anna.userId);
    // The service is given the same point, login and password that the client gets below;
    // bodyIsExactText() relies on this when it expects the exchange to be authorised.
    m_service.setAccount(m_user.pointId, m_user.login, m_user.password);
    m_env.settings()->setValue(SettingKey::uri__cashServer, m_service.server());
    // Shortens the transport's own limit so that the request which is never answered ends after
    // about two seconds.
    m_env.http()->setProperty("transferTimeout", kTransferTimeout);
    CashCommands::instance()->init(m_user);
}

void TestCashCommands::cleanupTestCase()
{
    // A failed check leaves its test function at once, so neverAnsweredEndsByTransportTimeout()
    // may not reach its own release. This call covers that case.
    m_service.releaseHeld();
}

void TestCashCommands::init()
{
    // Runs before each test and each data row, which undoes the longer delay that
    // foreignRepliesIgnored() sets.
    m_service.setDelay(300);
}

void TestCashCommands::oneRequestInFlight()
{
    // The first requests of the process: numbered "1" and "2"; the second leaves only after the
    // first one's complete().
    Outcome first, second;
    auto lastCashin = watched<CashRequestLastCashin>(first);
    auto lastEncashment = watched<CashRequestLastEncashment>(second);
    // Starts at -1, a value no list size can have, so the later comparison cannot pass if the
    // handler did not run.
    int exchangesAtFirst = -1;
    connect(lastCashin.get(), &AbstractCashRequest::complete, this,
            [&] { exchangesAtFirst = m_service.exchanges().size(); });
    // Server id first, then client id, as the checks at the end show. In the encashment call
    // below, 7 comes back as the client id, 300 as the highest and 200 as the lowest id of the
    // range.
    m_service.setLastCashin(901, 41);
    m_service.setLastEncashment(902, 7, 300, 200);
    // Slows the first answer down, which gives a second request sent too early the time to show up
    // in the count taken at the first completion.
    m_service.injectFault(CashServiceFault::Delay);
    const int before = m_service.exchanges().size();

    CashCommands::instance()->sendCashRequest(lastCashin.get());
    CashCommands::instance()->sendCashRequest(lastEncashment.get());
    // Both ids are there as soon as sendCashRequest() returns, although the second request is
    // still waiting for its turn.
    QCOMPARE(lastCashin->command().id, QStringLiteral("1"));
    QCOMPARE(lastEncashment->command().id, QStringLiteral("2"));
    QCOMPARE(lastCashin->command().whom, QStringLiteral("cashoperations"));
    QCOMPARE(lastCashin->command().who, QStringLiteral("CashRequestLastCashin"));
    // Compared as a plain number, so a renumbering of the enum would be noticed here.
    QCOMPARE(int(lastEncashment->command().type), 22);

    QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, kWait);
    QCOMPARE(first.calls, 1);
    QVERIFY(first.ok && second.ok);
    QCOMPARE(exchangesAtFirst, before + 1);
    QCOMPARE(m_service.exchanges().size(), before + 2);
    QCOMPARE(m_service.exchanges().at(before).request, QStringLiteral("LastCashin"));
    QCOMPARE(m_service.exchanges().at(before + 1).request, QStringLiteral("LastEncashment"));
    QCOMPARE(lastCashin->serverId(), 901);
    QCOMPARE(lastCashin->clientId(), 41);
    QCOMPARE(lastEncashment->maxPtId(), 300);
    QCOMPARE(lastEncashment->minPtId(), 200);
    QCOMPARE(lastEncashment->clientId(), 7);
}

void TestCashCommands::sentOnNextPass()
{
    // The operator waits for the answer: the request leaves on the next pass of the event loop,
    // not on the transport's next tick.
    QSignalSpy sent(m_env.http(), SIGNAL(sendData(int)));
    // A signature that matches no signal leaves the spy empty, and the check for 0 below would
    // then pass without proving anything.
    QVERIFY(sent.isValid());
    Outcome outcome;
    auto lastCashin = watched<CashRequestLastCashin>(outcome);
    m_service.setLastCashin(903, 42);
    CashCommands::instance()->sendCashRequest(lastCashin.get());
    // Sending does not emit from within the call itself; a single pass of the event loop must then
    // be enough.
    QCOMPARE(sent.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(sent.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, kWait);
    QVERIFY(outcome.ok);
}

void TestCashCommands::bodyIsExactText()
{
    // Created before the request is sent, so that it is listening when the body is logged.
    Log::MemoryAppender gate(Log::GateLogger);
    Outcome outcome;
    // The fixed date makes PostDate predictable, and its one-digit month, day, hour, minute and
    // second show the zero padding: 5 March, 9:07:03 becomes 2015-03-05T09:07:03.
    auto report = std::make_unique<CashRequestCashinReport>(nullptr, QDateTime(QDate(2015, 3, 5), QTime(9, 7, 3)));
    connect(report.get(), &AbstractCashRequest::complete, this, [&](bool ok) { outcome = {outcome.calls + 1, ok}; });
    report->setAmount(1234.5);
    report->setId(17);
    report->setInspector(QStringLiteral("Inspector Ivanov"));
    const int before = m_service.exchanges().size();
    CashCommands::instance()->sendCashRequest(report.get());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, kWait);
    QVERIFY(outcome.ok);

    const CashServiceExchange &sent = m_service.exchanges().at(before);
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Xml>\n"
        " <Auth>\n"
        "  <Point>%1</Point>\n"
        "  <Login>anna</Login>\n"
        "  <Password>pw-anna</Password>\n"
        " </Auth>\n"
        " <CashInReport Id=\"17\" PostDate=\"2015-03-05T09:07:03\" Amount=\"1234.50\"/>\n"
        "</Xml>\n").arg(m_user.pointId);
    // The whole text is compared, so indentation, attribute order, the two decimals of 1234.50 and
    // the final line break all count. The inspector set above must not appear in it.
    QCOMPARE(QString::fromUtf8(sent.http.body), expected);
    QCOMPARE(sent.http.method, QByteArray("POST"));
    QCOMPARE(sent.http.path, QByteArray("/cash/"));
    QVERIFY(sent.authorised);
    QCOMPARE(m_service.cashins().last().clientId, 17);
    QCOMPARE(report->clientId(), 17);
    QCOMPARE(report->serverId(), m_service.cashins().last().serverId);
    // The transport logs the body with the password masked, whatever the letter case.
    QVERIFY(gate.contains(QStringLiteral("<Password>********</Password>")));
    // Means something only together with the check before it, which proves that the body was
    // logged at all.
    QVERIFY(!gate.contains(QStringLiteral("pw-anna")));
}

void TestCashCommands::encashmentReportAttributes()
{
    Outcome outcome;
    auto report = std::make_unique<CashRequestEncashmentReport>(nullptr, QDateTime(QDate(2016, 12, 31), QTime(23, 59, 58)));
    connect(report.get(), &AbstractCashRequest::complete, this, [&](bool ok) { outcome = {outcome.calls + 1, ok}; });
    // A negative id must go out with its sign. The amounts cover padding to two decimals: 1500
    // becomes 1500.00 and 12.5 becomes 12.50.
    report->setId(-3);
    report->setMinIncomingId(100);
    report->setMaxIncomingId(250);
    report->setAmount(1500);
    report->setCommission(12.5);
    const int before = m_service.exchanges().size();
    CashCommands::instance()->sendCashRequest(report.get());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, kWait);
    QVERIFY(outcome.ok);
    QVERIFY(QString::fromUtf8(m_service.exchanges().at(before).http.body)
                .contains(QStringLiteral(" <EncashmentReport Id=\"-3\" MinIncomingId=\"100\" MaxIncomingId=\"250\" "
                                         "PostDate=\"2016-12-31T23:59:58\" Amount=\"1500.00\" Commission=\"12.50\"/>\n")));
    QCOMPARE(m_service.encashments().last().commission, QStringLiteral("12.50"));
}

// The first child of the root decides: it must be LastCashinResult, spelled exactly so, or the
// request fails. Inside it the reading is lenient, and a value that is absent or is no valid
// number gives 0 while the request still succeeds. In the rows that fail, the two ids are fillers
// which replies() does not compare.
void TestCashCommands::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("serverId");
    QTest::addColumn<int>("clientId");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    QTest::newRow("any root name") << head + "<Answer><LastCashinResult><ServerId>7</ServerId><ClientId>9</ClientId>"
                                             "</LastCashinResult></Answer>" << true << 7 << 9;
    QTest::newRow("white space between elements")
        << head + "<Xml>\n  <LastCashinResult>\n <ClientId> 9 </ClientId>\n </LastCashinResult>\n</Xml>" << true << 0 << 9;
    QTest::newRow("server id no number") << QByteArray("<Xml><LastCashinResult><ServerId>x12</ServerId><ClientId>9"
                                                       "</ClientId></LastCashinResult></Xml>") << true << 0 << 9;
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. It must read as 0
    // through failed conversion, not be cut to some other number.
    QTest::newRow("beyond 32 bits") << QByteArray("<Xml><LastCashinResult><ServerId>4294967296</ServerId>"
                                                  "</LastCashinResult></Xml>") << true << 0 << 0;
    QTest::newRow("no values") << QByteArray("<Xml><LastCashinResult/></Xml>") << true << 0 << 0;
    QTest::newRow("later one wins") << QByteArray("<Xml><LastCashinResult><ClientId>1</ClientId><ClientId>2</ClientId>"
                                                  "<Other>5</Other></LastCashinResult></Xml>") << true << 0 << 2;
    QTest::newRow("names are case-sensitive") << QByteArray("<Xml><LastCashinResult><clientid>4</clientid>"
                                                            "</LastCashinResult></Xml>") << true << 0 << 0;
    // The comment node counts as the first child, so a valid result element behind it is not
    // looked for.
    QTest::newRow("comment first") << QByteArray("<Xml><!-- note --><LastCashinResult><ClientId>2</ClientId>"
                                                 "</LastCashinResult></Xml>") << false << 0 << 0;
    QTest::newRow("other element first") << QByteArray("<Xml><LastEncashmentResult><ClientId>2</ClientId>"
                                                       "</LastEncashmentResult></Xml>") << false << 0 << 0;
    QTest::newRow("result element in other case") << QByteArray("<Xml><lastcashinresult/></Xml>") << false << 0 << 0;
    QTest::newRow("root without children") << QByteArray("<Xml/>") << false << 0 << 0;
    QTest::newRow("not XML") << QByteArray("service unavailable") << false << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
    // Well-formed XML whose entity would expand to client id 1, yet the reply must be refused as a
    // whole.
    QTest::newRow("document type declaration")
        << QByteArray("<!DOCTYPE x [<!ENTITY a \"1\">]><Xml><LastCashinResult><ClientId>&a;</ClientId>"
                      "</LastCashinResult></Xml>") << false << 0 << 0;
}

void TestCashCommands::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(int, serverId);
    QFETCH(int, clientId);
    m_service.setReply(QStringLiteral("LastCashin"), reply, 1);
    Outcome outcome;
    auto request = watched<CashRequestLastCashin>(outcome);
    CashCommands::instance()->sendCashRequest(request.get());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, kWait);
    QCOMPARE(outcome.ok, ok);
    if (ok) {
        QCOMPARE(request->serverId(), serverId);
        QCOMPARE(request->clientId(), clientId);
    }
}

void TestCashCommands::faults_data()
{
    // The enum travels as an int, a type Qt Test can store without further registration, and is
    // cast back in faults().
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("carriedOut");
    QTest::newRow("delay") << int(CashServiceFault::Delay) << true << true;
    QTest::newRow("HTTP 500") << int(CashServiceFault::Http500) << false << false;
    // The cash-in is booked although the client is told it failed. A false outcome therefore does
    // not prove that the service did nothing; of these rows, only HTTP 500 leaves the cash-in
    // unbooked.
    QTest::newRow("drop mid reply") << int(CashServiceFault::DropMidReply) << false << true;
    QTest::newRow("malformed XML") << int(CashServiceFault::MalformedXml) << false << true;
    QTest::newRow("wrong result element") << int(CashServiceFault::WrongResult) << false << true;
}

void TestCashCommands::faults()
{
    QFETCH(int, fault);
    QFETCH(bool, ok);
    QFETCH(bool, carriedOut);
    // A misbehaving exchange ends with its own outcome; the request behind it still goes.
    m_service.injectFault(CashServiceFault(fault));
    Outcome reportOutcome, nextOutcome;
    auto report = watched<CashRequestCashinReport>(reportOutcome);
    report->setId(300);
    report->setAmount(10);
    auto next = watched<CashRequestLastCashin>(nextOutcome);
    const int cashins = m_service.cashins().size();
    // The report must go first, because it is the one meant to meet the injected fault; the
    // request behind it has to succeed in every row.
    CashCommands::instance()->sendCashRequest(report.get());
    CashCommands::instance()->sendCashRequest(next.get());
    QTRY_COMPARE_WITH_TIMEOUT(nextOutcome.calls, 1, kWait);
    QCOMPARE(reportOutcome.calls, 1);
    QCOMPARE(reportOutcome.ok, ok);
    QVERIFY(nextOutcome.ok);
    QCOMPARE(m_service.cashins().size(), cashins + (carriedOut ? 1 : 0));
}

void TestCashCommands::neverAnsweredEndsByTransportTimeout()
{
    m_service.injectFault(CashServiceFault::NeverAnswer);
    Outcome heldOutcome, nextOutcome;
    auto held = watched<CashRequestLastEncashment>(heldOutcome);
    auto next = watched<CashRequestLastCashin>(nextOutcome);
    CashCommands::instance()->sendCashRequest(held.get());
    CashCommands::instance()->sendCashRequest(next.get());
    // The second request cannot leave before the time-out has ended the first, so that time is
    // added to the usual wait.
    QTRY_COMPARE_WITH_TIMEOUT(nextOutcome.calls, 1, kWait + kTransferTimeout);
    QCOMPARE(heldOutcome.calls, 1);
    QVERIFY(!heldOutcome.ok);
    QVERIFY(nextOutcome.ok);
    m_service.releaseHeld();
}

void TestCashCommands::foreignRepliesIgnored()
{
    // Held at the service, so the request stays in flight while foreign replies arrive.
    m_service.injectFault(CashServiceFault::Delay);
    // Long enough for the foreign replies to arrive first, and still under kTransferTimeout.
    m_service.setDelay(1500);
    Outcome outcome;
    auto request = watched<CashRequestLastCashin>(outcome);
    CashCommands::instance()->sendCashRequest(request.get());
    const QString id = request->command().id;
    const QString answer = QStringLiteral("<Xml><LastCashinResult><ClientId>666</ClientId></LastCashinResult></Xml>");

    // Each forged command copies the real one and changes a single field, so each check of owner,
    // type and id is tried on its own.
    Command gateway = request->command();
    gateway.whom = Utillity::HandlerName;
    emit m_env.http()->queryReplyRecived(gateway, answer, 0, false);
    Command otherType = request->command();
    otherType.type = CommandType::LastEncashment;
    emit m_env.http()->queryReplyRecived(otherType, answer, 0, false);
    Command otherId = request->command();
    // Appending a digit, as in "7" to "70", would also catch a comparison that looks only at the
    // start of the id.
    otherId.id = id + QStringLiteral("0");
    emit m_env.http()->queryReplyRecived(otherId, answer, 0, true);
    QCOMPARE(outcome.calls, 0);

    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, kWait);
    QVERIFY(outcome.ok);
    // 666 occurs only in the forged answers, so seeing it would mean that one of them had been
    // read into the request.
    QVERIFY(request->clientId() != 666);
    // Answered once: a second answer for the same id finds nothing.
    emit m_env.http()->queryReplyRecived(request->command(), answer, 0, false);
    QCOMPARE(outcome.calls, 1);
}

void TestCashCommands::serviceUrlFromSetting()
{
    QCOMPARE(CashCommands::serviceUrl(), m_service.server() + QStringLiteral("/cash/"));
    m_env.settings()->setValue(SettingKey::uri__cashServer, QStringLiteral("https://cash.test:8443/"));
    // The setting ends in a slash and the result still has just one before "cash", unlike plain
    // joining, which would give two. The changed setting takes effect on the next call, without
    // another init().
    QCOMPARE(CashCommands::serviceUrl(), QStringLiteral("https://cash.test:8443/cash/"));
    m_env.settings()->setValue(SettingKey::uri__cashServer, QString());
    QCOMPARE(CashCommands::serviceUrl(), CashCommands::DefaultServer + QStringLiteral("/cash/"));
    QVERIFY(CashCommands::serviceUrl().startsWith(QStringLiteral("https://")));
    // Points the client back at the loopback service, so a test added after this one still reaches
    // it.
    m_env.settings()->setValue(SettingKey::uri__cashServer, m_service.server());
}

QTEST_MAIN(TestCashCommands)
#include "tst_cashcommands.moc"
