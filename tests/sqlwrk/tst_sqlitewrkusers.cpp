// Operators: registration, sign-in look-ups, the active operator, balances, the sealed secrets and
// the safe emptying of tables.
#include "memoryappender.h"
#include "storefixture.h"

#include <QFile>
#include <QtTest>

using namespace StoreFixture;

namespace {

// Builds a user whose fields mostly follow from the id, so a value read from the wrong row shows:
// id 5 gives point 105, dealer 205 and password "pw-5-secret". Both secrets contain the word
// "secret", which secretsAreSealedAtRest searches for in the raw database file, so keep that word
// in them.
UserInfo makeUser(qint32 id, const QString &login = QStringLiteral("login"))
{
    UserInfo user;
    user.userId = id;
    user.pointId = 100 + id;
    user.dealerId = 200 + id;
    user.currencyId = 643;
    user.userName = QStringLiteral("User %1").arg(id);
    user.pointName = QStringLiteral("Point");
    user.dealerName = QStringLiteral("Dealer");
    user.login = login;
    user.password = QStringLiteral("pw-%1-secret").arg(id);
    user.passPhrase = QStringLiteral("phrase-%1-secret").arg(id);
    user.privateKey = QStringLiteral("/keys/%1.key").arg(id);
    user.publicKey = QStringLiteral("PUBLIC");
    user.address = QStringLiteral("Street 1");
    user.signType = QStringLiteral("md5");
    // Takes 30 characters and adds the two digits of 10 + id, so id 5 ends in "15". The result is
    // 32 characters long and differs per user for ids 0 to 89. The upper-case letters let the
    // tests see the store turning the hash to lower case.
    user.hash = QStringLiteral("0123456789ABCDEF0123456789ABCDEF").left(30) + QString::number(10 + id);
    // Whole seconds only: the column holds text such as 2026-01-02T03:04:05, so milliseconds would
    // be lost and the read-back comparison would fail.
    user.lastLogin = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    return user;
}

} // namespace

// Each test works from two sides: it calls the store through db(), and it reads or alters the
// users database file directly through users(), so what was stored is checked without relying on
// the store's own reading.
class TestSqliteWrkUsers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addedUserReadsBackWhole();
    void activeUserWithNothingActive();
    void cachedActiveIdOutlivesTheRow();
    void setActiveUserWithoutRow();
    void duplicateUserIsRefused();
    void hashIsFoundInAnyCase();
    void activeColumnAboveOneReadsActive();
    void registeredUsersOfferKeyFilesOnly();
    void updateOperator_data();
    void updateOperator();
    void updateBalanceOfActiveRow();
    void getBalanceWithoutActiveRowKeepsOutputs();
    void setUserPrivateKeyByIdAndActive();
    void excludedUsersStayUntilTheEnd();
    void quotesRoundTrip();

    void secretsAreSealedAtRest();
    void legacyClearSecretsStillRead();
    void sealedSecretInAnotherColumnDoesNotOpen();
    void missingKeyFileFailsReadingOnly();
    void noSecretReachesTheLog();

    void truncateTableOnlyKnownTables_data();
    void truncateTableOnlyKnownTables();

private:
    // Owned here: init() makes it and cleanup() deletes it around each test function and each data
    // row. db() and users() dereference it, so they may be called only between the two.
    StoreCase *m_case = nullptr;
    AbstractDb *db() const { return m_case->store(); }
    QString users() const { return m_case->file(QStringLiteral("users")); }
};

void TestSqliteWrkUsers::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(m_case->open(error), qPrintable(error));
}

void TestSqliteWrkUsers::cleanup()
{
    // Qt Test calls this even when a failed QVERIFY has returned early from the test, so tests
    // need no clean-up of their own for the store.
    delete m_case;
    m_case = nullptr;
}

