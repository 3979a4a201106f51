// Catalogue reads: full provider records with the active operator's cache, provider lists,
// schemes, groups, commissions, rates, field variants, logos and number ranges.
#include "catalogue.h"
#include "memoryappender.h"
#include "storefixture.h"

#include <QtTest>

using namespace StoreFixture;

// Each test function gets a new store from init(), with operator 7 (currency 643) active and
// operator 8 (currency 840) beside it. The store's calls take an operator id, where -1 stands for
// the active one, here 7. Tests change data either through the store, which also drops its cached
// provider records on updateProvider(), or behind its back with sql(), which leaves the cache
// untouched. The difference between the two is what the cache tests rely on.
class TestSqliteWrkCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() before and cleanup() after each test function, and for each data row of a
    // data-driven one.
    void init();
    void cleanup();

    void providerReadsBackWhole();
    void cacheAnswersUntilTheProviderUpdate();
    void otherOperatorsAreNeverCached();
    void providerWithoutOperatorRowIsDefault();
    void inactiveProviderHasNoCommission();
    void variantsAttachToFieldsIgnoringCase();
    void firstSchemeByTabOrder();
    void providerListsAndTheirOrder();
    void listedProvidersEqualSingleReads();
    void unreadableVariantsAreNotCached();
    void schemeFiltersDifferInCase();
    void favouritesLeaveOutExcludedSchemes();
    void smallListByGroupAndScheme();
    void providerCurrencies();
    void schemesOfAPayment();
    void groupsOfProvidersAndSchemes();
    void commissionsAndRates();
    // The _data suffix ties this slot to the test of the same name: QtTest calls it first to fill
    // the table and does not run it as a test.
    void rateFallsBackToTheOperatorsCurrency_data();
    void rateFallsBackToTheOperatorsCurrency();
    void fieldVariantValues();
    void logosOfAnOperator();
    void numberRanges();

private:
    AbstractDb *db() const { return m_case->store(); }
    QString staticFile() const { return m_case->file(QStringLiteral("static")); }
    // QCOMPARE returns only from this helper. A failing statement marks the test as failed, with
    // the statement and its error in the output, but the calling test goes on.
    void sql(const QStringList &statements) { QCOMPARE(exec(staticFile(), statements), QString()); }

    StoreCase *m_case = nullptr;
};

void TestSqliteWrkCatalogue::init()
{
    m_case = new StoreCase;
    QString error;
    QVERIFY2(m_case->open(error), qPrintable(error));
    QVERIFY(db()->addNewUser(Catalogue::user(7)));
    // The currency differs from that of operator 7, so results that depend on the operator's
    // currency show which operator was used.
    QVERIFY(db()->addNewUser(Catalogue::user(8, 840)));
    QVERIFY(db()->setActiveUser(7));
}

// The StoreCase destructor closes the store, so no test has to disconnect by itself.
void TestSqliteWrkCatalogue::cleanup()
{
    delete m_case;
    m_case = nullptr;
}

// Stores each part through its own update call, then checks that a single getProvider() joins them
// all. Group name and parents come from updateGroup(), while the provider itself only names group
// 5.
void TestSqliteWrkCatalogue::providerReadsBackWhole()
{
    GroupList groups;
    Group top;
    top.groupId = 1;
    top.name = QStringLiteral("Top");
    Group child;
    child.groupId = 5;
    child.name = QStringLiteral("Child");
    child.parentIds = {1};
    groups << top << child;
    QVERIFY(db()->updateGroup(groups));
    ProviderList providers = {Catalogue::provider("100", 643, {"pin", "default"}, {5})};
    QVERIFY(db()->updateProvider(providers, -1));
    CommissionList commissions = {Commission{}};
    commissions[0].providerId = QStringLiteral("100");
    commissions[0].min = 1;
    commissions[0].percent = 2.5;
    commissions[0].fix = 3;
    QVERIFY(db()->updateCommission(commissions, -1));
    // The third currency and the last number are the dealer's: 840 and 90.5 are read back below as
    // dealerCurr and dealerRate.
    RateList rates = {Rate{QStringLiteral("100"), 643, 643, 840, 1.0, 90.5}};
    QVERIFY(db()->updateRates(rates, -1));

    const Provider p = db()->getProvider(QStringLiteral("100"), -1);
    QCOMPARE(p.providerId, QStringLiteral("100"));
    QCOMPARE(p.name, QStringLiteral("Provider 100"));
    QCOMPARE(p.currencyId, 643);
    QCOMPARE(p.minAmount, 1.5);
    QCOMPARE(p.maxAmount, 15000.0);
    // The provider is active because its currency, 643, is that of operator 7;
    // inactiveProviderHasNoCommission() shows the other case.
    QVERIFY(p.active);
    QCOMPARE(p.priority, 0);
    // Two schemes were stored, but the record carries only the first of them.
    QCOMPARE(p.schemes, QStringList({"pin"}));
    QCOMPARE(p.groups.size(), 1);
    QCOMPARE(p.groups.first().groupId, 5);
    QCOMPARE(p.groups.first().name, QStringLiteral("Child"));
    QCOMPARE(p.groups.first().parentIds, QList<int>({1}));
    QCOMPARE(p.tags.size(), 1);
    QCOMPARE(p.tags.first().flag, QStringLiteral("check"));
    QCOMPARE(p.rate.dealerCurr, 840);
    QCOMPARE(p.rate.dealerRate, 90.5);
    QCOMPARE(p.commission.providerId, QStringLiteral("100"));
    QCOMPARE(p.commission.percent, 2.5);
    QCOMPARE(p.fields.size(), 2);
    Field account;
    QVERIFY(p.fields.getFieldByName(QStringLiteral("account"), account));
    // The expected field comes from the same helper that filled the provider, so the test need not
    // repeat its texts. It is built without variants, which is why those are counted separately
    // below.
    const Field expected = Catalogue::field(QStringLiteral("account"), 0);
    QCOMPARE(account.caption, expected.caption);
    QCOMPARE(account.type, expected.type);
    QCOMPARE(account.format, expected.format);
    QCOMPARE(account.regExp, expected.regExp);
    QCOMPARE(account.required, true);
    QCOMPARE(account.minLength, 1);
    QCOMPARE(account.maxLength, 10);
    QCOMPARE(account.defaultValue, expected.defaultValue);
    QCOMPARE(account.value, QString());
    QCOMPARE(account.variants.size(), 2);
}

