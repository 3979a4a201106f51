// The electricity and state payment plug-ins end to end: loaded from the build's "plugins" folder,
// started by the main window's own hosting code for a provider of the catalogue, driven through
// their forms, against the real store, handler and HTTP transport and the loopback gateway, whose
// scripted check and pay answers carry the payment parameters. Receipts go to the test fiscal
// registrator as the window prints them.
#include "abstractpaymentprocess.h"
#include "deskwindow.h"
#include "formdriver.h"
#include "schemeworld.h"
#include "testfiscalregistrator.h"

#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "devicesmanager.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "pluginsmanager.h"
#include "utillity.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// No line break follows the field list, the attribute list or %%sgc%%, so whatever replaces them
// has to bring its own line endings. The expected receipt in electricityEndToEnd() depends on
// this.
const QString ElectricityTemplate = QStringLiteral(
    "%%providerName%%\nNo %%transactionID%%\n%%fieldList%%%%attrList%%%%sgc%%"
    "Amount: %%amount%%\nCommission: %%commission%%\nTo pay: %%toPay%%\n");
// It has no attribute list, so parameters such as the charges or the description of a search
// cannot get onto this receipt.
const QString StateTemplate = QStringLiteral("%%providerName%%\n%%fieldList%%Amount: %%amount%%\nTo pay: %%toPay%%\n");

// Money as the receipt prints it: two decimals, a blank and the currency sign.
QString money(qint64 cents)
{
    // The division is done in double to keep the cents: 50750 becomes "507.50 ₽".
    return QString::number(double(cents) / 100, 'f', 2) + QString::fromUtf8(" ₽");
}

// Commission is 1.5 % with no least sum, on amounts from 100 to 15000. The smallest payment is
// thus 100.00 plus 1.50, the 101.50 that the tests below expect in the cash box and on the range
// label.
Provider meterProvider()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("meter"), QStringLiteral("Meter"), QStringLiteral("^\\d{11}$")));
    return makeProvider(QStringLiteral("501"), QStringLiteral("City Power"), QStringLiteral("electrocity"), fields,
                        1.5, 0, 0, 100, 15000, false);
}

// The fields serve different steps: the document type and number drive the search, while name,
// birth date and bill belong to the payment itself. E-mail is optional and stays empty here. The
// commission is 1 % but at least 10.00.
Provider stateProvider()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("doc_type"), QStringLiteral("Document"), QStringLiteral("^\\d{2}$")));
    fields.append(textField(QStringLiteral("doc_number"), QStringLiteral("Number"), QStringLiteral("^\\d{10}$")));
    fields.append(textField(QStringLiteral("fio"), QStringLiteral("Name")));
    fields.append(textField(QStringLiteral("birth_date"), QStringLiteral("Born"), QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$")));
    fields.append(textField(QStringLiteral("bill_number"), QStringLiteral("Bill")));
    fields.append(textField(QStringLiteral("email"), QStringLiteral("E-mail"), QString(), false));
    return makeProvider(QStringLiteral("777"), QStringLiteral("State charges"), QStringLiteral("gisgmp"), fields, 1,
                        10, 0, 1, 500000, false);
}

// The gateway's answer to every payment of the operation: its state and the parameters it carries.
void script(TestGateway *gateway, const QString &operation, PaymentStateCode::CodeId state,
            const QList<Attribute> &parameters, PaymentStateType::TypeId type = PaymentStateType::Final)
{
    // The 0 passed to both calls covers every payment of the operation, so a test can script its
    // answers before any payment id exists. Scripting the same operation again replaces its
    // outcome.
    PaymentOutcome outcome;
    outcome.state = state;
    outcome.type = type;
    gateway->setPaymentOutcome(operation, 0, outcome);
    gateway->setPaymentParameters(operation, 0, parameters);
}

// The order of the fields is kept, so comparisons with the result also check the order in which
// they reached the gateway.
QStringList names(const GatewayFieldList &fields)
{
    QStringList result;
    for (const auto &field : fields)
        result << field.first;
    return result;
}

} // namespace

