// Catalogue updates from gateway answers: each one replaces its rows in one transaction, so a
// failed insert leaves the previous catalogue, rates, commissions, groups and logos in place.
#include "catalogue.h"
#include "memoryappender.h"
#include "storefixture.h"

#include <QtTest>

using namespace StoreFixture;

// Each test starts with operator 7 active and operator 8 registered beside it, so a change meant
// for one can be checked against the rows of the other. Updates go in through AbstractDb, and the
// results are read from the "static" database with plain SQL. An operator id of -1 stands for the
// active operator, here 7.
class TestSqliteWrkUpdates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void providerUpdateKeepsPriorities();
    void providerUpdateSetsActiveByCurrency();
    void providerUpdateWritesEveryTable();
    void providerMissingFromTheListLeavesTheOperator();
    void emptyProviderListEmptiesTheOperator();
    void failedProviderUpdateKeepsEverything_data();
    void failedProviderUpdateKeepsEverything();
    void providerWithoutCaptionsStillStores();

    void ratesReplaceTheOperatorsRates();
    void ratesDeactivateProvidersOfAForeignCurrency();
    void failedRatesKeepPreviousRates();
    void rangesReplaceTheTable();
    void commissionsReplaceTheOperatorsCommissions();
    void groupsReplaceTheirRelations();
    void failedGroupUpdateKeepsGroups();
    void logosReplaceEveryRowOfTheirItem();

private:
    AbstractDb *db() const { return m_case->store(); }
    QString staticFile() const { return m_case->file(QStringLiteral("static")); }
    // Returns a single value as a number; besides COUNT(*) it also serves for plain columns such
    // as currencyId or rangeId.
    int count(const QString &query) const { return value(staticFile(), query).toInt(); }
    // QCOMPARE returns from this helper alone. A failing statement marks the test as failed, but
    // the calling test carries on with its next line.
    void sql(const QStringList &statements) { QCOMPARE(exec(staticFile(), statements), QString()); }

    StoreCase *m_case = nullptr;
};

void TestSqliteWrkUpdates::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(m_case->open(error), qPrintable(error));
    QVERIFY(db()->addNewUser(Catalogue::user(7)));
    // Operator 8 works in currency 840, unlike operator 7, whose providers in 643 count as its own
    // currency.
    QVERIFY(db()->addNewUser(Catalogue::user(8, 840)));
    QVERIFY(db()->setActiveUser(7));
}

