// Defaults and helpers of the payment and operator records that the store and the schemes rely on.
#include "findedpayment.h"
#include "payment.h"
#include "userinfo.h"

#include <QtTest>

// Checks plain records in memory: what a payment holds after clear(), what a default-built found
// payment contains and which field it reports as main, and what a user record's text form leaves
// out. Each slot builds its own records, so none depends on another having run.
class TestValueTypes : public QObject
{
    Q_OBJECT

private slots:
    void paymentClear()
    {
        Payment payment;
        payment.ptId = 5;
        payment.provider.providerId = "9";
        payment.fields << FieldShortInfo("a", "b");
        payment.clear();
        QCOMPARE(payment.ptId, 0LL);
        QVERIFY(payment.provider.providerId.isEmpty());
        QVERIFY(payment.fields.isEmpty());
        // Never set above, so 643 is the record's own default, which clear() must not zero.
        QCOMPARE(payment.provider.currencyId, 643);
    }

    void findedPaymentDefaults()
    {
        const FindedPayment none;
        QCOMPARE(none.ptId, 0LL);
        QVERIFY(none.providerId.isEmpty());
        QCOMPARE(int(none.result), 11);
        FindedPayment payment;
        // The blank field stands first on purpose: simply returning the first value would give ""
        // instead of "123".
        payment.fields << FieldShortInfo("empty", "") << FieldShortInfo("account", "123");
        QCOMPARE(payment.getMainField(), QString("123"));
    }

    void userRecordLeavesSecretsOut()
    {
        UserInfo user;
        QCOMPARE(user.currencyId, 643);
        user.login = "cashier";
        user.password = "pa55word";
        user.passPhrase = "secret words";
        user.hash = "0123456789abcdef0123456789abcdef";
        const QString text = user.getFields();
        // Without this match, an empty text would pass the three absence checks below.
        QVERIFY(text.contains("cashier"));
        QVERIFY(!text.contains("pa55word"));
        QVERIFY(!text.contains("secret words"));
        QVERIFY(!text.contains(user.hash));
    }
};

// Runs on a QCoreApplication, so no display is needed; a widget created here would abort.
QTEST_GUILESS_MAIN(TestValueTypes)
#include "tst_valuetypes.moc"
