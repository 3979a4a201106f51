// Windows of the money-transfer and refund schemes, as their plug-ins build them against the real
// store, handler and loopback gateway: the send forms, the pay-out forms from input to "Print", the
// refund forms, and their errors.
#include "scenelanguage.h"
#include "sceneregistry.h"
#include "payschemescenes.h"

#include "devicesmanager.h"
#include "dialogwidget.h"
#include "formdriver.h"
#include "testfiscalregistrator.h"
#include "testgateway.h"

#include <QVariantMap>

using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// Stands in for the phone check: ends at once with the person found.
class ScenePhoneCheck : public UserFlow
{
public:
    // The result is stored before the signal, because a directly connected slot runs inside the
    // emit and may read outputData there. The flow has then already ended by the time start()
    // returns.
    bool start() override
    {
        QVariantMap person;
        person.insert(QStringLiteral("fname"), demoText("Ivan", "Иван"));
        person.insert(QStringLiteral("lname"), demoText("Petrov", "Петров"));
        person.insert(QStringLiteral("mname"), demoText("Sergeevich", "Сергеевич"));
        person.insert(QStringLiteral("phone"), QStringLiteral("79161234567"));
        person.insert(QStringLiteral("PersonId"), QStringLiteral("4711"));
        outputData = person;
        emit processFinished(true);
        return true;
    }
    bool stop() override { return true; }
};

// The receiver pattern accepts exactly 16 digits, which the card number typed in sendForm()
// satisfies. The 75000 is the figure that the amount of step 3 goes over.
Provider sendProvider()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("receiver"), demoText("Receiver's card", "Карта получателя"), QStringLiteral("^\\d{16}$")));
    fields.append(textField(QStringLiteral("PhoneSender"), demoText("Sender's phone", "Телефон отправителя"), QString(), false));
    return makeProvider(QStringLiteral("send"), demoText("Money transfer", "Денежный перевод"), QStringLiteral("createmoneytransfer"),
                        fields, 1, 50, 0, 100, 75000, false);
}

// The send flow up to `step`; the form the scheme shows then.
QWidget *sendForm(int step)
{
    // The setting lives in the shared world, so it is written on each call and before the scheme
    // starts, not left to what an earlier scene stored.
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("createmoneytransfer"), sendProvider());
    // An empty widget stands for a scheme that is missing or did not start, so the caller still
    // gets something to render.
    if (!process || !process->start())
        return new QWidget;
    process->setSubProcess(QSharedPointer<UserFlow>(new ScenePhoneCheck));
    QWidget *form = process->processWidget;
    FormDriver::typeField(form, QStringLiteral("receiver"), QStringLiteral("4111111111111111"));
    FormDriver::typeField(form, QStringLiteral("TransferComment"), demoText("For the holidays", "На праздники"));
    if (step > 0) {
        // A click can make the scheme replace its form, so processWidget is read again after each
        // one. Typing into the old pointer would not reach the form now shown.
        FormDriver::click(FormDriver::button(form, QStringLiteral("pushButton")));
        form = process->processWidget;
        // 80000.00 is above the 75000 given to makeProvider(), which leads step 3 to the amount
        // error after the next click; 5050.00 is below it and lets step 2 finish.
        FormDriver::typeAmount(form, step == 3 ? QStringLiteral("80000.00") : QStringLiteral("5050.00"));
    }
    if (step > 1) {
        FormDriver::click(FormDriver::button(form, QStringLiteral("pushButton")));
        form = process->processWidget;
    }
    // The form is picked up before the flow is stopped, so the scene returns what the last step
    // showed.
    process->stop();
    return form;
}

const bool sendData = SceneRegistry::add("transfers_send_data", {"PaymentHeader", "For the holidays", "На праздники"}, [] { return sendForm(0); });
const bool sendSum = SceneRegistry::add("transfers_send_sum", {"CommissionCalculatorView", "Accept"}, [] { return sendForm(1); });
const bool sendDone = SceneRegistry::add("transfers_send_done", {"labelText", "Money transfer created"}, [] { return sendForm(2); });
const bool sendError = SceneRegistry::add("transfers_send_error", {"labelText", "The amount must be from"}, [] { return sendForm(3); });

Provider grantProvider()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("number"), demoText("Number", "Номер"), QString(), false));
    fields.append(textField(QStringLiteral("code"), demoText("Code", "Код"), QString(), false));
    return makeProvider(QStringLiteral("grant"), demoText("Money transfer pay-out", "Выплата денежного перевода"),
                        QStringLiteral("grantmoneytransfer"), fields, 0, 0, 0, 0, 75000, false);
}