void TestSqliteWrkUsers::addedUserReadsBackWhole()
{
    const UserInfo user = makeUser(5);
    QVERIFY(db()->addNewUser(user));
    UserInfo read;
    QVERIFY(db()->getUserInfo(5, read));
    QCOMPARE(read.userId, 5);
    QCOMPARE(read.pointId, user.pointId);
    QCOMPARE(read.dealerId, user.dealerId);
    QCOMPARE(read.userName, user.userName);
    QCOMPARE(read.login, user.login);
    QCOMPARE(read.password, user.password);
    QCOMPARE(read.passPhrase, user.passPhrase);
    QCOMPARE(read.privateKey, user.privateKey);
    QCOMPARE(read.publicKey, user.publicKey);
    QCOMPARE(read.address, user.address);
    QCOMPARE(read.signType, user.signType);
    // The hash is the one field that does not come back as given: it is stored in lower case.
    QCOMPARE(read.hash, user.hash.toLower());
    QCOMPARE(read.lastLogin, user.lastLogin);
    QCOMPARE(read.active, false);
    // Read from the file itself, because the round trip above would also pass with another text
    // form. A new user's time has a "T" between date and time, unlike the one setActiveUser
    // writes.
    QCOMPARE(value(users(), "SELECT lastLogin FROM users").toString(),
             QStringLiteral("2026-01-02T03:04:05"));
    QCOMPARE(value(users(), "SELECT balance + overdraft FROM users").toDouble(), 0.0);

    // Filled with id 9 beforehand to show that a look-up that finds nothing leaves the caller's id
    // alone.
    UserInfo untouched = makeUser(9);
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->getUserInfo(-1, untouched));
    QCOMPARE(untouched.userId, 9);
    QCOMPARE(texts(capture.messages()), QStringList("Not found user '-1'"));
}

// Adding a user does not make it active: user 3 exists, yet the active id is -1. Asking for the id
// logs an error, while getActiveUser goes on to look up user -1 and logs that miss only as
// information.
void TestSqliteWrkUsers::activeUserWithNothingActive()
{
    QVERIFY(db()->addNewUser(makeUser(3)));
    Log::MemoryAppender capture(Log::SqlLogger);
    QCOMPARE(db()->getActiveUserId(), -1);
    QCOMPARE(texts(capture.messages()), QStringList("Not found active user"));
    QCOMPARE(capture.levels(), QList<Log::Level>({Log::Level::Error}));
    // Drops the message of the first call, so the last message checked below can only come from
    // getActiveUser.
    capture.clear();
    UserInfo user;
    QVERIFY(!db()->getActiveUser(user));
    QCOMPARE(texts(capture.messages()).last(), QStringLiteral("Not found user '-1'"));
    QCOMPARE(capture.levels().last(), Log::Level::Info);
}

// The active id and the active row are separate things. setActiveUser leaves the id with the
// store, which goes on answering 7 after the row is deleted, while the currency is looked up in
// the row and becomes -1. Code that gets an id back must not conclude that the user still exists.
void TestSqliteWrkUsers::cachedActiveIdOutlivesTheRow()
{
    QVERIFY(db()->addNewUser(makeUser(7)));
    QVERIFY(db()->setActiveUser(7));
    // addNewUser wrote this time with a "T", so a space in it proves that setActiveUser wrote
    // lastLogin anew.
    QVERIFY(value(users(), "SELECT lastLogin FROM users WHERE userId = 7").toString().contains(' '));
    QCOMPARE(db()->getActiveUserId(), 7);
    QCOMPARE(db()->getActiveUserCurrencyId(), 643);
    QVERIFY(db()->deleteUser(7));
    QCOMPARE(db()->getActiveUserId(), 7);
    QCOMPARE(db()->getActiveUserCurrencyId(), -1);
}

// Activating an id without a row succeeds: user 1 loses its mark, no row gains one, and 99 is
// still remembered as the active id. The return value therefore does not tell whether the operator
// exists.
void TestSqliteWrkUsers::setActiveUserWithoutRow()
{
    QVERIFY(db()->addNewUser(makeUser(1)));
    QVERIFY(db()->setActiveUser(1));
    QVERIFY(db()->setActiveUser(99));
    QCOMPARE(value(users(), "SELECT COUNT(*) FROM users WHERE active = 1").toInt(), 0);
    QCOMPARE(db()->getActiveUserCurrencyId(), -1);
    QCOMPARE(db()->getActiveUserId(), 99);
}

