// Windows of the default payment schemes, as the scheme plug-ins build them: the form before the
// online check, after it with the gateway's attributes, with the precheck and after it ("Correct"),
// the error form of a refused check, a transfer with the payer's fields locked, a utility payment
// with a penalty, and a retry refused because the provider's range no longer admits its amount.
// The plug-ins run against the real store in a temporary folder.
#include "scenelanguage.h"
#include "sceneregistry.h"
#include "payschemescenes.h"

#include "abstractdb.h"
#include "abstractpaymentprocess.h"
#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "formdriver.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "schemeworld.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>

#include <memory>

using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// Stands in for the identification of the payer: ends at once with the person found.
class SceneIdentification : public UserFlow
{
public:
    bool start() override
    {
        QVariantMap person;
        person.insert(QStringLiteral("fname"), demoText("Ivan", "Иван"));
        person.insert(QStringLiteral("lname"), demoText("Petrov", "Петров"));
        person.insert(QStringLiteral("phone"), QStringLiteral("79161234567"));
        person.insert(QStringLiteral("PersonId"), QStringLiteral("4711"));
        outputData = person;
        emit processFinished(true);
        return true;
    }
    bool stop() override { return true; }
};

std::unique_ptr<SchemeWorld::World> shared;

void closeWorld()
{
    shared.reset();
}

} // namespace

// Shared with the scenes of the other scheme families (payschemescenes.h).
SchemeWorld::World *world()
{
    if (!shared) {
        // Closed with the application, while the plug-ins it holds are still loaded.
        qAddPostRoutine(closeWorld);
        const QString folder = QDir::currentPath();
        // A store keeps its connections by name: the demo store of earlier scenes lets them go, or
        // this world's store would open that store's files.
        if (const auto earlier = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
            earlier->disconnectDB();
        shared.reset(new SchemeWorld::World);
        QString error;
        if (!shared->open(error))
            qWarning("payment scheme scenes: %s", qPrintable(error));
        shared->settings()->setValue(SettingKey::main__language, sceneLanguage());
        QDir::setCurrent(folder);
    }
    // Scenes of other windows register services of their own: the scheme scenes take theirs back,
    // so their requests reach the test gateway on loopback.
    shared->env().registerServices();
    return shared.get();
}

QSharedPointer<AbstractPaymentProcess> scheme(const QString &name, const Provider &provider)
{
    world();
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    if (!manager->plugins().contains(name)) {
        manager->setSearchDeep(1);
        manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        manager->loadPlugins();
    }
    const QSharedPointer<AbstractPaymentProcess> process =
        manager->plugin(name).dynamicCast<AbstractPaymentProcess>();
    if (!process)
        return process;
    process->stop();
    process->setUserId(world()->userId());
    process->setUserCurrencyId(643);
    process->setProvider(provider);
    return process;
}

namespace {

Provider water(bool check)
{
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), demoText("Personal account", "Лицевой счёт"), QStringLiteral("^\\d{10}$")));
    fields.append(textField(QStringLiteral("period"), demoText("Period", "Период"), QString(), false));
    return makeProvider(QStringLiteral("water"), demoText("City water supply", "Городской водоканал"), QStringLiteral("default"), fields,
                        1.5, 10, 0, 10, 15000, check);
}

// A default payment with its entries typed; the form the scheme shows after `step`.
QWidget *waterForm(bool check, const std::function<void(AbstractPaymentProcess *, QWidget *)> &step)
{
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("default"), water(check));
    if (!process || !process->start())
        return new QWidget;
    FormDriver::typeField(process->processWidget, QStringLiteral("account"), QStringLiteral("9001234567"));
    FormDriver::typeField(process->processWidget, QStringLiteral("period"), QStringLiteral("11.2026"));
    FormDriver::typeAmount(process->processWidget, QStringLiteral("1015.00"));
    if (step)
        step(process.data(), process->processWidget);
    QWidget *shown = process->processWidget;
    // The scene owns the form now; the next start builds a new one.
    process->stop();
    return shown;
}