// Shows which changes a cached record follows. The first read fills the cache, a direct table
// change and the rate and commission updates do not reach it, and updateProvider() makes the next
// read go to the database again.
void TestSqliteWrkCatalogue::cacheAnswersUntilTheProviderUpdate()
{
    ProviderList providers = {Catalogue::provider("100")};
    QVERIFY(db()->updateProvider(providers, -1));
    const Provider first = db()->getProvider(QStringLiteral("100"), -1);
    QVERIFY(first.active);

    // Rate and commission updates leave the cached record as it was.
    sql({"UPDATE provider SET name = 'Renamed'"});
    RateList rates = {Rate{QStringLiteral("100"), 978, 978, 978, 2.0, 2.0}};
    QVERIFY(db()->updateRates(rates, -1));
    CommissionList commissions = {Commission{QStringLiteral("100"), 1, 1, 1}};
    QVERIFY(db()->updateCommission(commissions, -1));
    Log::MemoryAppender capture(Log::SqlLogger);
    // The first read asked for -1 and this one asks for 7; both reach the same cached record.
    Provider cached = db()->getProvider(QStringLiteral("100"), 7);
    QCOMPARE(cached.name, first.name);
    QCOMPARE(cached.rate.provCurr, first.rate.provCurr);
    QCOMPARE(cached.active, true);
    QVERIFY(capture.messages().isEmpty());

    QVERIFY(db()->updateProvider(providers, -1));
    const Provider fresh = db()->getProvider(QStringLiteral("100"), -1);
    // The name is back because updateProvider() wrote the row anew over 'Renamed'.
    QCOMPARE(fresh.name, QStringLiteral("Provider 100"));
    // The rate of 978 had been stored all along and was only hidden by the cached record. The
    // provider's own currency stays 643, since a rate does not change it.
    QCOMPARE(fresh.rate.provCurr, 978);
    QCOMPARE(fresh.currencyId, 643);
}

// Operator 8 is not active, so a change made directly in the table shows in the very next read.
// Currency 840 matches that operator, which makes the provider active for it.
void TestSqliteWrkCatalogue::otherOperatorsAreNeverCached()
{
    ProviderList providers = {Catalogue::provider("100", 840)};
    QVERIFY(db()->updateProvider(providers, 8));
    const Provider other = db()->getProvider(QStringLiteral("100"), 8);
    QCOMPARE(other.providerId, QStringLiteral("100"));
    QVERIFY(other.active);
    sql({"UPDATE provider SET name = 'Renamed'"});
    QCOMPARE(db()->getProvider(QStringLiteral("100"), 8).name, QStringLiteral("Renamed"));

    Log::MemoryAppender capture(Log::SqlLogger);
    // Unlike -1, the id -2 does not stand for the active operator. The answer is a default record,
    // whose currency is 643 and not the stored 840, and the log names the missing user.
    const Provider none = db()->getProvider(QStringLiteral("100"), -2);
    QCOMPARE(none.providerId, QString());
    QCOMPARE(none.currencyId, 643);
    QCOMPARE(texts(capture.messages()), QStringList("Provider '100' not found: not found user '-2'"));
}

