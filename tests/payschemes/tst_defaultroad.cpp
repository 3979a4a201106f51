// The four scheme plug-ins end to end: a payment typed into the real form, checked online where
// the provider asks for it, stored, booked, sent to the loopback gateway and printed once, with
// refusals, repeats, duplicates and the faults of the store.
#include "abstracthandler.h"
#include "encashment.h"
#include "dialogwidget.h"
#include "formdriver.h"
#include "labelfieldview.h"
#include "paymentwidget.h"
#include "schemehost.h"
#include "schemeworld.h"
#include "utillity.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// The field list ends with its own line break, so "Amount" follows it directly; receiptFields()
// returns its lines in the same shape.
const QString Template = QStringLiteral("%%providerName%%\n%%fieldList%%Amount: %%amount%%\n"
                                        "Commission: %%commission%%\nTo pay: %%toPay%%\nNo %%transactionID%%\n");

// Money as the receipt prints it: two decimals, a blank and the currency sign.
QString money(qint64 cents)
{
    // For example 10010 cents become "100.10 ₽", with both decimals kept even when they are zero.
    return QString::number(double(cents) / 100, 'f', 2) + QString::fromUtf8(" ₽");
}

bool isTransfer(const QString &scheme)
{
    return scheme == QLatin1String("cardtransfer") || scheme == QLatin1String("banktransfer");
}

// The transfer schemes need a person's data besides the account, and "ensp" a two-digit control
// number and a penalty. Rules are strict where a case types a value and empty where the value
// comes from elsewhere.
FieldList fieldsFor(const QString &scheme)
{
    FieldList fields;
    if (scheme == QLatin1String("ensp")) {
        fields.append(textField(QStringLiteral("account"), QStringLiteral("Account"), QStringLiteral("^\\d+$")));
        fields.append(textField(QStringLiteral("cs"), QStringLiteral("Control"), QStringLiteral("^\\d{2}$")));
        fields.append(textField(QStringLiteral("peni"), QStringLiteral("Penalty")));
        return fields;
    }
    fields.append(textField(QStringLiteral("account"), QStringLiteral("Account"), QStringLiteral("^\\d{10}$")));
    if (isTransfer(scheme)) {
        // The captions are the names in capitals, which is why the expected receipt says "FNAME"
        // and "PERSONID". Of these fields "mname" alone may stay blank.
        for (const QString &name : QStringList{QStringLiteral("fname"), QStringLiteral("lname"), QStringLiteral("mname"),
                                    QStringLiteral("phone"), QStringLiteral("PersonId")})
            fields.append(textField(name, name.toUpper(), QString(), name != QLatin1String("mname")));
    }
    return fields;
}

// What the operator types, by field, and how the receipt lists the fields afterwards.
QList<QPair<QString, QString>> typedFor(const QString &scheme)
{
    // The penalty is left untyped on purpose: receiptFields() expects it on the receipt as
    // "00,00".
    if (scheme == QLatin1String("ensp"))
        return {{QStringLiteral("account"), QStringLiteral("12345")}, {QStringLiteral("cs"), QStringLiteral("72")}};
    return {{QStringLiteral("account"), QStringLiteral("9001234567")}};
}

// The person's data of a transfer is not typed by the test: with the outcome "all" it comes from
// the identification sub-process, and these are its values.
QString receiptFields(const QString &scheme)
{
    if (scheme == QLatin1String("ensp"))
        return QStringLiteral("Account: 12345\nControl: 72\nPenalty: 00,00\n");
    if (isTransfer(scheme))
        return QStringLiteral("Account: 9001234567\nFNAME: Ivan\nLNAME: Petrov\nMNAME: Sergeevich\n"
                              "PHONE: 79161234567\nPERSONID: 4711\n");
    return QStringLiteral("Account: 9001234567\n");
}

} // namespace

// The cases share scheme objects through the registry but get a new store, gateway and host from
// init(). Row counts and box totals can therefore be compared with fixed numbers.
class TestDefaultRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void payEndToEnd_data();
    void payEndToEnd();
    void wholeCents_data();
    void wholeCents();
    void outsideRangeIsRefused_data();
    void outsideRangeIsRefused();
    void invalidFieldKeepsButtonsDisabled();
    void balanceShortfallLeavesFormUnchanged();
    void refusedCheckShowsStoredTextAndRestores();
    void checkTimeoutAfter120Polls();
    void nothingTwice_data();
    void nothingTwice();
    void closeInLastSecondAddsNoFalse();
    void storeRefusalIsNoSuccess_data();
    void storeRefusalIsNoSuccess();
    void retryStoresLinkedRepetition_data();
    void retryStoresLinkedRepetition();
    void duplicateIsIndependent();
    void gatewayTextsStayData();
    void precheckPrintsWithoutRegistration();
    void oneSumOfMoney_data();
    void oneSumOfMoney();

private:
    // Adds the provider to the store's catalogue, starts its first scheme and waits for the form;
    // an empty pointer means one of the steps failed.
    QSharedPointer<AbstractPaymentProcess> open(const Provider &provider);
    PaymentWidget *form() const { return paymentForm(host->currentWidget()); }
    void fill(const QString &scheme);
    // Runs the handler until the check-only payment is checked and the real poll shows "Pay".
    bool passCheck(qlonglong ptId);
    qint64 storedSumCents(qlonglong ptId);

    // Destroyed from the bottom up: the process reference, the host with its form, then the world
    // with the store they use.
    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<SchemeHost> host;
    QSharedPointer<AbstractPaymentProcess> process;
};

void TestDefaultRoad::initTestCase()
{
    // Signal spies keep arguments as variants, and the result code has to be a registered type to
    // be read back from one.
    qRegisterMetaType<PaymentResultCode::CodeId>();
    // Fixes the length of a waiting second for the whole program; payEndToEnd() measures the pause
    // before a finish against it.
    BaseWidget::setWaitSecondLength(1000);
}

void TestDefaultRoad::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), Template));
    // The fixture folder is listed next to the build's, so the host registers its identification
    // plug-in under the name the transfer schemes ask for.
    host.reset(new SchemeHost({QStringLiteral(SCHEME_FIXTURE_DIR), QStringLiteral(SCHEME_PLUGIN_DIR)},
                              world->userId(), 643));
    // The application object outlives a case, so the outcome is set again here and does not depend
    // on what ran before.
    qApp->setProperty("checkidentification.outcome", QStringLiteral("all"));
}

void TestDefaultRoad::cleanup()
{
    // The scheme objects live in the registry for the whole program: end what a case left open.
    if (process)
        process->stop();
    process.reset();
    host.reset();
    // Runs the deferred deletion of replaced forms while the store still exists.
    QTest::qWait(0);
    world.reset();
}

