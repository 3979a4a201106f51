// The utility plug-in "ensp": the control number of the account decides whether the form may pay,
// and the penalty typed into "peni" is charged with the commission on every form the run builds.
#include "dialogwidget.h"
#include "formdriver.h"
#include "paymentwidget.h"
#include "schemehost.h"
#include "schemeworld.h"
#include "utillity.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// Money as the receipt prints it: two decimals, a blank and the currency sign.
QString receiptMoney(qint64 cents)
{
    // Two fixed decimals turn the double back into whole cents, so 34810 prints as "348.10 ₽". The
    // figure has to match the receipt text exactly, because the tests compare whole strings.
    return QString::number(double(cents) / 100, 'f', 2) + QString::fromUtf8(" ₽");
}

// Builds the provider each test pays. The id matters as much as the fields: the same account needs
// another control number under "oesp" than under "ensp". With check set, the payment passes
// through a check before it can be paid.
Provider utility(const QString &id, bool check, bool withControl = true)
{
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), QStringLiteral("Account"), QString(), false));
    // Leaving "cs" out gives a form with nothing to test the account against, which
    // withoutControlFieldNoTest() relies on.
    if (withControl)
        fields.append(textField(QStringLiteral("cs"), QStringLiteral("Control"), QString(), false));
    fields.append(textField(QStringLiteral("peni"), QStringLiteral("Penalty"), QString(), false));
    // Commission: 1.40 fixed; to-pay from 1.00 to 10000.00.
    return makeProvider(id, QStringLiteral("Utility"), QStringLiteral("ensp"), fields, 0, 0, 1.40, 1, 10000, check);
}

} // namespace

// Each test gets its own world and host from init(), starts the scheme through open(), and then
// works on whatever form the host shows. The expected figures are in cents, so comparisons don't
// depend on how doubles round.
class TestEnspScheme : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlNumber_data();
    void controlNumber();
    void withoutControlFieldNoTest();
    void penalty_data();
    void penalty();
    void penaltyKeptOnEveryForm_data();
    void penaltyKeptOnEveryForm();

private:
    bool open(const Provider &provider);
    // Looked up anew at each call, because the process may put another widget in the host during a
    // run. A pointer kept from before a check or an error dialog could be out of date.
    PaymentWidget *form() const { return paymentForm(host->currentWidget()); }

    // Members are destroyed in reverse order, so the process goes before the host and the host
    // before the world it runs on. cleanup() keeps the same order.
    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<SchemeHost> host;
    QSharedPointer<AbstractPaymentProcess> process;
};

void TestEnspScheme::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    // The language and the template are set before the host exists, so a run finds both in place.
    // The template prints nothing but the commission and the sum to pay, which lets penalty()
    // compare the whole receipt.
    world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"),
                                 QStringLiteral("Commission: %%commission%%\nTo pay: %%toPay%%\n")));
    host.reset(new SchemeHost({QStringLiteral(SCHEME_PLUGIN_DIR)}, world->userId(), 643));
}

void TestEnspScheme::cleanup()
{
    // A test that ended early on a failed comparison may leave its run going, so it is stopped
    // before its objects are released.
    if (process)
        process->stop();
    process.reset();
    host.reset();
    // One turn of the event loop lets pending events, deferred deletions among them, run while the
    // world still exists.
    QTest::qWait(0);
    world.reset();
}

// Gives false when the provider can't be added, the process can't be created, its start fails or
// no payment form comes up. The process is kept in the member so that cleanup() can stop it, even
// after a failed start.
bool TestEnspScheme::open(const Provider &provider)
{
    if (!world->addProvider(provider))
        return false;
    process = host->createProcess(QStringLiteral("ensp"), provider);
    return process && host->lastStart() && form();
}