// A provider row alone is not enough: the operator also needs a row in prvUser. Here only operator
// 8 has one, so operator 7 gets the default record.
void TestSqliteWrkCatalogue::providerWithoutOperatorRowIsDefault()
{
    ProviderList providers = {Catalogue::provider("100")};
    QVERIFY(db()->updateProvider(providers, 8));
    // Capturing starts after the set-up, so the list compared below holds only what the read
    // itself logs.
    Log::MemoryAppender capture(Log::SqlLogger);
    const Provider none = db()->getProvider(QStringLiteral("100"), -1);
    QCOMPARE(none.providerId, QString());
    QCOMPARE(none.currencyId, 643);
    QVERIFY(none.fields.isEmpty());
    QCOMPARE(texts(capture.messages()), QStringList("Provider '100' not found"));
    // Not cached: once the operator has the provider it is found.
    sql({"INSERT INTO prvUser (userId, providerId, active, priority) VALUES (7, '100', 1, 0)"});
    QCOMPARE(db()->getProvider(QStringLiteral("100"), -1).providerId, QStringLiteral("100"));
}

// Currency 978 differs from the 643 of operator 7, so the provider is inactive for it. Fields and
// scheme are still read, but the stored commission is held back and the record keeps an empty one.
void TestSqliteWrkCatalogue::inactiveProviderHasNoCommission()
{
    ProviderList providers = {Catalogue::provider("200", 978)};
    QVERIFY(db()->updateProvider(providers, -1));
    CommissionList commissions = {Commission{QStringLiteral("200"), 1, 1, 1}};
    QVERIFY(db()->updateCommission(commissions, -1));
    const Provider p = db()->getProvider(QStringLiteral("200"), -1);
    QVERIFY(!p.active);
    QCOMPARE(p.fields.size(), 2);
    QCOMPARE(p.schemes, QStringList({"default"}));
    QCOMPARE(p.commission.providerId, QString());
    QCOMPARE(p.commission.percent, 0.0);
}

void TestSqliteWrkCatalogue::variantsAttachToFieldsIgnoringCase()
{
    ProviderList providers = {Catalogue::provider("100")};
    QVERIFY(db()->updateProvider(providers, -1));
    // Both rows go in before the first read, as a cached record would not show them. 'SUM' has to
    // find the field "sum", while 'ghost' matches no field.
    sql({"INSERT INTO payFieldVariant (pfId, providerId, key, value) VALUES ('SUM', '100', 'x', 'y')",
         "INSERT INTO payFieldVariant (pfId, providerId, key, value) VALUES ('ghost', '100', 'x', 'y')"});
    const Provider p = db()->getProvider(QStringLiteral("100"), -1);
    Field sum;
    QVERIFY(p.fields.getFieldByName(QStringLiteral("sum"), sum));
    QCOMPARE(sum.variants, AttributeList({Attribute(QStringLiteral("x"), QStringLiteral("y"))}));
    int total = 0;
    for (const Field &f : p.fields)
        total += f.variants.size();
    // Two variants of "account" and one of "sum" make three; a fourth would mean that the 'ghost'
    // row had been attached somewhere.
    QCOMPARE(total, 3);
}

void TestSqliteWrkCatalogue::firstSchemeByTabOrder()
{
    // The row with the lower tabOrder is inserted second, so an answer in insertion order would
    // give "default". No provider row is needed for this read.
    sql({"INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) VALUES ('300', 'default', 2)",
         "INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) VALUES ('300', 'pin', 1)"});
    QCOMPARE(db()->getProviderPaymentSchemas(QStringLiteral("300")), QStringList({"pin"}));
    QCOMPARE(db()->getProviderPaymentSchemas(QStringLiteral("none")), QStringList());
}

void TestSqliteWrkCatalogue::providerListsAndTheirOrder()
{
    // The ids are given out of order to show that the lists sort by id. Provider 300 has no group
    // and must stay out of the group list.
    ProviderList providers = {Catalogue::provider("300"), Catalogue::provider("100", 643, {"default"}, {4}),
                              Catalogue::provider("200", 643, {"default"}, {4})};
    QVERIFY(db()->updateProvider(providers, -1));
    sql({"INSERT INTO prvUser (userId, providerId, active, priority) VALUES (7, '050', 1, 0)"});
    const ProviderList list = db()->getProviderList(-1);
    QStringList ids;
    for (const Provider &p : list)
        ids << p.providerId;
    // "050" has no provider row: it contributes the default record.
    QCOMPARE(ids, QStringList({"", "100", "200", "300"}));

    ids.clear();
    for (const Provider &p : db()->getProviderByGroup(4, -1))
        ids << p.providerId;
    QCOMPARE(ids, QStringList({"100", "200"}));
    // The providers were stored for operator 7 only, so the same group is empty for operator 8.
    QVERIFY(db()->getProviderByGroup(4, 8).isEmpty());
}