QSharedPointer<AbstractPaymentProcess> TestDefaultRoad::open(const Provider &provider)
{
    // The store needs the provider in its catalogue as well: the host hands it to the scheme, but
    // payments are stored and sent from the store's side.
    if (!world->addProvider(provider))
        return {};
    // Kept in the member even when the start fails, so that cleanup() can stop it.
    process = host->createProcess(provider.schemes.value(0), provider);
    if (!process || !host->lastStart())
        return {};
    // The form may come later than the start, as a transfer scheme runs its identification first.
    if (!QTest::qWaitFor([&] { return form() != nullptr; }, 5000))
        return {};
    return process;
}

void TestDefaultRoad::fill(const QString &scheme)
{
    for (const auto &field : typedFor(scheme))
        typeField(form(), field.first, field.second);
}

bool TestDefaultRoad::passCheck(qlonglong ptId)
{
    // Two steps on two clocks: the handler's ticks, run here, bring the answer into the store, and
    // the scheme notices it afterwards at its own poll.
    if (!world->runUntilState(ptId, PaymentStateCode::PsChecked))
        return false;
    // The scheme's own one-second poll finds the answer in the store.
    return QTest::qWaitFor([&] { return form() && button(form(), "pushButton")->text() == QLatin1String("Pay"); },
                           5000);
}

// Each part is rounded to cents before adding, since a product such as 98.70 * 100 need not be a
// whole number in a double. 9870 and 140 give 10010.
qint64 TestDefaultRoad::storedSumCents(qlonglong ptId)
{
    const FindedPayment stored = world->store()->findPaymentById(ptId, world->userId());
    return qRound64(stored.toPay * 100) + qRound64(stored.commission * 100);
}

void TestDefaultRoad::payEndToEnd_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("check");
    // Four schemes, each with and without an online check, make eight rows.
    for (const QString &scheme : QStringList{"default", "cardtransfer", "banktransfer", "ensp"}) {
        QTest::newRow(qPrintable(scheme + QStringLiteral(" paid"))) << scheme << false;
        QTest::newRow(qPrintable(scheme + QStringLiteral(" checked"))) << scheme << true;
    }
}

// Follows one payment from the typed form to the gateway's ledger. The same figures, 100.10 taken,
// 1.40 commission and 98.70 to pay, must appear in the form, store, cash box and receipt.
void TestDefaultRoad::payEndToEnd()
{
    QFETCH(QString, scheme);
    QFETCH(bool, check);
    const Provider provider = makeProvider(QStringLiteral("p") + scheme, QStringLiteral("Provider ") + scheme, scheme,
                                           fieldsFor(scheme), 0, 0, 1.40, 1, 15000, check);
    QVERIFY(open(provider));
    if (isTransfer(scheme)) {
        // Transfers ask for the identification once; the name it supplies is then locked against
        // typing.
        QCOMPARE(host->subProcesses, QStringList{QStringLiteral("checkidentification")});
        QVERIFY(fieldView(form(), "fname")->isReadOnly());
    }
    fill(scheme);
    typeAmount(form(), QStringLiteral("100.10"));
    // 100.10 less the fixed 1.40 is 98.70; plain subtraction of doubles may miss this by a
    // fraction, so cents are compared.
    QCOMPARE(centsOf(toPayEdit(form())), 9870);
    QVERIFY(button(form(), "pushButton")->isEnabled());
    QCOMPARE(button(form(), "pushButton")->text(), check ? QStringLiteral("Check") : QStringLiteral("Pay"));

    // Read before the click, so the measured pause cannot come out shorter than the real one.
    qint64 paidAt = host->clock.elapsed();
    click(button(form(), "pushButton"));
    qlonglong ptId = world->lastPaymentId();
    QVERIFY(ptId > 0);
    if (check) {
        // The first click of a checked payment stores a check-only row and prints nothing, because
        // no money has been taken yet.
        QVERIFY(host->receipts.isEmpty());
        QVERIFY(world->store()->findPaymentById(ptId, world->userId()).onlyCheck);
        QVERIFY(passCheck(ptId));
        // After the check the entries are locked: what is paid must be what the gateway has
        // confirmed.
        QVERIFY(!fieldList(form())->isEnabled());
        QVERIFY(!amountEdit(form())->isEnabled());
        QCOMPARE(centsOf(amountEdit(form())), 10010);
        // The pause counts from the click that pays, so the time is taken anew for the second
        // click.
        paidAt = host->clock.elapsed();
        click(button(form(), "pushButton"));
        // The checked row itself becomes the payment; a new id would mean a second row for the
        // same money.
        QCOMPARE(world->lastPaymentId(), ptId);
    } else {
        QVERIFY(host->finishes.isEmpty());
    }
    // The receipt comes within the click, the finish about a second later, so at this point there
    // is one of the first and none of the second.
    QVERIFY(host->receipts.size() == 1 && host->finishes.isEmpty());
    QCOMPARE(host->receipts.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    QCOMPARE(host->finishes.first().ok, true);
    // One millisecond less than the 1000 set in initTestCase(), as timers and clock readings are
    // rounded to whole milliseconds.
    QVERIFY(host->finishes.first().atMs - paidAt >= 999);

    const FindedPayment stored = world->store()->findPaymentById(ptId, world->userId());
    QVERIFY(!stored.onlyCheck);
    QCOMPARE(qRound64(stored.toPay * 100), 9870);
    QCOMPARE(qRound64(stored.commission * 100), 140);
    for (const auto &field : typedFor(scheme)) {
        // Looks for the typed fields by name and value and accepts others beside them, since
        // schemes add fields of their own.
        bool found = false;
        for (const FieldShortInfo &info : stored.fields)
            found = found || (info.name == field.first && info.value == field.second);
        QVERIFY2(found, qPrintable(field.first));
    }
    const QList<CashOperation> ledger = world->ledgerOf(ptId);
    QCOMPARE(ledger.size(), 1);
    // The cash box takes the whole sum with the commission, 98.70 + 1.40 = 100.10, in a single
    // row.
    QCOMPARE(qRound64(ledger.first().amount * 100), 10010);

    const PrintablePaymentReceipt receipt = host->receipts.first();
    QCOMPARE(receipt.needRegister, true);
    QCOMPARE(receipt.amount, QStringLiteral("100.10"));
    QCOMPARE(receipt.paymentId, ptId);
    // Compared as a whole, so an extra line, a missing field or a placeholder left in place fails
    // the case. The id comes in by a second arg() call, after the money texts have been filled in.
    QCOMPARE(receipt.text, provider.name + QLatin1Char('\n') + receiptFields(scheme)
                               + QStringLiteral("Amount: %1\nCommission: %2\nTo pay: %3\nNo %4\n")
                                     .arg(money(10010), money(140), money(9870))
                                     .arg(ptId));

    // The receipt and the finish did not wait for the gateway: the handler is driven to the paid
    // state only here.
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk));
    const LedgerEntry entry = world->gateway()->ledger().entry(ptId);
    QCOMPARE(entry.timesPaid, 1);
    // For a checked payment the gateway must have seen exactly one check request; the rows without
    // a check set no number.
    QCOMPARE(entry.checkRequests, check ? 1 : entry.checkRequests);
    QCOMPARE(world->gateway()->ledger().paidTwice(), 0);
    QCOMPARE(world->paymentRows(), 1);
}

