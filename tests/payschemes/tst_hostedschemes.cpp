// The scheme plug-ins under the main window's own hosting: a provider picked in the window runs its
// scheme, the receipt is registered on the test fiscal registrator, a retry and a duplicate from the
// journal run through the window's payment actions, a failed identification shows nothing, and a
// day of payments and windows leaves nothing behind on the window.
#include "abstractpaymentprocess.h"
#include "devicesmanager.h"
#include "deskwindow.h"
#include "formdriver.h"
#include "pluginsmanager.h"
#include "schemeworld.h"
#include "testfiscalregistrator.h"
#include "transparentwidget.h"
#include "utillity.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// No line break stands between the field list and "Amount", because each field in the list ends
// with its own.
const QString Template = QStringLiteral("%%providerName%%\n%%fieldList%%Amount: %%amount%%\n"
                                        "Commission: %%commission%%\nTo pay: %%toPay%%\nNo %%transactionID%%\n");

// Money as the receipt prints it: two decimals, a blank and the currency sign.
QString money(qint64 cents)
{
    // For example, 9870 cents print as "98.70 ₽". The tests use it to build the expected receipt,
    // so it has to agree with the receipt to the last character.
    return QString::number(double(cents) / 100, 'f', 2) + QString::fromUtf8(" ₽");
}

// Builds a provider whose fields suit its scheme. An account takes digits alone and a control
// number exactly two, so test values must match these patterns as well as the scheme's own rules.
Provider provider(const QString &id, const QString &scheme, bool check)
{
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), QStringLiteral("Account"), QStringLiteral("^\\d+$")));
    if (scheme == QLatin1String("ensp")) {
        fields.append(textField(QStringLiteral("cs"), QStringLiteral("Control"), QStringLiteral("^\\d{2}$")));
        fields.append(textField(QStringLiteral("peni"), QStringLiteral("Penalty")));
    }
    // Covers both "cardtransfer" and "banktransfer". The tests never type these five fields; their
    // values reach the receipt from the identification step.
    if (scheme.endsWith(QLatin1String("transfer"))) {
        for (const QString &name : QStringList{"fname", "lname", "mname", "phone", "PersonId"})
            fields.append(textField(name, name, QString(), false));
    }
    // The name is "Provider " plus the id, which the receipt comparisons rebuild. The commission
    // is a fixed 1.40 and the range runs from 1 to 15000; tests that need another range change the
    // returned copy before adding it.
    return makeProvider(id, QStringLiteral("Provider ") + id, scheme, fields, 0, 0, 1.40, 1, 15000, check);
}

} // namespace

// Each test calls prepareScheme() first, so that the finish is recorded, then starts the run
// through one of the window's own slots and waits for the visible form or dialog. The plug-ins are
// loaded once for the whole class, while world, window and printer are new for each test.
class TestHostedSchemes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void payThroughWindow_data();
    void payThroughWindow();
    void retryAndDuplicateFromJournal();
    void retryAfterTheRangeChanged_data();
    void retryAfterTheRangeChanged();
    void providerWithoutMaximum_data();
    void providerWithoutMaximum();
    void failedIdentificationShowsNothing();
    void endedRunsAndClosedWindowsLeaveNothing();

private:
    // The scheme object as the window will take it, with a recorder of its finishes connected first.
    QSharedPointer<AbstractPaymentProcess> prepareScheme(const QString &name);
    PaymentWidget *form() const;
    DialogWidget *dialog(const QString &objectName) const;
    // Stores a payment that has already failed, for the journal actions to retry, duplicate or
    // refund. The sum includes the commission: 501.40 means 500.00 to pay and 1.40 on top.
    qlonglong storeFailed(const Provider &provider, const QString &account, double sum = 100.10);

    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<DeskWindow> window;
    QSharedPointer<TestFiscalRegistrator> fiscal;
    QSharedPointer<AbstractPaymentProcess> process;
    // One entry for each end of a run, true for success. Entries pile up until init() or the test
    // clears them, so a test with several runs compares the whole list.
    QList<bool> finishes;
};