// getProviderList() must give the same records as one getProvider() per id. The data is mixed on
// purpose, so that rows attached to the wrong provider, or lost where one has none, show up as a
// difference.
void TestSqliteWrkCatalogue::listedProvidersEqualSingleReads()
{
    ProviderList providers;
    // Currency, schemes and group repeat with periods 3, 2 and 4 and so combine differently. For i
    // = 7 this gives currency 840, "pin" before "default", and group 3.
    for (int i = 0; i < 30; ++i)
        providers << Catalogue::provider(QString::number(100 + i), i % 3 ? 840 : 643,
                                         i % 2 ? QStringList({"pin", "default"}) : QStringList({"default"}), {i % 4});
    // Providers 104 and 105 leave gaps in the middle of the list, one without fields and one
    // without tags.
    providers[4].fields.clear();
    providers[5].tags.clear();
    QVERIFY(db()->updateProvider(providers, 8));
    // Adds what updateProvider() did not write: a variant in other case, a scheme placed ahead of
    // the stored ones by tabOrder -1, and names and parents for groups 1 to 3. Group 0 gets no
    // row. Provider 111, with the operator's own currency 840, becomes inactive only through the
    // last statement; 103 already differs by its currency 643.
    sql({"INSERT INTO payFieldVariant (pfId, providerId, key, value) VALUES ('SUM', '107', 'x', 'y')",
         "INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) VALUES ('109', 'first', -1)",
         "INSERT INTO providerGroup (groupId, name) VALUES (1, 'One'), (2, 'Two'), (3, 'Three')",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (2, 1), (3, 1), (3, 2)",
         "UPDATE prvUser SET active = 0, priority = 5 WHERE providerId IN ('103', '111') AND userId = 8"});
    // Commissions and rates for some providers only: the others are read as missing.
    CommissionList commissions;
    RateList rates;
    // Commissions go to even i and rates to multiples of 3, which covers all four cases: 106 has
    // both, 102 only a commission, 103 only a rate and 101 neither.
    for (int i = 0; i < 30; i += 2)
        commissions << Commission{QString::number(100 + i), double(i), 1.5, 0.5};
    for (int i = 0; i < 30; i += 3) {
        Rate rate;
        rate.providerId = QString::number(100 + i);
        rate.provCurr = 840;
        rate.provRate = 90.5;
        rate.dealerCurr = 643;
        rate.currForSend = 840;
        rates << rate;
    }
    QVERIFY(db()->updateCommission(commissions, 8));
    QVERIFY(db()->updateRates(rates, 8));
    // Operator 8 is not the active one: every single read goes to the database.
    const ProviderList listed = db()->getProviderList(8);
    // The comparison below runs over the listed records, so an empty or short list would pass it
    // unnoticed without this check.
    QCOMPARE(listed.size(), providers.size());
    for (const Provider &p : listed) {
        const Provider single = db()->getProvider(p.providerId, 8);
        QCOMPARE(p.name, single.name);
        QCOMPARE(p.currencyId, single.currencyId);
        QCOMPARE(p.minAmount, single.minAmount);
        QCOMPARE(p.maxAmount, single.maxAmount);
        QCOMPARE(p.priority, single.priority);
        QCOMPARE(p.groups.size(), single.groups.size());
        // The sizes were compared just before, and a failed QCOMPARE leaves the test, so the index
        // cannot run past the end of the single record's list. The same holds for the fields
        // further down.
        for (int i = 0; i < p.groups.size(); ++i) {
            QCOMPARE(p.groups.at(i).groupId, single.groups.at(i).groupId);
            QCOMPARE(p.groups.at(i).name, single.groups.at(i).name);
            QCOMPARE(p.groups.at(i).parentIds, single.groups.at(i).parentIds);
        }
        QCOMPARE(p.rate.providerId, single.rate.providerId);
        QCOMPARE(p.rate.provCurr, single.rate.provCurr);
        QCOMPARE(p.rate.provRate, single.rate.provRate);
        QCOMPARE(p.rate.dealerCurr, single.rate.dealerCurr);
        QCOMPARE(p.rate.dealerRate, single.rate.dealerRate);
        QCOMPARE(p.rate.currForSend, single.rate.currForSend);
        QCOMPARE(p.commission.providerId, single.commission.providerId);
        QCOMPARE(p.commission.min, single.commission.min);
        QCOMPARE(p.commission.percent, single.commission.percent);
        QCOMPARE(p.commission.fix, single.commission.fix);
        QCOMPARE(p.schemes, single.schemes);
        QCOMPARE(p.active, single.active);
        QCOMPARE(p.tags.size(), single.tags.size());
        QCOMPARE(p.fields.size(), single.fields.size());
        for (int i = 0; i < p.fields.size(); ++i) {
            QCOMPARE(p.fields.at(i).name, single.fields.at(i).name);
            QCOMPARE(p.fields.at(i).caption, single.fields.at(i).caption);
            QCOMPARE(p.fields.at(i).maxLength, single.fields.at(i).maxLength);
            QCOMPARE(p.fields.at(i).variants, single.fields.at(i).variants);
        }
    }
    // Position i holds provider 100 + i, as the list is in id order. Provider 109 had "pin" and
    // "default", and the added scheme with tabOrder -1 comes before both.
    QCOMPARE(listed.at(9).schemes, QStringList({"first"}));
    QVERIFY(listed.at(4).fields.isEmpty());
    QVERIFY(listed.at(5).tags.isEmpty());
    // What the comparison above rests on: groups with parents, rates and commissions present and
    // missing, inactive providers without a commission.
    QCOMPARE(listed.at(3).groups.first().parentIds, (QList<int>{1, 2}));
    QCOMPARE(listed.at(3).rate.provRate, 90.5);
    // Provider 101 has no stored rate, so it shows the fallback value of 1.0.
    QCOMPARE(listed.at(1).rate.provRate, 1.0);
    // The minimum was stored as double(i), which is 2 for provider 102.
    QCOMPARE(listed.at(2).commission.min, 2.0);
    QVERIFY(listed.at(1).commission.providerId.isEmpty());
    QVERIFY(!listed.at(3).active);
    // Priority 5 did not move provider 103 from its place: this list does not sort by priority.
    QCOMPARE(listed.at(3).priority, 5);
}

