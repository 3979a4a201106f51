// The command queue: ids, run order, stale hand-outs, states and result texts.
#include "memoryappender.h"
#include "storefixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace StoreFixture;

namespace {

// Builds a queue entry with no id and no state, since the tests expect addCommand to supply both.
// The apostrophe in params would end the string early in a statement that pasted the text in
// unescaped. The default recipient is lower case because that is the spelling getCommand can
// match.
Command command(CommandType::TypeId type, int runOrder, const QString &whom = QStringLiteral("vevuvoridi"))
{
    Command c;
    c.type = type;
    c.runOrder = runOrder;
    c.params = QStringLiteral("p'1");
    c.who = QStringLiteral("Starter");
    c.whom = whom;
    return c;
}

} // namespace

// Runs each test against a store of its own: init() opens it, the test drives it through
// AbstractDb, and raw SQL on the queue's database file checks or prepares what the interface does
// not show, such as exact spelling, status numbers and time stamps.
class TestSqliteWrkCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addCommandGivesAFreshId();
    void commandWithoutNamesIsStillQueued();
    void getCommandHandsOutByRunOrder();
    void takenCommandComesBackAfterTwoMinutes_data();
    void takenCommandComesBackAfterTwoMinutes();
    void recipientIsMatchedInLowerCase();
    void commandByUnknownIdIsDefault();
    void stateOutsideTheEnumerationReadsAsLast();
    void resultCodeAndText_data();
    void resultCodeAndText();
    void changeStateLogsOnlyWhenARowChanged();
    void oldCatalogueCommandsBecomeErrors();
    void newCommandsAndCounts();

private:
    // Valid between init() and cleanup() alone, because m_case is null outside that span.
    AbstractDb *db() const { return m_case->store(); }
    // Path of the database file that holds commandQueue, for the helpers that run SQL on it
    // directly rather than through the store.
    QString queue() const { return m_case->file(QStringLiteral("command")); }
    // Owned by the fixture: created in init(), deleted in cleanup().
    StoreCase *m_case = nullptr;
};

void TestSqliteWrkCommands::init()
{
    // Qt Test calls init() before every test function and every data row, so no queued command
    // carries over from one row to the next.
    m_case = new StoreCase;
    QString error;
    QVERIFY2(m_case->open(error), qPrintable(error));
}

void TestSqliteWrkCommands::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

void TestSqliteWrkCommands::addCommandGivesAFreshId()
{
    Command c = command(CommandType::Init, 3);
    // A preset id must not survive. addCommand writes a new one into the object it was given,
    // which is why c cannot be const and why c.id is what the later look-ups use.
    c.id = QStringLiteral("given");
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(db()->addCommand(c));
    // A lower-case UUID without the braces that QUuid adds by default; "given" could not match
    // this pattern.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(c.id).hasMatch());
    QVERIFY(texts(capture.messages()).first().startsWith("Insert command:\nINSERT INTO commandQueue"));
    // The comparison yields 1 when both stamps are equal, as they must be for a command nobody has
    // touched yet. The length 19 is that of a date and time to the second, such as 2001-02-03
    // 04:05:06.
    const QList<QVariantList> stored = rows(queue(), "SELECT id, params, type, runOrder, status, who, whom, "
                                                     "postDate = stateUpdate, length(postDate) FROM commandQueue");
    QCOMPARE(stored, QList<QVariantList>({{c.id, "p'1", "Init", 3, 1, "Starter", "vevuvoridi", 1, 19}}));

    const Command read = db()->getCommandByID(c.id);
    QCOMPARE(read.type, CommandType::Init);
    QCOMPARE(read.runOrder, 3);
    QCOMPARE(read.params, QStringLiteral("p'1"));
    // The row keeps "Starter" as it was given, while reading through getCommandByID returns the
    // name in lower case.
    QCOMPARE(read.who, QStringLiteral("starter"));
    // The row has status 1, yet the returned object says 0: getCommandByID does not carry the
    // state over. Code that needs it has to ask getCommandStateById.
    QCOMPARE(read.state, 0);
}