void TestHostedSchemes::initTestCase()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    // The identification stand-in comes from the test's own folder, loaded first: a name is
    // registered once, so the build's own "checkidentification" is then left aside.
    manager->setPluginPath(QStringLiteral(SCHEME_FIXTURE_DIR));
    manager->loadPlugins();
    manager->setPluginPath(QStringLiteral(SCHEME_PLUGIN_DIR));
    manager->loadPlugins();
}

void TestHostedSchemes::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), Template));
    // These ids are what the tests later hand to onProviderSelected(). Each pairs a scheme with or
    // without the check step, so they have to agree with the rows of payThroughWindow_data().
    for (const Provider &item : {provider("hdefault", "default", false), provider("hchecked", "default", true),
                                 provider("hcard", "cardtransfer", true), provider("hbank", "banktransfer", false),
                                 provider("hensp", "ensp", false)})
        QVERIFY(world->addProvider(item));
    fiscal.reset(new TestFiscalRegistrator);
    // The printer is shared with the devices manager, so the test can read from its own pointer
    // what the run printed.
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(fiscal);
    // The property sits on the application and outlives a test. Setting it here undoes the "fail"
    // that failedIdentificationShowsNothing() leaves behind.
    qApp->setProperty("checkidentification.outcome", QStringLiteral("all"));
    window.reset(new DeskWindow(world->env().user(world->userId())));
    window->resize(1024, 768);
    // form() and dialog() accept visible widgets alone, so the window must really be shown. Making
    // it active gives typed keys a window to go to.
    window->show();
    QApplication::setActiveWindow(window.get());
    finishes.clear();
}

void TestHostedSchemes::cleanup()
{
    // The run is stopped while the window it shows its forms in still exists.
    if (process)
        process->stop();
    process.reset();
    window.reset();
    // The devices manager is a single instance that lives on after the test, so its hold on this
    // printer is dropped before the next init() sets a new one.
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    fiscal.reset();
    // Lets deletions still queued by the window run before the world goes.
    QTest::qWait(0);
    world.reset();
}

// Must be called before the window starts the run. Slots run in the order they were connected, so
// the recorder notes a finish ahead of a handler the window connects later. It gives null when the
// scheme can't be obtained, which the tests catch with QVERIFY.
QSharedPointer<AbstractPaymentProcess> TestHostedSchemes::prepareScheme(const QString &name)
{
    InstanceHolder *registry = InstanceHolder::instance();
    // The plug-in is put into the registry once. Later calls, in later tests too, get the
    // registered object back, and that is why old connections have to be removed below.
    if (!registry->haveName(name))
        registry->put(name, PluginsSystem::PluginsManager::instance()->plugin(name));
    process = registry->get<AbstractPaymentProcess>(name);
    // One recorder, however many runs of the one scheme object a test starts.
    if (process)
        disconnect(process.data(), &UserFlow::processFinished, this, nullptr);
    if (process)
        connect(process.data(), &UserFlow::processFinished, this, [this](bool ok) { finishes << ok; });
    return process;
}