void TestSqliteWrkUsers::duplicateUserIsRefused()
{
    QVERIFY(db()->addNewUser(makeUser(4)));
    Log::MemoryAppender capture(Log::SqlLogger);
    // Only the login differs from the first user. The id and the hash derived from it are the
    // same, so the UNIQUE constraint refuses the row.
    QVERIFY(!db()->addNewUser(makeUser(4, QStringLiteral("other"))));
    QVERIFY(texts(capture.messages()).last().startsWith("Error add new user: error in query 'INSERT INTO users"));
    QVERIFY(capture.messages().last().contains("UNIQUE"));
}

void TestSqliteWrkUsers::hashIsFoundInAnyCase()
{
    UserInfo user = makeUser(2);
    user.hash = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");
    QVERIFY(db()->addNewUser(user));
    QCOMPARE(value(users(), "SELECT hash FROM users").toString(), user.hash.toLower());
    UserInfo found;
    // Neither the stored hash nor the one searched for is in lower case as given. They meet
    // because both are lowered, which the 'ffff' in the message below shows for the search side.
    QVERIFY(db()->getUserInfo(QStringLiteral("abcDEF0123456789abcdef0123456789"), found));
    QCOMPARE(found.userId, 2);
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->getUserInfo(QStringLiteral("FFFF"), found));
    QCOMPARE(texts(capture.messages()), QStringList("No found user info by hash 'ffff'"));
}

void TestSqliteWrkUsers::activeColumnAboveOneReadsActive()
{
    QVERIFY(db()->addNewUser(makeUser(5)));
    // Written past the store, to show that reading takes 2 as active as well and does not insist
    // on 1.
    QCOMPARE(exec(users(), {"UPDATE users SET active = 2"}), QString());
    UserInfo user;
    QVERIFY(db()->getUserInfo(5, user));
    QVERIFY(user.active);
}

// Users 1 and 2 share the login "anna", which must be listed once. Only user 1 has a key file.
// User 2 has a pass phrase without a key and user 3 has neither, so the key list ends with a
// single entry.
void TestSqliteWrkUsers::registeredUsersOfferKeyFilesOnly()
{
    UserInfo first = makeUser(1, QStringLiteral("anna"));
    UserInfo second = makeUser(2, QStringLiteral("anna"));
    second.privateKey.clear();
    UserInfo third = makeUser(3, QStringLiteral("boris"));
    third.privateKey.clear();
    third.passPhrase.clear();
    first.lastLogin = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    second.lastLogin = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    third.lastLogin = QDateTime(QDate(2026, 1, 1), QTime(10, 0));
    // Added with the oldest login first, so the expected order, anna before boris, cannot come
    // from the order of insertion.
    QVERIFY(db()->addNewUser(third));
    QVERIFY(db()->addNewUser(first));
    QVERIFY(db()->addNewUser(second));

    // Both lists start with an old entry, to show that the call replaces their content and does
    // not append to it.
    QStringList logins = {"stale"};
    QStringList keys = {"stale"};
    QVERIFY(db()->getRegistredUsers(logins, keys));
    QCOMPARE(logins, QStringList({"anna", "boris"}));
    // The pass phrase of the second row is never handed to the sign-in form.
    QCOMPARE(keys, QStringList({first.privateKey}));

    QStringList ids;
    QVERIFY(db()->getRegisteredUserIds(ids));
    // The order of the ids is left open, so they are sorted before comparing.
    ids.sort();
    QCOMPARE(ids, QStringList({"1", "2", "3"}));
}

void TestSqliteWrkUsers::updateOperator_data()
{
    // "cached" is the id made active before the call and "gatewayId" the one passed to
    // updateOperator. The other two columns give the ids left in the table and the active id
    // afterwards.
    QTest::addColumn<int>("cached");
    QTest::addColumn<int>("gatewayId");
    QTest::addColumn<QList<int>>("idsAfter");
    QTest::addColumn<int>("activeAfter");
    QTest::newRow("id 0 keeps ids") << 7 << 0 << QList<int>({7, 42}) << 7;
    QTest::newRow("same id") << 42 << 42 << QList<int>({7, 42}) << 42;
    // With 7 active and 42 reported, one row is left: 42, now active. The row of 7 is gone,
    // whereas an id of 0 leaves both rows and the active id as they were.
    QTest::newRow("other id replaces") << 7 << 42 << QList<int>({42}) << 42;
}