// Each test follows one path: script the gateway, spy on the scheme, drive the window's forms, let
// the handler run until the store shows a state, then compare store, gateway ledger and receipts.
// The plug-ins are loaded once for the whole run; world, window and registrator are new for each
// test.
class TestUtilityRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void electricityEndToEnd();
    void electricityRefusedCheck();
    void electricityLetGo_data();
    void electricityLetGo();
    void shippedTemplatePrintsTheToken();
    void electricityWithoutMaximum();
    void stateChargeEndToEnd();
    void stateSearchWithoutBills();

private:
    // The scheme object the window will use, with a spy on its finish connected before the window's.
    QSignalSpy *watch(const QString &scheme);
    // Gives null for a form that is missing or hidden, so one check covers both.
    QWidget *shown(const QString &objectName) const;
    // The electricity scheme opened from the window, a meter typed and "Check" clicked.
    bool checkMeter();
    qlonglong newestId(bool onlyCheck);

    // The world is declared first and so destroyed last, after the window and the printer that
    // work on top of it.
    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<DeskWindow> window;
    QSharedPointer<TestFiscalRegistrator> registrator;
    // Owns the spy that watch() returns as a plain pointer. Another watch() call deletes the
    // earlier spy.
    std::unique_ptr<QSignalSpy> finished;
};

void TestUtilityRoad::initTestCase()
{
    // Registered with the meta-type system so that receipts can be carried by queued signals.
    qRegisterMetaType<PrintablePaymentReceipt>();
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(SCHEME_PLUGIN_DIR));
    manager->loadPlugins();
    // A plug-in missing from the build folder is caught here, before the tests that would fail on
    // it in less obvious ways.
    QVERIFY(manager->findWithType(QStringLiteral("payscheme")).contains(QStringLiteral("electrocity")));
    QVERIFY(manager->findWithType(QStringLiteral("payscheme")).contains(QStringLiteral("gisgmp")));
}

void TestUtilityRoad::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    // The language must match the "en" folder the templates are written to, and several checks
    // below compare English text.
    world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("electrocity_check_payment.tmp"), ElectricityTemplate));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), StateTemplate));
    QVERIFY(world->addProvider(meterProvider()));
    QVERIFY(world->addProvider(stateProvider()));
    registrator = QSharedPointer<TestFiscalRegistrator>::create();
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(registrator);
    // The window comes last, once settings, templates, catalogue and printer are in place for it
    // to find.
    window.reset(new DeskWindow(world->env().user(world->userId())));
    window->resize(1280, 900);
    window->show();
    // Widgets take keyboard focus in the active window, which the typing in the forms may depend
    // on.
    QApplication::setActiveWindow(window.get());
}

// The registry keeps the scheme objects from one test to the next, so a run left open has to be
// stopped here or its poll would go on into the next test. The spy goes before the window, and the
// world goes last because the others work on its data.
void TestUtilityRoad::cleanup()
{
    for (const QString &name : {QStringLiteral("electrocity"), QStringLiteral("gisgmp")}) {
        if (auto scheme = InstanceHolder::instance()->get<UserFlow>(name))
            scheme->stop();
    }
    finished.reset();
    window.reset();
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    registrator.reset();
    world.reset();
}

// The scheme is put into the registry if it is not there yet, so that the window later finds this
// same object. Qt calls receivers in the order they were connected, so the spy has recorded a
// finish before the window reacts to it. An unknown scheme gives null, which callers check with
// QVERIFY.
QSignalSpy *TestUtilityRoad::watch(const QString &scheme)
{
    InstanceHolder *registry = InstanceHolder::instance();
    if (!registry->haveName(scheme))
        registry->put(scheme, PluginsSystem::PluginsManager::instance()->plugin(scheme));
    const QSharedPointer<UserFlow> flow = registry->get<UserFlow>(scheme);
    finished.reset(flow ? new QSignalSpy(flow.data(), &UserFlow::processFinished) : nullptr);
    return finished.get();
}

QWidget *TestUtilityRoad::shown(const QString &objectName) const
{
    QWidget *form = window->findChild<QWidget *>(objectName);
    return form && form->isVisible() ? form : nullptr;
}

