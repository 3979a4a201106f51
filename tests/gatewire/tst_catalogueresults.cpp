// Commissions, rates and grouped providers answers: required attributes, dropped records, and
// providers listed under several groups.
#include "commissionsresult.h"
#include "providersresult.h"
#include "ratesresult.h"
#include "replyxml.h"

#include <QtTest>

namespace {

QString provider(const QString &id, const QString &extra = QString(), const QString &children = QString())
{
    return QStringLiteral("<provider id=\"%1\" name=\"N%1\" currency_id=\"643\" min_amount=\"1\" max_amount=\"500\" %2>%3</provider>")
            .arg(id, extra, children);
}

const QString GoodField = QStringLiteral(
    "<field name=\"acc\" caption=\"Account\" type=\"text\" required=\"TRUE\" min_length=\"2\" max_length=\"9\" "
    "is_number=\"false\" tab_order=\"3\" default=\"0\" regexp=\"\\d+\" format=\"99\"><variant key=\"k\" value=\"v\"/>"
    "<range min=\"1\"/></field>");

} // namespace

class TestCatalogueResults : public QObject
{
    Q_OBJECT

private slots:
    void commissions();
    void commissionsRootName_data();
    void commissionsRootName();
    void rates();
    void ratesRoot();
    void providersGroupsAndSharing();
    void providerAttributes();
    void providerRejections_data();
    void providerRejections();
    void fieldAttributes();
    void groupRequirements();
    void providersRootIsExact();
    void dumps();
};

void TestCatalogueResults::commissions()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<Comissions><commission provider=\"p1\" percent=\"1.5\" min=\"10\" fix=\"2\"/>"
        "<commission provider=\"p2\" percent=\"1\" min=\"0\"/><g><commission provider=\"p3\" percent=\"x\" min=\"0\" fix=\"0\"/></g>"
        "<Commission provider=\"p4\" percent=\"1\" min=\"0\" fix=\"0\"/></Comissions>"));
    CommissionsResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.commissions.size(), 2);
    QCOMPARE(result.commissions[0].providerId, QStringLiteral("p1"));
    QCOMPARE(result.commissions[0].percent, 1.5);
    QCOMPARE(result.commissions[0].min, 10.0);
    QCOMPARE(result.commissions[0].fix, 2.0);
    QCOMPARE(result.commissions[1].providerId, QStringLiteral("p3"));
    QCOMPARE(result.commissions[1].percent, 0.0);
}

void TestCatalogueResults::commissionsRootName_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::newRow("one m") << "<comissions/>" << true;
    QTest::newRow("capitals") << "<COMISSIONS/>" << true;
    QTest::newRow("two m") << "<commissions/>" << false;
}

void TestCatalogueResults::commissionsRootName()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    CommissionsResult result;
    result.commissions.append(Commission());
    QCOMPARE(result.init(replyDocument(xml).documentElement()), ok);
    QVERIFY(result.commissions.isEmpty());
}

void TestCatalogueResults::rates()
{
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<RATES><provider id=\"p1\" currency_id=\"643\"><Provider_Rate currency_id=\"840\">90.5</Provider_Rate>"
        "<dealer_rate currency_id=\"978\">0.95</dealer_rate><other/></provider>"
        "<provider id=\"p2\" currency_id=\"643\"/><provider id=\"p3\"/>"
        "<provider id=\"p4\" currency_id=\"1\"><dealer_rate>2</dealer_rate></provider>"
        "<x><provider id=\"p5\" currency_id=\"5\"><provider_rate currency_id=\"6\">abc</provider_rate></provider></x></RATES>"));
    RatesResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.rates.size(), 3);
    const Rate &first = result.rates[0];
    QCOMPARE(first.providerId, QStringLiteral("p1"));
    QCOMPARE(first.currForSend, 643);
    QCOMPARE(first.provCurr, 840);
    QCOMPARE(first.dealerCurr, 978);
    QCOMPARE(first.provRate, 90.5);
    QCOMPARE(first.dealerRate, 0.95);
    const Rate &plain = result.rates[1];
    QCOMPARE(plain.currForSend, 643);
    QCOMPARE(plain.provCurr, 1);
    QCOMPARE(plain.dealerCurr, 1);
    QCOMPARE(plain.provRate, 1.0);
    QCOMPARE(plain.dealerRate, 1.0);
    QCOMPARE(result.rates[2].providerId, QStringLiteral("p5"));
    QCOMPARE(result.rates[2].provRate, 0.0);
}