// A run may keep earlier forms hidden in the window, so the first visible one is taken. Null means
// that none is shown yet, which lets QTRY_VERIFY(form()) poll until one appears.
PaymentWidget *TestHostedSchemes::form() const
{
    for (PaymentWidget *candidate : window->findChildren<PaymentWidget *>()) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

// Works like form(), with the object name as a filter. A null QString matches a dialog of whatever
// name, which is how the tests ask for a plain message.
DialogWidget *TestHostedSchemes::dialog(const QString &objectName) const
{
    for (DialogWidget *candidate : window->findChildren<DialogWidget *>(objectName)) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

qlonglong TestHostedSchemes::storeFailed(const Provider &item, const QString &account, double sum)
{
    Payment failed;
    failed.provider = item;
    failed.provider.setFieldValue(QStringLiteral("account"), account);
    failed.userId = world->userId();
    failed.sum = sum;
    failed.commission = 1.40;
    const qlonglong id = world->store()->addPayment(failed);
    // The payment is added first and then moved to the error state, since the state change needs
    // the id that adding returns.
    world->store()->changePaymentState(id, PaymentStateCode::PsPayError, PaymentResultCode::UnknownError,
                                       QStringLiteral("failed"), world->userId());
    return id;
}

void TestHostedSchemes::payThroughWindow_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("check");
    QTest::newRow("default") << "hdefault" << "default" << false;
    QTest::newRow("default, checked") << "hchecked" << "default" << true;
    QTest::newRow("cardtransfer, checked") << "hcard" << "cardtransfer" << true;
    QTest::newRow("banktransfer") << "hbank" << "banktransfer" << false;
    QTest::newRow("ensp") << "hensp" << "ensp" << false;
}

void TestHostedSchemes::payThroughWindow()
{
    QFETCH(QString, providerId);
    QFETCH(QString, scheme);
    QFETCH(bool, check);
    // Connects the recorder before the window can start the scheme; the other way round, a quick
    // finish could go unnoticed.
    QVERIFY(prepareScheme(scheme));
    window->onProviderSelected(providerId);
    QTRY_VERIFY(form());
    // The "ensp" scheme tests the account against its control number, so it gets the matching pair
    // 12345 and 72. The other schemes take a plain number.
    typeField(form(), QStringLiteral("account"), scheme == QLatin1String("ensp") ? QStringLiteral("12345")
                                                                                  : QStringLiteral("9001234567"));
    if (scheme == QLatin1String("ensp"))
        typeField(form(), QStringLiteral("cs"), QStringLiteral("72"));
    typeAmount(form(), QStringLiteral("100.10"));
    // Double-clicked on purpose: the second click must not store or pay anything more. The single
    // payment row, ledger line and gateway payment checked below depend on it.
    doubleClick(button(form(), QStringLiteral("pushButton")));
    const qlonglong ptId = world->lastPaymentId();
    QVERIFY(ptId > 0);
    if (check) {
        QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsChecked));
        // The checked form is known by its button text "Pay". Clicking before it appears would hit
        // the form that still waits for the check.
        QTRY_VERIFY_WITH_TIMEOUT(form() && button(form(), "pushButton")->text() == QLatin1String("Pay"), 5000);
        doubleClick(button(form(), QStringLiteral("pushButton")));
    }
    QCOMPARE(world->paymentRows(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    // Waits a little longer after the first finish, so that a second one set off by the double
    // click would show up in the list.
    QTest::qWait(100);
    QCOMPARE(finishes, QList<bool>{true});

    const QList<TestFiscalRegistrator::Receipt> receipts = fiscal->receipts();
    QCOMPARE(receipts.size(), 1);
    // The fiscal sale carries the full 100.10 taken from the customer, not the 98.70 that goes to
    // the provider.
    QCOMPARE(receipts.first().items, QStringList{QStringLiteral("Provider %1|100.10|1").arg(providerId)});
    // The expected list follows the order in which provider() adds the fields. The penalty was not
    // typed, so it prints its starting "00,00", and the transfer fields hold what the
    // identification filled in.
    QString fields = QStringLiteral("Account: 9001234567\n");
    if (scheme == QLatin1String("ensp"))
        fields = QStringLiteral("Account: 12345\nControl: 72\nPenalty: 00,00\n");
    else if (scheme.endsWith(QLatin1String("transfer")))
        fields += QStringLiteral("fname: Ivan\nlname: Petrov\nmname: Sergeevich\nphone: 79161234567\nPersonId: 4711\n");
    QCOMPARE(receipts.first().texts.join(QString()),
             QStringLiteral("Provider %1\n%2Amount: %3\nCommission: %4\nTo pay: %5\nNo %6\n")
                 .arg(providerId, fields, money(10010), money(140), money(9870))
                 .arg(ptId));
    QCOMPARE(world->ledgerOf(ptId).size(), 1);
    // Ending up as paid isn't enough: the gateway's own count must also say that it was paid once.
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk));
    QCOMPARE(world->gateway()->ledger().entry(ptId).timesPaid, 1);
}

