// Provider defaults and the helpers the catalogue screens and schemes use.
#include "provider.h"

#include <QtTest>

// Tests what a new provider holds, its small helpers, the texts about its commission and limits,
// and its sort order. The first test fills one provider step by step, so later checks in it rely
// on earlier settings. The text tests take a row of currency, commission parts and limits and
// compare the finished English sentences. The order test sorts a list with the provider's own
// comparison.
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
        // The defaults make an unfilled provider harmless to convert: both rates are 1, so a
        // conversion by them changes nothing.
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
        // While the name is empty, the id serves as the caption; setting a name takes its place.
        QCOMPARE(provider.getCaption(), QString("42"));
        provider.name = "Water";
        QCOMPARE(provider.getCaption(), QString("Water"));

        Field account = field("account");
        provider.appendField(account);
        // The value is set in the provider's own list by field name and read back into a separate
        // field, so the check does not look at the local account.
        QVERIFY(provider.setFieldValue("account", "555"));
        Field found;
        QVERIFY(provider.getFieldByName("account", found));
        QCOMPARE(found.value, QString("555"));

        Group group;
        group.groupId = 7;
        provider.groups << group;
        QVERIFY(provider.inGroup(7));
        QVERIFY(!provider.inGroup(8));

        // With no tags there is no check. Once the "default" tag is "Check", asking without a name
        // gives the same answer as asking for "default", while the unknown "pin" stays false.
        QVERIFY(!provider.isCheck(QString()));
        provider.tags << ProviderTag{"default", "Check"};
        QVERIFY(provider.isCheck(QString()));
        QVERIFY(provider.isCheck("default"));
        QVERIFY(!provider.isCheck("pin"));
    }

    void commissionAndAmountTexts_data()
    {
        QTest::addColumn<int>("currency");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("fixed");
        QTest::addColumn<double>("minAmount");
        QTest::addColumn<double>("maxAmount");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("amount");
        // The no-break space keeps an amount and its sign on one line, so an ordinary space here
        // would not compare equal.
        const QString rub = QString::fromUtf8("\u00a0₽");
        // The limits are printed with two decimals and no group separators. With all three
        // commission parts at zero the text is "No commission".
        QTest::newRow("none, with an upper limit") << 643 << 0.0 << 0.0 << 0.0 << 1.0 << 15000.0 << "No commission"
                                                   << "Amount from 1.00" + rub + " to 15000.00" + rub;
        // A maximum of 0 means no upper limit, so the "to" part is left out instead of reading "to
        // 0.00".
        QTest::newRow("all parts, no upper limit")
            << 643 << 2.5 << 10.0 << 5.0 << 100.0 << 0.0 << "Commission: 2.5%, minimum 10.00" + rub + ", plus 5.00" + rub
            << "Amount from 100.00" + rub;
        // Parts at zero are skipped, leaving only "plus", and the dollar sign goes before the
        // number.
        QTest::newRow("provider in dollars") << 840 << 0.0 << 0.0 << 1.5 << 1.0 << 500.0
                                             << QString::fromUtf8("Commission: plus $\u00a01.50")
                                             << QString::fromUtf8("Amount from $\u00a01.00 to $\u00a0500.00");
    }

    // Money in the provider's texts is written as everywhere else, in the provider's currency.
    void commissionAndAmountTexts()
    {
        Provider provider;
        QFETCH(int, currency);
        provider.currencyId = currency;
        QFETCH(double, percent);
        QFETCH(double, minimum);
        QFETCH(double, fixed);
        provider.commission.percent = percent;
        provider.commission.min = minimum;
        provider.commission.fix = fixed;
        QFETCH(double, minAmount);
        QFETCH(double, maxAmount);
        provider.minAmount = minAmount;
        provider.maxAmount = maxAmount;
        // QTEST compares with the row's column of that name, so the expected texts need no QFETCH.
        QTEST(provider.getCommissionText(), "commission");
        QTEST(provider.getAmountText(), "amount");
    }

    void providerOrder()
    {
        // The higher priority comes first even though its name "b" would follow "A"; the other two
        // have equal priority and are ordered by name.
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
        // The list starts in the reverse of the expected order, and the expected ids 2, 3, 1 are
        // not sorted, so neither an idle sort nor one by id would pass.
        QList<Provider> providers = {beta, alpha, used};
        std::sort(providers.begin(), providers.end());
        QCOMPARE(providers.at(0).providerId, QString("2"));
        QCOMPARE(providers.at(1).providerId, QString("3"));
        QCOMPARE(providers.at(2).providerId, QString("1"));
        // std::sort needs a strict order, in which an element is not less than itself.
        QVERIFY(!(alpha < alpha));
    }
};

QTEST_GUILESS_MAIN(TestProvider)
#include "tst_provider.moc"
