// The default payment form: which buttons the setting and the online check give, the amount and
// the to-pay kept within their ranges, and when the buttons follow the entries.
#include "formdriver.h"
#include "paymentwidget.h"
#include "schemehost.h"
#include "schemeworld.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

// Each case gets a new world and host from init(), while the scheme object comes from the
// program-wide registry and is shared by the cases.
class TestDefaultForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonsBySetting_data();
    void buttonsBySetting();
    void figuresFollowEachOther_data();
    void figuresFollowEachOther();
    void buttonsFollowFieldEdits();
    void correctAfterPrecheckAsksForCheckAgain();
    void secondStartRefused();

private:
    // The default commission is a fixed 1.00, which makes the amount and the to-pay differ by
    // exactly that where neither is held at a limit.
    bool open(double minimum, double maximum, bool check, double percent = 0, double fixed = 1.0);
    PaymentWidget *form() const { return paymentForm(host->currentWidget()); }

    // Members are destroyed in reverse order: the process reference first, then the host with its
    // widget, and the world they use last.
    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<SchemeHost> host;
    QSharedPointer<AbstractPaymentProcess> process;
};

void TestDefaultForm::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), QStringLiteral("%%amount%%")));
    // The currency matches the one makeProvider() gives its providers. The build's folder alone is
    // passed, so no test plug-in takes a name.
    host.reset(new SchemeHost({QStringLiteral(SCHEME_PLUGIN_DIR)}, world->userId(), 643));
}

void TestDefaultForm::cleanup()
{
    // The registry keeps the scheme object for the next case, which would find it still running
    // and be refused a start.
    if (process)
        process->stop();
    process.reset();
    host.reset();
    // Lets deferred deletions of replaced forms happen before the store and settings go away.
    QTest::qWait(0);
    world.reset();
}

bool TestDefaultForm::open(double minimum, double maximum, bool check, double percent, double fixed)
{
    FieldList fields;
    // Four digits exactly: "1234" passes, "43" does not, and the button cases rely on this.
    fields.append(textField(QStringLiteral("account"), QStringLiteral("Account"), QStringLiteral("^\\d{4}$")));
    const Provider provider = makeProvider(QStringLiteral("form"), QStringLiteral("Form"), QStringLiteral("default"),
                                           fields, percent, 0, fixed, minimum, maximum, check);
    process = host->createProcess(QStringLiteral("default"), provider);
    // True needs all three: a scheme of that name, an accepted start and a payment form on screen.
    return process && host->lastStart() && form();
}

void TestDefaultForm::buttonsBySetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("main");
    QTest::addColumn<bool>("second");
    // The null string marks the setting as not written at all, unlike "0", which is written.
    QTest::newRow("absent") << QString() << false << "Pay" << false;
    QTest::newRow("0") << "0" << false << "Pay" << false;
    // Text that is no number behaves like 0 and leaves the second button hidden.
    QTest::newRow("no number") << "yes" << false << "Pay" << false;
    QTest::newRow("1") << "1" << false << "Pay" << true;
    QTest::newRow("2") << "2" << false << "Pay" << true;
    // With an online check pending there is nothing to print yet, so the second button stays
    // hidden although the setting asks for it.
    QTest::newRow("1, check") << "1" << true << "Check" << false;
    QTest::newRow("0, check") << "0" << true << "Check" << false;
}

void TestDefaultForm::buttonsBySetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, check);
    QFETCH(QString, main);
    QFETCH(bool, second);
    // Tests for null and not for empty, so that the "absent" row leaves the key out of the
    // settings.
    if (!setting.isNull())
        world->settings()->setValue(SettingKey::printers__printPreCheck, setting);
    QVERIFY(open(10, 100, check));
    QCOMPARE(button(form(), "pushButton")->text(), main);
    QCOMPARE(button(form(), "pushButtonSecond")->isVisible(), second);
    QVERIFY(button(form(), "pushButtonClose")->isVisible());
    QVERIFY(!button(form(), "pushButtonLeft")->isVisible());
    QVERIFY(!button(form(), "pushButtonRight")->isVisible());
    QCOMPARE(form()->helpId(), 90);
}