void TestEnspScheme::controlNumber_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("cs");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("12345 ordinary") << "ensp" << "12345" << "72" << true;
    QTest::newRow("12345 off by one") << "ensp" << "12345" << "71" << false;
    QTest::newRow("12345 oesp") << "oesp" << "12345" << "82" << true;
    QTest::newRow("12345 OESP") << "OESP" << "12345" << "82" << true;
    QTest::newRow("10 ordinary") << "ensp" << "10" << "50" << true;
    QTest::newRow("10 oesp") << "oesp" << "10" << "80" << true;
    QTest::newRow("one digit unreduced") << "ensp" << "9" << "72" << true;
    QTest::newRow("one digit oesp") << "oesp" << "5" << "80" << true;
    // Leading zeros don't count: 0012345 takes the same 72 as 12345.
    QTest::newRow("leading zeros") << "ensp" << "0012345" << "72" << true;
    QTest::newRow("empty account") << "ensp" << "" << "63" << true;
    QTest::newRow("empty account oesp") << "oesp" << "" << "73" << true;
    QTest::newRow("empty control") << "ensp" << "12345" << "" << false;
    // The sign does count: -12345 takes 56, where 12345 takes 72.
    QTest::newRow("negative: last digit with its sign") << "ensp" << "-12345" << "56" << true;
    QTest::newRow("largest 64-bit") << "ensp" << "9223372036854775807" << "14" << true;
    // This account is above 9223372036854775807, yet it has a control number of its own. The next
    // row proves it isn't taken for 0, since the 63 of an empty account is refused.
    QTest::newRow("19 digits beyond 64 bits") << "ensp" << "9999999999999999999" << "64" << true;
    QTest::newRow("19 digits beyond 64 bits, read as 0") << "ensp" << "9999999999999999999" << "63" << false;
    QTest::newRow("20 digits") << "ensp" << "99999999999999999999" << "81" << true;
    // An account with a letter in it is accepted with 63, the same number as an empty one.
    QTest::newRow("no number reads as 0") << "ensp" << "12a45" << "63" << true;
    QTest::newRow("no number, other control") << "ensp" << "12a45" << "72" << false;
}

void TestEnspScheme::controlNumber()
{
    QFETCH(QString, provider);
    QFETCH(QString, account);
    QFETCH(QString, cs);
    QFETCH(bool, enabled);
    QVERIFY(open(utility(provider, false)));
    QCOMPARE(fieldEdit(form(), "peni")->text(), QStringLiteral("00,00"));
    typeField(form(), QStringLiteral("account"), account);
    typeField(form(), QStringLiteral("cs"), cs);
    // With an empty control number the account is typed again, so the last edit before the button
    // is read is one with real text in it.
    if (cs.isEmpty())
        typeField(form(), QStringLiteral("account"), account);
    QCOMPARE(button(form(), "pushButton")->isEnabled(), enabled);
    // Clicked in the refused cases too: a disabled button must store no payment. No amount is
    // typed, so the form's starting amount is what gets paid.
    click(button(form(), "pushButton"));
    QCOMPARE(world->paymentRows(), enabled ? 1 : 0);
}

void TestEnspScheme::withoutControlFieldNoTest()
{
    QVERIFY(open(utility(QStringLiteral("ensp"), false, false)));
    typeField(form(), QStringLiteral("account"), QStringLiteral("12345"));
    QVERIFY(button(form(), "pushButton")->isEnabled());
}

// The penalty comes out of the sum to pay while the amount stays put: 500.00 - 1.40 - 150.50 =
// 348.10. A penalty that can't be read, is negative or isn't finite adds nothing, which leaves
// 498.60, but it blocks the button.
void TestEnspScheme::penalty_data()
{
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<qint64>("toPay");
    QTest::addColumn<bool>("enabled");
    // Amount 500.00, commission 1.40 fixed plus the penalty.
    QTest::newRow("none") << "00,00" << qint64(49860) << true;
    QTest::newRow("comma") << "150,50" << qint64(34810) << true;
    QTest::newRow("point") << "150.50" << qint64(34810) << true;
    QTest::newRow("0.1 + 0.2") << "0,2" << qint64(49840) << true;
    QTest::newRow("no number") << "abc" << qint64(49860) << false;
    QTest::newRow("negative") << "-5" << qint64(49860) << false;
    QTest::newRow("infinite") << "inf" << qint64(49860) << false;
    QTest::newRow("not a number") << "nan" << qint64(49860) << false;
    QTest::newRow("huge") << "1e400" << qint64(49860) << false;
}

