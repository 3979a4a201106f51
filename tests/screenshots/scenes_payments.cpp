// The main window's payment views from a real store (the "database" plug-in on upgraded databases
// in a temporary folder, with an operator, payments of every display group of today, an encashment
// and a cash-in): the status panel under each filter, the details of a payment of each group, of
// the encashment and of the cash-in, the receipt-copy question, the open balance strip, the window
// with the panel at its smallest and usual sizes, a scheme's form over the window and the report of a
// printing failure.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "balancewidget.h"
#include "copycheckconfirm.h"
#include "deskwindow.h"
#include "paymentstatuseswidget.h"
#include "paymenttooltip.h"
#include "storefixture.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "devicesmanager.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "userinfo.h"
#include "utillity.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Settings held in memory for the scenes. The map starts empty, so a scene can't pick up values
// left by an earlier run; demo() registers one instance under "settings" for the windows to find.
class SceneSettings : public AbstractSetting
{
public:
    // A key that was not set reads as an empty string, and reading it does not add it to the map.
    QString valueByName(const QString &keyName) const override { return values.value(keyName); }
    bool setValueByName(const QString &keyName, const QString &value) override
    {
        values.insert(keyName, value);
        return true;
    }
    QHash<QString, QString> values;
};

// The name is used in the store, in the title of the scheme's form and on the receipt. Taking it
// from one function keeps the three equal in either language.
QString cityWater()
{
    return demoText("City Water", "Горводоканал");
}

// What demo() builds once: the folder with the database files, the open store, the operator, and
// the ids the details scenes look records up by.
struct DemoStore
{
    QTemporaryDir root;
    QSharedPointer<AbstractDb> store;
    UserInfo user;
    QHash<QString, qlonglong> payments; // by display group
    int encashment = 0;
    int cashIn = 0;
};

// Adds a payment as prepared and then moves it to the wanted state, returning its id. The provider
// is read back from the store, so updateProvider() must have saved it before; the account goes
// into this local copy only.
qlonglong addPayment(AbstractDb *store, const QString &providerId, double sum, double commission,
                     const QString &account, PaymentStateCode::CodeId state, const QString &error = QString())
{
    Provider provider = store->getProvider(providerId, -1);
    provider.setFieldValue(QStringLiteral("account"), account);
    const qlonglong id = store->addPayment(provider, FieldShortInfoList(), sum, commission, 1, false,
                                           PaymentStateCode::PsPrepared, PaymentResultCode::Success, false,
                                           QString(), 0, 0);
    // A prepared payment is already in its state and needs no second call. For the others the
    // error text picks the result code: the 899 payment to "103" has a text and gets
    // ProviderNotActive, while the refunded 540 has none and gets Success.
    if (state != PaymentStateCode::PsPrepared)
        store->changePaymentState(id, state, error.isEmpty() ? PaymentResultCode::Success : PaymentResultCode::ProviderNotActive,
                                  error, 1);
    return id;
}