void TestCatalogueResults::ratesRoot()
{
    RatesResult result;
    result.rates.append(Rate());
    QVERIFY(!result.init(replyDocument(QStringLiteral("<rate/>")).documentElement()));
    QCOMPARE(result.rates.size(), 1);
    QVERIFY(!result.init(QDomNode()));
    QVERIFY(result.init(replyDocument(QStringLiteral("<rates/>")).documentElement()));
    QVERIFY(result.rates.isEmpty());
}

void TestCatalogueResults::providersGroupsAndSharing()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<providers>"
        "<group id=\"1\" name=\"Outer\">%1<group id=\"2\" name=\"Inner\">%2</group></group>"
        "<group id=\"3\" name=\"Third\">%3</group></providers>")
        .arg(provider("a", QString(), "<commission provider=\"a\" percent=\"1\" min=\"0\" fix=\"0\"/>"),
             provider("b"),
             provider("A", "name=\"ignored\"", "<commission provider=\"a\" percent=\"2\" min=\"0\" fix=\"0\"/>")));
    ProvidersResult result;
    QVERIFY(result.init(doc.documentElement()));
    QCOMPARE(result.groups.size(), 3);
    QCOMPARE(result.groups[1].name, QStringLiteral("Inner"));
    QCOMPARE(result.providers.size(), 2);
    const Provider &a = result.providers[0];
    QCOMPARE(a.providerId, QStringLiteral("a"));
    QCOMPARE(a.name, QStringLiteral("Na"));
    QCOMPARE(a.groups.size(), 2);
    QCOMPARE(a.groups[0].groupId, 1);
    QCOMPARE(a.groups[1].groupId, 3);
    const Provider &b = result.providers[1];
    QCOMPARE(b.groups.size(), 2);
    QCOMPARE(b.groups[0].groupId, 1);
    QCOMPARE(b.groups[1].groupId, 2);
    QCOMPARE(result.commissions.size(), 2);
    QCOMPARE(result.commissions[1].percent, 2.0);
}

void TestCatalogueResults::providerAttributes()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<r>%1%2</r>")
        .arg(provider("p1", "active=\"TRUE\" pay_schema=\"pin\" is_check=\"True\"", GoodField), provider("p2")));
    ProvidersResult result;
    Provider first;
    QVERIFY(result.parseProviderIsOk(doc.documentElement().firstChildElement(), first));
    QVERIFY(first.active);
    QCOMPARE(first.currencyId, 643);
    QCOMPARE(first.maxAmount, 500.0);
    QCOMPARE(first.schemes, QStringList({ "pin" }));
    QCOMPARE(first.tags.size(), 1);
    QCOMPARE(first.tags[0].paySchema, QStringLiteral("pin"));
    QCOMPARE(first.tags[0].flag, QStringLiteral("Check"));
    QCOMPARE(first.fields.size(), 1);
    Provider second;
    QVERIFY(result.parseProviderIsOk(doc.documentElement().lastChildElement(), second));
    QVERIFY(!second.active);
    QCOMPARE(second.schemes, QStringList({ "default" }));
    QVERIFY(second.tags.isEmpty());
}

void TestCatalogueResults::providerRejections_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("commissionsKept");
    QTest::newRow("no currency") << "<provider id=\"p\" name=\"n\" min_amount=\"1\" max_amount=\"2\"/>" << 0;
    QTest::newRow("bad field after a commission") << provider("p", QString(),
        "<commission provider=\"p\" percent=\"1\" min=\"0\" fix=\"0\"/><field name=\"f\"/>"
        "<commission provider=\"p\" percent=\"2\" min=\"0\" fix=\"0\"/>") << 1;
    QTest::newRow("bad commission") << provider("p", QString(), "<commission provider=\"p\"/>") << 0;
    QTest::newRow("variant without value") << provider("p", QString(), GoodField.left(GoodField.indexOf("<variant"))
                                                       + "<variant key=\"k\"/></field>") << 0;
}

void TestCatalogueResults::providerRejections()
{
    QFETCH(QString, xml);
    QFETCH(int, commissionsKept);
    const QDomDocument doc = replyDocument(QStringLiteral("<providers><group id=\"1\" name=\"g\">") + xml
                                           + QStringLiteral("</group></providers>"));
    ProvidersResult result;
    QVERIFY(result.init(doc.documentElement()));
    QVERIFY(result.providers.isEmpty());
    QCOMPARE(result.groups.size(), 1);
    QCOMPARE(result.commissions.size(), commissionsKept);
}