// True means that the form came up and the button was clicked. Whether the gateway accepts the
// meter is for the caller to find out with runUntilState().
bool TestUtilityRoad::checkMeter()
{
    window->onProviderSelected(QStringLiteral("501"));
    QWidget *check = shown(QStringLiteral("electrocityCheckForm"));
    if (!check)
        return false;
    typeField(check, QStringLiteral("meter"), QStringLiteral("04123456789"));
    click(button(check, QStringLiteral("pushButton")));
    return true;
}

// Checks and real payments share one table and are told apart by the onlyCheck column. With no
// matching row the result is 0, which is why several callers verify that the id is above zero.
qlonglong TestUtilityRoad::newestId(bool onlyCheck)
{
    return world->env()
        .value(QStringLiteral("base"), QStringLiteral("SELECT IFNULL(MAX(ptId), 0) FROM payTransaction WHERE onlyCheck = ?"),
               {onlyCheck ? 1 : 0})
        .toLongLong();
}

// Two stored rows take part: a check that is never paid, and the payment created from it. The
// handler is driven by runUntilState(), while the scheme learns of each new state through its own
// poll, hence the waits after each step.
void TestUtilityRoad::electricityEndToEnd()
{
    TestGateway *gateway = world->gateway();
    // The markup in the customer name shows whether the form escapes it, and the semicolon in the
    // debt marks where a line break is expected.
    script(gateway, QStringLiteral("check"), PaymentStateCode::PsChecked,
           {Attribute("customerName", "Ngozi <b>Adebayo</b>"), Attribute("debt", "Debt 120.00;Fee 5.00")});
    // The handler registers the payment, the gateway holds it checked, the handler pays it.
    script(gateway, QStringLiteral("cashin"), PaymentStateCode::PsChecked, {}, PaymentStateType::Intermediate);
    // These parameters cover the cases of the receipt: JSON with a token, JSON without one, plain
    // text, and tokensms, which must not be printed.
    script(gateway, QStringLiteral("pay"), PaymentStateCode::PsOk,
           {Attribute("token", R"({"token":"12345678901234567890","units":"35.2 kWh"})"), Attribute("debt", "Debt 0.00"),
            Attribute("meter", R"({"serial":"0412"})"), Attribute("custmsg", "Thank you"), Attribute("tokensms", "sms")});

    QSignalSpy *spy = watch(QStringLiteral("electrocity"));
    QVERIFY(spy);
    window->onProviderSelected(QStringLiteral("501"));
    QWidget *check = shown(QStringLiteral("electrocityCheckForm"));
    QVERIFY(check);
    typeField(check, QStringLiteral("meter"), QStringLiteral("04123456789"));
    // A double click is the hard case for the button: the second click must not store a second
    // check, so one row is expected.
    doubleClick(button(check, QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 1);
    const qlonglong checkId = newestId(true);
    QVERIFY(checkId > 0);

    // The handler sends the check; the scheme's own one-second poll finds the answer.
    QVERIFY(world->runUntilState(checkId, PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("electrocityPayForm")), 5000);
    QWidget *pay = shown(QStringLiteral("electrocityPayForm"));
    // Starts empty, so a form without an "Arrears" row fails the comparison below.
    QString arrears;
    for (LabelFieldView *row : pay->findChildren<LabelFieldView *>()) {
        if (row->caption() == QLatin1String("Arrears"))
            arrears = row->textLabel()->text();
    }
    // The bold tags are the form's own; those from the gateway arrive escaped. The two parts of
    // the debt stand on separate lines.
    QCOMPARE(arrears, QStringLiteral("<b>Ngozi &lt;b&gt;Adebayo&lt;/b&gt;</b><br>Debt 120.00<br>Fee 5.00"));
    QCOMPARE(gateway->ledger().entry(checkId).checkRequests, 1);
    QCOMPARE(names(gateway->ledger().entry(checkId).fields), QStringList(QStringLiteral("meter")));

    // The typed amount includes the commission: 507.50 is 500.00 plus 1.5 % of it, 7.50, so 500.00
    // remains to be paid.
    typeAmount(pay, QStringLiteral("507.5"));
    QCOMPARE(centsOf(toPayEdit(pay)), 50000);
    doubleClick(button(pay, QStringLiteral("pushButton")));
    QTRY_VERIFY(shown(QStringLiteral("electrocityWaitForm")));
    QCOMPARE(world->paymentRows(), 2);
    const qlonglong payId = newestId(false);
    QVERIFY(payId > checkId);
    QCOMPARE(world->ledgerOf(payId).size(), 1);
    // Rounding to whole cents avoids comparing floating-point values directly.
    QCOMPARE(qRound64(world->ledgerOf(payId).first().amount * 100), 50750);
    // The check keeps its own state; paying creates a new row and does not turn the old one into a
    // payment.
    QCOMPARE(world->env().state(checkId, world->userId()), PaymentStateCode::PsChecked);

    // Registered, checked, paid: the poll follows it to 7, then one receipt and one finish.
    QVERIFY(world->runUntilState(payId, PaymentStateCode::PsOk));
    QTRY_COMPARE_WITH_TIMEOUT(registrator->receipts().size(), 1, 5000);
    const TestFiscalRegistrator::Receipt receipt = registrator->receipts().first();
    // The twenty digits of the token are printed in groups of four, three groups on the first line
    // and two on the second. The other values follow in the order the gateway sent them, and the
    // totals add up as 500.00 + 7.50 = 507.50.
    const QString expected = QStringLiteral("City Power\nNo %1\nMeter: 04123456789\n").arg(payId)
                             + QStringLiteral("Token: 1234 5678 9012\n3456 7890\nunits: 35.2 kWh\n\nDebt 0.00\n")
                             + QStringLiteral("serial: 0412\nThank you\n")
                             + QStringLiteral("Amount: %1\nCommission: %2\nTo pay: %3\n")
                                   .arg(money(50750), money(750), money(50000));
    QCOMPARE(receipt.texts.join(QString()), expected);
    QCOMPARE(receipt.items.size(), 1);
    QVERIFY2(receipt.items.first().contains(QLatin1String("507.50")), qPrintable(receipt.items.first()));
    QTRY_COMPARE_WITH_TIMEOUT(spy->count(), 1, 5000);
    QCOMPARE(spy->first().first().toBool(), true);
    // Longer than the one-second poll, so a poll still running after the finish would have time to
    // print or finish a second time.
    QTest::qWait(1200);
    QCOMPARE(spy->count(), 1);
    QCOMPARE(registrator->receipts().size(), 1);
    const LedgerEntry paid = gateway->ledger().entry(payId);
    QCOMPARE(paid.payRequests, 1);
    QCOMPARE(paid.timesPaid, 1);
    // The gateway gets the amount without the commission, although the customer handed over
    // 507.50.
    QCOMPARE(paid.amount, QStringLiteral("500.00"));
    QCOMPARE(gateway->ledger().entry(checkId).timesPaid, 0);
}

void TestUtilityRoad::electricityRefusedCheck()
{
    PaymentOutcome refused;
    // A fatal field error as the answer to a check puts it into PsCheckError, the state awaited
    // below.
    refused.result = PaymentResultCode::FieldsError;
    refused.fatal = true;
    refused.text = QStringLiteral("Meter <i>unknown</i>");
    world->gateway()->setPaymentOutcome(QStringLiteral("check"), 0, refused);
    QSignalSpy *spy = watch(QStringLiteral("electrocity"));
    QVERIFY(checkMeter());
    const qlonglong checkId = newestId(true);
    QVERIFY(world->runUntilState(checkId, PaymentStateCode::PsCheckError));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("electrocityErrorForm")), 5000);
    auto *error = qobject_cast<DialogWidget *>(shown(QStringLiteral("electrocityErrorForm")));
    QVERIFY2(error->getTextLabel()->text().contains(QLatin1String("Meter <i>unknown</i>")),
             qPrintable(error->getTextLabel()->text()));
    // Plain text format makes the label show the gateway's tags literally instead of rendering
    // them.
    QCOMPARE(error->getTextLabel()->textFormat(), Qt::PlainText);
    click(button(error, QStringLiteral("pushButton")));
    QCOMPARE(spy->count(), 1);
    QCOMPARE(spy->first().first().toBool(), false);
    // The single row is the refused check itself; no payment was made from it.
    QCOMPARE(world->paymentRows(), 1);
    QCOMPARE(registrator->receipts().size(), 0);
}

