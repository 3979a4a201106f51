// The payment process base: its records, the cash check against the real store's balance and
// overdraft, the typed registry lookup it relies on, and the receipt copy with its delayed finish.
#include "flowenvironment.h"
#include "instanceholder.h"
#include "memoryappender.h"
#include "testprocess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using FlowEnvironment::Services;

// Every test function, and every data row, runs between its own init() and cleanup(), so each
// starts with newly copied databases, new services and a new temporary root. The cash checks set
// up an operator through m_services and then watch the handler for the error signal, while the
// receipt tests watch signals of the process itself.
class TestAbstractPaymentProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructedEmpty();
    void providerIsHandedOutAsACopy();

    void cashCheck_data();
    void cashCheck();
    void cashCheckWithoutActiveOperator_data();
    void cashCheckWithoutActiveOperator();
    void cashCheckWithoutStore();
    void cashCheckWithoutHandler();
    void cashCheckOfNoNumber();

    void registryLookup_data();
    void registryLookup();

    void copyRecipePrintsAndFinishesLater();
    void copyRecipeWithoutTemplateStillFinishes();

private:
    Services *m_services = nullptr;
};

void TestAbstractPaymentProcess::initTestCase()
{
    // Registered before any spy is created, so that QSignalSpy can store these argument types and
    // the tests can read them back with value<>().
    qRegisterMetaType<PaymentResultCode::CodeId>();
    qRegisterMetaType<PrintablePaymentReceipt>();
}

void TestAbstractPaymentProcess::init()
{
    m_services = new Services;
    QString error;
    // A failure here keeps the test function from running, so the tests can use m_services without
    // checking it.
    QVERIFY2(m_services->open(error), qPrintable(error));
}

void TestAbstractPaymentProcess::cleanup()
{
    // The destructor calls close(), which takes this case's services out of the registry before
    // the next init() registers new ones.
    delete m_services;
    m_services = nullptr;
}

void TestAbstractPaymentProcess::constructedEmpty()
{
    TestProcess process;
    QCOMPARE(process.userId(), -1);
    QCOMPARE(process.userCurrencyId(), -1);
    QVERIFY(process.provider().providerId.isEmpty());
    QVERIFY(process.provider().fields.isEmpty());
    QCOMPARE(process.currentPayment().ptId, 0);
    QCOMPARE(process.currentPayment().state, PaymentStateCode::PsNone);
    QCOMPARE(process.currentPayment().sum, 0.0);
    QCOMPARE(process.currentPayment().commission, 0.0);
    QVERIFY(!process.isChecking());
    QVERIFY(!process.timer());
}

void TestAbstractPaymentProcess::providerIsHandedOutAsACopy()
{
    TestProcess process;
    Provider provider;
    provider.providerId = QStringLiteral("1234");
    provider.name = QStringLiteral("Mobile");
    Field field;
    field.name = QStringLiteral("phone");
    provider.appendField(field);
    process.setProvider(provider);
    process.setUserCurrencyId(840);

    Provider copy = process.provider();
    // Verifying the result proves that the copy really was changed; otherwise the untouched
    // original checked below would show nothing.
    QVERIFY(copy.setFieldValue(QStringLiteral("phone"), QStringLiteral("9001234567")));
    copy.name = QStringLiteral("Changed");
    QCOMPARE(process.provider().name, QStringLiteral("Mobile"));
    QVERIFY(process.provider().fields.first().value.isEmpty());
    QCOMPARE(process.userCurrencyId(), 840);

    // An empty provider replaces the old one as a whole: no id or field of "1234" stays behind.
    process.setProvider(Provider());
    QVERIFY(process.provider().providerId.isEmpty());
    QVERIFY(process.provider().fields.isEmpty());
}

void TestAbstractPaymentProcess::cashCheck_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("overdraft");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("enough");
    // The limit is balance plus overdraft and is itself allowed: 100 + 50 = 150 passes, while
    // 150.01 in the next row does not.
    QTest::newRow("exactly balance plus overdraft") << 100.0 << 50.0 << 150.0 << true;
    QTest::newRow("a cent more") << 100.0 << 50.0 << 150.01 << false;
    QTest::newRow("balance alone") << 100.0 << 0.0 << 99.99 << true;
    QTest::newRow("overdraft covers") << 10.0 << 500.0 << 400.0 << true;
    // A negative overdraft is subtracted: 100 - 20 = 80, so 90 is refused and 80 in the next row
    // just passes.
    QTest::newRow("negative overdraft lowers the limit") << 100.0 << -20.0 << 90.0 << false;
    QTest::newRow("negative overdraft, within") << 100.0 << -20.0 << 80.0 << true;
    // None of the three numbers has an exact binary form, yet an amount equal to the limit has to
    // pass.
    QTest::newRow("cents that do not add up in binary") << 100.1 << 0.2 << 100.3 << true;
    // With a limit of -5 even an amount of zero is too much.
    QTest::newRow("negative balance") << -5.0 << 0.0 << 0.0 << false;
    QTest::newRow("nothing for nothing") << 0.0 << 0.0 << 0.0 << true;
}