void TestHostedSchemes::retryAndDuplicateFromJournal()
{
    const Provider item = provider(QStringLiteral("hdefault"), QStringLiteral("default"), false);
    const qlonglong parent = storeFailed(item, QStringLiteral("9001234567"));
    QVERIFY(parent > 0);
    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onRetryPayment(parent, world->userId());
    QTRY_VERIFY(form());
    // A retry repeats the failed payment, so its account is filled in and its amount can't be
    // edited.
    QVERIFY(!amountEdit(form())->isEnabled());
    QCOMPARE(fieldEdit(form(), "account")->text(), QStringLiteral("9001234567"));
    click(button(form(), QStringLiteral("pushButton")));
    const qlonglong repetition = world->lastPaymentId();
    QVERIFY(repetition > parent);
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    QVERIFY(finishes.first());
    // A repetition prints without a fiscal sale.
    QVERIFY(fiscal->receipts().isEmpty());
    QCOMPARE(fiscal->printed().size(), 1);
    // The retry is a new payment with its own id, and this table ties it to the one it repeats.
    QCOMPARE(world->env().value(QStringLiteral("base"), QStringLiteral("SELECT parentPtId FROM repay WHERE ptId = ?"),
                                {repetition}).toLongLong(), parent);

    // Cleared so that the wait below sees the duplicate's finish and not the one left by the
    // retry.
    finishes.clear();
    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onDuplicatePayment(parent, world->userId());
    QTRY_VERIFY(form());
    // Unlike a retry, a duplicate is an ordinary new payment that starts from old values, so its
    // amount can be changed.
    QVERIFY(amountEdit(form())->isEnabled());
    click(button(form(), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    // One receipt in total, although two payments have been made by now: the duplicate made a
    // fiscal sale and the retry did not.
    QCOMPARE(fiscal->receipts().size(), 1);
    QCOMPARE(world->ledgerOf(world->lastPaymentId()).size(), 1);
}

void TestHostedSchemes::retryAfterTheRangeChanged_data()
{
    // A payment of 501.40 (500.00 to pay and 1.40 commission) failed under the range 1 to 15000;
    // a catalogue update then gives the provider another one.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("refusal"); // empty: the retry pays 501.40
    // The limits in the message apply to the whole amount. The least is the minimum plus the
    // commission, 1.00 + 1.40 = 2.40, while the maximum is shown as it stands, and 501.40 lies
    // above 300.00.
    QTest::newRow("maximum lowered under the amount")
        << 1.0 << 300.0
        << QString::fromUtf8("The payment cannot be retried: its amount, 501.40\u00A0₽, is outside the provider's "
                             "current limits, from 2.40\u00A0₽ to 300.00\u00A0₽.");
    // Here the least amount is 800.00 + 1.40 = 801.40, so 501.40 is too small.
    QTest::newRow("minimum raised over the amount")
        << 800.0 << 15000.0
        << QString::fromUtf8("The payment cannot be retried: its amount, 501.40\u00A0₽, is outside the provider's "
                             "current limits, from 801.40\u00A0₽ to 15000.00\u00A0₽.");
    QTest::newRow("range moved, amount still inside") << 1.0 << 600.0 << QString();
    // A maximum of 0 means no upper limit, not a limit of zero, so the retry goes through.
    QTest::newRow("maximum gone from the catalogue") << 1.0 << 0.0 << QString();
}

void TestHostedSchemes::retryAfterTheRangeChanged()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, refusal);
    Provider item = provider(QStringLiteral("hdefault"), QStringLiteral("default"), false);
    // Stored under the old range. The provider is changed and added again under the same id
    // afterwards, as a catalogue update would do between the failure and the retry.
    const qlonglong parent = storeFailed(item, QStringLiteral("9001234567"), 501.40);
    QVERIFY(parent > 0);
    item.minAmount = minimum;
    item.maxAmount = maximum;
    QVERIFY(world->addProvider(item));
    // The row count and the cash are noted after the failed payment is stored, so later
    // comparisons show what the retry alone did.
    const int rows = world->paymentRows();
    const double cash = world->store()->getAmountInCashBox();

    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onRetryPayment(parent, world->userId());
    if (refusal.isEmpty()) {
        // Exactly the original's amount, locked, whatever the range now is.
        QTRY_VERIFY(form());
        QVERIFY(!amountEdit(form())->isEnabled());
        QCOMPARE(centsOf(amountEdit(form())), qint64(50140));
        QCOMPARE(centsOf(toPayEdit(form())), qint64(50000));
        click(button(form(), QStringLiteral("pushButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
        QCOMPARE(finishes, QList<bool>{true});
        QCOMPARE(world->paymentRows(), rows + 1);
        const FindedPayment repetition = world->store()->findPaymentById(world->lastPaymentId(), world->userId());
        QCOMPARE(qRound64((repetition.toPay + repetition.commission) * 100), qint64(50140));
        QCOMPARE(qRound64(repetition.toPay * 100), qint64(50000));
        QCOMPARE(repetition.parentPtId, parent);
        QVERIFY(world->runUntilState(repetition.ptId, PaymentStateCode::PsOk));
        // The gateway receives the part to pay, 500.00, without the commission that is included in
        // 501.40.
        QCOMPARE(world->gateway()->ledger().entry(repetition.ptId).amount, QStringLiteral("500.00"));
        return;
    }
    // Refused before anything is stored, with the reason and what the operator can do.
    QTRY_VERIFY(dialog(QStringLiteral("repeatRefusedForm")));
    DialogWidget *refused = dialog(QStringLiteral("repeatRefusedForm"));
    QCOMPARE(refused->getTextLabel()->text(), refusal);
    QVERIFY2(refused->informativeText().contains(QLatin1String("Refund money")),
             qPrintable(refused->informativeText()));
    QVERIFY(!form());
    QCOMPARE(world->paymentRows(), rows);
    click(button(refused, QStringLiteral("pushButton")));
    // Closing the message ends the run as failed; no payment form follows it.
    QTRY_COMPARE(finishes, QList<bool>{false});
    QVERIFY(!dialog(QStringLiteral("repeatRefusedForm")));
    QCOMPARE(world->paymentRows(), rows);
    QCOMPARE(world->store()->getAmountInCashBox(), cash);
    // The original is not repaid: its money can still be handed back.
    QVERIFY(!world->store()->isRepayed(parent, world->userId()));
    QCOMPARE(world->env().state(parent, world->userId()), PaymentStateCode::PsPayError);
    // The refund is another scheme with its own object, so the recorder is connected to that one.
    // It also becomes the process that cleanup() stops.
    QVERIFY(prepareScheme(QStringLiteral("refund")));
    window->onReturnPayment(parent, world->userId());
    // The macro evaluates the whole expression at each poll, the lambda call included, so the
    // dialogs are searched again until a visible one has the refund title.
    QTRY_VERIFY(window->findChild<DialogWidget *>() && [this] {
        for (DialogWidget *candidate : window->findChildren<DialogWidget *>()) {
            if (candidate->isVisible() && candidate->title() == QLatin1String("Payment refund"))
                return true;
        }
        return false;
    }());
}

void TestHostedSchemes::providerWithoutMaximum_data()
{
    // The catalogue gave the provider no maximum: from 1.00 to pay, 1.40 on top, nothing above.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("toPay");
    QTest::addColumn<QString>("refusal"); // empty: paid as typed
    // 20000.00 lies well above the 15000 of the other providers and is still paid: 20000.00 - 1.40
    // = 19998.60 to pay.
    QTest::newRow("far above any range") << "20000.00" << qint64(2000000) << qint64(1999860) << QString();
    // The lowest amount that passes: 1.00 to pay plus 1.40 commission.
    QTest::newRow("the least amount") << "2.40" << qint64(240) << qint64(100) << QString();
    // 2.00 less the commission would leave 0.60, but the sum to pay stays at its least value of
    // 1.00. The amount keeps what was typed, and the refusal comes with the click.
    QTest::newRow("under the least amount")
        << "2.00" << qint64(200) << qint64(100) << QString::fromUtf8("The amount must be at least 2.40\u00A0₽.");
}

void TestHostedSchemes::providerWithoutMaximum()
{
    QFETCH(QString, typed);
    QFETCH(qint64, amount);
    QFETCH(qint64, toPay);
    QFETCH(QString, refusal);
    Provider item = provider(QStringLiteral("hnomax"), QStringLiteral("default"), false);
    // Zero stands for no maximum. The provider has an id of its own, so the ones added in init()
    // keep their range.
    item.maxAmount = 0;
    QVERIFY(world->addProvider(item));
    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onProviderSelected(QStringLiteral("hnomax"));
    QTRY_VERIFY(form());
    QLabel *limits = form()->findChild<QLabel *>(QStringLiteral("labelCommission"));
    QVERIFY(limits);
    // Comparing the end of the text proves that no upper limit follows the least one.
    QVERIFY2(limits->text().endsWith(QString::fromUtf8(". Amount from 1.00\u00A0₽")), qPrintable(limits->text()));
    // Both figures show their least value and no upper one.
    QStringList ranges;
    for (QLabel *range : form()->findChildren<QLabel *>(QStringLiteral("labelRange")))
        ranges << range->text();
    // The first is the amount with commission, 1.00 + 1.40, and the second the sum to pay.
    QCOMPARE(ranges, (QStringList{QStringLiteral("from 2.40"), QStringLiteral("from 1.00")}));
    typeField(form(), QStringLiteral("account"), QStringLiteral("9001234567"));
    typeAmount(form(), typed);
    QCOMPARE(centsOf(amountEdit(form())), amount);
    QCOMPARE(centsOf(toPayEdit(form())), toPay);
    click(button(form(), QStringLiteral("pushButton")));
    // A refused amount brings up a message and stores nothing. The run hasn't finished at this
    // point, so cleanup() stops it.
    if (!refusal.isEmpty()) {
        QTRY_VERIFY(dialog(QString()));
        QCOMPARE(dialog(QString())->getTextLabel()->text(), refusal);
        QCOMPARE(world->paymentRows(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    QCOMPARE(finishes, QList<bool>{true});
    QCOMPARE(world->paymentRows(), 1);
    const FindedPayment paid = world->store()->findPaymentById(world->lastPaymentId(), world->userId());
    QCOMPARE(qRound64((paid.toPay + paid.commission) * 100), amount);
    QCOMPARE(qRound64(paid.toPay * 100), toPay);
}

void TestHostedSchemes::failedIdentificationShowsNothing()
{
    // Set before the provider is picked, so that the identification of this run already finds it.
    qApp->setProperty("checkidentification.outcome", QStringLiteral("fail"));
    QVERIFY(prepareScheme(QStringLiteral("banktransfer")));
    window->onProviderSelected(QStringLiteral("hbank"));
    QTRY_COMPARE(finishes.size(), 1);
    QCOMPARE(finishes.first(), false);
    // The finish may be recorded before the window has done its part, so a late form gets time to
    // appear before the test says that there is none.
    QTest::qWait(50);
    QVERIFY(!form());
    QCOMPARE(world->paymentRows(), 0);
}

// Over a working day the forms of every ended payment (paid, refused, closed) and every closed
// settings and cash-box window go; what the current run shows stays until it is over.
void TestHostedSchemes::endedRunsAndClosedWindowsLeaveNothing()
{
    auto *overlay = window->findChild<TransparentWidget *>();
    QVERIFY(overlay);
    // Direct children alone are counted, since forms and windows are placed on the overlay itself
    // and their inner widgets would swell the list.
    const auto onOverlay = [overlay] {
        return overlay->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    };
    // A QPointer turns null when its widget is deleted, which is how the end of the test tells
    // whether each widget is gone. Holding it doesn't keep the widget alive.
    QList<QPointer<QWidget>> seen;
    // Has to run while a widget is still on the overlay, so it is called before each step that may
    // remove one. A new widget at the address of a deleted one still counts, because the old
    // pointer reads null by then.
    const auto collect = [&] {
        for (QWidget *widget : onOverlay()) {
            if (!seen.contains(widget))
                seen << widget;
        }
    };
    // Records what is on the overlay and then closes the shown widget with its own button, as an
    // operator would.
    const auto closeShown = [&] {
        collect();
        QWidget *shown = overlay->widget();
        QVERIFY(shown);
        click(button(shown, QStringLiteral("pushButtonClose")));
    };
    // Paid.
    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onProviderSelected(QStringLiteral("hdefault"));
    QTRY_VERIFY(form());
    typeField(form(), QStringLiteral("account"), QStringLiteral("9001234567"));
    typeAmount(form(), QStringLiteral("100.10"));
    collect();
    click(button(form(), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(finishes, QList<bool>{true}, 5000);

    // Refused under the least amount, back to the form, then closed: the run's forms stay while it runs.
    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onProviderSelected(QStringLiteral("hdefault"));
    QTRY_VERIFY(form());
    // Keeps an eye on the form that the refusal dialog covers; it is checked again after the
    // return, when it must still exist.
    const QPointer<QWidget> first = form();
    typeField(form(), QStringLiteral("account"), QStringLiteral("9001234567"));
    // Below the least amount of 1.00 + 1.40 = 2.40, so the click brings up a message and no
    // payment.
    typeAmount(form(), QStringLiteral("2.00"));
    click(button(form(), QStringLiteral("pushButton")));
    QTRY_VERIFY(dialog(QString()));
    collect();
    click(button(dialog(QString()), QStringLiteral("pushButton")));
    QTRY_VERIFY(form());
    QTest::qWait(50);
    // The run isn't over yet, so its first form must not have been deleted.
    QVERIFY(first);
    closeShown();
    // The list isn't cleared between the runs: true comes from the paid one and false from the one
    // just closed.
    QTRY_COMPARE(finishes, (QList<bool>{true, false}));

    // Closed at once.
    QVERIFY(prepareScheme(QStringLiteral("default")));
    window->onProviderSelected(QStringLiteral("hdefault"));
    QTRY_VERIFY(form());
    closeShown();
    QTRY_COMPARE(finishes, (QList<bool>{true, false, false}));

    // Settings closed, opened twice in a row and closed; the cash box closed, then left for the settings.
    window->showSettings();
    closeShown();
    window->showSettings();
    // The second showSettings() may replace the first window, so that one is recorded before the
    // call.
    collect();
    window->showSettings();
    closeShown();
    window->showCashBoxOperations();
    closeShown();
    window->showCashBoxOperations();
    collect();
    window->showSettings();
    closeShown();

    // Makes sure the next check has something to prove, since it would pass on an empty list. The
    // paid run gives one form, the refused one a form and a dialog, the third one form; with four
    // settings and two cash-box windows that makes ten.
    QVERIFY(seen.size() >= 10);
    // Polled, because widgets may be deleted in a later turn of the event loop and not at the
    // moment they close.
    QTRY_VERIFY(std::all_of(seen.cbegin(), seen.cend(), [](const QPointer<QWidget> &widget) { return !widget; }));
    QCOMPARE(onOverlay().size(), 0);

    // The window still takes a payment.
    window->onProviderSelected(QStringLiteral("hdefault"));
    QTRY_VERIFY(form());
    // Gives a stray widget time to appear, so the comparison below proves that the new form is
    // alone on the overlay.
    QTest::qWait(50);
    QCOMPARE(onOverlay(), QList<QWidget *>{form()});
}

QTEST_MAIN(TestHostedSchemes)
#include "tst_hostedschemes.moc"