void TestUtilityRoad::electricityLetGo_data()
{
    QTest::addColumn<bool>("closed"); // else the 300 polls run out
    QTest::addColumn<bool>("sent");   // its cash-in is at the gateway when the run lets it go
    QTest::newRow("closed, cash-in out") << true << true;
    QTest::newRow("300 polls, cash-in out") << false << true;
    // Nothing has reached the gateway in this row, so the payment can still be taken back. In the
    // other two it cannot.
    QTest::newRow("closed before anything was sent") << true << false;
}

// A run can let go of its payment in two ways, and what happens to the money depends on whether
// the cash-in has gone out. If it has, the payment is left to complete; if not, it is deleted and
// the cash returned.
void TestUtilityRoad::electricityLetGo()
{
    QFETCH(bool, closed);
    QFETCH(bool, sent);
    TestGateway *gateway = world->gateway();
    script(gateway, QStringLiteral("check"), PaymentStateCode::PsChecked, {});
    script(gateway, QStringLiteral("cashin"), PaymentStateCode::PsOk,
           {Attribute("token", R"({"token":"12345678901234567890"})")});
    QSignalSpy *spy = watch(QStringLiteral("electrocity"));
    QVERIFY(checkMeter());
    QVERIFY(world->runUntilState(newestId(true), PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("electrocityPayForm")), 5000);
    // The gateway carries the cash-in out at once and answers it seconds later.
    gateway->injectFault(GatewayFault::Delay);
    // Switched on after the check has been answered, so the three seconds hold up the cash-in
    // alone.
    gateway->setDelay(3000);
    click(button(shown(QStringLiteral("electrocityPayForm")), QStringLiteral("pushButton")));
    QVERIFY(shown(QStringLiteral("electrocityWaitForm")));
    const qlonglong payId = newestId(false);
    QVERIFY(payId > 0);
    // The amount was left at the minimum, 100.00 plus 1.50. It is in the cash box right after the
    // click, before the gateway knows of the payment.
    QCOMPARE(world->store()->getAmountInCashBox(), 101.5);
    if (sent) {
        // The ledger entry proves that the request arrived, while PsChecking shows that its answer
        // is still on the way.
        QVERIFY(world->env().runUntil([&] { return gateway->ledger().contains(payId); }));
        QCOMPARE(world->env().state(payId, world->userId()), PaymentStateCode::PsChecking);
    }
    if (closed) {
        click(button(shown(QStringLiteral("electrocityWaitForm")), QStringLiteral("pushButtonClose")));
    } else {
        const auto scheme = InstanceHolder::instance()->get<AbstractPaymentProcess>(QStringLiteral("electrocity"));
        // The poll slot is called directly 300 times instead of waiting some five minutes for a
        // one-second timer. Both sides live in the same thread, so each call has run when
        // invokeMethod() returns.
        for (int i = 0; i < 300; ++i)
            QMetaObject::invokeMethod(scheme.data(), "onCheckingCheck");
    }
    auto *error = qobject_cast<DialogWidget *>(shown(QStringLiteral("electrocityErrorForm")));
    if (!sent) {
        // Nothing of it left the desk: it is deleted, its cash taken back out of the cash box, and the
        // operator is told to hand the money back.
        QCOMPARE(world->env().state(payId, world->userId()), PaymentStateCode::PsDeleted);
        QCOMPARE(world->store()->getAmountInCashBox(), 0.0);
        QVERIFY(error);
        QVERIFY2(error->getTextLabel()->text().contains(QLatin1String("hand 101.50")), qPrintable(error->getTextLabel()->text()));
        // The finish is held back until the operator has dismissed the message about the money; it
        // is counted again after the click.
        QVERIFY(spy->isEmpty());
        click(button(error, QStringLiteral("pushButton")));
        // The handler runs for another 2.5 seconds and must not send the deleted payment.
        QVERIFY(!world->env().runUntil([&] { return gateway->ledger().contains(payId); }, 2500));
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->first().first().toBool(), false);
        QCOMPARE(registrator->receipts().size(), 0);
        return;
    }
    // Its cash-in pays it whatever the window does: the answer reaches the payment, its cash stays.
    if (closed) {
        // An operator who closes the window gets no message; one whose polls ran out is told that
        // the payment goes on.
        QVERIFY(!error);
    } else {
        QVERIFY(error);
        QVERIFY2(error->getTextLabel()->text().contains(QLatin1String("goes on")), qPrintable(error->getTextLabel()->text()));
        click(button(error, QStringLiteral("pushButton")));
    }
    QCOMPARE(spy->count(), 1);
    // False describes the run, not the payment: the payment still reaches PsOk below, is paid
    // once, and its cash stays in the box.
    QCOMPARE(spy->first().first().toBool(), false);
    QVERIFY(world->runUntilState(payId, PaymentStateCode::PsOk));
    QCOMPARE(gateway->ledger().entry(payId).timesPaid, 1);
    QCOMPARE(world->ledgerOf(payId).size(), 1);
    QCOMPARE(world->store()->getAmountInCashBox(), 101.5);
}