void TestSqliteWrkUsers::updateOperator()
{
    QFETCH(int, cached);
    QFETCH(int, gatewayId);
    QFETCH(QList<int>, idsAfter);
    QFETCH(int, activeAfter);
    QVERIFY(db()->addNewUser(makeUser(7)));
    QVERIFY(db()->addNewUser(makeUser(42)));
    QVERIFY(db()->setActiveUser(cached));

    // The overdraft (12.5) comes before the balance (99.25) here, while getBalance takes the
    // balance first. Both are doubles, so the compiler does not notice a swap.
    QVERIFY(db()->updateOperator("D", "P", "U", 840, 12.5, 99.25, gatewayId));
    QList<int> ids;
    for (const QVariantList &row : rows(users(), "SELECT userId FROM users ORDER BY userId"))
        ids << row.first().toInt();
    QCOMPARE(ids, idsAfter);
    QCOMPARE(db()->getActiveUserId(), activeAfter);
    // Selecting by the active mark checks two things at once: exactly one row carries it, and that
    // row received the new values.
    const QList<QVariantList> active = rows(users(),
        "SELECT userId, dealerName, pointName, userName, currencyId, overdraft, balance "
        "FROM users WHERE active = 1");
    QCOMPARE(active.size(), 1);
    QCOMPARE(active.first(), QVariantList({activeAfter, "D", "P", "U", 840, 12.5, 99.25}));
}

void TestSqliteWrkUsers::updateBalanceOfActiveRow()
{
    QVERIFY(db()->addNewUser(makeUser(3)));
    // An id of -1 stands for the active operator. With none active the call still returns true and
    // changes no row.
    QVERIFY(db()->updateBalance(840, 1.0, 2.0, -1));
    QCOMPARE(value(users(), "SELECT balance FROM users").toDouble(), 0.0);

    QVERIFY(db()->setActiveUser(3));
    // Long fractions show that the numbers are not rounded to a few decimals on their way into the
    // table. QCOMPARE on doubles allows a relative difference of only about 1 in 10^12.
    const double overdraft = 123456789.123456789;
    const double balance = -0.1234567890123;
    QVERIFY(db()->updateBalance(978, overdraft, balance, -1));
    qreal readBalance = 0;
    qreal readOverdraft = 0;
    db()->getBalance(readBalance, readOverdraft);
    QCOMPARE(readBalance, balance);
    QCOMPARE(readOverdraft, overdraft);
    QCOMPARE(db()->getActiveUserCurrencyId(), 978);
    QVERIFY(db()->updateBalance(643, 0, 5, 3));
    db()->getBalance(readBalance, readOverdraft);
    QCOMPARE(readBalance, 5.0);
}

void TestSqliteWrkUsers::getBalanceWithoutActiveRowKeepsOutputs()
{
    // Odd starting values show that getBalance leaves both outputs alone when nobody is active. A
    // caller must therefore set them beforehand.
    qreal balance = 1.5;
    qreal overdraft = 2.5;
    Log::MemoryAppender capture(Log::SqlLogger);
    db()->getBalance(balance, overdraft);
    QCOMPARE(balance, 1.5);
    QCOMPARE(overdraft, 2.5);
    QCOMPARE(texts(capture.messages()), QStringList("Error get balance: not found active user"));
}

void TestSqliteWrkUsers::setUserPrivateKeyByIdAndActive()
{
    QVERIFY(db()->addNewUser(makeUser(1)));
    QVERIFY(db()->addNewUser(makeUser(2)));
    QVERIFY(db()->setActiveUser(2));
    // The -1 must reach user 2, the active one, and the next call must reach user 1 without
    // touching it. Two different paths make a mix-up visible.
    db()->setUserPrivateKey(QStringLiteral("/a/active.key"), -1);
    db()->setUserPrivateKey(QStringLiteral("/a/one.key"), 1);
    QCOMPARE(rows(users(), "SELECT privateKey FROM users ORDER BY userId"),
             QList<QVariantList>({{"/a/one.key"}, {"/a/active.key"}}));
}

void TestSqliteWrkUsers::excludedUsersStayUntilTheEnd()
{
    QVERIFY(!db()->isUserExcluded(5));
    // Excluding twice is harmless, no row for user 5 is needed, and the mark outlives
    // disconnectDB: it belongs to the store object and not to the connection.
    db()->excludeUser(5);
    db()->excludeUser(5);
    QVERIFY(db()->isUserExcluded(5));
    QVERIFY(!db()->isUserExcluded(6));
    db()->disconnectDB();
    QVERIFY(db()->isUserExcluded(5));
}