// One demo store for the whole program; the scenes share it.
DemoStore *demo()
{
    static DemoStore *made = nullptr;
    // Later calls end here and neither connect the store nor register the services again. world()
    // of the scheme scenes disconnects the store it finds under "database", so in one process the
    // scenes of this file count on running before it.
    if (made)
        return made;
    made = new DemoStore;
    // Test mode moves the writable QStandardPaths locations away from the user's real ones. It has
    // to be on before the first code that may ask for such a path.
    QStandardPaths::setTestModeEnabled(true);
    QString error;
    // qFatal ends the program: without a database no scene here has anything to show, so a failed
    // setup stops at once with its reason.
    if (!StoreFixture::createDatabases(made->root.path(), error))
        qFatal("demo store: %s", qPrintable(error));
    made->store = QSharedPointer<AbstractDb>(StoreFixture::newStore());
    if (!made->store || !made->store->connectDB(made->root.path() + QStringLiteral("/databases")))
        qFatal("demo store: no store");
    auto settings = QSharedPointer<SceneSettings>::create();
    // Both services are registered before any widget of these scenes is built, as panel(),
    // details() and window() call demo() first.
    InstanceHolder::instance()->put(QStringLiteral("database"), made->store);
    InstanceHolder::instance()->put(QStringLiteral("settings"), settings);

    UserInfo &user = made->user;
    user.userId = 1;
    user.login = QStringLiteral("anna");
    user.userName = demoText("Anna Petrova", "Анна Петрова");
    user.signType = QStringLiteral("md5");
    // Pads the number 1 with zeros to 32 digits, which gives a value as long as an MD5 digest in
    // hex, to go with the sign type above.
    user.hash = QStringLiteral("%1").arg(1, 32, 10, QLatin1Char('0'));
    AbstractDb *store = made->store.data();
    store->addNewUser(user);
    // The same id as user.userId. The payments, the comment, the encashment and the cash-in below
    // are all recorded with this 1, so the numbers have to change together.
    store->setActiveUser(1);
    store->updateBalance(643, 5000, 12450.5, 1);

    ProviderList providers;
    const QList<QPair<QString, QString>> names{{"101", cityWater()},
                                               {"102", demoText("Mobile North", "Мобайл Север")},
                                               {"103", demoText("Home Internet", "Домашний интернет")},
                                               {"104", demoText("Electricity", "Электроэнергия")}};
    // Each provider gets a single text field named "account". The name must match the one
    // addPayment() fills in.
    for (const auto &entry : names) {
        Provider provider;
        provider.providerId = entry.first;
        provider.name = entry.second;
        provider.active = true;
        provider.currencyId = 643;
        provider.schemes = QStringList{QStringLiteral("default")};
        Field account;
        account.name = QStringLiteral("account");
        account.caption = demoText("Account number", "Лицевой счёт");
        account.type = QStringLiteral("text");
        provider.fields << account;
        providers << provider;
    }
    // Has to come before the first addPayment(), which looks its provider up in the store by id.
    store->updateProvider(providers, -1);

    // Only the payments a details scene opens are kept by group. The two to "102", of 300 and 150,
    // are there for the lists alone, so their ids are dropped.
    made->payments.insert(QStringLiteral("passed"), addPayment(store, "101", 1250, 12.5, "4410023", PaymentStateCode::PsOk));
    addPayment(store, "102", 300, 0, "9001234567", PaymentStateCode::PsOk);
    made->payments.insert(QStringLiteral("error"),
                          addPayment(store, "103", 899, 9, "77120", PaymentStateCode::PsPayError,
                                     demoText("Provider is temporarily unavailable", "Поставщик временно недоступен")));
    made->payments.insert(QStringLiteral("refunded"),
                          addPayment(store, "104", 540, 5.4, "310-22-7", PaymentStateCode::PsRefunded));
    addPayment(store, "102", 150, 0, "9007654321", PaymentStateCode::PsStatus);
    made->payments.insert(QStringLiteral("process"),
                          addPayment(store, "101", 2000, 20, "4410077", PaymentStateCode::PsPrepared));
    store->setPaymentComment(made->payments.value(QStringLiteral("passed")), demoText("Paid for March", "Оплата за март"), 1);

    made->cashIn = store->registerCashIn(15000, demoText("Irina Sokolova", "Ирина Соколова"), 0, 1);
    made->encashment = store->registerEncashment(demoText("Pavel Orlov", "Павел Орлов"), 0, 1);
    return made;
}

// Builds the status panel with today's payments and presses one filter button. The filter is an
// index into the button names below, 0 for all, 1 for processing and 2 for errors; it is not
// checked, so another value would read past the array.
PaymentStatusesWidget *panel(int filter)
{
    DemoStore *store = demo();
    auto *widget = new PaymentStatusesWidget;
    widget->setMinimumSize(330, 780);
    // Taken after demo() has added its payments, so they are not later than the end of the
    // searched period. The period starts at midnight of the same moment's date.
    const QDateTime now = QDateTime::currentDateTime();
    QList<PaymentStateCode::CodeId> states{
        PaymentStateCode::PsOk, PaymentStateCode::PsPrepared, PaymentStateCode::PsChecking, PaymentStateCode::PsPaying,
        PaymentStateCode::PsStatus, PaymentStateCode::PsStatusChecking, PaymentStateCode::PsChecked,
        PaymentStateCode::PsCheckError, PaymentStateCode::PsPayError, PaymentStateCode::PsCanceled,
        PaymentStateCode::PsRefunded};
    QList<FindedPayment> payments =
        store->store->findPaymentByStatus(states, QDateTime(now.date(), QTime(0, 0)), now, false, -1, 30);
    widget->updatePaymentStatusWidgets(payments);
    widget->setStatusesLoaded();
    const char *buttons[] = {"allButton", "processingButton", "errorButton"};
    // The button is found by its object name and used without a null check, so renaming it in the
    // panel's form must be followed here. The click comes after the payments are handed over.
    widget->findChild<QPushButton *>(QLatin1String(buttons[filter]))->click();
    // The ground a skin gives the panel, not a white of the scene's own: the dark skin's panel is dark.
    widget->setAutoFillBackground(true);
    return widget;
}

