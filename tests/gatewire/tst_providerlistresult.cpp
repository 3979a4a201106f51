// The provider catalogue answer: lenient reading, name case rules, tags, schemes and logos.
#include "providerlistresult.h"
#include "replyxml.h"

#include <QtTest>

// Reads catalogue documents through ProviderListResult and checks the groups, providers and logos
// lists that init fills. Groups and providers both add their logos to the one logos list, where
// itemId and isProvider tell the owner, so the tests look at that list after either kind of
// element. Most missing or odd values become defaults and do not fail the read; only a wrong root
// or null node makes init return false here. The parse methods are also called directly in one
// test to see what they refuse.
class TestProviderListResult : public QObject
{
    Q_OBJECT

private slots:
    void emptyCatalogue();
    void rootNameIsExact();
    void groups();
    void providerAttributes();
    void schemes_data();
    void schemes();
    void tags();
    void childrenFieldsAndLogos();
    void fieldAttributes();
    void secondInitStartsEmpty();
    void dump();
};

// A catalogue with no entries is a valid answer, so a true return does not promise that there is
// anything to show.
void TestProviderListResult::emptyCatalogue()
{
    ProviderListResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral("<provlist/>")).documentElement()));
    QVERIFY(result.groups.isEmpty() && result.providers.isEmpty() && result.logos.isEmpty());
}

// The root must be spelled exactly provlist, although the group and provider elements below it are
// matched without case. Nothing is read under a refused root.
void TestProviderListResult::rootNameIsExact()
{
    ProviderListResult result;
    QVERIFY(!result.init(replyDocument(QStringLiteral("<ProvList><group id=\"1\"/></ProvList>")).documentElement()));
    QVERIFY(result.groups.isEmpty());
    QVERIFY(!result.init(QDomNode()));
}

// A group takes only one logo, the first in document order, even when nested: u1 is stored and u2
// is not. The element name logo must be lower case here, so LOGO in the second group is ignored.
// Text and comments between the entries do no harm.
void TestProviderListResult::groups()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<provlist><GROUP id=\"5\" title=\"Phones\" group=\"1  2\"><x><logo url=\"u1\" hash=\"h1\"/></x><logo url=\"u2\"/>"
        "<Logo url=\"u3\"/></GROUP><group title=\"no id\" group=\"a\"><LOGO url=\"ignored\"/></group>text<!-- c --></provlist>"));
    ProviderListResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.groups.size(), 2);
    QCOMPARE(result.groups[0].groupId, 5);
    QCOMPARE(result.groups[0].name, QStringLiteral("Phones"));
    // The parent list is split at blanks and empty pieces are dropped, so the double blank does
    // not add a 0 between 1 and 2.
    QCOMPARE(result.groups[0].parentIds, QList<int>({ 1, 2 }));
    // A group without an id is kept with id 0. Its parent a is not a number and becomes 0 too,
    // where one might expect an empty list.
    QCOMPARE(result.groups[1].groupId, 0);
    QCOMPARE(result.groups[1].parentIds, QList<int>({ 0 }));
    QCOMPARE(result.logos.size(), 1);
    QCOMPARE(result.logos[0].itemId, QStringLiteral("5"));
    QVERIFY(!result.logos[0].isProvider);
    QCOMPARE(result.logos[0].url, QStringLiteral("u1"));
    QCOMPARE(result.logos[0].hash, QStringLiteral("h1"));
}

// One provider has its attributes set and one has none. The bare provider is still added, with
// zero numbers and an empty id, so code that looks up providers by id must expect entries without
// one. The active flag is true though the XML does not mention it.
void TestProviderListResult::providerAttributes()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<provlist><Provider id=\"p1\" title=\"Operator\" group=\"3 4\" currency=\"840\" min=\"1.5\" max=\"15000\"/>"
        "<provider/></provlist>"));
    ProviderListResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.providers.size(), 2);
    const Provider &full = result.providers[0];
    QCOMPARE(full.providerId, QStringLiteral("p1"));
    QCOMPARE(full.name, QStringLiteral("Operator"));
    QCOMPARE(full.groups.size(), 2);
    QCOMPARE(full.groups[1].groupId, 4);
    QCOMPARE(full.currencyId, 840);
    QCOMPARE(full.minAmount, 1.5);
    QCOMPARE(full.maxAmount, 15000.0);
    QVERIFY(full.active);
    const Provider &bare = result.providers[1];
    QCOMPARE(bare.currencyId, 0);
    QVERIFY(bare.groups.isEmpty());
    QVERIFY(bare.providerId.isEmpty());
    QCOMPARE(bare.priority, 0);
}