// A failing variants query must not cost the whole provider: the record comes back with its fields
// but without variants, and the error is logged.
void TestSqliteWrkCatalogue::unreadableVariantsAreNotCached()
{
    ProviderList providers = {Catalogue::provider("100"), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    // Dropping the table makes just the variants query fail, while the other tables can still be
    // read.
    sql({"DROP TABLE payFieldVariant"});
    Log::MemoryAppender capture(Log::SqlLogger);
    const Provider p = db()->getProvider(QStringLiteral("100"), -1);
    QCOMPARE(p.fields.size(), 2);
    QVERIFY(p.fields.first().variants.isEmpty());
    // The raw message is checked here instead of texts(), because the prefix naming the method is
    // part of what is expected.
    QVERIFY(capture.messages().last().startsWith(
        "[virtual Provider SQLiteWrk::getProvider(const QString&, qint32)]\n"
        "Error find fieldVariant for provider '100': error in query 'SELECT"));
    capture.clear();
    // Not cached, and a list falls back to single reads that say what failed.
    QCOMPARE(db()->getProviderList(-1).size(), 2);
    // One error for each of the two providers. Had the incomplete record of "100" been cached
    // above, only "200" would have reported one.
    QCOMPARE(capture.levels().count(Log::Level::Error), 2);
}

// The filters do not agree on case: "PIN" and "Pin" find the scheme "pin" by
// getProviderIdsByScheme() and getProviderByScheme(), but getSmallProviderList() wants the exact
// spelling.
void TestSqliteWrkCatalogue::schemeFiltersDifferInCase()
{
    ProviderList providers = {Catalogue::provider("100", 643, {"pin"}), Catalogue::provider("200")};
    QVERIFY(db()->updateProvider(providers, -1));
    QCOMPARE(db()->getProviderIdsByScheme({"PIN"}, -1), QStringList({"100"}));
    // An empty scheme list means no restriction, not an empty result.
    QCOMPARE(db()->getProviderIdsByScheme({}, -1), QStringList({"100", "200"}));
    QCOMPARE(db()->getProviderByScheme({"Pin"}, -1).size(), 1);
    QStringList upper = {"PIN"};
    QVERIFY(db()->getSmallProviderList(-1, &upper, -1).isEmpty());
    QStringList lower = {"pin"};
    QCOMPARE(db()->getSmallProviderList(-1, &lower, -1).size(), 1);
}

// A provider is left out only if it has no scheme besides the excluded ones. With "pin" excluded,
// 100 goes, while 200 stays because it also has "default".
void TestSqliteWrkCatalogue::favouritesLeaveOutExcludedSchemes()
{
    ProviderList providers = {Catalogue::provider("100", 643, {"pin"}),
                              Catalogue::provider("200", 643, {"pin", "default"}),
                              Catalogue::provider("300")};
    QVERIFY(db()->updateProvider(providers, -1));
    sql({"UPDATE prvUser SET priority = 9 WHERE providerId = '300'"});
    QStringList ids;
    for (const Provider &p : db()->getFavoriteProvider({"pin"}, -1))
        ids << p.providerId;
    QCOMPARE(ids, QStringList({"300", "200"}));
    ids.clear();
    for (const Provider &p : db()->getFavoriteProvider({}, -1))
        ids << p.providerId;
    // Higher priority comes first, so 300 with 9 leads; 100 and 200 have equal priority and follow
    // by id.
    QCOMPARE(ids, QStringList({"300", "100", "200"}));
}

void TestSqliteWrkCatalogue::smallListByGroupAndScheme()
{
    ProviderList providers = {Catalogue::provider("100", 643, {"pin", "default"}, {3}),
                              Catalogue::provider("200", 978, {"default"}, {3, 4}),
                              Catalogue::provider("300", 643, {"pin"}, {4})};
    // The names run against the id order, so that sorting by name can be told from sorting by id.
    providers[0].name = QStringLiteral("Beta");
    providers[1].name = QStringLiteral("Alpha");
    providers[2].name = QStringLiteral("Gamma");
    QVERIFY(db()->updateProvider(providers, -1));
    sql({"UPDATE prvUser SET priority = 5 WHERE providerId = '300'"});

    // A group of -1 and a null scheme list switch both filters off.
    const ProviderList all = db()->getSmallProviderList(-1, nullptr, -1);
    QStringList names;
    for (const Provider &p : all)
        names << p.name;
    // Gamma leads by its priority of 5, and the other two follow by name.
    QCOMPARE(names, QStringList({"Gamma", "Alpha", "Beta"}));
    QCOMPARE(all.first().priority, 5);
    QVERIFY(all.first().active);
    // Alpha has currency 978, not the operator's 643. It is inactive but still listed.
    QVERIFY(!all.at(1).active);
    // The small records come without fields, unlike those of getProviderList().
    QVERIFY(all.first().fields.isEmpty());

    QStringList both = {"pin", "default"};
    names.clear();
    for (const Provider &p : db()->getSmallProviderList(3, &both, -1))
        names << p.name;
    // Beta has both schemes asked for and must still appear only once. Gamma is in group 4 and
    // drops out.
    QCOMPARE(names, QStringList({"Alpha", "Beta"}));
}

void TestSqliteWrkCatalogue::providerCurrencies()
{
    ProviderList providers = {Catalogue::provider("100", 643), Catalogue::provider("200", 978)};
    QVERIFY(db()->updateProvider(providers, -1));
    const QMap<QString, int> currencies = db()->getProvidersCurrencyId({"200", "100", "999"});
    // The unknown id "999" has no entry at all, so a caller can tell it from a provider with
    // currency 0.
    QCOMPARE(currencies, (QMap<QString, int>{{"100", 643}, {"200", 978}}));
    QVERIFY(db()->getProvidersCurrencyId({}).isEmpty());
}

// The payment lies in the "base" file and the schemes in "static": the store goes from payment 41
// to provider 100 and from there to "pin". An unknown payment gives an empty list.
void TestSqliteWrkCatalogue::schemesOfAPayment()
{
    ProviderList providers = {Catalogue::provider("100", 643, {"pin"})};
    QVERIFY(db()->updateProvider(providers, -1));
    QVERIFY(execBound(m_case->file("base"),
                      "INSERT INTO payTransaction (ptId, stateId, providerId, data, toPay, userId) "
                      "VALUES (41, 'PsOk', '100', '<f/>', 10, 7)",
                      {}));
    // The argument type picks the overload: a qlonglong is a payment id, a QString a provider id.
    QCOMPARE(db()->getProviderPaymentSchemas(qlonglong(41)), QStringList({"pin"}));
    QCOMPARE(db()->getProviderPaymentSchemas(qlonglong(42)), QStringList());
}

// Group 5 names itself as parent twice and 7 once, and group 6 names 0. The reads are expected to
// fold the repeats into one, keep the self-reference and drop the 0.
void TestSqliteWrkCatalogue::groupsOfProvidersAndSchemes()
{
    sql({"INSERT INTO providerGroup (groupId, name) VALUES (3, 'three')",
         "INSERT INTO providerGroup (groupId, name) VALUES (5, 'five')",
         "INSERT INTO providerGroup (groupId, name) VALUES (6, 'six')",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (5, 5)",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (5, 7)",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (5, 5)",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (6, 0)"});
    ProviderList providers = {Catalogue::provider("100", 643, {"banktransfer"}, {5, 3, 9}),
                              Catalogue::provider("200", 643, {}, {6})};
    QVERIFY(db()->updateProvider(providers, -1));

    QVERIFY(db()->getGroupsById({}).isEmpty());
    QCOMPARE(db()->getGroupsById({3, 99}).size(), 1);

    const GroupList ofProvider = db()->getGroupsForProvider(QStringLiteral("100"));
    // Provider 100 names groups 5, 3 and 9. Group 9 has no providerGroup row and is left out; the
    // others come sorted by id.
    QCOMPARE(ofProvider.size(), 2);
    QCOMPARE(ofProvider.at(0).groupId, 3);
    QVERIFY(ofProvider.at(0).parentIds.isEmpty());
    QCOMPARE(ofProvider.at(1).groupId, 5);
    QCOMPARE(ofProvider.at(1).parentIds, QList<int>({5, 7}));
    QVERIFY(db()->getGroupsForProvider(QStringLiteral("200")).first().parentIds.isEmpty());

    // A provider without schemes contributes no group.
    QList<int> ids;
    for (const Group &g : db()->getGroup({}, -1))
        ids << g.groupId;
    // Sorted here because the test does not fix the order in which getGroup() answers.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({3, 5}));
    // The scheme is stored as "banktransfer", so this filter ignores case.
    QCOMPARE(db()->getGroup({"BankTransfer"}, 7).size(), 2);
    QVERIFY(db()->getGroup({"pin"}, 7).isEmpty());
    // Operator 8 has no providers here and therefore no groups.
    QVERIFY(db()->getGroup({}, 8).isEmpty());
}

void TestSqliteWrkCatalogue::commissionsAndRates()
{
    CommissionList commissions = {Commission{QStringLiteral("200"), 1, 2, 3},
                                  Commission{QStringLiteral("100"), 4, 5, 6}};
    QVERIFY(db()->updateCommission(commissions, -1));
    // There is no operator -5, yet both commissions come back, sorted by provider id. Neither
    // provider has a row of its own, so this read does not depend on one.
    const CommissionList read = db()->getCommission(-5);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.first().providerId, QStringLiteral("100"));
    QCOMPARE(read.first().fix, 6.0);
    QCOMPARE(db()->getCommissionById(QStringLiteral("200"), -1).percent, 2.0);

    Log::MemoryAppender capture(Log::SqlLogger);
    const Commission none = db()->getCommissionById(QStringLiteral("300"), -1);
    QCOMPARE(none.providerId, QString());
    QCOMPARE(none.min + none.percent + none.fix, 0.0);
    // A missing commission is an ordinary case: it is logged once as information, not as an error,
    // and the caller gets a zero commission with an empty provider id.
    QCOMPARE(capture.levels(), QList<Log::Level>({Log::Level::Info}));
    QVERIFY(texts(capture.messages()).first().startsWith("Not found commission for provider '300': SELECT"));
}