// Figures that are awkward in binary or very large. Sums are given in whole cents and in 64 bits,
// as 9999999999 does not fit into 32.
void TestDefaultRoad::wholeCents_data()
{
    QTest::addColumn<double>("fixed");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<qint64>("commission");
    QTest::newRow("100.10 - 98.70") << 1.40 << 15000.0 << "amount" << "100.10" << qint64(10010) << qint64(140);
    // In doubles 0.1 + 0.2 is slightly more than 0.3; the expected 30 cents show that the excess
    // does not get through.
    QTest::newRow("0.1 + 0.2") << 0.10 << 15000.0 << "toPay" << "0.20" << qint64(30) << qint64(10);
    // 99999999.98 plus 0.01 lands exactly on the maximum, so the last cent must neither be cut off
    // nor refused.
    QTest::newRow("to-pay of the maximum") << 0.01 << 99999999.99 << "toPay" << "99999999.98"
                                           << qint64(9999999999) << qint64(1);
    // Here the maximum itself is typed: 99999999.99 less 0.07 leaves 99999999.92 to pay.
    QTest::newRow("the maximum") << 0.07 << 99999999.99 << "amount" << "99999999.99" << qint64(9999999999)
                                 << qint64(7);
}

void TestDefaultRoad::wholeCents()
{
    QFETCH(double, fixed);
    QFETCH(double, maximum);
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(qint64, sum);
    QFETCH(qint64, commission);
    // Raised far above the largest amount, so that the operator's balance does not refuse the
    // payment first.
    world->setBalance(1e9);
    const Provider provider = makeProvider(QStringLiteral("cents"), QStringLiteral("Cents"), QStringLiteral("default"),
                                           fieldsFor(QStringLiteral("default")), 0, 0, fixed, 0.01, maximum, false);
    QVERIFY(open(provider));
    fill(QStringLiteral("default"));
    if (editor == QLatin1String("amount"))
        typeAmount(form(), typed);
    else
        typeToPay(form(), typed);
    QCOMPARE(centsOf(amountEdit(form())), sum);
    QCOMPARE(centsOf(toPayEdit(form())), sum - commission);
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    // A message on screen means the payment was refused; its text is reported at once instead of a
    // less telling failure further down.
    if (DialogWidget *refusal = dialog(host->currentWidget()))
        QFAIL(qPrintable(refusal->getTextLabel()->text()));
    QVERIFY(ptId > 0);
    const FindedPayment stored = world->store()->findPaymentById(ptId, world->userId());
    QCOMPARE(qRound64(stored.commission * 100), commission);
    // QCOMPARE allows doubles a relative difference of about one in 10^12, far below a cent even
    // at a hundred million.
    QCOMPARE(stored.commission, double(commission) / 100);
    QCOMPARE(stored.toPay, double(sum - commission) / 100);
    QCOMPARE(host->receipts.size(), 1);
    QVERIFY(host->receipts.first().text.contains(QStringLiteral("To pay: ") + money(sum - commission) + '\n'));
    QVERIFY(host->receipts.first().text.contains(QStringLiteral("Commission: ") + money(commission) + '\n'));
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk));
    const LedgerEntry entry = world->gateway()->ledger().entry(ptId);
    // The gateway is sent the sum without the commission, written with two decimals.
    QCOMPARE(entry.amount, QString::number(double(sum - commission) / 100, 'f', 2));
}

void TestDefaultRoad::outsideRangeIsRefused_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("check");
    // Range 10.00 to 500.00 of to-pay, commission 1.00 fixed: amounts 11.00 to 500.00.
    QTest::newRow("amount below the minimum") << "amount" << "5.00" << false;
    // 600.00 lies above the highest amount of 500.00; the to-pay then follows from that maximum
    // and not from the typed figure.
    QTest::newRow("amount above the maximum") << "amount" << "600.00" << false;
    QTest::newRow("to-pay above the maximum") << "toPay" << "700.00" << false;
    // The amount stops at 500.00 while the to-pay stands at 650.00, which would make the
    // commission 500.00 - 650.00 = -150.00.
    QTest::newRow("negative commission, check") << "toPay" << "650.00" << true;
    // With 0.50 typed the amount is held at its lowest, 11.00, so looking at the amount alone
    // would not reveal the fault in the to-pay.
    QTest::newRow("to-pay below the minimum, check") << "toPay" << "0.50" << true;
}

// Types one figure outside its range and shows that nothing is stored, printed or finished, with
// or without a check.
void TestDefaultRoad::outsideRangeIsRefused()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(bool, check);
    QVERIFY(open(makeProvider(QStringLiteral("range"), QStringLiteral("Range"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, check)));
    fill(QStringLiteral("default"));
    if (editor == QLatin1String("amount"))
        typeAmount(form(), typed);
    else
        typeToPay(form(), typed);
    // The typed figure stays as typed; the other follows within its range.
    QCOMPARE(editor == QLatin1String("amount") ? amountEdit(form())->text() : toPayEdit(form())->text(), typed);
    // The form may refuse in two ways, by a disabled button or by a message after the click. Both
    // are accepted here; the empty store is what counts.
    if (button(form(), "pushButton")->isEnabled())
        click(button(form(), "pushButton"));
    DialogWidget *message = dialog(host->currentWidget());
    if (message)
        QVERIFY(!message->getTextLabel()->text().isEmpty());
    QCOMPARE(world->paymentRows(), 0);
    QVERIFY(host->receipts.isEmpty());
    QVERIFY(host->finishes.isEmpty());
    // Closing the message brings the form back with the account kept and the amount inside its
    // range, 1100 to 50000 cents.
    if (message) {
        click(button(message, "pushButton"));
        QVERIFY(form());
        QCOMPARE(fieldEdit(form(), "account")->text(), QStringLiteral("9001234567"));
        const qint64 amount = centsOf(amountEdit(form()));
        QVERIFY(amount >= 1100 && amount <= 50000);
    }
}

