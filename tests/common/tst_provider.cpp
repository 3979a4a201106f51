// Provider defaults and the helpers the catalogue screens and schemes use.
#include "provider.h"

#include <QtTest>

class TestProvider : public QObject
{
    Q_OBJECT

private:
    static Field field(const QString &name)
    {
        Field result;
        result.name = name;
        result.type = "text";
        return result;
    }

private slots:
    void providerDefaultsAndHelpers()
    {
        Provider provider;
        QCOMPARE(provider.currencyId, 643);
        QVERIFY(!provider.active);
        QCOMPARE(provider.priority, 0);
        QCOMPARE(provider.rate.currForSend, 0);
        QCOMPARE(provider.rate.provCurr, 1);
        QCOMPARE(provider.rate.dealerCurr, 1);
        QCOMPARE(provider.rate.provRate, 1.0);
        QCOMPARE(provider.rate.dealerRate, 1.0);

        provider.providerId = "42";
        QCOMPARE(provider.getCaption(), QString("42"));
        provider.name = "Water";
        QCOMPARE(provider.getCaption(), QString("Water"));

        Field account = field("account");
        provider.appendField(account);
        QVERIFY(provider.setFieldValue("account", "555"));
        Field found;
        QVERIFY(provider.getFieldByName("account", found));
        QCOMPARE(found.value, QString("555"));

        Group group;
        group.groupId = 7;
        provider.groups << group;
        QVERIFY(provider.inGroup(7));
        QVERIFY(!provider.inGroup(8));

        QVERIFY(!provider.isCheck(QString()));
        provider.tags << ProviderTag{"default", "Check"};
        QVERIFY(provider.isCheck(QString()));
        QVERIFY(provider.isCheck("default"));
        QVERIFY(!provider.isCheck("pin"));
    }

    void providerOrder()
    {
        Provider used;
        used.providerId = "2";
        used.name = "b";
        used.priority = 5;
        Provider alpha;
        alpha.providerId = "3";
        alpha.name = "A";
        Provider beta;
        beta.providerId = "1";
        beta.name = "b";
        QList<Provider> providers = {beta, alpha, used};
        std::sort(providers.begin(), providers.end());
        QCOMPARE(providers.at(0).providerId, QString("2"));
        QCOMPARE(providers.at(1).providerId, QString("3"));
        QCOMPARE(providers.at(2).providerId, QString("1"));
        QVERIFY(!(alpha < alpha));
    }
};

QTEST_GUILESS_MAIN(TestProvider)
#include "tst_provider.moc"