// The encashment and the cash-in have ids of their own and are tested first. Any other group is a
// key of the payments map: "passed", "error", "refunded" or "process". An unknown key would look
// up payment 0.
PaymentTooltip *details(const QString &group)
{
    DemoStore *store = demo();
    auto *tooltip = new PaymentTooltip(nullptr);
    if (group == QLatin1String("encashment"))
        tooltip->setEncashment(store->encashment);
    else if (group == QLatin1String("cashin"))
        tooltip->setCashRefill(store->cashIn);
    else
        tooltip->setPayment(store->store->findPaymentById(store->payments.value(group), 1));
    tooltip->setFixedWidth(760);
    return tooltip;
}

DeskWindow *window()
{
    DemoStore *store = demo();
    // The window is given the address of the operator inside the demo store, which is not deleted
    // while the program runs, so the pointer stays valid for each window made here.
    auto *desk = new DeskWindow(&store->user);
    desk->resize(1280, 855);
    return desk;
}

} // namespace

// The static flags exist for their initialisers, which register the scenes in this order before
// main() runs. The widgets are built inside the lambdas, so demo() and the application's objects
// are not needed until a scene is called.
static const bool panelAll = SceneRegistry::add(QStringLiteral("payments_panel_all"), {"labelName", "Home Internet", "Домашний интернет"}, [] { return panel(0); });
static const bool panelProcess = SceneRegistry::add(QStringLiteral("payments_panel_processing"), {"labelName", "Mobile North", "Мобайл Север"}, [] { return panel(1); });
// "Electricity" is the provider of the refunded payment of 540, its only one in the demo store.
static const bool panelError = SceneRegistry::add(QStringLiteral("payments_panel_error"), {"labelName", "Electricity", "Электроэнергия"}, [] { return panel(2); });
static const bool detailsPassed = SceneRegistry::add(QStringLiteral("payments_details_passed"), {"labelTitle", "Duplicate payment"}, [] { return details("passed"); });
static const bool detailsProcess = SceneRegistry::add(QStringLiteral("payments_details_process"), {"labelTitle", "Update status"}, [] { return details("process"); });
static const bool detailsError = SceneRegistry::add(QStringLiteral("payments_details_error"), {"labelTitle", "Refund money"}, [] { return details("error"); });
static const bool detailsRefunded = SceneRegistry::add(QStringLiteral("payments_details_refunded"), {"labelTitle", "Print documents"}, [] { return details("refunded"); });
static const bool detailsEncashment = SceneRegistry::add(QStringLiteral("payments_details_encashment"), {"encashmentSummary", "Print RKO"}, [] { return details("encashment"); });
static const bool detailsCashIn = SceneRegistry::add(QStringLiteral("payments_details_cashin"), {"labelTitle", "Print PKO"}, [] { return details("cashin"); });
static const bool copyQuestion = SceneRegistry::add(QStringLiteral("payments_copy_question"), {"labelText", "The payment was not registered on the cash register"}, [] {
    auto *question = new CopyCheckConfirm;
    question->init(demo()->payments.value(QStringLiteral("passed")), 1);
    return question;
});
static const bool balanceOpen = SceneRegistry::add(QStringLiteral("payments_balance_open"), {"wBalanceContent", "In cashbox:"}, [] {
    auto *host = new QWidget;
    host->setStyleSheet(QStringLiteral("background-color: #3c5a7d;"));
    host->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(host);
    auto *strip = new BalanceWidget;
    layout->addWidget(strip);
    host->setFixedSize(720, 55);
    strip->setBalance(643, 17450.5, 15000);
    // As after the mouse has rested on the link: the opening has ended.
    QMetaObject::invokeMethod(strip, "onOpenAnimationFinished");
    // The slot invoked above by name runs directly, since the caller is in the strip's own thread.
    // The width is therefore set on the strip in its opened state.
    strip->findChild<QWidget *>(QStringLiteral("wBalanceContent"))->setMinimumWidth(560);
    return host;
});
static const bool schemeOverWindow = SceneRegistry::add(QStringLiteral("payments_scheme_over_window"), {"labelText", "Account number: 4410023", "Лицевой счёт: 4410023"}, [] {
    DeskWindow *desk = window();
    desk->show();
    // Lets the window handle its show and layout events first, so the form is centred over a
    // window that already has its size.
    QApplication::processEvents();
    auto *form = new DialogWidget;
    form->setTitle(cityWater());
    // The five values are put in by one arg() call, so a percent sign inside a value is not taken
    // for a place marker. Account, amount and commission repeat the "passed" payment: 4410023,
    // 1250 and 12.5.
    form->setText(QStringLiteral("%1: 4410023\n%2: %3\n%4: %5")
                      .arg(demoText("Account number", "Лицевой счёт"),
                           QCoreApplication::translate("PaymentTooltip", "Amount"),
                           Utillity::currencyToString(643, 1250, false),
                           QCoreApplication::translate("PaymentTooltip", "Commission"),
                           Utillity::currencyToString(643, 12.5, false)));
    form->setButtonText(QCoreApplication::translate("DefaultPaymentScheme", "Pay"));
    form->setRightButtonVisible(false);
    form->setFixedWidth(700);
    // The window now owns the form, so returning the window hands over both. Qt hides a widget
    // when its parent changes, which is why this comes before showBack().
    form->setParent(desk);
    desk->showBack(form, Qt::AlignCenter);
    return desk;
});
// A long payment form over the window at its smallest size: the form keeps its editors whole and
// scrolls them under its header, its buttons in view.
static const bool formAtSmallest = SceneRegistry::add(QStringLiteral("payments_form_over_window_1000"),
                                                      {"contentScroll", "Phone number"}, [] {
    DeskWindow *desk = window();
    // The minimum is set before the resize because Qt raises a smaller size to the minimum. An
    // explicit minimum also replaces the one the window's layout would ask for.
    desk->setMinimumSize(1000, 520);
    desk->resize(1000, 520);
    desk->show();
    QApplication::processEvents();
    auto *form = new PaymentWidget;
    form->setProviderName(demoText("Mobile operator \"North-West\"", "Мобильный оператор «Северо-Запад»"), false);
    form->setHelpId(90);
    auto *list = new PaymentFieldListView;
    FieldList fields;
    const QStringList captions =
        demoText("Phone number|Full name|Date of birth|Passport series and number|Registration address|"
                 "Contract number|Period|Comment",
                 "Номер телефона|ФИО|Дата рождения|Серия и номер паспорта|Адрес регистрации|Номер договора|"
                 "Период|Комментарий")
            .split(QLatin1Char('|'));
    // Eight captions give field0 to field7. Both language lists must keep the same order and
    // count, as the index alone decides that the first field, the phone number, is the one with a
    // value.
    for (int i = 0; i < captions.size(); ++i) {
        Field field;
        field.name = QStringLiteral("field%1").arg(i);
        field.caption = captions.at(i);
        field.type = QStringLiteral("text");
        field.value = i == 0 ? QStringLiteral("9161234567") : QString();
        fields << field;
    }
    list->addPaymentFieldList(fields);
    form->setPaymentFieldListView(list);
    auto *calculator = new CommissionCalculatorView;
    calculator->setAmountRange(100, 15000);
    // The limits are the amount limits less 2 percent: 100 gives 98 and 15000 gives 14700. They
    // are written by hand, so a change of the percent or the range below must be repeated here.
    calculator->setToPayRange(98, 14700);
    calculator->setAmount(1020);
    // 1020 less 1000 leaves a commission of 20, which is 2 percent of 1000 and above the minimum
    // of 10 set below.
    calculator->setToPay(1000);
    form->setCommissionCalculatorView(calculator);
    // This provider is not stored anywhere; it only words the commission and amount limits with
    // the program's own text functions.
    Provider provider;
    provider.commission.percent = 2;
    provider.commission.min = 10;
    provider.minAmount = 100;
    provider.maxAmount = 15000;
    form->setCommissionText(provider.getCommissionText() + QStringLiteral(". ") + provider.getAmountText());
    form->setButtonText(QCoreApplication::translate("DefaultPaymentScheme", "Pay"));
    form->setParent(desk);
    desk->showBack(form, Qt::AlignCenter);
    return desk;
});
// The window at its smallest and its usual size with today's payments in the panel: each tile's sum
// whole, its provider and the line under it whole or ended in "…".
static const bool windowSmallest = SceneRegistry::add(QStringLiteral("payments_window_1000"), {"labelSum", "899.00"}, [] {
    DeskWindow *desk = window();
    desk->setMinimumSize(1000, 520);
    desk->resize(1000, 520);
    return desk;
});
static const bool windowUsual = SceneRegistry::add(QStringLiteral("payments_window_1280"), {"labelSum", "899.00"}, [] {
    return window();
});
static const bool printFailure = SceneRegistry::add(QStringLiteral("payments_print_failure"), {"labelText", "No receipt printer is set up"}, [] {
    DeskWindow *desk = window();
    desk->show();
    QApplication::processEvents();
    // A null pointer clears the default printer before the receipt is sent, so the window has none
    // to print on. The manager is one object for the whole process, so scenes run later see the
    // same setting.
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    PrintablePaymentReceipt receipt;
    receipt.providerName = cityWater();
    receipt.amount = QStringLiteral("1250.00");
    receipt.text = cityWater() + QStringLiteral("\n1250.00");
    receipt.needRegister = true;
    desk->onPrintReceipt(receipt);
    return desk;
});