// The field's rule must hold for both buttons and for the Enter key, so that there is no way round
// it from the keyboard.
void TestDefaultRoad::invalidFieldKeepsButtonsDisabled()
{
    world->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    QVERIFY(open(makeProvider(QStringLiteral("rules"), QStringLiteral("Rules"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, false)));
    typeAmount(form(), QStringLiteral("100.00"));
    // Five digits where the rule wants ten; the field then has to show a text saying what is
    // wrong.
    typeField(form(), QStringLiteral("account"), QStringLiteral("12345"));
    QVERIFY(!button(form(), "pushButton")->isEnabled());
    QVERIFY(!button(form(), "pushButtonSecond")->isEnabled());
    auto *error = fieldView(form(), "account")->findChild<QLabel *>(QStringLiteral("labelError"));
    QVERIFY(error && !error->text().isEmpty());
    // Enter in an editor can lead on to the main button, so the empty store below shows that no
    // payment came of it.
    QTest::keyClick(fieldEdit(form(), "account"), Qt::Key_Return);
    QCOMPARE(world->paymentRows(), 0);
    typeField(form(), QStringLiteral("account"), QStringLiteral("1234567890"));
    QVERIFY(button(form(), "pushButton")->isEnabled());
    QVERIFY(button(form(), "pushButtonSecond")->isEnabled());
}

void TestDefaultRoad::balanceShortfallLeavesFormUnchanged()
{
    // Balance and overdraft together allow 50.00 + 20.00 = 70.00, the border the two attempts
    // below lie on.
    world->setBalance(50.0, 20.0);
    QVERIFY(open(makeProvider(QStringLiteral("money"), QStringLiteral("Money"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, false)));
    // The shortfall is announced by a signal of the handler and not by a dialog of the scheme, so
    // the spy is what catches it.
    QSignalSpy errors(world->env().handler(), &AbstractHandler::paymentResultError);
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("70.01"));
    PaymentWidget *shown = form();
    click(button(form(), "pushButton"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(1).toString(),
             PaymentResultCode::getCodeDescription(PaymentResultCode::DealerBalanceLimit));
    // The same form object is still shown, not a rebuilt one, and it is not left in its waiting
    // state.
    QCOMPARE(form(), shown);
    QVERIFY(!shown->isWaiting());
    QCOMPARE(amountEdit(form())->text(), QStringLiteral("70.01"));
    QCOMPARE(world->paymentRows(), 0);
    QVERIFY(world->ledgerOf(1).isEmpty());
    // Exactly the limit is allowed: one cent less than before, and the same form pays without
    // being reopened.
    typeAmount(form(), QStringLiteral("70.00"));
    click(button(form(), "pushButton"));
    QCOMPARE(world->paymentRows(), 1);
}

// The gateway rejects the check with a text containing markup. The text must reach the dialog as
// it was stored, and the form must come back ready for another try.
void TestDefaultRoad::refusedCheckShowsStoredTextAndRestores()
{
    PaymentOutcome refused;
    refused.result = PaymentResultCode::PaymentNotFound;
    refused.fatal = true;
    refused.text = QStringLiteral("Account <b>9001234567</b> unknown");
    world->gateway()->setPaymentOutcome(QStringLiteral("check"), 0, refused);
    QVERIFY(open(makeProvider(QStringLiteral("refuse"), QStringLiteral("Refuse"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, true)));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("101.00"));
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    // Ends the handler's part; the dialog appears later, when the scheme's own poll reads the
    // error from the store.
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsCheckError));
    QTRY_VERIFY_WITH_TIMEOUT(dialog(host->currentWidget()), 5000);
    DialogWidget *error = dialog(host->currentWidget());
    // As plain text the "<b>" is shown as characters; a rich text label would take it for
    // formatting.
    QCOMPARE(error->getTextLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(error->getTextLabel()->text(), world->store()->paymentErrorMessage(ptId, world->userId()));
    QVERIFY(error->getTextLabel()->text().contains(refused.text));
    click(button(error, "pushButton"));
    QVERIFY(form());
    QCOMPARE(fieldEdit(form(), "account")->text(), QStringLiteral("9001234567"));
    QCOMPARE(centsOf(amountEdit(form())), 10100);
    // Back to "Check" and with open fields, because the refused answer gives no right to pay.
    QCOMPARE(button(form(), "pushButton")->text(), QStringLiteral("Check"));
    QVERIFY(fieldList(form())->isEnabled());
    QVERIFY(host->receipts.isEmpty());
    QVERIFY(host->finishes.isEmpty());
    QVERIFY(world->ledgerOf(ptId).isEmpty());
    // The close button of the form ends the run, once.
    click(button(form(), "pushButtonClose"));
    click(button(form(), "pushButtonClose"));
    // Two clicks on the close button make one finish, and it is false because nothing was paid.
    QCOMPARE(host->finishes.size(), 1);
    QCOMPARE(host->finishes.first().ok, false);
}

// A check that gets no answer is given up after 120 polls. The polls are called directly, so the
// case does not have to last two minutes.
void TestDefaultRoad::checkTimeoutAfter120Polls()
{
    QVERIFY(open(makeProvider(QStringLiteral("silent"), QStringLiteral("Silent"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, true)));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("50.00"));
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    QVERIFY(process->isChecking());
    // No handler tick: the gateway never hears of it. Each call is one poll.
    for (int poll = 0; poll < 119; ++poll)
        process->onCheckingCheck();
    // After 119 polls the form still waits; the next one must end it, which places the limit at
    // exactly 120.
    QVERIFY(form() && form()->isWaiting());
    // Clicks while checking do nothing.
    click(button(form(), "pushButton"));
    // The click made during the wait has stored no second row.
    QCOMPARE(world->paymentRows(), 1);
    process->onCheckingCheck();
    QVERIFY(!process->isChecking());
    DialogWidget *error = dialog(host->currentWidget());
    QVERIFY(error);
    QCOMPARE(error->getTextLabel()->text(), QStringLiteral("Response waiting timeout"));
    QVERIFY(error->informativeText().contains(QStringLiteral("try again")));
    const FindedPayment stored = world->store()->findPaymentById(ptId, world->userId());
    // The row stays in the store but is marked deleted with an error, so the outcome of the
    // attempt can still be read there.
    QCOMPARE(stored.state, PaymentStateCode::PsDeleted);
    QCOMPARE(stored.result, PaymentResultCode::RequestError);
    QVERIFY(world->ledgerOf(ptId).isEmpty());
    QVERIFY(host->receipts.isEmpty());
}

// Three ways of pressing too often, each without and with a check, make six rows.
void TestDefaultRoad::nothingTwice_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("how");
    for (bool check : QList<bool>{false, true}) {
        const QString suffix = check ? QStringLiteral(", checked") : QString();
        QTest::newRow(qPrintable("double click" + suffix)) << check << "double";
        QTest::newRow(qPrintable("two clicks" + suffix)) << check << "twice";
        QTest::newRow(qPrintable("enter twice" + suffix)) << check << "enter";
    }
}