// "Check" pressed and the store's answer read at once.
void checked(AbstractPaymentProcess *process, QWidget *form, bool passed)
{
    FormDriver::click(FormDriver::button(form, QStringLiteral("pushButton")));
    AbstractDb *store = world()->store();
    const qlonglong ptId = world()->lastPaymentId();
    if (passed) {
        AttributeList attributes{Attribute(demoText("Payer", "Плательщик"), demoText("Petrov I. S.", "Петров И. С.")),
                                 Attribute(demoText("Address", "Адрес"),
                                           demoText("12 Lenina st., apt. 5", "ул. Ленина, д. 12, кв. 5")),
                                 Attribute(demoText("Debt", "Задолженность"), QStringLiteral("1 000.00"))};
        store->changePaymentState(ptId, 5500 + ptId, attributes, PaymentResultCode::Success,
                                  PaymentStateCode::PsChecked, QString(), false, world()->userId());
    } else {
        store->changePaymentState(ptId, PaymentStateCode::PsCheckError, PaymentResultCode::PaymentNotFound,
                                  demoText("Checked with error: the account 9001234567 is closed",
                                           "Ошибка проверки: лицевой счёт 9001234567 закрыт"),
                                  world()->userId());
    }
    process->onCheckingCheck();
}

const bool checkRegistered = SceneRegistry::add("payschemes_check", {"PaymentHeader", "Check"}, [] { return waterForm(true, nullptr); });

// The kinds of field of the demo catalogue in one form, typed: a phone number into its mask, a
// choice from a list, and a date into the catalogue's date format.
const bool maskedRegistered = SceneRegistry::add("payschemes_masked_fields", {"PaymentHeader", "Mobile operator", "Мобильный оператор"}, [] {
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("0"));
    Field phone = textField(QStringLiteral("account"), demoText("Phone number", "Номер телефона"), QStringLiteral("^9[0-9]{9}$"));
    phone.type = QStringLiteral("number");
    phone.format = QStringLiteral("(999) 999-99-99");
    phone.minLength = phone.maxLength = 10;
    Field tariff = textField(QStringLiteral("tariff"), demoText("Tariff", "Тариф"));
    tariff.type = QStringLiteral("list");
    tariff.variants << Attribute(QStringLiteral("base"), demoText("Basic", "Базовый"))
                    << Attribute(QStringLiteral("fast"), demoText("Fast", "Скоростной"));
    Field period = textField(QStringLiteral("period"), demoText("Reading date", "Дата показаний"),
                             QStringLiteral("^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$"));
    period.format = QStringLiteral("00.00.0000;1;_");
    period.minLength = period.maxLength = 10;
    FieldList fields;
    fields << phone << tariff << period;
    const QSharedPointer<AbstractPaymentProcess> process =
        scheme(QStringLiteral("default"), makeProvider(QStringLiteral("mobile"), demoText("Mobile operator", "Мобильный оператор"),
                                                       QStringLiteral("default"), fields, 0, 0, 0, 10, 15000, false));
    if (!process || !process->start())
        return new QWidget;
    QWidget *form = process->processWidget;
    for (const auto &typed : {qMakePair(QStringLiteral("account"), QStringLiteral("9123456789")),
                              qMakePair(QStringLiteral("period"), QStringLiteral("15012024"))}) {
        if (QLineEdit *edit = FormDriver::fieldEdit(form, typed.first)) {
            edit->setFocus();
            edit->home(false);
            QTest::keyClicks(edit, typed.second);
        }
    }
    if (auto *list = qobject_cast<ComboBoxFieldView *>(FormDriver::fieldView(form, QStringLiteral("tariff")))) {
        list->comboBox()->setFocus();
        QTest::keyClick(list->comboBox(), Qt::Key_Down);
    }
    FormDriver::typeAmount(form, QStringLiteral("150.00"));
    process->stop();
    return form;
});

const bool attributesRegistered = SceneRegistry::add("payschemes_pay_attributes", {"PaymentHeader", "Petrov I. S.", "Петров И. С."}, [] {
    return waterForm(true, [](AbstractPaymentProcess *process, QWidget *form) { checked(process, form, true); });
});

const bool precheckRegistered = SceneRegistry::add("payschemes_precheck", {"PaymentHeader", "Print precheck"}, [] { return waterForm(false, nullptr); });