void TestAbstractPaymentProcess::cashCheck()
{
    QFETCH(double, balance);
    QFETCH(double, overdraft);
    QFETCH(double, amount);
    QFETCH(bool, enough);
    QVERIFY(m_services->addActiveOperator(5, balance, overdraft));
    TestProcess process;
    // The check reports a refusal by emitting on the registered handler, not on the process, so
    // the spy listens there.
    QSignalSpy errors(m_services->handler(), &AbstractHandler::paymentResultError);
    QCOMPARE(process.checkEnoughMoney(amount), enough);
    // A refusal is reported exactly once and a passed check emits nothing.
    QCOMPARE(errors.count(), enough ? 0 : 1);
    if (!enough) {
        QCOMPARE(errors.at(0).at(0).value<PaymentResultCode::CodeId>(), PaymentResultCode::DealerBalanceLimit);
        QCOMPARE(errors.at(0).at(1).toString(),
                 PaymentResultCode::getCodeDescription(PaymentResultCode::DealerBalanceLimit));
    }
    // The cash check only answers: it starts no online check and leaves the payment record
    // untouched.
    QVERIFY(!process.isChecking());
    QCOMPARE(process.currentPayment().ptId, 0);
}

void TestAbstractPaymentProcess::cashCheckWithoutActiveOperator_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("enough");
    // Without an active operator the limit is zero, so 0 still passes and 0.01 is refused.
    QTest::newRow("zero passes") << 0.0 << true;
    QTest::newRow("any positive amount fails") << 0.01 << false;
}

void TestAbstractPaymentProcess::cashCheckWithoutActiveOperator()
{
    QFETCH(double, amount);
    QFETCH(bool, enough);
    // An operator with money who is not the active one does not count.
    QVERIFY(m_services->addActiveOperator(5, 1000, 1000));
    // Has to follow addActiveOperator(), which has just made operator 5 active. The change goes
    // straight into the file over another connection, so the store has to answer from the
    // database's present state.
    QVERIFY(m_services->exec(QStringLiteral("users"), QStringLiteral("UPDATE users SET active = 0")));
    TestProcess process;
    QSignalSpy errors(m_services->handler(), &AbstractHandler::paymentResultError);
    QCOMPARE(process.checkEnoughMoney(amount), enough);
    QCOMPARE(errors.count(), enough ? 0 : 1);
}

void TestAbstractPaymentProcess::cashCheckWithoutStore()
{
    QVERIFY(m_services->addActiveOperator(5, 1000, 0));
    // Only the registry entry goes; m_services still holds the connected store with the operator's
    // 1000 in it. The process must therefore find the store through the registry, and without it
    // the limit is zero: 0 passes, 1 is refused.
    FlowEnvironment::unregister(QStringLiteral("database"));
    TestProcess process;
    QSignalSpy errors(m_services->handler(), &AbstractHandler::paymentResultError);
    QVERIFY(process.checkEnoughMoney(0));
    QVERIFY(!process.checkEnoughMoney(1));
    QCOMPARE(errors.count(), 1);
}

void TestAbstractPaymentProcess::cashCheckWithoutHandler()
{
    QVERIFY(m_services->addActiveOperator(5, 10, 0));
    FlowEnvironment::unregister(QStringLiteral("handler"));
    TestProcess process;
    // m_services keeps the handler alive after it was unregistered, so the spy can show that
    // nothing reaches it. The answer itself does not depend on the handler: with a balance of 10,
    // 11 is refused and 10 passes.
    QSignalSpy errors(m_services->handler(), &AbstractHandler::paymentResultError);
    QVERIFY(!process.checkEnoughMoney(11));
    QVERIFY(process.checkEnoughMoney(10));
    QCOMPARE(errors.count(), 0);
}

void TestAbstractPaymentProcess::cashCheckOfNoNumber()
{
    QVERIFY(m_services->addActiveOperator(5, 1e9, 0));
    TestProcess process;
    QSignalSpy errors(m_services->handler(), &AbstractHandler::paymentResultError);
    // Every ordered comparison with NaN is false, so a check that only refused amounts greater
    // than the limit would let it through. Infinity exceeds even the balance of 1e9. Both are
    // refused without the error signal that an ordinary shortage raises.
    QVERIFY(!process.checkEnoughMoney(qQNaN()));
    QVERIFY(!process.checkEnoughMoney(qInf()));
    QCOMPARE(errors.count(), 0);
}

void TestAbstractPaymentProcess::registryLookup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("asStore");
    QTest::addColumn<bool>("asSettings");
    QTest::addColumn<bool>("asHandler");
    QTest::newRow("the store") << "database" << true << false << false;
    QTest::newRow("keys differ by case") << "Database" << false << false << false;
    QTest::newRow("the settings") << "settings" << false << true << false;
    QTest::newRow("the handler") << "handler" << false << false << true;
    QTest::newRow("missing key") << "nothing here" << false << false << false;
}