// Whatever way the main button is pressed twice, one payment, one receipt, one ledger row and one
// finish may come of it.
void TestDefaultRoad::nothingTwice()
{
    QFETCH(bool, check);
    QFETCH(QString, how);
    QVERIFY(open(makeProvider(QStringLiteral("twice"), QStringLiteral("Twice"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, check)));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("100.00"));
    const auto press = [&] {
        // Fetched once and used for both clicks, so the second press hits the same button even
        // when the first has changed the form.
        QPushButton *main = button(form(), "pushButton");
        if (how == QLatin1String("double")) {
            doubleClick(main);
        } else if (how == QLatin1String("twice")) {
            click(main);
            click(main);
        } else {
            // The to-pay is the last editor: Enter there presses the main button.
            QWidget *target = toPayEdit(form())->isEnabled() ? static_cast<QWidget *>(toPayEdit(form())) : form();
            // Enter goes to whatever has the focus. After a check the to-pay editor is disabled,
            // and the form itself takes the key instead.
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Return);
        }
    };
    press();
    // With a check this row is check-only; the press after the answer has to turn it into the
    // payment without adding another.
    QCOMPARE(world->paymentRows(), 1);
    const qlonglong ptId = world->lastPaymentId();
    if (check) {
        QVERIFY(passCheck(ptId));
        press();
        QCOMPARE(world->paymentRows(), 1);
    }
    QCOMPARE(host->receipts.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    // Waits a little beyond the first finish, because a second one would arrive late and escape a
    // count made at once.
    QTest::qWait(300);
    QCOMPARE(host->finishes.size(), 1);
    QVERIFY(host->finishes.first().ok);
    QCOMPARE(world->ledgerOf(ptId).size(), 1);
}