void TestSqliteWrkCommands::commandWithoutNamesIsStillQueued()
{
    Command c;
    // A type value of 0 is written as empty text rather than refused, and empty text reads back as
    // NoCommand. Sender and recipient are left unset here and read back as empty text too.
    c.type = CommandType::TypeId(0);
    QVERIFY(db()->addCommand(c));
    QCOMPARE(rows(queue(), "SELECT type, who, whom, status FROM commandQueue"),
             QList<QVariantList>({{"", "", "", 1}}));
    QCOMPARE(db()->getCommandByID(c.id).type, CommandType::NoCommand);
}

void TestSqliteWrkCommands::getCommandHandsOutByRunOrder()
{
    // Queued in the opposite order to the run order, so a hand-out by insertion order would return
    // Rates first and fail.
    Command second = command(CommandType::Rates, 2);
    Command first = command(CommandType::ProviderList, 1);
    QVERIFY(db()->addCommand(second));
    QVERIFY(db()->addCommand(first));
    // Run order 0 is the lowest in the queue, so this command would come out first if the
    // recipient were not part of the search.
    Command other = command(CommandType::Balance, 0, QStringLiteral("httpmanager"));
    QVERIFY(db()->addCommand(other));

    Command next;
    // The same object is question and answer: whom says who is asking, and the found command is
    // written back into it.
    next.whom = QStringLiteral("vevuvoridi");
    QVERIFY(db()->getCommand(next));
    QCOMPARE(next.id, first.id);
    QCOMPARE(next.type, CommandType::ProviderList);
    // Taking the command moves it out of the way for now, so the next call reaches run order 2.
    // Without the state change the first command would still be the one with the lowest run order.
    QVERIFY(db()->changeCommandState(next.id, CommandState::Taken, RequestResultCode::Success, QString()));
    QVERIFY(db()->getCommand(next));
    QCOMPARE(next.id, second.id);
    QVERIFY(db()->changeCommandState(next.id, CommandState::Done, RequestResultCode::Success, "ok"));
    Command none;
    none.whom = QStringLiteral("vevuvoridi");
    // A marker to show that an unsuccessful getCommand leaves its argument as it was; the return
    // value is what tells a caller that nothing is waiting.
    none.params = QStringLiteral("untouched");
    QVERIFY(!db()->getCommand(none));
    QCOMPARE(none.params, QStringLiteral("untouched"));
}

// The rows lie on both sides of a limit of 120 seconds: 60 is too young to be handed out again,
// 121 is just past it. Each age is an SQLite date modifier, bound as a parameter to datetime().
void TestSqliteWrkCommands::takenCommandComesBackAfterTwoMinutes_data()
{
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("handedOut");
    QTest::newRow("one minute") << "-60 seconds" << false;
    QTest::newRow("two minutes and one second") << "-121 seconds" << true;
    QTest::newRow("an hour") << "-1 hours" << true;
}

void TestSqliteWrkCommands::takenCommandComesBackAfterTwoMinutes()
{
    QFETCH(QString, age);
    QFETCH(bool, handedOut);
    Command c = command(CommandType::Commissions, 1);
    QVERIFY(db()->addCommand(c));
    QVERIFY(db()->changeCommandState(c.id, CommandState::Taken, RequestResultCode::Success, QString()));
    // Back-dates the stamp instead of waiting. 'localtime' comes before the age, so the result is
    // local time minus the age. No WHERE is needed, as the queue holds this one row.
    QVERIFY(execBound(queue(), "UPDATE commandQueue SET stateUpdate = datetime('now', 'localtime', ?)", {age}));
    Command next;
    // The asked name is put into lower case before the search, so the upper-case spelling finds
    // the row stored as "vevuvoridi".
    next.whom = QStringLiteral("VEVUVORIDI");
    QCOMPARE(db()->getCommand(next), handedOut);
}

// Lower-casing applies to the name that asks and not to the one that is stored. A command queued
// for "Vevuvoridi" keeps that spelling, the search looks for "vevuvoridi", and the two never meet.
// Whoever queues a command must therefore give the recipient in lower case.
void TestSqliteWrkCommands::recipientIsMatchedInLowerCase()
{
    Command c = command(CommandType::Init, 1, QStringLiteral("Vevuvoridi"));
    QVERIFY(db()->addCommand(c));
    QCOMPARE(value(queue(), "SELECT whom FROM commandQueue").toString(), QStringLiteral("Vevuvoridi"));
    Command next;
    next.whom = QStringLiteral("Vevuvoridi");
    QVERIFY(!db()->getCommand(next));
}