void TestSqliteWrkCatalogue::rateFallsBackToTheOperatorsCurrency_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("currency");
    QTest::newRow("operator 7") << 7 << 643;
    QTest::newRow("operator 8") << 8 << 840;
    // Without an operator there is no currency to fall back to, so 0 is expected.
    QTest::newRow("no such operator") << 99 << 0;
}

// No rates are stored, so getRate() has to fill in a neutral rate: the operator's currency in all
// three places and a factor of 1.
void TestSqliteWrkCatalogue::rateFallsBackToTheOperatorsCurrency()
{
    QFETCH(int, user);
    QFETCH(int, currency);
    // The record starts with other values everywhere, so any member getRate() leaves alone would
    // show up below.
    Rate rate{QStringLiteral("old"), 5, 5, 5, 5.0, 5.0};
    db()->getRate(QStringLiteral("100"), rate, user);
    QCOMPARE(rate.providerId, QStringLiteral("100"));
    QCOMPARE(rate.provCurr, currency);
    QCOMPARE(rate.dealerCurr, currency);
    QCOMPARE(rate.currForSend, currency);
    QCOMPARE(rate.provRate, 1.0);
    QCOMPARE(rate.dealerRate, 1.0);
}

// Covers the three forms of the lookup: by provider, field and key; by provider and key; and by
// key alone. When nothing matches, the key itself is returned, so the caller always has a text to
// show.
void TestSqliteWrkCatalogue::fieldVariantValues()
{
    sql({"INSERT INTO payFieldVariant (pfId, providerId, key, value) VALUES ('f', '100', 'K', 'from 100')",
         "INSERT INTO payFieldVariant (pfId, providerId, key, value) VALUES ('f', '200', 'G', 'global')",
         "INSERT INTO payFieldVariant (pfId, providerId, key, value) VALUES ('f', '100', 'S', 'S')"});
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("100"), QStringLiteral("f"), QStringLiteral("K")),
             QStringLiteral("from 100"));
    // The field name is compared with case here: 'F' does not find the row of 'f', and the key
    // comes back.
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("100"), QStringLiteral("F"), QStringLiteral("K")),
             QStringLiteral("K"));
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("100"), QStringLiteral("K")), QStringLiteral("from 100"));
    // Only provider 200 has the key 'G', so the lookup goes on to other providers' rows when the
    // given one has none.
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("100"), QStringLiteral("G")), QStringLiteral("global"));
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("100"), QStringLiteral("X")), QStringLiteral("X"));
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("X")), QStringLiteral("X"));
    QCOMPARE(db()->getFieldVariantValue(QStringLiteral("G")), QStringLiteral("global"));
}