void TestDefaultRoad::closeInLastSecondAddsNoFalse()
{
    QVERIFY(open(makeProvider(QStringLiteral("late"), QStringLiteral("Late"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, false)));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("20.00"));
    click(button(form(), "pushButton"));
    // At this moment the payment is stored and the receipt printed, while the finish is still due.
    // Closing must neither cancel it nor add a false one.
    click(button(form(), "pushButtonClose"));
    QTest::keyClick(form(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(host->finishes.size(), 1);
    QVERIFY(host->finishes.first().ok);
    // The next run starts afresh on the same object.
    QVERIFY(open(makeProvider(QStringLiteral("late"), QStringLiteral("Late"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, false)));
    // The scheme object is the same as before, so an empty account shows that it kept nothing of
    // the last payment.
    QCOMPARE(fieldEdit(form(), "account")->text(), QString());
}

void TestDefaultRoad::storeRefusalIsNoSuccess_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("trigger");
    // RAISE(ABORT) makes SQLite reject the statement with this message, which imitates a failing
    // disk at a chosen table.
    const QString refuse = QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    QTest::newRow("insert refused") << false << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction") + refuse;
    QTest::newRow("ledger row refused")
        << false << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cashbox WHEN NEW.ptId > 0") + refuse;
    // Paying a checked row means changing its onlyCheck column; the trigger rejects that change
    // and lets other updates pass.
    QTest::newRow("checked payment not turned into one to pay")
        << true << QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF onlyCheck ON payTransaction") + refuse;
    // The condition on ptId limits the refusal to cash rows that belong to a payment.
    QTest::newRow("checked payment's ledger row refused")
        << true << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cashbox WHEN NEW.ptId > 0") + refuse;
}

// Breaks the store at one step of paying and demands that the operator is told, that nothing is
// half stored, and that the same form works once the store does.
void TestDefaultRoad::storeRefusalIsNoSuccess()
{
    QFETCH(bool, check);
    QFETCH(QString, trigger);
    QVERIFY(open(makeProvider(QStringLiteral("broken"), QStringLiteral("Broken"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 10, 500, check)));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("30.00"));
    // The check is passed before the trigger exists, so the fault strikes the paying step and not
    // the check.
    if (check) {
        click(button(form(), "pushButton"));
        QVERIFY(passCheck(world->lastPaymentId()));
    }
    QVERIFY(world->env().exec(QStringLiteral("base"), trigger));
    // Counted after the check: a checked case already has its check-only row here, which is not to
    // be mistaken for a payment.
    const int rowsBefore = world->paymentRows();
    const double cashBefore = world->store()->getAmountInCashBox();
    click(button(form(), "pushButton"));
    DialogWidget *error = dialog(host->currentWidget());
    QVERIFY(error);
    QVERIFY(error->getTextLabel()->text().contains(QStringLiteral("not saved")));
    QVERIFY(host->receipts.isEmpty());
    // Longer than the one-second pause before a finish, so a success wrongly under way would show
    // up.
    QTest::qWait(1200);
    QVERIFY(host->finishes.isEmpty());
    QVERIFY(world->ledgerOf(world->lastPaymentId()).isEmpty());
    // No payment to pay without its cash: nothing new is stored and the box is as it was.
    QCOMPARE(world->paymentRows(), rowsBefore);
    QCOMPARE(world->store()->getAmountInCashBox(), cashBefore);
    click(button(error, "pushButton"));
    QVERIFY(form());
    // Account and amount survive the failure, 30.00 being 3000 cents, so the operator need not
    // type them again.
    QCOMPARE(fieldEdit(form(), "account")->text(), QStringLiteral("9001234567"));
    QCOMPARE(centsOf(amountEdit(form())), 3000);
    QVERIFY(world->env().exec(QStringLiteral("base"), QStringLiteral("DROP TRIGGER refuse")));
    click(button(form(), "pushButton"));
    // A checked payment starts over: the click above asked for a new check, and after its answer
    // the next click pays.
    if (check)
        QVERIFY(passCheck(world->lastPaymentId()));
    if (check)
        click(button(form(), "pushButton"));
    QCOMPARE(host->receipts.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    QVERIFY(host->finishes.first().ok);
}

void TestDefaultRoad::retryStoresLinkedRepetition_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("check");
    QTest::newRow("default") << "default" << false;
    QTest::newRow("default, checked") << "default" << true;
    QTest::newRow("banktransfer") << "banktransfer" << false;
    QTest::newRow("ensp, checked") << "ensp" << true;
}

// Stores a failed payment directly and repeats it through the host. The repetition must be a new
// row linked to the old one, with the old sum and without new cash.
void TestDefaultRoad::retryStoresLinkedRepetition()
{
    QFETCH(QString, scheme);
    QFETCH(bool, check);
    const Provider provider = makeProvider(QStringLiteral("again"), QStringLiteral("Again"), scheme, fieldsFor(scheme),
                                           0, 0, 1.40, 1, 15000, check);
    QVERIFY(world->addProvider(provider));
    FieldShortInfoList entered;
    for (const auto &field : typedFor(scheme))
        entered << FieldShortInfo(field.first, field.second);
    // Name and person id are filled while "lname" and "phone" are left blank, to show which fields
    // a repetition lets the operator complete.
    if (isTransfer(scheme))
        entered << FieldShortInfo(QStringLiteral("fname"), QStringLiteral("Olga"))
                << FieldShortInfo(QStringLiteral("PersonId"), QStringLiteral("77"));
    Payment failed;
    failed.provider = provider;
    for (const FieldShortInfo &field : entered)
        failed.provider.setFieldValue(field.name, field.value);
    failed.userId = world->userId();
    failed.sum = 100.10;
    failed.commission = 1.40;
    const qlonglong parent = world->store()->addPayment(failed);
    QVERIFY(parent > 0);
    // Put into the failed state by hand, so no gateway exchange is needed before the repetition.
    world->store()->changePaymentState(parent, PaymentStateCode::PsPayError, PaymentResultCode::UnknownError,
                                       QStringLiteral("failed"), world->userId());
    // The counter is kept on the application and grows from case to case, so it is compared with
    // its value from before.
    const int startsBefore = qApp->property("checkidentification.starts").toInt();

    QVERIFY(host->retryPayment(parent, world->userId()));
    QVERIFY(form());
    // retryPayment() returns just a bool; the object is taken from the registry so that cleanup()
    // can stop it.
    process = InstanceHolder::instance()->get<AbstractPaymentProcess>(scheme);
    // The person's data comes from the stored payment, so a repetition does not start the
    // identification.
    QCOMPARE(qApp->property("checkidentification.starts").toInt(), startsBefore);
    // The money was taken with the first payment, so the amount is shown, 100.10, but cannot be
    // changed.
    QVERIFY(!amountEdit(form())->isEnabled());
    QCOMPARE(centsOf(amountEdit(form())), 10010);
    if (isTransfer(scheme)) {
        // Fields with a stored value are locked and blank ones are open; without the two typed
        // below the required fields would be missing.
        QVERIFY(fieldView(form(), "fname")->isReadOnly());
        QVERIFY(!fieldView(form(), "lname")->isReadOnly());
        typeField(form(), QStringLiteral("lname"), QStringLiteral("Orlova"));
        typeField(form(), QStringLiteral("phone"), QStringLiteral("79990000000"));
    }
    QVERIFY(button(form(), "pushButton")->isEnabled());
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    QVERIFY(ptId > parent);
    if (check) {
        QVERIFY(passCheck(ptId));
        click(button(form(), "pushButton"));
    }
    QCOMPARE(host->receipts.size(), 1);
    // The first sale was the one to register, so the repetition's receipt asks for no
    // registration.
    QCOMPARE(host->receipts.first().needRegister, false);
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    QVERIFY(host->finishes.first().ok);
    const FindedPayment stored = world->store()->findPaymentById(ptId, world->userId());
    QVERIFY(!stored.onlyCheck);
    QCOMPARE(stored.comment, QStringLiteral("repeat payment %1").arg(parent));
    // The link is also kept in the "repay" table, with one row under the new payment's id.
    QCOMPARE(world->env().value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM repay WHERE ptId = ?"),
                                {ptId}).toInt(), 1);
    QCOMPARE(storedSumCents(ptId), 10010);
    // A repetition takes no cash of its own.
    QVERIFY(world->ledgerOf(ptId).isEmpty());
}

// A duplicate takes over the fields of an old payment but is a sale of its own: open amount, new
// cash, a registered receipt and no link back.
void TestDefaultRoad::duplicateIsIndependent()
{
    const Provider provider = makeProvider(QStringLiteral("dup"), QStringLiteral("Dup"), QStringLiteral("cardtransfer"),
                                           fieldsFor(QStringLiteral("cardtransfer")), 0, 0, 1.40, 1, 15000, false);
    QVERIFY(world->addProvider(provider));
    Payment old;
    old.provider = provider;
    old.provider.setFieldValue(QStringLiteral("account"), QStringLiteral("9001234567"));
    // The middle name is left out on purpose, so that one field without a stored value can be
    // compared with the filled ones.
    for (const QString &name : QStringList{"fname", "lname", "phone", "PersonId"})
        old.provider.setFieldValue(name, QStringLiteral("x") + name);
    old.userId = world->userId();
    // The sum includes the commission, so the form has to open with 55.55 as the amount and 54.15
    // to pay.
    old.sum = 55.55;
    old.commission = 1.40;
    const qlonglong first = world->store()->addPayment(old);
    QVERIFY(first > 0);
    QVERIFY(host->duplicatePayment(first, world->userId()));
    process = InstanceHolder::instance()->get<AbstractPaymentProcess>(QStringLiteral("cardtransfer"));
    QVERIFY(form());
    // Unlike a repetition, a duplicate takes new money, so the amount can be edited.
    QVERIFY(amountEdit(form())->isEnabled());
    QCOMPARE(centsOf(amountEdit(form())), 5555);
    for (const QString &name : QStringList{"fname", "lname", "phone", "PersonId"})
        QVERIFY2(fieldView(form(), name)->isReadOnly(), qPrintable(name));
    QVERIFY(!fieldView(form(), "mname")->isReadOnly());
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    QCOMPARE(host->receipts.size(), 1);
    QCOMPARE(host->receipts.first().needRegister, true);
    // No row in "repay": the store treats it as a payment without a parent.
    QCOMPARE(world->env().value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM repay WHERE ptId = ?"),
                                {ptId}).toInt(), 0);
    QCOMPARE(world->ledgerOf(ptId).size(), 1);
    // While this payment is open, a second duplicate is refused and ends the run once.
    QSignalSpy finished(process.data(), &UserFlow::processFinished);
    // The spy has a connection of its own, which stays in place when the host renews its
    // connections during this call.
    QVERIFY(!host->duplicatePayment(first, world->userId()));
    QCOMPARE(finished.size(), 1);
}