// Separates a missing schema attribute, which gives the single scheme default, from one that is
// present but blank, which gives no schemes. Extra blanks around and between names are dropped.
void TestProviderListResult::schemes_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QStringList>("schemes");
    QTest::newRow("missing") << "" << QStringList({ "default" });
    QTest::newRow("empty") << "schema=\"\"" << QStringList();
    QTest::newRow("two with blanks") << "schema=\" default  pin \"" << QStringList({ "default", "pin" });
}

void TestProviderListResult::schemes()
{
    QFETCH(QString, attribute);
    QFETCH(QStringList, schemes);
    // The row's text goes inside the provider tag as a whole attribute, so the missing row yields
    // a provider with no schema attribute.
    const QDomDocument doc = replyDocument(QStringLiteral("<provlist><provider id=\"p\" %1/></provlist>").arg(attribute));
    ProviderListResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.providers.first().schemes, schemes);
}

// Tags are separated by blanks. Within a tag, the part before the first colon is the scheme and
// the part after the last colon is the flag.
void TestProviderListResult::tags()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<provlist><provider id=\"p\" tags=\"default:Check  pin: bare a:b:c\"/></provlist>"));
    ProviderListResult result;
    QVERIFY(result.init(doc.documentElement()));
    const ProviderTagList tags = result.providers.first().tags;
    QCOMPARE(tags.size(), 4);
    QCOMPARE(tags[0].paySchema, QStringLiteral("default"));
    QCOMPARE(tags[0].flag, QStringLiteral("Check"));
    QCOMPARE(tags[1].paySchema, QStringLiteral("pin"));
    // A colon with nothing after it gives an empty flag.
    QVERIFY(tags[1].flag.isEmpty());
    QCOMPARE(tags[2].paySchema, QStringLiteral("bare"));
    // With no colon, the first and last parts are the same word, so bare serves as both scheme and
    // flag.
    QCOMPARE(tags[2].flag, QStringLiteral("bare"));
    QCOMPARE(tags[3].paySchema, QStringLiteral("a"));
    // For a:b:c the middle part is lost: the scheme is a and the flag is c.
    QCOMPARE(tags[3].flag, QStringLiteral("c"));
}

// Walks the children of one provider. An element name is either a logo or a field type; date is
// neither, so it is skipped. Unlike a group, a provider keeps each logo, and LOGO in capitals
// counts.
void TestProviderListResult::childrenFieldsAndLogos()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<provlist><provider id=\"p9\"><TEXT id=\"name\"/><logo url=\"a\" hash=\"1\"/><date id=\"d\"/>"
        "<list id=\"choice\"><wrap><item key=\"1\">One</item></wrap><Item key=\"2\">Two</Item><item>Three</item></list>"
        "<LOGO url=\"b\"/></provider></provlist>"));
    ProviderListResult result;
    QVERIFY(result.init(doc.documentElement()));
    const Provider &provider = result.providers.first();
    QCOMPARE(provider.fields.size(), 2);
    QCOMPARE(provider.fields[0].name, QStringLiteral("name"));
    // The type is stored in lower case whatever the spelling of the element.
    QCOMPARE(provider.fields[0].type, QStringLiteral("text"));
    QCOMPARE(provider.fields[0].tabOrder, 0);
    QCOMPARE(provider.fields[1].type, QStringLiteral("list"));
    // Positions count accepted fields only. The logo and the refused date stand between the two
    // fields, yet the list gets 1 and not 3.
    QCOMPARE(provider.fields[1].tabOrder, 1);
    // Items are found at any depth but only in lower case, so Two is skipped. An item without a
    // key is kept with an empty one, in contrast to a payment parameter without a name, which is
    // dropped.
    QCOMPARE(provider.fields[1].variants.size(), 2);
    QCOMPARE(provider.fields[1].variants[0], Attribute(QStringLiteral("1"), QStringLiteral("One")));
    QCOMPARE(provider.fields[1].variants[1], Attribute(QString(), QStringLiteral("Three")));
    QCOMPARE(result.logos.size(), 2);
    QCOMPARE(result.logos[0].itemId, QStringLiteral("p9"));
    QVERIFY(result.logos[0].isProvider);
    QCOMPARE(result.logos[1].itemId, QStringLiteral("p9"));
    QCOMPARE(result.logos[1].url, QStringLiteral("b"));
}