void TestUtilityRoad::shippedTemplatePrintsTheToken()
{
    // The template the build places where the program reads it, "../templates/en/" from bin/.
    QFile shipped(QStringLiteral(VELTO_BIN_DIR "/../templates/en/electrocity_check_payment.tmp"));
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
    const QString text = QString::fromUtf8(shipped.readAll());
    // Plain C strings let the missing placeholder itself serve as the failure message.
    for (const char *placeholder : {"%%providerName%%", "%%dealerName%%", "%%fieldList%%", "%%attrList%%", "%%amount%%",
                                    "%%commission%%", "%%toPay%%", "%%pointID%%", "%%userID%%", "%%transactionID%%",
                                    "%%dateTime%%", "%%sgc%%", "%%INN%%", "%%officeAddress%%", "%%address%%",
                                    "%%supportPhone%%"})
        QVERIFY2(text.contains(QLatin1String(placeholder)), placeholder);
    // Replaces the short template that init() wrote under the same name, so the receipt below is
    // built from the shipped text.
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("electrocity_check_payment.tmp"), text));

    script(world->gateway(), QStringLiteral("check"), PaymentStateCode::PsChecked, {});
    script(world->gateway(), QStringLiteral("cashin"), PaymentStateCode::PsOk,
           {Attribute("Token", R"({"token":"98765432109876543210"})")});
    watch(QStringLiteral("electrocity"));
    window->onProviderSelected(QStringLiteral("501"));
    QWidget *check = shown(QStringLiteral("electrocityCheckForm"));
    typeField(check, QStringLiteral("meter"), QStringLiteral("04123456789"));
    click(button(check, QStringLiteral("pushButton")));
    QVERIFY(world->runUntilState(newestId(true), PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("electrocityPayForm")), 5000);
    click(button(shown(QStringLiteral("electrocityPayForm")), QStringLiteral("pushButton")));
    QVERIFY(world->runUntilState(newestId(false), PaymentStateCode::PsOk));
    QTRY_COMPARE_WITH_TIMEOUT(registrator->receipts().size(), 1, 5000);
    const QString printed = registrator->receipts().first().texts.join(QString());
    QVERIFY2(printed.contains(QLatin1String("Token: 9876 5432 1098\n7654 3210\n")), qPrintable(printed));
    // A leftover "%%" would be a placeholder that nothing filled in. Those without a value have to
    // vanish as well.
    QVERIFY2(!printed.contains(QLatin1String("%%")), qPrintable(printed));
}