// Text from outside, be it the gateway's answer or the provider's name, must be shown and printed
// as it is, without being read as markup or as a template.
void TestDefaultRoad::gatewayTextsStayData()
{
    // The first value contains both a tag and a placeholder of the receipt template. The second
    // name starts with an underscore and must not be shown.
    world->gateway()->setPaymentParameters(
        QStringLiteral("check"), 0,
        {Attribute(QStringLiteral("owner"), QStringLiteral("<b>Ivanov</b> %%amount%%")),
         Attribute(QStringLiteral("_service"), QStringLiteral("hidden"))});
    Provider provider = makeProvider(QStringLiteral("texts"), QStringLiteral("Texts"), QStringLiteral("default"),
                                     fieldsFor(QStringLiteral("default")), 0, 0, 1.40, 1, 15000, true);
    // Contains an escape, a tab and a carriage return, which could disturb a printer; the receipt
    // is expected to say "Textsco".
    provider.name = QStringLiteral("Tex\x1b" "ts\tco\r");
    QVERIFY(open(provider));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("100.10"));
    click(button(form(), "pushButton"));
    const qlonglong ptId = world->lastPaymentId();
    QVERIFY(passCheck(ptId));
    const QList<LabelFieldView *> rows = fieldList(form())->findChildren<LabelFieldView *>();
    // Two parameters were sent and one row is shown: the one with the underscore is held back.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->caption(), QStringLiteral("owner"));
    QCOMPARE(rows.first()->textLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(rows.first()->textLabel()->text(), QStringLiteral("<b>Ivanov</b> %%amount%%"));
    click(button(form(), "pushButton"));
    QCOMPARE(host->receipts.size(), 1);
    // The "%%amount%%" inside the owner's value survives, so inserted values are not searched for
    // placeholders again.
    QCOMPARE(host->receipts.first().text,
             QStringLiteral("Textsco\nAccount: 9001234567\nowner: <b>Ivanov</b> %%amount%%\n"
                            "Amount: %1\nCommission: %2\nTo pay: %3\nNo %4\n")
                 .arg(money(10010), money(140), money(9870))
                 .arg(ptId));
}

// The second button prints a preview and turns into "Correct", which unlocks the form again.
// Neither step may store anything.
void TestDefaultRoad::precheckPrintsWithoutRegistration()
{
    world->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    QVERIFY(open(makeProvider(QStringLiteral("pre"), QStringLiteral("Pre"), QStringLiteral("default"),
                              fieldsFor(QStringLiteral("default")), 0, 0, 1.40, 1, 15000, false)));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("100.10"));
    QPushButton *second = button(form(), "pushButtonSecond");
    QVERIFY(second->isVisible());
    QCOMPARE(second->text(), QStringLiteral("Print precheck"));
    click(second);
    QCOMPARE(host->receipts.size(), 1);
    QCOMPARE(host->receipts.first().needRegister, false);
    QVERIFY(host->receipts.first().text.contains(QStringLiteral("To pay: ") + money(9870)));
    QCOMPARE(second->text(), QStringLiteral("Correct"));
    // The amount is locked while the printed precheck is valid, so paper and form cannot differ.
    QVERIFY(!amountEdit(form())->isEnabled());
    QCOMPARE(world->paymentRows(), 0);
    click(second);
    QCOMPARE(second->text(), QStringLiteral("Print precheck"));
    QVERIFY(amountEdit(form())->isEnabled());
    // Going back to correct prints nothing, so the count stays at one.
    QCOMPARE(host->receipts.size(), 1);
    // A precheck of an amount outside the range prints nothing.
    typeAmount(form(), QStringLiteral("0.50"));
    click(second);
    QCOMPARE(host->receipts.size(), 1);
    QVERIFY(dialog(host->currentWidget()));
    // Once the message is closed, the form can be paid as it stands, without typing a new amount.
    click(button(host->currentWidget(), "pushButton"));
    click(button(form(), "pushButton"));
    QCOMPARE(host->receipts.size(), 2);
    // The receipt of the payment itself is to be registered, unlike the precheck before it.
    QCOMPARE(host->receipts.last().needRegister, true);
}

// The slots are declared in the class, so the bodies of the last case may follow below the
// generated code.
QTEST_MAIN(TestDefaultRoad)
#include "tst_defaultroad.moc"

void TestDefaultRoad::oneSumOfMoney_data()
{
    // The provider's currency and rates; the operator counts in 643 ("₽"). A payment of 11.00 with
    // a fixed commission of 1.00, typed in the provider's currency as its limits are.
    QTest::addColumn<int>("currency");
    // The provider's sum is multiplied by provRate in these rows; dealerRate is 1 wherever a
    // payment goes through.
    QTest::addColumn<double>("provRate");
    QTest::addColumn<double>("dealerRate");
    QTest::addColumn<int>("currForSend");
    QTest::addColumn<bool>("check");
    QTest::addColumn<double>("balance");
    QTest::addColumn<qint64>("cash");       // cents the cash box takes; 0: refused, nothing stored
    QTest::addColumn<qint64>("fee");        // cents of the commission in the operator's currency
    QTest::addColumn<QString>("sentAmount"); // "amount" and "user_amount" the gateway is sent
    QTest::addColumn<QString>("sentTotal");
    QTest::addColumn<int>("refusal");       // payment result code signalled; -1: none
    QTest::newRow("rate 1") << 643 << 1.0 << 1.0 << 643 << false << 100000.0 << qint64(1100) << qint64(100)
                            << "10.00" << "11.00" << -1;
    // 11.00 at a rate of 3 puts 33.00 into the box, 3.00 of it commission, and 30.00 is sent as
    // the amount.
    QTest::newRow("rate 3, sent in the operator's currency") << 840 << 3.0 << 1.0 << 643 << false << 100000.0
                                                             << qint64(3300) << qint64(300) << "30.00" << "33.00" << -1;
    // The box still takes 33.00, but the gateway is sent the provider's own figures, 10.00 and
    // 11.00.
    QTest::newRow("rate 3, sent in the provider's currency") << 840 << 3.0 << 1.0 << 840 << false << 100000.0
                                                             << qint64(3300) << qint64(300) << "10.00" << "11.00" << -1;
    QTest::newRow("rate 3 after the online check") << 840 << 3.0 << 1.0 << 643 << true << 100000.0 << qint64(3300)
                                                   << qint64(300) << "30.00" << "33.00" << -1;
    // A balance of 20.00 would cover the typed 11.00 but not the 33.00 it costs, so this shows
    // which of the two is compared.
    QTest::newRow("rate 3, balance below the cash") << 840 << 3.0 << 1.0 << 643 << false << 20.0 << qint64(0)
                                                    << qint64(0) << QString() << QString()
                                                    << int(PaymentResultCode::DealerBalanceLimit);
    // A rate of zero would turn any payment into no money at all, so it is refused as if the
    // provider were not available.
    QTest::newRow("provider rate 0") << 840 << 0.0 << 1.0 << 643 << false << 100000.0 << qint64(0) << qint64(0)
                                     << QString() << QString() << int(PaymentResultCode::ProviderNotExistsOrLock);
    // Sending needs no conversion in this row, yet the zero on the dealer's side is refused as
    // well.
    QTest::newRow("dealer rate 0") << 840 << 3.0 << 0.0 << 840 << false << 100000.0 << qint64(0) << qint64(0)
                                   << QString() << QString() << int(PaymentResultCode::ProviderNotExistsOrLock);
    // With a check the refusal comes at the first click already, before a check-only row is
    // stored.
    QTest::newRow("provider rate 0, checked") << 840 << 0.0 << 1.0 << 643 << true << 100000.0 << qint64(0)
                                              << qint64(0) << QString() << QString()
                                              << int(PaymentResultCode::ProviderNotExistsOrLock);
}