// The pay-out flow against the loopback gateway up to `step`: 0 input, 1 code, 2 done, 3 error.
QWidget *grantForm(int step)
{
    // The world is shared between scenes, so the provider, the gateway answers and the cash are
    // set up before the scheme is asked for.
    SchemeWorld::World *w = world();
    w->addProvider(grantProvider());
    const QString number = QStringLiteral("100200300");
    // The answer is stored under the number typed into the form below. Step 3 gets an empty list
    // and so ends in "Transfer not found"; the other steps get one transfer of 1250.50 whose
    // recipient bears the name that is typed and that the phone check returns.
    w->gateway()->setTransferAnswer(
        number, step == 3 ? QStringLiteral("<moneytransfers/>")
                          : demoText("<moneytransfers><moneyTransfer id=\"T-100\" code=\"created\"><amount "
                                     "currency=\"643\">1250.50</amount><recipient Fname=\"Ivan\" Lname=\"Petrov\" "
                                     "Mname=\"Sergeevich\"/></moneyTransfer></moneytransfers>",
                                     "<moneytransfers><moneyTransfer id=\"T-100\" code=\"created\"><amount "
                                     "currency=\"643\">1250.50</amount><recipient Fname=\"Иван\" Lname=\"Петров\" "
                                     "Mname=\"Сергеевич\"/></moneyTransfer></moneytransfers>"));
    // The id must equal the one in the answer above, and the code must equal the one typed at step
    // 2, or the pay-out has nothing to match.
    w->gateway()->addPayableTransfer(QStringLiteral("T-100"), QStringLiteral("123456"));
    // Paying out takes cash from the box; 5000 covers the 1250.50 of the transfer.
    w->store()->registerCashIn(5000, demoText("inspector", "инкассатор"), 0, w->userId());
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("grantmoneytransfer"), grantProvider());
    if (!process)
        return new QWidget;
    // Connected before start(), so that no request for the phone check is missed. The lambda holds
    // a shared pointer to the very process that owns the connection, a cycle that lasts until the
    // disconnect at the end.
    QObject::connect(process.data(), &UserFlow::createSubProcess, process.data(), [process] {
        process->setSubProcess(QSharedPointer<UserFlow>(new ScenePhoneCheck));
    });
    process->start();
    QWidget *form = process->processWidget;
    FormDriver::typeField(form, QStringLiteral("number"), number);
    FormDriver::typeField(form, QStringLiteral("phone"), QStringLiteral("79161234567"));
    FormDriver::typeField(form, QStringLiteral("fname"), demoText("Ivan", "Иван"));
    FormDriver::typeField(form, QStringLiteral("lname"), demoText("Petrov", "Петров"));
    if (step > 0) {
        FormDriver::click(FormDriver::button(form, QStringLiteral("pushButton")));
        // The answer arrives through the event loop, so the loop is run until a different form is
        // shown and it is no longer waiting. Testing only for a new form would stop at a wait form
        // in between.
        w->env().runUntil([&] {
            auto *shown = qobject_cast<BaseWidget *>(process->processWidget);
            return shown && shown != form && !shown->isWaiting();
        });
        form = process->processWidget;
    }
    // Step 2 sends the code and waits for the closing form, while step 1 leaves it typed but not
    // sent. Step 3 does neither, as its form is already the error.
    if (step == 2) {
        FormDriver::typeField(form, QStringLiteral("code"), QStringLiteral("123456"));
        FormDriver::click(FormDriver::button(form, QStringLiteral("pushButton")));
        QWidget *code = form;
        // The code form is the one to compare with here: any other widget in its place means the
        // scheme has moved on.
        w->env().runUntil([&] { return process->processWidget != code; });
        form = process->processWidget;
    } else if (step == 1) {
        FormDriver::typeField(form, QStringLiteral("code"), QStringLiteral("123456"));
    }
    // Dropping the connection destroys the lambda and with it the extra reference to the process;
    // without this the process would keep itself alive.
    QObject::disconnect(process.data(), &UserFlow::createSubProcess, process.data(), nullptr);
    process->stop();
    return form;
}

const bool grantInput = SceneRegistry::add("transfers_grant_input", {"labelTitle", "Transfer cashout"}, [] { return grantForm(0); });
const bool grantCode = SceneRegistry::add("transfers_grant_code", {"labelTitle", "Cashout"}, [] { return grantForm(1); });
// The expected 1250.50 is the amount from the gateway answer in grantForm(), so change them
// together.
const bool grantDone = SceneRegistry::add("transfers_grant_done", {"labelInformative", "1250.50"}, [] { return grantForm(2); });
const bool grantError = SceneRegistry::add("transfers_grant_error", {"labelText", "Transfer not found"}, [] { return grantForm(3); });