void TestSqliteWrkCatalogue::logosOfAnOperator()
{
    QCOMPARE(db()->getLogos(-1).size(), 0);
    sql({"INSERT INTO providerGroup (groupId, name) VALUES (5, 'five')",
         "INSERT INTO providerGroup (groupId, name) VALUES (6, 'six')",
         "INSERT INTO grouprel (groupId, parentGroupId) VALUES (5, 1)"});
    ProviderList providers = {Catalogue::provider("100", 643, {"default"}, {5}),
                              Catalogue::provider("200", 643, {"default"}, {5, 6})};
    QVERIFY(db()->updateProvider(providers, -1));
    LogoList logos;
    // Provider 300 does not exist and no provider uses group 9, so their logos must stay out.
    // Group 1 counts although it is used only as the parent of group 5.
    for (const auto &item : QList<QPair<QString, bool>>{{"100", true}, {"300", true}, {"5", false},
                                                          {"1", false}, {"6", false}, {"9", false}}) {
        Logo logo;
        logo.itemId = item.first;
        logo.isProvider = item.second;
        logo.url = QStringLiteral("http://logo/") + item.first;
        logo.hash = QStringLiteral("h") + item.first;
        logos << logo;
    }
    QVERIFY(db()->updateLogos(logos));

    QStringList items;
    for (const Logo &logo : db()->getLogos(-1))
        items << (logo.isProvider ? "p" : "g") + logo.itemId;
    QCOMPARE(items.first(), QStringLiteral("p100"));
    items.removeFirst();
    // Only the provider's place at the front is fixed; the order of the group logos is left open.
    items.sort();
    QCOMPARE(items, QStringList({"g1", "g5", "g6"}));

    // String ids are looked up as providers and integer ids as groups, so each of these two lists
    // matches only one logo.
    QCOMPARE(db()->getLogos(QStringList({"100", "5"})).size(), 1);
    QCOMPARE(db()->getLogos(QList<int>({5, 100})).size(), 1);
    QVERIFY(db()->getLogos(QList<int>()).isEmpty());
    QCOMPARE(db()->getLogos(QStringList({"100"})).first().url, QStringLiteral("http://logo/100"));
}