void TestUtilityRoad::electricityWithoutMaximum()
{
    // The catalogue gave the provider no maximum: any amount from its minimum up is paid as typed.
    Provider unbounded = meterProvider();
    unbounded.maxAmount = 0;
    // Stored under the same id, "501", so it takes the place of the provider that init() added and
    // checkMeter() opens it.
    QVERIFY(world->addProvider(unbounded));
    script(world->gateway(), QStringLiteral("check"), PaymentStateCode::PsChecked, {});
    QSignalSpy *spy = watch(QStringLiteral("electrocity"));
    QVERIFY(checkMeter());
    QVERIFY(world->runUntilState(newestId(true), PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("electrocityPayForm")), 5000);
    QWidget *pay = shown(QStringLiteral("electrocityPayForm"));
    QStringList ranges;
    for (QLabel *range : pay->findChildren<QLabel *>(QStringLiteral("labelRange")))
        ranges << range->text();
    // Without an upper end the labels show just "from": 101.50 for the amount with commission,
    // 100.00 for the part to be paid.
    QCOMPARE(ranges, (QStringList{QStringLiteral("from 101.50"), QStringLiteral("from 100.00")}));
    // Above the usual maximum of 15000 on purpose. 30450 is 30000 plus 1.5 % of it, 450, so
    // 30000.00 is left to be paid.
    typeAmount(pay, QStringLiteral("30450"));
    QCOMPARE(centsOf(toPayEdit(pay)), 3000000);
    click(button(pay, QStringLiteral("pushButton")));
    QTRY_VERIFY(shown(QStringLiteral("electrocityWaitForm")));
    const qlonglong payId = newestId(false);
    QVERIFY(payId > 0);
    QCOMPARE(world->ledgerOf(payId).size(), 1);
    QCOMPARE(qRound64(world->ledgerOf(payId).first().amount * 100), 3045000);
    const FindedPayment stored = world->store()->findPaymentById(payId, world->userId());
    QCOMPARE(qRound64(stored.toPay * 100), 3000000);
    // The gateway has not been given this payment to carry out, so the run is still open;
    // cleanup() stops it.
    QVERIFY(spy->isEmpty());
}