// An unknown id is no error: the caller gets a default command with run order 1, and the log gets
// a line at Info level. An empty id in the result is how to tell it from a real command, since
// state 0 is also what a found command shows.
void TestSqliteWrkCommands::commandByUnknownIdIsDefault()
{
    Log::MemoryAppender capture(Log::SqlLogger);
    const Command c = db()->getCommandByID(QStringLiteral("nope"));
    QCOMPARE(c.type, CommandType::NoCommand);
    QCOMPARE(c.runOrder, 1);
    QCOMPARE(c.state, 0);
    QVERIFY(c.id.isEmpty() && c.params.isEmpty() && c.who.isEmpty() && c.whom.isEmpty());
    QCOMPARE(texts(capture.messages()), QStringList("Command by id=\"nope\" not found"));
    QCOMPARE(capture.levels(), QList<Log::Level>({Log::Level::Info}));
    QCOMPARE(db()->getCommandStateById(QStringLiteral("nope")), CommandState::Created);
    QCOMPARE(db()->getCommandReport(QStringLiteral("nope")), QString());
}

void TestSqliteWrkCommands::stateOutsideTheEnumerationReadsAsLast()
{
    Command c = command(CommandType::Init, 1);
    QVERIFY(db()->addCommand(c));
    QCOMPARE(db()->getCommandStateById(c.id), CommandState::New);
    // Written with raw SQL because changeCommandState takes enumeration values. A status of 17 is
    // read as Error, the last state, and an unknown type name as NoCommand, so a damaged row
    // cannot yield a value outside either enumeration.
    QCOMPARE(exec(queue(), {"UPDATE commandQueue SET status = 17, type = 'Bogus'"}), QString());
    QCOMPARE(db()->getCommandStateById(c.id), CommandState::Error);
    QCOMPARE(db()->getCommandByID(c.id).type, CommandType::NoCommand);
}

// The expected text has two shapes. A code with a description gives "description: report", a code
// without one gives the report alone.
void TestSqliteWrkCommands::resultCodeAndText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("no reply") << int(RequestResultCode::NoResponse) << true << 8 << "the report";
    QTest::newRow("auth error") << int(RequestResultCode::AuthError) << true << 5
                                << QString::fromUtf8("Ошибка аутентификации оператора: the report");
    QTest::newRow("no description") << int(RequestResultCode::UnknownError) << true << 18 << "the report";
    // This row is never updated after addCommand. It reads as code 0 with an empty report, so the
    // text ends in the bare ": " separator.
    QTest::newRow("never answered") << 0 << false << 0
                                    << QString::fromUtf8("Запрос был успешно обработан XML шлюзом: ");
}

void TestSqliteWrkCommands::resultCodeAndText()
{
    QFETCH(int, code);
    QFETCH(bool, answered);
    QFETCH(int, expectedCode);
    QFETCH(QString, expectedText);
    Command c = command(CommandType::Init, 1);
    QVERIFY(db()->addCommand(c));
    if (answered)
        QVERIFY(db()->changeCommandState(c.id, CommandState::Error, RequestResultCode::CodeId(code),
                                         QStringLiteral("the report")));
    // Both outputs start with wrong values, so the test fails if getCommandResultCodeById leaves
    // either of them unwritten.
    RequestResultCode::CodeId read = RequestResultCode::InternalError;
    QString text = QStringLiteral("stale");
    db()->getCommandResultCodeById(c.id, read, text);
    QCOMPARE(int(read), expectedCode);
    QCOMPARE(text, expectedText);
    // The stored report stays free of the description; the prefix is put on when the result text
    // is read.
    if (answered)
        QCOMPARE(db()->getCommandReport(c.id), QStringLiteral("the report"));
}