void TestCatalogueResults::fieldAttributes()
{
    const QDomDocument doc = replyDocument(QStringLiteral("<r>") + GoodField
        + QStringLiteral("<field name=\"n\" caption=\"c\" type=\"text\" required=\"no\" min_length=\"0\" max_length=\"0\" "
                         "is_number=\"TRUE\" tab_order=\"0\"/><field name=\"x\"/></r>"));
    ProvidersResult result;
    Field field;
    QDomElement element = doc.documentElement().firstChildElement();
    QVERIFY(result.parseFieldIsOk(element, field));
    QCOMPARE(field.name, QStringLiteral("acc"));
    QCOMPARE(field.caption, QStringLiteral("Account"));
    QCOMPARE(field.type, QStringLiteral("text"));
    QVERIFY(field.required);
    QCOMPARE(field.minLength, 2);
    QCOMPARE(field.maxLength, 9);
    QCOMPARE(field.tabOrder, 3);
    QCOMPARE(field.defaultValue, QStringLiteral("0"));
    QCOMPARE(field.regExp, QStringLiteral("\\d+"));
    QCOMPARE(field.format, QStringLiteral("99"));
    QCOMPARE(field.variants.size(), 1);
    Field number;
    element = element.nextSiblingElement();
    QVERIFY(result.parseFieldIsOk(element, number));
    QCOMPARE(number.type, QStringLiteral("number"));
    QVERIFY(!number.required);
    Field incomplete;
    QVERIFY(!result.parseFieldIsOk(element.nextSiblingElement(), incomplete));
    QCOMPARE(incomplete.name, QStringLiteral("x"));
}

void TestCatalogueResults::groupRequirements()
{
    ProvidersResult result;
    const QDomDocument doc = replyDocument(QStringLiteral(
        "<r><group name=\"no id\"/><group id=\"4\"/><group id=\"x\" name=\"odd\"/></r>"));
    Group noId;
    QVERIFY(!result.parseGroupIsOk(doc.documentElement().firstChildElement(), noId));
    QCOMPARE(noId.name, QStringLiteral("no id"));
    Group noName;
    QVERIFY(!result.parseGroupIsOk(doc.documentElement().firstChildElement().nextSiblingElement(), noName));
    QCOMPARE(noName.groupId, 4);
    QVERIFY(noName.name.isEmpty());
    Group odd;
    QVERIFY(result.parseGroupIsOk(doc.documentElement().lastChildElement(), odd));
    QCOMPARE(odd.groupId, 0);
    Commission commission;
    QVERIFY(!result.parseCommissionIsOk(QDomNode(), commission));
}

void TestCatalogueResults::providersRootIsExact()
{
    ProvidersResult result;
    QVERIFY(!result.init(replyDocument(QStringLiteral("<Providers><group id=\"1\" name=\"g\"/></Providers>")).documentElement()));
    QVERIFY(result.groups.isEmpty());
}

void TestCatalogueResults::dumps()
{
    CommissionsResult commissions;
    Commission commission;
    commission.providerId = QStringLiteral("p");
    commission.percent = 1.5;
    commission.min = 10;
    commission.fix = 0.25;
    commissions.commissions.append(commission);
    QCOMPARE(commissions.print(QStringLiteral(".")),
             QStringLiteral(".<* CommissionsResult *>\n.\tprovider='p'  percent=1.5%  min=10 fix=0.25\n"));
    RatesResult rates;
    Rate rate;
    rate.providerId = QStringLiteral("p");
    rate.currForSend = 643;
    rate.provCurr = 840;
    rate.dealerCurr = 978;
    rate.provRate = 90.5;
    rate.dealerRate = 2;
    rates.rates.append(rate);
    QCOMPARE(rates.print(QString()),
             QStringLiteral("<* RatesResult *>\n\tprovider='p'  currId=643  currForSend=840  provRate=90.5 dealerCurrId=978 dealerRate=2\n"));
    ProvidersResult providers;
    providers.commissions.append(commission);
    QCOMPARE(providers.print(QStringLiteral(":")),
             QStringLiteral(":<* ProvidersResult *>\n:\tgroups:\n:\tproviders:\n:\tcomissions:\n:") + commission.getFields()
             + QStringLiteral("\n"));
}

QTEST_GUILESS_MAIN(TestCatalogueResults)
#include "tst_catalogueresults.moc"