void TestUtilityRoad::stateChargeEndToEnd()
{
    // The bills come in the order B-2, A-1, one amount as a string and the other as a number. The
    // list must show A-1 first, so the order of the answer is not simply taken over.
    const QString charges = QStringLiteral(
        R"([{"BillNumber":"B-2","ChargeAmount":"100.10","BillFor":"Duty"},)"
        R"({"BillNumber":"A-1","ChargeAmount":1500,"BillFor":"Fine","BillDate":"2024-03-05"}])");
    script(world->gateway(), QStringLiteral("check"), PaymentStateCode::PsChecked,
           {Attribute("charges", charges), Attribute("description", "Two bills")});
    QSignalSpy *spy = watch(QStringLiteral("gisgmp"));
    window->onProviderSelected(QStringLiteral("777"));
    QWidget *find = shown(QStringLiteral("gisgmpFindForm"));
    QVERIFY(find);
    typeField(find, QStringLiteral("doc_type"), QStringLiteral("21"));
    typeField(find, QStringLiteral("doc_number"), QStringLiteral("4510123456"));
    doubleClick(button(find, QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 1);
    const qlonglong searchId = newestId(true);
    QVERIFY(world->runUntilState(searchId, PaymentStateCode::PsChecked));
    const LedgerEntry search = world->gateway()->ledger().entry(searchId);
    // Just the two fields typed in the search form go to the gateway, not the empty ones of the
    // payment.
    QCOMPARE(names(search.fields), QStringList({QStringLiteral("doc_type"), QStringLiteral("doc_number")}));

    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("gisgmpInfoForm")), 5000);
    QWidget *info = shown(QStringLiteral("gisgmpInfoForm"));
    auto *list = qobject_cast<ComboBoxFieldView *>(fieldView(info, QStringLiteral("bill_number")));
    QVERIFY(list);
    QCOMPARE(list->comboBox()->itemText(0), QStringLiteral("A-1"));
    QCOMPARE(list->value(), QStringLiteral("A-1"));
    list->comboBox()->setCurrentIndex(1);
    // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the signal
    // is sent by hand to make the form take up B-2.
    emit list->comboBox()->activated(1);
    click(button(info, QStringLiteral("pushButton")));

    // Expected without a wait, since the bill was already part of the search answer.
    QWidget *pay = shown(QStringLiteral("gisgmpPayForm"));
    QVERIFY(pay);
    // 100.10 and 1 % of it below the minimum: 10.00 on top, both ends of the range.
    QCOMPARE(centsOf(amountEdit(pay)), 11010);
    QCOMPARE(centsOf(toPayEdit(pay)), 10010);
    // Name and birth date are still empty, so paying stays blocked until both are typed below.
    QVERIFY(!button(pay, QStringLiteral("pushButton"))->isEnabled());
    typeField(pay, QStringLiteral("fio"), QStringLiteral("Ivanova Anna"));
    typeField(pay, QStringLiteral("birth_date"), QStringLiteral("01.02.1990"));
    doubleClick(button(pay, QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 2);
    const qlonglong payId = newestId(false);
    QCOMPARE(world->ledgerOf(payId).size(), 1);
    const FindedPayment stored = world->store()->findPaymentById(payId, world->userId());
    QStringList storedFields;
    for (const FieldShortInfo &field : stored.fields)
        storedFields << field.name + QLatin1Char('=') + field.value;
    // The document fields of the search and the empty e-mail are not stored with the payment; the
    // rest keep the provider's field order.
    QCOMPARE(storedFields, QStringList({"fio=Ivanova Anna", "birth_date=01.02.1990", "bill_number=B-2"}));
    QCOMPARE(qRound64(stored.toPay * 100), 10010);
    QCOMPARE(qRound64(stored.commission * 100), 1000);

    // The receipt at once, registered; the end a second later, before the gateway has seen it.
    QTRY_COMPARE(registrator->receipts().size(), 1);
    QCOMPARE(registrator->receipts().first().texts.join(QString()),
             QStringLiteral("State charges\nName: Ivanova Anna\nBorn: 01.02.1990\nBill: B-2\nAmount: %1\nTo pay: %2\n")
                 .arg(money(11010), money(10010)));
    QTRY_COMPARE_WITH_TIMEOUT(spy->count(), 1, 5000);
    QCOMPARE(spy->first().first().toBool(), true);
    QVERIFY(!world->gateway()->ledger().contains(payId));

    // The handler then pays it, once.
    QVERIFY(world->runUntilState(payId, PaymentStateCode::PsOk));
    const LedgerEntry paid = world->gateway()->ledger().entry(payId);
    QCOMPARE(paid.timesPaid, 1);
    // The bill's own amount: the 10.00 commission is part of the 110.10 taken from the customer
    // but is not sent on.
    QCOMPARE(paid.amount, QStringLiteral("100.10"));
    QCOMPARE(names(paid.fields), QStringList({"fio", "birth_date", "bill_number"}));
    // The run was over before the handler paid, so the payment's success must not bring a second
    // finish or receipt.
    QCOMPARE(spy->count(), 1);
    QCOMPARE(registrator->receipts().size(), 1);
}