// A failed payment of 1500.50 and the refund form the scheme shows for it: 0 later, 1 today,
// 2 reprint question, 3 not enough cash.
QWidget *refundForm(int kind)
{
    SchemeWorld::World *w = world();
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), demoText("Account", "Лицевой счёт"), QStringLiteral("^\\d+$")));
    const Provider provider = makeProvider(QStringLiteral("phone"), demoText("Mobile phone", "Мобильная связь"), QStringLiteral("default"),
                                           fields, 0, 0, 0, 1, 15000, false);
    // The provider is added to the world before a payment refers to it. The payment gets its own
    // copy, in which the account is filled in, while the provider given to the scheme stays blank.
    w->addProvider(provider);
    Payment failed;
    failed.provider = provider;
    failed.provider.setFieldValue(QStringLiteral("account"), QStringLiteral("9001234567"));
    failed.userId = w->userId();
    // Kind 3 needs a sum far above the cash left in the box further down, so it uses 900000 in
    // place of 1500.50.
    failed.sum = kind == 3 ? 900000.0 : 1500.5;
    failed.onlyCheck = true;
    failed.ptId = 0;
    // The payment is stored as check-only, then the mark is cleared, and then the state is set.
    // Both later calls need the id returned here.
    const qlonglong id = w->store()->addPayment(failed);
    w->store()->resetOnlyCheck(id, w->userId());
    // Kind 2 starts from a payment already refunded, because its question is about printing the
    // documents again. The other kinds start from a payment error.
    w->store()->changePaymentState(id, kind == 2 ? PaymentStateCode::PsRefunded : PaymentStateCode::PsPayError,
                                   PaymentResultCode::InternalError, demoText("failed", "отказ"), w->userId());
    QSharedPointer<TestFiscalRegistrator> fiscal(new TestFiscalRegistrator);
    fiscal->setNumbers(5, 10);
    // Only kind 1 has a fiscal record and a printer. The record carries 5 and 9 against the
    // registrator's 5 and 10, so the first numbers agree and the second is the earlier one. Keep
    // them in step when changing either.
    if (kind == 1) {
        w->store()->addFiscalPayment(id, w->userId(), 5, 9);
        DeviceHub::DevicesManager::instance()->setDefaultPrinter(fiscal);
    }
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("refund"), provider);
    if (!process)
        return new QWidget;
    if (kind == 3) {
        // Less in the box than the payment brought.
        w->store()->registerEncashment(demoText("inspector", "инкассатор"), 0, w->userId());
        // The box is emptied first, since earlier scenes may have left cash in the shared store,
        // and then gets 100, far less than the 900000 to be returned.
        w->store()->registerCashIn(100, demoText("inspector", "инкассатор"), 0, w->userId());
    }
    // The payment is read back so that the scheme sees the id and the state written above, which
    // the local object does not carry.
    const Payment stored = w->store()->getPayment(id, w->userId());
    // Must be taken before the scheme is called: it is the only way to tell a newly shown form
    // from one left by an earlier scene.
    QWidget *before = process->processWidget;
    if (kind == 2)
        process->copyRecipe(stored, false);
    else
        process->repeatPayment(stored);
    // The devices manager is a single shared instance, so the printer of kind 1 is taken away
    // again once the scheme has chosen its form, and later scenes start without it.
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    QWidget *form = process->processWidget;
    // The scheme object outlives the scenes: a form it did not show now is not this scene's.
    if (form == before) {
        process->stop();
        qWarning("refund scene %d: no form shown", kind);
        return new QWidget;
    }
    // Only the later refund shows a form with the person's data to fill; the other kinds end in a
    // question or an error.
    if (kind == 0) {
        FormDriver::typeField(form, QStringLiteral("lname"), demoText("Petrov", "Петров"));
        FormDriver::typeField(form, QStringLiteral("fname"), demoText("Ivan", "Иван"));
        FormDriver::typeField(form, QStringLiteral("mname"), demoText("Sergeevich", "Сергеевич"));
        FormDriver::typeField(form, QStringLiteral("docNumber"), QStringLiteral("4500 123456"));
    }
    process->stop();
    return form;
}

const bool refundLater = SceneRegistry::add("refund_later", {"labelTitle", "Refund money"}, [] { return refundForm(0); });
const bool refundToday = SceneRegistry::add("refund_today", {"labelText", "Do you want to refund money?"}, [] { return refundForm(1); });
const bool refundPrint = SceneRegistry::add("refund_print", {"labelText", "Do you want to print documents for refund?"}, [] { return refundForm(2); });
const bool refundError = SceneRegistry::add("refund_error", {"labelText", "Not enough money to refund the payment"}, [] { return refundForm(3); });

} // namespace