void TestProviderListResult::fieldAttributes()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<provlist><provider id=\"p\"><number id=\"acc\" title=\"Account\" optional=\"TRUE\" min=\"10\" max=\"12\" "
        "regex=\"^\\d+$\" format=\"000\"/><image id=\"photo\"/></provider></provlist>"));
    ProviderListResult result;
    QVERIFY(result.init(doc.documentElement()));
    const Field &number = result.providers.first().fields[0];
    QCOMPARE(number.caption, QStringLiteral("Account"));
    // The XML says optional and the field stores the opposite. TRUE is accepted in capitals, and a
    // field without the attribute, such as the image below, is required.
    QVERIFY(!number.required);
    QCOMPARE(number.minLength, 10);
    QCOMPARE(number.maxLength, 12);
    QCOMPARE(number.regExp, QStringLiteral("^\\d+$"));
    QCOMPARE(number.format, QStringLiteral("000"));
    const Field &image = result.providers.first().fields[1];
    QVERIFY(image.required);
    QCOMPARE(image.type, QStringLiteral("image"));

    // A field filled beforehand keeps the values that the XML does not mention, so parseFieldIsOk
    // does not reset its argument.
    Field given;
    given.defaultValue = QStringLiteral("kept");
    given.value = QStringLiteral("kept too");
    // The two steps down go from the root to the provider and on to its number element.
    QVERIFY(result.parseFieldIsOk(doc.documentElement().firstChildElement().firstChildElement(), given));
    QCOMPARE(given.defaultValue, QStringLiteral("kept"));
    QCOMPARE(given.value, QStringLiteral("kept too"));
    // Each parse method checks its node itself and returns false for a wrong name or a null node,
    // so it can be called without init.
    Field refused;
    QVERIFY(!result.parseFieldIsOk(doc.documentElement(), refused));
    QVERIFY(!result.parseLogoIsOk(QDomNode(), true, QStringLiteral("x")));
    QVERIFY(!result.parseGroupIsOk(doc.documentElement()));
    QVERIFY(!result.parseProviderIsOk(QDomNode()));
}

// init must clear the lists first. Otherwise the second read would show two groups and the old
// provider.
void TestProviderListResult::secondInitStartsEmpty()
{
    ProviderListResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral("<provlist><group id=\"1\"/><provider id=\"p\"/></provlist>")).documentElement()));
    QVERIFY(result.init(replyDocument(QStringLiteral("<provlist><group id=\"2\"/></provlist>")).documentElement()));
    QCOMPARE(result.groups.size(), 1);
    QVERIFY(result.providers.isEmpty());
}

void TestProviderListResult::dump()
{
    ProviderListResult result;
    QVERIFY(result.init(replyDocument(QStringLiteral(
        "<provlist><group id=\"1\" title=\"G\"><logo url=\"u\"/></group><provider id=\"p\"/></provlist>")).documentElement()));
    // The entry texts come from getFields, so this checks only the layout: three headings in fixed
    // order, each line starting with the prefix and ending in a line break.
    QCOMPARE(result.print(QStringLiteral("*")),
             QStringLiteral("*<* ProviderListResult *>\n*\tgroups:\n*") + result.groups[0].getFields()
             + QStringLiteral("\n*\tproviders:\n*") + result.providers[0].getFields()
             + QStringLiteral("\n*\tlogos:\n*") + result.logos[0].getFields() + QStringLiteral("\n"));
}

QTEST_GUILESS_MAIN(TestProviderListResult)
#include "tst_providerlistresult.moc"