void TestSqliteWrkUsers::quotesRoundTrip()
{
    UserInfo user = makeUser(8);
    // The path is stored in clear, so its quotes test whether values are kept apart from the
    // statement text. The pass phrase is sealed in the table and must open again to the very same
    // characters.
    user.privateKey = QStringLiteral("/home/o'neil/\"key\".pfx");
    user.passPhrase = QStringLiteral("it's \"quoted\"; DROP TABLE users; --");
    QVERIFY(db()->addNewUser(user));
    UserInfo read;
    QVERIFY(db()->getUserInfo(8, read));
    QCOMPARE(read.privateKey, user.privateKey);
    QCOMPARE(read.passPhrase, user.passPhrase);
}

void TestSqliteWrkUsers::secretsAreSealedAtRest()
{
    const UserInfo user = makeUser(6);
    QVERIFY(db()->addNewUser(user));
    const QList<QVariantList> stored = rows(users(), "SELECT password, passPhrase FROM users");
    for (const QVariant &column : stored.first()) {
        QVERIFY(column.toString().startsWith(QStringLiteral("$gcm1$")));
        QVERIFY(!column.toString().contains(QStringLiteral("secret")));
    }
    // From here on this local name hides the users() method, which is why the last check takes the
    // path from users.fileName().
    QFile users(m_case->file(QStringLiteral("users")));
    QVERIFY(users.open(QIODevice::ReadOnly));
    // Searches the whole file and not just the columns, so a clear copy left in any other part of
    // it would be found too.
    QVERIFY(!users.readAll().contains("secret"));

    const QString key = m_case->root() + QStringLiteral("/databases.key");
    QVERIFY(QFile::exists(key));
    QCOMPARE(QFile(key).size(), 32);
    // Qt reports the rights of the current user next to those of the owner, so a file with mode
    // 0600 shows these four flags. Any right for group or others would make the comparison fail.
    QCOMPARE(QFile::permissions(key), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                          | QFile::WriteUser);

    // An empty secret stays empty, so "no pass phrase" still reads as none.
    UserInfo plain = makeUser(7);
    plain.passPhrase.clear();
    QVERIFY(db()->addNewUser(plain));
    QCOMPARE(value(users.fileName(), "SELECT passPhrase FROM users WHERE userId = 7").toString(), QString());
}

void TestSqliteWrkUsers::legacyClearSecretsStillRead()
{
    // Written past the store, the way a row with unsealed secrets looks. Values without the
    // sealing prefix must be handed over as they are. The signType left out here reads as "capi".
    QVERIFY(execBound(users(),
                      "INSERT INTO users (userId, login, password, passPhrase, hash) "
                      "VALUES (11, 'old', 'clear-pw', 'clear-phrase', 'aa')",
                      {}));
    UserInfo read;
    QVERIFY(db()->getUserInfo(11, read));
    QCOMPARE(read.password, QStringLiteral("clear-pw"));
    QCOMPARE(read.passPhrase, QStringLiteral("clear-phrase"));
    QCOMPARE(read.signType, QStringLiteral("capi"));
}

void TestSqliteWrkUsers::sealedSecretInAnotherColumnDoesNotOpen()
{
    QVERIFY(db()->addNewUser(makeUser(6)));
    // The copied value is intact and was sealed with the same key, but for the password column. It
    // does not open as a pass phrase: that field comes back empty with a logged error, while the
    // rest of the user is still read.
    QCOMPARE(exec(users(), {"UPDATE users SET passPhrase = password"}), QString());
    Log::MemoryAppender capture(Log::SqlLogger);
    UserInfo read;
    QVERIFY(db()->getUserInfo(6, read));
    QCOMPARE(read.password, makeUser(6).password);
    QCOMPARE(read.passPhrase, QString());
    QVERIFY(texts(capture.messages()).last().startsWith("Error read 'passPhrase' of user '6'"));
}