void TestEnspScheme::penalty()
{
    QFETCH(QString, penalty);
    QFETCH(qint64, toPay);
    QFETCH(bool, enabled);
    QVERIFY(open(utility(QStringLiteral("ensp"), false)));
    typeField(form(), QStringLiteral("account"), QStringLiteral("12345"));
    typeField(form(), QStringLiteral("cs"), QStringLiteral("72"));
    typeAmount(form(), QStringLiteral("500.00"));
    // Checked before the penalty goes in, so that a later difference can come from the penalty
    // alone.
    QCOMPARE(centsOf(toPayEdit(form())), 49860);
    // Pasted in one step, and the field must keep the text exactly as given, even when it is
    // refused.
    paste(fieldEdit(form(), "peni"), penalty);
    QCOMPARE(fieldEdit(form(), "peni")->text(), penalty);
    QCOMPARE(centsOf(amountEdit(form())), 50000);
    QCOMPARE(centsOf(toPayEdit(form())), toPay);
    QCOMPARE(button(form(), "pushButton")->isEnabled(), enabled);
    click(button(form(), "pushButton"));
    QCOMPARE(world->paymentRows(), enabled ? 1 : 0);
    if (!enabled)
        return;
    const FindedPayment stored = world->store()->findPaymentById(world->lastPaymentId(), world->userId());
    // The penalty is stored inside the commission: 50000 - 34810 = 15190 cents, which is 1.40 plus
    // 150.50. Rounding is needed because a double times 100 may fall just beside the whole cent.
    QCOMPARE(qRound64(stored.commission * 100), 50000 - toPay);
    QCOMPARE(host->receipts.size(), 1);
    QCOMPARE(host->receipts.first().text, QStringLiteral("Commission: %1\nTo pay: %2\n")
                                              .arg(receiptMoney(50000 - toPay), receiptMoney(toPay)));
}

void TestEnspScheme::penaltyKeptOnEveryForm_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("passed check") << false;
    QTest::newRow("error form") << true;
}

void TestEnspScheme::penaltyKeptOnEveryForm()
{
    QFETCH(bool, refused);
    // The gateway's answer is set before the form opens, so it is ready when the first click sends
    // the check.
    if (refused) {
        PaymentOutcome outcome;
        outcome.result = PaymentResultCode::PaymentNotFound;
        outcome.fatal = true;
        world->gateway()->setPaymentOutcome(QStringLiteral("check"), 0, outcome);
    }
    QVERIFY(open(utility(QStringLiteral("ensp"), true)));
    typeField(form(), QStringLiteral("account"), QStringLiteral("12345"));
    typeField(form(), QStringLiteral("cs"), QStringLiteral("72"));
    typeAmount(form(), QStringLiteral("500.00"));
    typeField(form(), QStringLiteral("peni"), QStringLiteral("150,50"));
    QCOMPARE(centsOf(toPayEdit(form())), 34810);
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    QVERIFY(world->runUntilState(ptId, refused ? PaymentStateCode::PsCheckError : PaymentStateCode::PsChecked));
    // Called directly once the state is reached, so the process takes up the result now and the
    // test doesn't depend on its timing.
    process->onCheckingCheck();
    // A refused check shows a dialog first, and its button leads back to a payment form. From
    // there both cases must find the same penalty, amount and sum to pay.
    if (refused) {
        QVERIFY(dialog(host->currentWidget()));
        click(button(host->currentWidget(), "pushButton"));
    }
    QVERIFY(form());
    QCOMPARE(fieldEdit(form(), "peni")->text(), QStringLiteral("150,50"));
    QCOMPARE(centsOf(amountEdit(form())), 50000);
    QCOMPARE(centsOf(toPayEdit(form())), 34810);
    QVERIFY(button(form(), "pushButton")->isEnabled());
    click(button(form(), "pushButton"));
    // After a refusal the second click leads to another refused check, so there is no receipt to
    // look at. After a passed check it must pay the payment already stored, hence the same id.
    qlonglong paid = world->lastPaymentId();
    if (refused) {
        QVERIFY(world->runUntilState(paid, PaymentStateCode::PsCheckError));
        return;
    }
    QCOMPARE(paid, ptId);
    const FindedPayment stored = world->store()->findPaymentById(paid, world->userId());
    QCOMPARE(qRound64(stored.commission * 100), 15190);
    QCOMPARE(host->receipts.size(), 1);
    QVERIFY(host->receipts.first().text.startsWith(
        QStringLiteral("Commission: ") + receiptMoney(15190) + '\n'));
}

QTEST_MAIN(TestEnspScheme)
#include "tst_enspscheme.moc"