void TestSqliteWrkCommands::changeStateLogsOnlyWhenARowChanged()
{
    Command c = command(CommandType::Init, 1);
    QVERIFY(db()->addCommand(c));
    // Created after addCommand, so the message about the insert is not among those counted below.
    Log::MemoryAppender capture(Log::SqlLogger);
    // An update that matches no row still returns true and logs nothing. The return value reports
    // whether the statement ran, not whether the command exists.
    QVERIFY(db()->changeCommandState(QStringLiteral("missing"), CommandState::Done, RequestResultCode::Success, "x"));
    QVERIFY(capture.messages().isEmpty());
    QVERIFY(db()->changeCommandState(c.id, CommandState::Error, RequestResultCode::NoResponse, "Command deleted"));
    QCOMPARE(texts(capture.messages()).size(), 1);
    QVERIFY(texts(capture.messages()).first().startsWith("Change command state:\nUPDATE commandQueue"));
    // The state is stored as a number, 4 for Error, but the result code by its name.
    QCOMPARE(rows(queue(), "SELECT status, resultCode, report FROM commandQueue"),
             QList<QVariantList>({{4, "NoResponse", "Command deleted"}}));
    QCOMPARE(db()->getCommandStateById(c.id), CommandState::Error);
}

void TestSqliteWrkCommands::oldCatalogueCommandsBecomeErrors()
{
    // The first four are catalogue requests to the default recipient. The last three each differ
    // in one respect: another type, another recipient, and one that is set to Done below.
    QList<Command> commands = {command(CommandType::ProviderList, 1), command(CommandType::Commissions, 1),
                               command(CommandType::Rates, 1), command(CommandType::MaxId, 1),
                               command(CommandType::Init, 1), command(CommandType::Rates, 1, "other"),
                               command(CommandType::Rates, 1)};
    for (Command &c : commands)
        QVERIFY(db()->addCommand(c));
    QVERIFY(db()->changeCommandState(commands[1].id, CommandState::Taken, RequestResultCode::Success, "sent"));
    QVERIFY(db()->changeCommandState(commands[6].id, CommandState::Done, RequestResultCode::Success, "done"));
    QVERIFY(db()->setOldCommandToError());
    QList<int> states;
    for (const Command &c : commands)
        states << int(db()->getCommandStateById(c.id));
    // In list order: the four catalogue requests become 4, including the one already taken, while
    // the Init command and the one for "other" stay at 1 and the finished one stays at 3.
    QCOMPARE(states, QList<int>({4, 4, 4, 4, 1, 1, 3}));
    // Only the state is overwritten; the report written when the command was taken is kept.
    QCOMPARE(db()->getCommandReport(commands[1].id), QStringLiteral("sent"));
}

void TestSqliteWrkCommands::newCommandsAndCounts()
{
    QList<Command> commands = {command(CommandType::Rates, 5), command(CommandType::ProviderList, 2),
                               command(CommandType::Init, 1), command(CommandType::MaxId, 9, "Vevuvoridi")};
    for (Command &c : commands)
        QVERIFY(db()->addCommand(c));
    QVERIFY(db()->changeCommandState(commands[1].id, CommandState::Taken, RequestResultCode::Success, ""));
    QStringList ids;
    for (const Command &c : db()->getNewCommandsFor(QStringLiteral("vevuvoridi")))
        ids << c.id;
    // Sorted by run order, Init (1) before Rates (5). ProviderList drops out because it is taken,
    // MaxId because its recipient is spelled with a capital.
    QCOMPARE(ids, QStringList({commands[2].id, commands[0].id}));
    // Counted: types 1-3 in states 1 or 2 for exactly this recipient.
    QCOMPARE(db()->getCommandCount(QStringLiteral("vevuvoridi")), 1);
    // The name is compared as given, unlike in getCommand, so the MaxId command queued under the
    // capital spelling is found here.
    QCOMPARE(db()->getCommandCount(QStringLiteral("Vevuvoridi")), 1);
    QCOMPARE(db()->getCommandCount(QStringLiteral("nobody")), 0);
}

// Starts a QCoreApplication without a GUI, so the test needs no display. The .moc include is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSqliteWrkCommands)
#include "tst_sqlitewrkcommands.moc"