const bool correctRegistered = SceneRegistry::add("payschemes_correct", {"PaymentHeader", "Correct"}, [] {
    return waterForm(false, [](AbstractPaymentProcess *, QWidget *form) {
        FormDriver::click(FormDriver::button(form, QStringLiteral("pushButtonSecond")));
    });
});

const bool errorRegistered = SceneRegistry::add("payschemes_error", {"labelText", "the account 9001234567 is closed", "лицевой счёт 9001234567 закрыт"}, [] {
    return waterForm(true, [](AbstractPaymentProcess *process, QWidget *form) { checked(process, form, false); });
});

const bool transferRegistered = SceneRegistry::add("payschemes_transfer_locked", {"PaymentHeader", "Person id", "Код клиента"}, [] {
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("0"));
    FieldList fields;
    fields.append(textField(QStringLiteral("card"), demoText("Card number", "Номер карты"), QStringLiteral("^\\d{16}$")));
    for (const auto &[name, caption] : QList<QPair<QString, QString>>{{"lname", demoText("Last name", "Фамилия")},
                                                                     {"fname", demoText("First name", "Имя")},
                                                                     {"mname", demoText("Middle name", "Отчество")},
                                                                     {"phone", demoText("Phone", "Телефон")},
                                                                     {"PersonId", demoText("Person id", "Код клиента")}})
        fields.append(textField(name, caption, QString(), name != QLatin1String("mname")));
    const Provider provider = makeProvider(QStringLiteral("card"), demoText("Card transfer", "Перевод на карту"),
                                           QStringLiteral("cardtransfer"), fields, 1, 50, 0, 100, 75000, false);
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("cardtransfer"), provider);
    if (!process || !process->start())
        return new QWidget;
    process->setSubProcess(QSharedPointer<UserFlow>(new SceneIdentification));
    QWidget *form = process->processWidget;
    FormDriver::typeField(form, QStringLiteral("card"), QStringLiteral("4111111111111111"));
    FormDriver::typeAmount(form, QStringLiteral("5050.00"));
    process->stop();
    return form;
});

const bool penaltyRegistered = SceneRegistry::add("payschemes_penalty", {"PaymentHeader", "Penalty"}, [] {
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("0"));
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), demoText("Account", "Лицевой счёт"), QStringLiteral("^\\d+$")));
    fields.append(textField(QStringLiteral("cs"), demoText("Control number", "Контрольное число"), QStringLiteral("^\\d{2}$")));
    fields.append(textField(QStringLiteral("peni"), demoText("Penalty", "Пени")));
    const Provider provider = makeProvider(QStringLiteral("ensp"), demoText("Energy sales", "Энергосбыт"), QStringLiteral("ensp"),
                                           fields, 0, 0, 1.40, 1, 30000, false);
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("ensp"), provider);
    if (!process || !process->start())
        return new QWidget;
    QWidget *form = process->processWidget;
    FormDriver::typeField(form, QStringLiteral("account"), QStringLiteral("12345"));
    FormDriver::typeField(form, QStringLiteral("cs"), QStringLiteral("72"));
    FormDriver::typeAmount(form, QStringLiteral("2500.00"));
    FormDriver::typeField(form, QStringLiteral("peni"), QStringLiteral("150,50"));
    process->stop();
    return form;
});

// A retry from the payment statuses refused: the provider's range has changed since the payment
// failed, and its amount lies outside it now.
const bool retryRefusedRegistered = SceneRegistry::add("payschemes_retry_refused", {"repeatRefusedForm", "20300.00"}, [] {
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("0"));
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("default"), water(false));
    Payment failed;
    failed.provider = water(false);
    failed.provider.setFieldValue(QStringLiteral("account"), QStringLiteral("9001234567"));
    failed.userId = world()->userId();
    failed.ptId = 41;
    failed.sum = 20300.00;
    failed.commission = 300.00;
    failed.state = PaymentStateCode::PsPayError;
    if (!process || !process->repeatPayment(failed))
        return new QWidget;
    QWidget *shown = process->processWidget;
    process->stop();
    return shown;
});

} // namespace