void TestDefaultForm::figuresFollowEachOther_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("toPay");
    // To-pay from 10.00 to 100.00, commission 1.00 fixed: amounts 11.00 to 100.00.
    QTest::newRow("amount within") << "amount" << "50.00" << qint64(5000) << qint64(4900);
    // The typed 3.00 stays, but 2.00 would be under the provider's minimum, so the to-pay shows
    // 10.00.
    QTest::newRow("amount below: to-pay of the minimum") << "amount" << "3.00" << qint64(300) << qint64(1000);
    // 150.00 counts as the highest amount, 100.00, and less the commission of 1.00 this gives
    // 99.00.
    QTest::newRow("amount above: to-pay of the maximum") << "amount" << "150.00" << qint64(15000) << qint64(9900);
    QTest::newRow("to-pay within") << "toPay" << "20.00" << qint64(2100) << qint64(2000);
    // 120.00 plus 1.00 would be 121.00; the amount stops at the provider's maximum of 100.00.
    QTest::newRow("to-pay past the maximum") << "toPay" << "120.00" << qint64(10000) << qint64(12000);
    // 1.00 plus 1.00 gives 2.00, which is raised to the lowest amount, 11.00.
    QTest::newRow("to-pay below") << "toPay" << "1.00" << qint64(1100) << qint64(100);
    // A comma is taken as the decimal point: 20.50 less 1.00 leaves 19.50.
    QTest::newRow("comma") << "amount" << "20,50" << qint64(2050) << qint64(1950);
}

void TestDefaultForm::figuresFollowEachOther()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(qint64, amount);
    QFETCH(qint64, toPay);
    QVERIFY(open(10, 100, false));
    // The form opens at its minimum: 10.00 to pay plus the commission of 1.00 makes 11.00.
    QCOMPARE(centsOf(amountEdit(form())), 1100);
    QCOMPARE(centsOf(toPayEdit(form())), 1000);
    if (editor == QLatin1String("amount"))
        typeAmount(form(), typed);
    else
        typeToPay(form(), typed);
    QCOMPARE(centsOf(amountEdit(form())), amount);
    QCOMPARE(centsOf(toPayEdit(form())), toPay);
}

void TestDefaultForm::buttonsFollowFieldEdits()
{
    // A provider minimum of 0 starts the amount at 0: nothing to pay yet.
    QVERIFY(open(0, 100, false));
    QCOMPARE(centsOf(amountEdit(form())), 0);
    typeField(form(), QStringLiteral("account"), QStringLiteral("1234"));
    // The account is valid here, so the zero amount alone holds the button back.
    QVERIFY(!button(form(), "pushButton")->isEnabled());
    typeAmount(form(), QStringLiteral("10.00"));
    // An amount edit leaves the buttons; the next field edit sets them.
    QVERIFY(!button(form(), "pushButton")->isEnabled());
    typeField(form(), QStringLiteral("account"), QStringLiteral("4321"));
    QVERIFY(button(form(), "pushButton")->isEnabled());
    // Two digits break the four-digit rule, and the button goes off again although the amount is
    // still good.
    typeField(form(), QStringLiteral("account"), QStringLiteral("43"));
    QVERIFY(!button(form(), "pushButton")->isEnabled());
}

void TestDefaultForm::correctAfterPrecheckAsksForCheckAgain()
{
    world->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    QVERIFY(open(10, 100, true));
    typeField(form(), QStringLiteral("account"), QStringLiteral("1234"));
    typeAmount(form(), QStringLiteral("50.00"));
    click(button(form(), "pushButton"));
    QVERIFY(world->runUntilState(world->lastPaymentId(), PaymentStateCode::PsChecked));
    // Called directly in place of waiting for the scheme's own timer: this poll finds the checked
    // state and offers payment.
    process->onCheckingCheck();
    QCOMPARE(button(form(), "pushButton")->text(), QStringLiteral("Pay"));
    QPushButton *second = button(form(), "pushButtonSecond");
    QVERIFY(second->isVisible());
    click(second);
    QCOMPARE(host->receipts.size(), 1);
    // A precheck is no sale, so its receipt is not to be registered.
    QCOMPARE(host->receipts.first().needRegister, false);
    QCOMPARE(second->text(), QStringLiteral("Correct"));
    click(second);
    // Going back to correct the entries discards the answer of the check: the data may change, so
    // it has to be asked for again before paying.
    QCOMPARE(button(form(), "pushButton")->text(), QStringLiteral("Check"));
    QVERIFY(!second->isVisible());
    QVERIFY(fieldList(form())->isEnabled());
    QVERIFY(amountEdit(form())->isEnabled());
}

void TestDefaultForm::secondStartRefused()
{
    QVERIFY(open(10, 100, false));
    PaymentWidget *first = form();
    // A running process refuses a second start and leaves the form alone; after stop() the same
    // object starts again with a new form.
    QVERIFY(!process->start());
    QCOMPARE(form(), first);
    process->stop();
    QVERIFY(process->start());
    QVERIFY(form() != first);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here as well.
QTEST_MAIN(TestDefaultForm)
#include "tst_defaultform.moc"