void TestSqliteWrkCatalogue::numberRanges()
{
    ProviderList providers = {Catalogue::provider("100")};
    QVERIFY(db()->updateProvider(providers, -1));
    // The first two ranges overlap within one provider. The third belongs to 900, which has no
    // provider row.
    RangeList ranges = {Range{1, "100", "account", "100", "200"}, Range{2, "100", "account", "140", "160"},
                        Range{3, "900", "phone", "100", "9000000000"}};
    QVERIFY(db()->updateRanges(ranges));

    // With `true` only the active operator's providers count. 150 lies in both ranges of provider
    // 100, which is then listed twice; with `false` the range of 900 makes it three.
    QCOMPARE(db()->findProvidersByNumber(QStringLiteral("150"), true), QStringList({"100", "100"}));
    QCOMPARE(db()->findProvidersByNumber(QStringLiteral("150"), false).size(), 3);
    // Both ends are exclusive: 100 is the start of the first and third range and lies in neither.
    // In the same way 200, the end of the first range, finds nothing below.
    QVERIFY(db()->findProvidersByNumber(QStringLiteral("100"), false).isEmpty());
    QCOMPARE(db()->findRangesByNumber(QStringLiteral("199"), false).size(), 2);
    QVERIFY(db()->findRangesByNumber(QStringLiteral("200"), true).isEmpty());
    // These numbers are larger than 32 bits can hold, so the bounds must not be narrowed to int.
    QCOMPARE(db()->findRangesByNumber(QStringLiteral("8999999999"), false).first().end,
             QStringLiteral("9000000000"));
    QVERIFY(db()->findRangesByNumber(QStringLiteral("abc' OR 1=1 --"), false).isEmpty());

    // An empty field name asks for any field of the provider. "phone" has a range too, but under
    // provider 900.
    QVERIFY(db()->providerFieldIsInRanges(QStringLiteral("100"), QString()));
    QVERIFY(db()->providerFieldIsInRanges(QStringLiteral("100"), QStringLiteral("account")));
    QVERIFY(!db()->providerFieldIsInRanges(QStringLiteral("100"), QStringLiteral("phone")));
    QVERIFY(!db()->providerFieldIsInRanges(QStringLiteral("555"), QString()));

    // With the active operator reset to -1, the number that found two entries above finds none.
    QVERIFY(db()->setActiveUser(-1));
    QVERIFY(db()->findProvidersByNumber(QStringLiteral("150"), true).isEmpty());
}

// The guiless form runs on a QCoreApplication, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSqliteWrkCatalogue)
#include "tst_sqlitewrkcatalogue.moc"