void TestSqliteWrkUsers::missingKeyFileFailsReadingOnly()
{
    QVERIFY(db()->addNewUser(makeUser(6)));
    // A store started afresh finds no key: sealed values stay closed, nothing breaks.
    m_case->store()->disconnectDB();
    QVERIFY(QFile::remove(m_case->root() + QStringLiteral("/databases.key")));
    // A second store object is needed because the first has already worked with the key. It is
    // connected only after the key file is gone, and getUserInfo still succeeds, with an empty
    // password and a readable login.
    QScopedPointer<AbstractDb> other(newStore());
    QVERIFY(other->connectDB(m_case->folder()));
    Log::MemoryAppender capture(Log::SqlLogger);
    UserInfo read;
    QVERIFY(other->getUserInfo(6, read));
    QCOMPARE(read.password, QString());
    QCOMPARE(read.login, QStringLiteral("login"));
    QVERIFY(capture.contains(QStringLiteral("not found")));
    other->disconnectDB();
    QVERIFY(m_case->store()->connectDB(m_case->folder()));
}

void TestSqliteWrkUsers::noSecretReachesTheLog()
{
    // Capturing starts before the first insert, so the refused second insert is covered as well.
    // That one matters most, since its error message quotes the query.
    Log::MemoryAppender capture(Log::SqlLogger);
    const UserInfo user = makeUser(6);
    QVERIFY(db()->addNewUser(user));
    QVERIFY(!db()->addNewUser(user));
    UserInfo read;
    QVERIFY(db()->getUserInfo(6, read));
    // Nobody is active, so the result does not matter here. The call is made for what it logs.
    QVERIFY(db()->getActiveUser(read) || true);
    QStringList logins;
    QStringList keys;
    QVERIFY(db()->getRegistredUsers(logins, keys));
    for (const QString &message : capture.messages()) {
        QVERIFY2(!message.contains(user.password), qPrintable(message));
        QVERIFY2(!message.contains(user.passPhrase), qPrintable(message));
    }
}

void TestSqliteWrkUsers::truncateTableOnlyKnownTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<bool>("ok");
    // A table may be emptied only through the connection whose database it belongs to, so
    // "reports" passes with "base" and fails with "users". The other rows try names that carry
    // SQL, an unknown connection, an empty name and SQLite's own sqlite_sequence.
    QTest::newRow("reports") << "reports" << "base" << true;
    QTest::newRow("users") << "users" << "users" << true;
    QTest::newRow("table of another file") << "reports" << "users" << false;
    QTest::newRow("injection") << "reports; DELETE FROM users" << "base" << false;
    QTest::newRow("quote") << "users\" WHERE 1; --" << "users" << false;
    QTest::newRow("unknown connection") << "users" << "nowhere" << false;
    QTest::newRow("empty") << "" << "users" << false;
    QTest::newRow("sqlite bookkeeping") << "sqlite_sequence" << "static" << false;
}

void TestSqliteWrkUsers::truncateTableOnlyKnownTables()
{
    QFETCH(QString, table);
    QFETCH(QString, connection);
    QFETCH(bool, ok);
    QVERIFY(db()->addNewUser(makeUser(1)));
    // Together with the user added above, this puts a row into both tables, so a refused call that
    // deleted something would show in the counts below.
    QVERIFY(execBound(m_case->file("base"),
                      "INSERT INTO reports (reportId, providerId, type, date) VALUES (1, 'p', 't', '2026-01-01')",
                      {}));
    Log::MemoryAppender capture(Log::SqlLogger);
    QCOMPARE(db()->truncateTable(table, connection), ok);
    if (ok) {
        QCOMPARE(texts(capture.messages()),
                 QStringList(QStringLiteral("Truncate table '%1' from database '%2'").arg(table, connection)));
    } else {
        // The spelling "trancate" is part of the store's message and has to match it. Only the
        // beginning is compared, because the text after it depends on the query.
        QVERIFY(texts(capture.messages()).last().startsWith(
            QStringLiteral("Error trancate table '%1' from database '%2': error in query").arg(table, connection)));
        QCOMPARE(value(users(), "SELECT COUNT(*) FROM users").toInt(), 1);
        QCOMPARE(value(m_case->file("base"), "SELECT COUNT(*) FROM reports").toInt(), 1);
    }
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include that follows is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSqliteWrkUsers)
#include "tst_sqlitewrkusers.moc"