void TestAbstractPaymentProcess::registryLookup()
{
    QFETCH(QString, key);
    QFETCH(bool, asStore);
    QFETCH(bool, asSettings);
    QFETCH(bool, asHandler);
    InstanceHolder *registry = InstanceHolder::instance();
    // Compared again after the three lookups, to show that asking for a key, even a missing one,
    // does not add it to the registry.
    const bool had = registry->haveName(key);
    QSharedPointer<AbstractDb> store = registry->get<AbstractDb>(key);
    // Each key is asked for as all three types; an entry of another type has to come back as null
    // rather than as a wrongly cast pointer.
    QCOMPARE(!store.isNull(), asStore);
    QCOMPARE(!registry->get<AbstractSetting>(key).isNull(), asSettings);
    QCOMPARE(!registry->get<AbstractHandler>(key).isNull(), asHandler);
    QCOMPARE(registry->haveName(key), had);
    if (asStore) {
        QCOMPARE(store.data(), m_services->store());
        // Dropping the result leaves the service in the registry.
        store.reset();
        QCOMPARE(registry->get<AbstractDb>(key).data(), m_services->store());
    }
}

void TestAbstractPaymentProcess::copyRecipePrintsAndFinishesLater()
{
    // The operator has neither balance nor overdraft, yet the copy of a 12.5 payment goes through:
    // reprinting is not held to the cash check.
    QVERIFY(m_services->addActiveOperator(5, 0, 0));
    m_services->enterProgramFolder(QStringLiteral("ru"));
    QVERIFY(m_services->writeTemplate(QStringLiteral("check_payment.tmp"), "Paid %%amount%% to %%providerName%%"));
    TestProcess process;
    Provider provider;
    provider.providerId = QStringLiteral("77");
    provider.name = QStringLiteral("Water");
    process.setProvider(provider);
    process.setUserCurrencyId(840);
    Payment stored;
    // The two ids differ on purpose of the checks below: the receipt has to carry 31, while 9000
    // has to survive in the process's record.
    stored.ptId = 31;
    stored.serverPtId = 9000;
    stored.userId = 5;
    stored.sum = 12.5;
    stored.commission = 0.5;
    stored.state = PaymentStateCode::PsOk;
    stored.comment = QStringLiteral("kept");
    // Both spies exist before the call because printReceipt is emitted while copyRecipe() is still
    // running.
    QSignalSpy printed(&process, &AbstractPaymentProcess::printReceipt);
    QSignalSpy finished(&process, &UserFlow::processFinished);
    QElapsedTimer clock;
    // Started before the call, so the elapsed time covers the whole delay and cannot come out
    // shorter than it.
    clock.start();

    QVERIFY(process.copyRecipe(stored, true));
    QCOMPARE(printed.count(), 1);
    const auto receipt = printed.at(0).at(0).value<PrintablePaymentReceipt>();
    // The sum 12.5 is printed with two decimals and the sign for user currency 840; the commission
    // of 0.5 is not added to it.
    QCOMPARE(receipt.text, QStringLiteral("Paid $ 12.50 to Water"));
    QVERIFY(receipt.needRegister);
    QCOMPARE(receipt.paymentId, 31);
    QCOMPARE(receipt.userId, 5);
    QCOMPARE(process.currentPayment().serverPtId, 9000);
    QCOMPARE(process.currentPayment().comment, QStringLiteral("kept"));
    QCOMPARE(process.currentPayment().state, PaymentStateCode::PsOk);
    // The finish must not arrive inside the call. QTRY_COMPARE then runs the event loop until it
    // does, and the clock shows that at least 100 ms went by.
    QCOMPARE(finished.count(), 0);

    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(clock.elapsed() >= 100);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    // The delayed finish goes through stop(), and does so once.
    QCOMPARE(process.stops, 1);
}

void TestAbstractPaymentProcess::copyRecipeWithoutTemplateStillFinishes()
{
    // Creates the templates folder but writes no file into it, so the search for a template has to
    // fail.
    m_services->enterProgramFolder(QStringLiteral("en"));
    TestProcess process;
    Payment stored;
    stored.ptId = 3;
    stored.userId = 5;
    QSignalSpy printed(&process, &AbstractPaymentProcess::printReceipt);
    QSignalSpy finished(&process, &UserFlow::processFinished);
    // Has to exist before copyRecipe(), or the message logged during that call would be missed.
    Log::MemoryAppender capture(Log::DefaultLogger);
    QVERIFY(process.copyRecipe(stored, false));
    // Handed over without a text: the host tells the operator that no copy was printed.
    QCOMPARE(printed.count(), 1);
    QVERIFY(printed.at(0).at(0).value<PrintablePaymentReceipt>().text.isEmpty());
    QVERIFY(capture.contains(QStringLiteral("Not found check template for provider ''")));
    // The missing template does not change the end: the finish still arrives later through the
    // event loop and reports true.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
}

QTEST_MAIN(TestAbstractPaymentProcess)
#include "tst_abstractpaymentprocess.moc"