// One payment in a foreign currency is followed through form, store, cash box, encashment,
// receipt, copy and gateway. Each place must show the same money in the currency it counts in.
void TestDefaultRoad::oneSumOfMoney()
{
    QFETCH(int, currency);
    QFETCH(double, provRate);
    QFETCH(double, dealerRate);
    QFETCH(int, currForSend);
    QFETCH(bool, check);
    QFETCH(double, balance);
    QFETCH(qint64, cash);
    QFETCH(qint64, fee);
    QFETCH(QString, sentAmount);
    QFETCH(QString, sentTotal);
    QFETCH(int, refusal);
    QVERIFY(world->setBalance(balance));
    Provider provider = makeProvider(QStringLiteral("usd"), QStringLiteral("Dollars"), QStringLiteral("default"),
                                     fieldsFor(QStringLiteral("default")), 0, 0, 1.0, 5, 500, check);
    // Replaces the 643 set by makeProvider(), before the provider goes into the catalogue.
    provider.currencyId = currency;
    QVERIFY(world->addProvider(provider));
    Rate rate;
    rate.providerId = provider.providerId;
    rate.currForSend = currForSend;
    rate.provCurr = currency;
    rate.dealerCurr = 643;
    rate.provRate = provRate;
    rate.dealerRate = dealerRate;
    RateList rates{rate};
    // The steps of open() are written out in this case because the rates go in between the
    // catalogue update and the start.
    QVERIFY(world->store()->updateRates(rates, world->userId()));
    process = host->createProcess(provider.schemes.value(0), provider);
    QVERIFY(process && host->lastStart());
    QVERIFY(QTest::qWaitFor([&] { return form() != nullptr; }, 5000));
    fill(QStringLiteral("default"));
    typeAmount(form(), QStringLiteral("11.00"));
    // The form still counts in the provider's currency: 11.00 less 1.00 is 10.00, whatever the
    // rate.
    QCOMPARE(centsOf(toPayEdit(form())), 1000);

    QSignalSpy errors(world->env().handler(), &AbstractHandler::paymentResultError);
    click(button(form(), "pushButton"));
    // No cash expected marks a row that must be refused; it ends inside this block.
    if (cash == 0) {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().value<PaymentResultCode::CodeId>(), PaymentResultCode::CodeId(refusal));
        // The missing rate has a text of its own, as the description of the code would not tell
        // the operator what is wrong.
        if (refusal == PaymentResultCode::ProviderNotExistsOrLock)
            QCOMPARE(errors.first().at(1).toString(), AbstractPaymentProcess::noRateText());
        QCOMPARE(world->paymentRows(), 0);
        QCOMPARE(world->store()->getAmountInCashBox(), 0.0);
        QVERIFY(host->receipts.isEmpty());
        QVERIFY(form() && button(form(), "pushButton")->isEnabled());
        // The store refuses it too, whoever asks.
        Payment payment;
        // Built by hand and given straight to the store, past the scheme, to show that the refusal
        // of a zero rate does not depend on the form.
        payment.userId = world->userId();
        payment.provider = provider;
        payment.sum = 11;
        payment.commission = 1;
        if (refusal == PaymentResultCode::ProviderNotExistsOrLock)
            QCOMPARE(world->store()->addPayment(payment), qlonglong(-1));
        QCOMPARE(world->store()->getAmountInCashBox(), 0.0);
        return;
    }
    const qlonglong ptId = world->lastPaymentId();
    if (check) {
        QVERIFY(passCheck(ptId));
        click(button(form(), "pushButton"));
    }
    QCOMPARE(errors.count(), 0);
    QCOMPARE(host->receipts.size(), 1);

    // The stored sum stays the provider's; the dealer amounts are what the box took.
    const FindedPayment stored = world->store()->findPaymentById(ptId, world->userId());
    // 11.00 stays in the provider's currency, and the dealer's pair beside it holds the converted
    // money, for example 30.00 + 3.00 = 33.00.
    QCOMPARE(qRound64((stored.toPay + stored.commission) * 100), qint64(1100));
    QCOMPARE(qRound64((stored.dealerToPay + stored.dealerCommission) * 100), cash);
    QCOMPARE(qRound64(stored.dealerCommission * 100), fee);
    const QList<CashOperation> ledger = world->ledgerOf(ptId);
    QCOMPARE(ledger.size(), 1);
    QCOMPARE(qRound64(ledger.first().amount * 100), cash);
    // The world is new for each row, so the box holds this one payment and its total equals the
    // cash.
    QCOMPARE(qRound64(world->store()->getAmountInCashBox() * 100), cash);
    // The encashment summary is worked out for the whole box, so it must arrive at the same sum
    // and commission as the single payment.
    const Encashment state = world->store()->getEncashmentInfoForCurrentState(true);
    QCOMPARE(qRound64(state.commission * 100), fee);
    QCOMPARE(qRound64(state.amount * 100), cash);

    const PrintablePaymentReceipt receipt = host->receipts.first();
    QCOMPARE(receipt.amount, QString::number(double(cash) / 100, 'f', 2));
    // The receipt is in the operator's currency throughout: at a rate of 3 it says 33.00, 3.00 and
    // 30.00.
    QCOMPARE(receipt.text, provider.name + QLatin1Char('\n') + receiptFields(QStringLiteral("default"))
                               + QStringLiteral("Amount: %1\nCommission: %2\nTo pay: %3\nNo %4\n")
                                     .arg(money(cash), money(fee), money(cash - fee))
                                     .arg(ptId));
    // A copy printed later says the same.
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    // Emptied so that the copy is the single entry; the finishes are kept, which is why two are
    // awaited below.
    host->receipts.clear();
    QVERIFY(process->copyRecipe(world->store()->getPayment(ptId, world->userId()), false));
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 2, 5000);
    QCOMPARE(host->receipts.size(), 1);
    QCOMPARE(host->receipts.first().amount, receipt.amount);
    // The whole text is compared, so a copy that converted the stored figures anew and came to
    // another result would fail.
    QCOMPARE(host->receipts.first().text, receipt.text);

    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk));
    const LedgerEntry entry = world->gateway()->ledger().entry(ptId);
    // Both figures are in the currency chosen by currForSend: the amount without the commission,
    // the total with it.
    QCOMPARE(entry.amount, sentAmount);
    QCOMPARE(entry.userAmount, sentTotal);
    QCOMPARE(entry.timesPaid, 1);
}
