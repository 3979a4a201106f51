// Forms of the electricity and state payment schemes, built by the schemes themselves with demo
// data: check, pay with arrears, wait and error; find, bill choice, pay and error.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "electrocityscheme.h"
#include "gisgmpscheme.h"

#include "dialogwidget.h"

#include <QWidget>

namespace {

// Every field made here is required. Without a value it starts empty, as the phone does on the
// check form and the bill number does in stateProvider().
Field field(const QString &name, const QString &caption, const QString &type, const QString &value = QString())
{
    Field result;
    result.name = name;
    result.caption = caption;
    result.type = type;
    result.value = value;
    result.required = true;
    return result;
}

// With entered false the operator is still typing: the meter reads "0412" and the phone is empty.
// With true both numbers are whole, as the forms after the check need; the full meter number is
// also quoted by the error scene.
Provider meterProvider(bool entered)
{
    Provider provider;
    provider.providerId = QStringLiteral("501");
    provider.name = demoText("City Power prepaid electricity", "Предоплата электроэнергии «Городские сети»");
    provider.minAmount = 100;
    provider.maxAmount = 15000;
    provider.commission.percent = 1.5;
    provider.fields << field("meter", demoText("Meter number", "Номер счётчика"), "number", entered ? "04123456789" : "0412")
                    << field("phone", demoText("Customer phone", "Телефон клиента"), "number", entered ? "08031234567" : QString());
    return provider;
}

Provider stateProvider()
{
    Provider provider;
    provider.providerId = QStringLiteral("777");
    provider.name = demoText("State charges and fines", "Госпошлины и штрафы");
    provider.minAmount = 1;
    provider.maxAmount = 500000;
    // At 1 percent the 1500.00 bill gives 15, above the minimum of 10, while the 350.00 bill gives
    // 3.50, below it. The two demo bills thus fall on both sides of the minimum.
    provider.commission.percent = 1;
    provider.commission.min = 10;
    // The value of a list field is the key of a variant, not its caption: "21" selects the
    // passport and must stay among the variants added below.
    Field type = field("doc_type", demoText("Document", "Документ"), "list", "21");
    type.variants << Attribute("21", demoText("Passport", "Паспорт"))
                  << Attribute("22", demoText("Driving licence", "Водительское удостоверение"));
    provider.fields << type << field("doc_number", demoText("Document number", "Номер документа"), "text", "4510 123456")
                    << field("fio", demoText("Full name", "ФИО"), "text", demoText("Ivanova Anna Petrovna", "Иванова Анна Петровна"))
                    << field("birth_date", demoText("Date of birth", "Дата рождения"), "text", "01.02.1990")
                    << field("bill_number", demoText("Bill", "Начисление"), "text");
    return provider;
}

// The answer is a JSON array of two bills, one dated with a time and one with a date only. The
// adjacent raw literals join into one string, so the commas between members sit inside them. A
// closing parenthesis followed by a quote in the text would end a literal early.
QString bills()
{
    return demoText(
        R"([{"BillNumber":"18810177230305012345","ChargeAmount":"1500.00","BillDate":"2024-03-05T10:00:00",)"
        R"("BillFor":"Traffic fine, speed limit exceeded by 20-40 km/h","TreasureBranch":"Federal Treasury, Moscow"},)"
        R"({"BillNumber":"03210100000000001234","ChargeAmount":"350.00","BillDate":"2024-02-11",)"
        R"("BillFor":"State duty for a passport","TreasureBranch":"Federal Treasury, Moscow region"}])",
        R"([{"BillNumber":"18810177230305012345","ChargeAmount":"1500.00","BillDate":"2024-03-05T10:00:00",)"
        R"("BillFor":"Штраф за превышение скорости на 20–40 км/ч","TreasureBranch":"УФК по г. Москве"},)"
        R"({"BillNumber":"03210100000000001234","ChargeAmount":"350.00","BillDate":"2024-02-11",)"
        R"("BillFor":"Госпошлина за выдачу паспорта","TreasureBranch":"УФК по Московской области"}])");
}

// The scheme lives as long as the form the program renders.
template <typename Scheme>
QWidget *adopt(Scheme *scheme)
{
    // Takes the form shown at this moment, so it must be called after the last show call of a
    // scene. The usual ownership is turned round: deleting the form deletes the scheme. A template
    // serves both schemes, as only processWidget and setParent() are needed.
    QWidget *form = scheme->processWidget;
    scheme->setParent(form);
    return form;
}

// The currency and the provider are set before start(), which builds the first form from them.
// That form is the whole check scene; the other scenes go on from it.
ElectrocityScheme *electricity(bool entered)
{
    auto *scheme = new ElectrocityScheme;
    scheme->setUserCurrencyId(643);
    scheme->setProvider(meterProvider(entered));
    scheme->start();
    return scheme;
}

// Follows the same order as electricity(): currency, provider, start. The find scene shows the
// form as start() leaves it.
GisgmpScheme *stateCharges()
{
    auto *scheme = new GisgmpScheme;
    scheme->setUserCurrencyId(643);
    scheme->setProvider(stateProvider());
    scheme->start();
    return scheme;
}

const bool checkRegistered = SceneRegistry::add("utility_electrocity_check", {"PaymentHeader", "Check"}, [] { return adopt(electricity(false)); });

const bool payRegistered = SceneRegistry::add("utility_electrocity_pay", {"PaymentHeader", "Pay"}, [] {
    ElectrocityScheme *scheme = electricity(true);
    // The attributes are given in raw form, with "||" inside the debt and ";" inside the address,
    // and pass through arrearsText() first, so the scene covers that formatting as well as the
    // form.
    scheme->showPayForm(ElectrocityScheme::arrearsText(
        {Attribute("customerName", demoText("Ngozi Adebayo", "Кузнецова Нина Петровна")),
         Attribute("debt", demoText("Arrears: 1 250.00||Last payment 12.02.2024",
                                    "Задолженность: 1 250.00||Последний платёж 12.02.2024")),
         Attribute("address", demoText("12 Marina Rd;Lagos Island", "ул. Морская, д. 12;Приморский район"))}));
    return adopt(scheme);
});

const bool waitRegistered = SceneRegistry::add("utility_electrocity_wait", {"waitIndicator", "Payment in progress"}, [] {
    ElectrocityScheme *scheme = electricity(true);
    scheme->showWaitForm();
    return adopt(scheme);
});

const bool errorRegistered = SceneRegistry::add("utility_electrocity_error", {"labelText", "Meter 04123456789 is blocked", "Счётчик 04123456789 заблокирован"}, [] {
    ElectrocityScheme *scheme = electricity(true);
    // The start of this text is repeated in the registration above, in both languages, and quotes
    // the meter number of meterProvider(true).
    scheme->showErrorForm(demoText("Meter 04123456789 is blocked: contact the distribution company.",
                                   "Счётчик 04123456789 заблокирован: обратитесь в сетевую компанию."));
    return adopt(scheme);
});

const bool findRegistered = SceneRegistry::add("utility_gisgmp_find", {"PaymentHeader", "Find"}, [] { return adopt(stateCharges()); });

const bool billsRegistered = SceneRegistry::add("utility_gisgmp_bills", {"PaymentHeader", "Next"}, [] {
    GisgmpScheme *scheme = stateCharges();
    // An answer with a "charges" attribute leads to the choice of bills.
    scheme->showSearchAnswer({Attribute("charges", bills())});
    return adopt(scheme);
});

const bool gisgmpPayRegistered = SceneRegistry::add("utility_gisgmp_pay", {"PaymentHeader", "Pay"}, [] {
    GisgmpScheme *scheme = stateCharges();
    scheme->showSearchAnswer({Attribute("charges", bills())});
    // The pay form follows the same answer, because the bills must be known before one can be
    // paid. No bill is picked here, so the form opens on the scheme's own selection.
    scheme->showPayForm();
    return adopt(scheme);
});

const bool gisgmpErrorRegistered = SceneRegistry::add("utility_gisgmp_error", {"labelText", "No unpaid charges were found", "Неоплаченных начислений"}, [] {
    GisgmpScheme *scheme = stateCharges();
    // Here the answer has a description and no charges, which the scheme shows as an error with
    // that text. No separate error call is needed, unlike in the electricity scene.
    scheme->showSearchAnswer({Attribute("description", demoText("No unpaid charges were found for this document.",
                                                                "Неоплаченных начислений по этому документу не найдено."))});
    return adopt(scheme);
});

} // namespace