void TestSqliteWrkUpdates::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// A provider's priority outlives the replacement of its row, and ids are matched without regard to
// case. "AB1" with priority 5 returns as "ab1", still with 5 but in the new spelling, "200"
// disappears, and the newcomer "300" starts at 0.
void TestSqliteWrkUpdates::providerUpdateKeepsPriorities()
{
    ProviderList providers = {Catalogue::provider("AB1"), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    sql({"UPDATE prvUser SET priority = 5 WHERE providerId = 'AB1'"});
    ProviderList again = {Catalogue::provider("ab1"), Catalogue::provider("300")};
    QVERIFY(db()->updateProvider(again, 7));
    QCOMPARE(rows(staticFile(), "SELECT providerId, priority FROM prvUser WHERE userId = 7 ORDER BY providerId"),
             QList<QVariantList>({{"300", 0}, {"ab1", 5}}));
}

void TestSqliteWrkUpdates::providerUpdateSetsActiveByCurrency()
{
    ProviderList providers = {Catalogue::provider("100", 643), Catalogue::provider("200", 978)};
    // Both flags are the opposite of the expected result, which shows that the incoming active
    // value is ignored. The row is active when the provider's currency equals the operator's: 643
    // gives 1, 978 gives 0.
    providers[0].active = false;
    providers[1].active = true;
    QVERIFY(db()->updateProvider(providers, -1));
    QCOMPARE(rows(staticFile(), "SELECT providerId, active FROM prvUser ORDER BY providerId"),
             QList<QVariantList>({{"100", 1}, {"200", 0}}));
    // An operator without a row counts with the default currency 643.
    QVERIFY(db()->updateProvider(providers, 99));
    QCOMPARE(count("SELECT active FROM prvUser WHERE userId = 99 AND providerId = '100'"), 1);
}

void TestSqliteWrkUpdates::providerUpdateWritesEveryTable()
{
    ProviderList providers = {Catalogue::provider("100", 643, {"pin", "default"}, {3, 4})};
    // Holds both kinds of quote and a complete SQL statement; it must arrive in the table as plain
    // text.
    providers[0].name = QStringLiteral("O'Hara \"Gas\"; DROP TABLE provider; --");
    QVERIFY(db()->updateProvider(providers, -1));
    QCOMPARE(value(staticFile(), "SELECT name FROM provider").toString(), providers[0].name);
    QCOMPARE(count("SELECT COUNT(*) FROM payField WHERE providerId = '100'"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM payFieldVariant WHERE providerId = '100'"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM prvGrp WHERE providerId = '100'"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM providerTags WHERE providerId = '100'"), 1);
    // tabOrder is the position in the provider's list of schemas, so "pin" keeps 0 and "default"
    // keeps 1.
    QCOMPARE(rows(staticFile(), "SELECT paySchema, tabOrder FROM providerPaySchemas ORDER BY tabOrder"),
             QList<QVariantList>({{"pin", 0}, {"default", 1}}));
    QCOMPARE(rows(staticFile(), "SELECT pfId, required, minLength, maxLength FROM payField ORDER BY pfId"),
             QList<QVariantList>({{"account", 1, 1, 10}, {"sum", 0, 1, 11}}));
}

// Leaving a provider out of the list removes the link between it and this operator. The other
// operator's link, the provider itself and its fields all stay.
void TestSqliteWrkUpdates::providerMissingFromTheListLeavesTheOperator()
{
    ProviderList providers = {Catalogue::provider("100"), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    QVERIFY(db()->updateProvider(providers, 8));
    ProviderList fewer = {Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(fewer, -1));
    QCOMPARE(count("SELECT COUNT(*) FROM prvUser WHERE userId = 7"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM prvUser WHERE userId = 8"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM provider WHERE providerId = '100'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM payField WHERE providerId = '100'"), 2);
}

void TestSqliteWrkUpdates::emptyProviderListEmptiesTheOperator()
{
    ProviderList providers = {Catalogue::provider("100")};
    QVERIFY(db()->updateProvider(providers, -1));
    // An empty list is a valid answer and not a failure: it clears every link of the operator. The
    // provider row remains even though no operator uses it any more.
    ProviderList none;
    QVERIFY(db()->updateProvider(none, -1));
    QCOMPARE(count("SELECT COUNT(*) FROM prvUser"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM provider"), 1);
}

// Each list repeats one element, so the update breaks at a different depth: at the provider, at a
// field or at a group. The deeper the failure, the more has already been written and must be
// undone.
void TestSqliteWrkUpdates::failedProviderUpdateKeepsEverything_data()
{
    QTest::addColumn<ProviderList>("broken");
    QTest::addColumn<QString>("message");
    ProviderList twice = {Catalogue::provider("100"), Catalogue::provider("100")};
    QTest::newRow("same provider twice") << twice << "Error insert provider: \"";
    ProviderList fieldTwice = {Catalogue::provider("100")};
    // Catalogue::provider already gives each provider an "account" and a "sum" field, so this
    // second "sum" is the duplicate.
    fieldTwice[0].fields << Catalogue::field(QStringLiteral("sum"), 3);
    QTest::newRow("same field twice") << fieldTwice << "Error insert field: \"";
    ProviderList groupTwice = {Catalogue::provider("100", 643, {"default"}, {4, 4})};
    QTest::newRow("same group twice") << groupTwice << "Error insert groups: \"";
}

void TestSqliteWrkUpdates::failedProviderUpdateKeepsEverything()
{
    QFETCH(ProviderList, broken);
    QFETCH(QString, message);
    ProviderList providers = {Catalogue::provider("100", 643, {"default"}, {4}), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    // A new row would start with priority 0, so the 3 makes the old rows recognisable.
    sql({"UPDATE prvUser SET priority = 3"});
    // Read before the failure so that the store holds the provider in memory; the last lines of
    // the test rely on this.
    const Provider cached = db()->getProvider(QStringLiteral("100"), -1);
    const QList<QVariantList> before = rows(staticFile(), "SELECT * FROM prvUser ORDER BY providerId");

    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->updateProvider(broken, -1));
    QCOMPARE(capture.levels().last(), Log::Level::Error);
    const QString logged = capture.messages().last();
    // Raw messages begin with the signature of the logging function in brackets. It is part of the
    // expectation here, so changing the signature of updateProvider changes this text.
    QVERIFY2(logged.startsWith(QStringLiteral("[virtual bool SQLiteWrk::updateProvider(ProviderList&, qint32)]\n")
                               + message),
             qPrintable(logged));
    QVERIFY(logged.contains(QStringLiteral("\"\nINSERT INTO")));

    QCOMPARE(rows(staticFile(), "SELECT * FROM prvUser ORDER BY providerId"), before);
    // Two providers with two fields each make 4, and the one group belongs to "100". Lower numbers
    // would mean the deletes had been kept without their inserts.
    QCOMPARE(count("SELECT COUNT(*) FROM payField"), 4);
    QCOMPARE(count("SELECT COUNT(*) FROM prvGrp"), 1);
    // Changes the name behind the store's back. Getting the old name afterwards shows that the
    // failed update did not drop the provider held in memory.
    sql({"UPDATE provider SET name = 'Changed'"});
    QCOMPARE(db()->getProvider(QStringLiteral("100"), -1).name, cached.name);
}

void TestSqliteWrkUpdates::providerWithoutCaptionsStillStores()
{
    ProviderList providers = {Catalogue::provider("100")};
    // A null QString must be stored as empty text: in SQL, caption = '' is not true for NULL, so a
    // NULL caption would not be counted below.
    providers[0].fields[0].caption = QString();
    providers[0].fields[0].type = QString();
    QVERIFY(db()->updateProvider(providers, -1));
    QCOMPARE(count("SELECT COUNT(*) FROM payField WHERE caption = ''"), 1);
}

void TestSqliteWrkUpdates::ratesReplaceTheOperatorsRates()
{
    ProviderList providers = {Catalogue::provider("100"), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    RateList forEight = {Rate{QStringLiteral("100"), 840, 840, 840, 1.0, 1.0}};
    QVERIFY(db()->updateRates(forEight, 8));
    // The 978 is the provider's currency. It goes into provCurr and also becomes currencyId of the
    // provider itself.
    RateList rates = {Rate{QStringLiteral("100"), 643, 978, 643, 0.5, 1.0},
                      Rate{QStringLiteral("200"), 643, 643, 643, 1.0, 1.0}};
    QVERIFY(db()->updateRates(rates, -1));
    QCOMPARE(count("SELECT COUNT(*) FROM rates WHERE userId = 7"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM rates WHERE userId = 8"), 1);
    QCOMPARE(count("SELECT currencyId FROM provider WHERE providerId = '100'"), 978);
    QCOMPARE(rows(staticFile(), "SELECT provCurr, provRate, dealerCurr, dealerRate, currForSend FROM rates "
                                "WHERE userId = 7 AND providerId = '100'"),
             QList<QVariantList>({{978, 0.5, 643, 1.0, 643}}));

    // An empty list deletes the operator's rates, whereas updateCommission keeps the old rows when
    // given one. Operator 8 is unaffected.
    RateList none;
    QVERIFY(db()->updateRates(none, -1));
    QCOMPARE(count("SELECT COUNT(*) FROM rates WHERE userId = 7"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM rates WHERE userId = 8"), 1);
}

void TestSqliteWrkUpdates::ratesDeactivateProvidersOfAForeignCurrency()
{
    ProviderList providers = {Catalogue::provider("100"), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    QVERIFY(db()->updateProvider(providers, 8));
    // Sets every link active first, so any 0 read below was written by updateRates.
    sql({"UPDATE prvUser SET active = 1"});
    RateList rates = {Rate{QStringLiteral("100"), 978, 978, 978, 1.0, 1.0},
                      Rate{QStringLiteral("200"), 643, 978, 643, 1.0, 1.0},
                      Rate{QStringLiteral("300"), 978, 978, 978, 1.0, 1.0}};
    QVERIFY(db()->updateRates(rates, -1));
    // Every operator's row of "100" goes inactive; "300" has no row of this operator.
    QCOMPARE(rows(staticFile(), "SELECT userId, providerId, active FROM prvUser ORDER BY userId, providerId"),
             QList<QVariantList>({{7, "100", 0}, {7, "200", 1}, {8, "100", 0}, {8, "200", 1}}));
}

void TestSqliteWrkUpdates::failedRatesKeepPreviousRates()
{
    RateList rates = {Rate{QStringLiteral("100"), 643, 643, 643, 1.0, 1.0}};
    QVERIFY(db()->updateRates(rates, -1));
    // The second "200" is refused after the old rates were deleted and the first "200" was
    // inserted. Rolling back brings "100" back and removes the half-written list.
    RateList twice = {Rate{QStringLiteral("200"), 643, 643, 643, 1.0, 1.0},
                      Rate{QStringLiteral("200"), 643, 643, 643, 2.0, 1.0}};
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->updateRates(twice, -1));
    QVERIFY(texts(capture.messages()).last().startsWith("Error insert rates: \""));
    QCOMPARE(rows(staticFile(), "SELECT providerId FROM rates"), QList<QVariantList>({{"100"}}));
}

void TestSqliteWrkUpdates::rangesReplaceTheTable()
{
    RangeList ranges = {Range{1, "100", "f", "1", "5"}};
    QVERIFY(db()->updateRanges(ranges));
    RangeList twice = {Range{2, "100", "f", "1", "5"}, Range{2, "100", "f", "1", "5"}};
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->updateRanges(twice));
    QVERIFY(texts(capture.messages()).last().startsWith("Error insert ranges: \""));
    // Reads the id rather than a count: 1 is the earlier range, 2 would be one from the failed
    // list.
    QCOMPARE(count("SELECT rangeId FROM ranges"), 1);
    // Ranges belong to no operator, so an empty list clears the whole table.
    RangeList none;
    QVERIFY(db()->updateRanges(none));
    QCOMPARE(count("SELECT COUNT(*) FROM ranges"), 0);
}

void TestSqliteWrkUpdates::commissionsReplaceTheOperatorsCommissions()
{
    CommissionList commissions = {Commission{"100", 1, 2, 3}, Commission{"200", 1, 2, 3}};
    QVERIFY(db()->updateCommission(commissions, -1));
    QVERIFY(db()->updateCommission(commissions, 8));
    // Succeeds but changes nothing: without new commissions the operator keeps the previous two.
    CommissionList none;
    QVERIFY(db()->updateCommission(none, -1));
    QCOMPARE(count("SELECT COUNT(*) FROM commission WHERE userId = 7"), 2);

    CommissionList twice = {Commission{"300", 1, 2, 3}, Commission{"300", 1, 2, 3}};
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->updateCommission(twice, -1));
    QVERIFY(texts(capture.messages()).last().startsWith("Error insert commission: \""));
    QCOMPARE(count("SELECT COUNT(*) FROM commission WHERE userId = 7"), 2);

    CommissionList one = {Commission{"300", 4, 5, 6}};
    QVERIFY(db()->updateCommission(one, -1));
    // The three numbers after the provider id are min, percent and fix, in that order. The new
    // list replaces both old rows of operator 7, while operator 8 keeps its own.
    QCOMPARE(rows(staticFile(), "SELECT providerId, min, percent, fix FROM commission WHERE userId = 7"),
             QList<QVariantList>({{"300", 4.0, 5.0, 6.0}}));
    QCOMPARE(count("SELECT COUNT(*) FROM commission WHERE userId = 8"), 2);
}

void TestSqliteWrkUpdates::groupsReplaceTheirRelations()
{
    // Group 5 appears in both old relations, once as the parent of 9 and once as the child of 2.
    sql({"INSERT INTO providerGroup (groupId, name) VALUES (9, 'nine')",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (9, 5)",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (5, 2)"});
    Group five;
    five.groupId = 5;
    five.name = QStringLiteral("five");
    five.parentIds = {1};
    GroupList groups = {five};
    QVERIFY(db()->updateGroup(groups));
    QCOMPARE(rows(staticFile(), "SELECT groupId, name FROM providerGroup ORDER BY groupId"),
             QList<QVariantList>({{5, "five"}, {9, "nine"}}));
    // Updating group 5 removes every relation it takes part in, on either side, so (9, 5) goes as
    // well as (5, 2). What is left is the newly given parent 1. Group 9 itself is kept, because
    // groups missing from the list are not deleted.
    QCOMPARE(rows(staticFile(), "SELECT groupId, parentGroupId FROM grouprel"),
             QList<QVariantList>({{5, 1}}));
    GroupList none;
    QVERIFY(db()->updateGroup(none));
}

void TestSqliteWrkUpdates::failedGroupUpdateKeepsGroups()
{
    Group five;
    five.groupId = 5;
    five.name = QStringLiteral("five");
    five.parentIds = {1};
    GroupList groups = {five};
    QVERIFY(db()->updateGroup(groups));
    // The repeated group fails on its second insert, when the old group and its relation have
    // already been replaced. Both must still be there afterwards.
    GroupList twice = {five, five};
    Log::MemoryAppender capture(Log::SqlLogger);
    QVERIFY(!db()->updateGroup(twice));
    QVERIFY(texts(capture.messages()).last().startsWith("Error insert groups: \""));
    QCOMPARE(count("SELECT COUNT(*) FROM providerGroup"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM grouprel"), 1);
}

void TestSqliteWrkUpdates::logosReplaceEveryRowOfTheirItem()
{
    // Item "12" is stored as a group's logo and comes back below as a provider's. Rows are
    // replaced by itemId alone, so the old one goes despite its different isProvider, and "13" is
    // not touched.
    sql({"INSERT INTO logos (itemId, isProvider, url, hash) VALUES ('12', 0, 'group', 'g')",
         "INSERT INTO logos (itemId, isProvider, url, hash) VALUES ('13', 1, 'keep', 'k')"});
    Logo logo;
    logo.itemId = QStringLiteral("12");
    logo.isProvider = true;
    logo.url = QStringLiteral("provider");
    logo.hash = QStringLiteral("p");
    LogoList logos = {logo};
    QVERIFY(db()->updateLogos(logos));
    QCOMPARE(rows(staticFile(), "SELECT itemId, isProvider, url FROM logos ORDER BY itemId"),
             QList<QVariantList>({{"12", 1, "provider"}, {"13", 1, "keep"}}));
    // An empty list deletes nothing, since logos are removed item by item and not as a whole
    // table.
    LogoList none;
    QVERIFY(db()->updateLogos(none));
    QCOMPARE(count("SELECT COUNT(*) FROM logos"), 2);
}

QTEST_GUILESS_MAIN(TestSqliteWrkUpdates)
#include "tst_sqlitewrkupdates.moc"