// The search itself succeeds with PsChecked, but an empty bill list leaves nothing to pay. The
// gateway's description then becomes the text of the error form, and the run ends as not ok with
// just the search row stored.
void TestUtilityRoad::stateSearchWithoutBills()
{
    script(world->gateway(), QStringLiteral("check"), PaymentStateCode::PsChecked,
           {Attribute("charges", "[]"), Attribute("description", "No charges found")});
    QSignalSpy *spy = watch(QStringLiteral("gisgmp"));
    window->onProviderSelected(QStringLiteral("777"));
    QWidget *find = shown(QStringLiteral("gisgmpFindForm"));
    typeField(find, QStringLiteral("doc_type"), QStringLiteral("21"));
    typeField(find, QStringLiteral("doc_number"), QStringLiteral("4510123456"));
    click(button(find, QStringLiteral("pushButton")));
    QVERIFY(world->runUntilState(newestId(true), PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("gisgmpErrorForm")), 5000);
    auto *error = qobject_cast<DialogWidget *>(shown(QStringLiteral("gisgmpErrorForm")));
    QCOMPARE(error->getTextLabel()->text(), QStringLiteral("No charges found"));
    click(button(error, QStringLiteral("pushButton")));
    QCOMPARE(spy->count(), 1);
    QCOMPARE(spy->first().first().toBool(), false);
    QCOMPARE(world->paymentRows(), 1);
    QCOMPARE(registrator->receipts().size(), 0);
}

QTEST_MAIN(TestUtilityRoad)
#include "tst_utilityroad.moc"
