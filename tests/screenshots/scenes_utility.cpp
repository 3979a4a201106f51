// Forms of the electricity and state payment schemes, built by the schemes themselves with demo
// data: check, pay with arrears, wait and error; find, bill choice, pay and error.
#include "sceneregistry.h"

#include "electrocityscheme.h"
#include "gisgmpscheme.h"

#include "dialogwidget.h"

#include <QWidget>

namespace {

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

Provider meterProvider(bool entered)
{
    Provider provider;
    provider.providerId = QStringLiteral("501");
    provider.name = QStringLiteral("City Power prepaid electricity");
    provider.minAmount = 100;
    provider.maxAmount = 15000;
    provider.commission.percent = 1.5;
    provider.fields << field("meter", "Meter number", "number", entered ? "04123456789" : "0412")
                    << field("phone", "Customer phone", "number", entered ? "08031234567" : QString());
    return provider;
}

Provider stateProvider()
{
    Provider provider;
    provider.providerId = QStringLiteral("777");
    provider.name = QStringLiteral("State charges and fines");
    provider.minAmount = 1;
    provider.maxAmount = 500000;
    provider.commission.percent = 1;
    provider.commission.min = 10;
    Field type = field("doc_type", "Document", "list", "21");
    type.variants << Attribute("21", "Passport") << Attribute("22", "Driving licence");
    provider.fields << type << field("doc_number", "Document number", "text", "4510 123456")
                    << field("fio", "Full name", "text", "Ivanova Anna Petrovna")
                    << field("birth_date", "Date of birth", "text", "01.02.1990") << field("bill_number", "Bill", "text");
    return provider;
}

const QString Bills = QStringLiteral(
    R"([{"BillNumber":"18810177230305012345","ChargeAmount":"1500.00","BillDate":"2024-03-05T10:00:00",)"
    R"("BillFor":"Traffic fine, speed limit exceeded by 20-40 km/h","TreasureBranch":"Federal Treasury, Moscow"},)"
    R"({"BillNumber":"03210100000000001234","ChargeAmount":"350.00","BillDate":"2024-02-11",)"
    R"("BillFor":"State duty for a passport","TreasureBranch":"Federal Treasury, Moscow region"}])");

// The scheme lives as long as the form the program renders.
template <typename Scheme>
QWidget *adopt(Scheme *scheme)
{
    QWidget *form = scheme->processWidget;
    scheme->setParent(form);
    return form;
}

ElectrocityScheme *electricity(bool entered)
{
    auto *scheme = new ElectrocityScheme;
    scheme->setUserCurrencyId(643);
    scheme->setProvider(meterProvider(entered));
    scheme->start();
    return scheme;
}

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
    scheme->showPayForm(ElectrocityScheme::arrearsText(
        {Attribute("customerName", "Ngozi Adebayo"), Attribute("debt", "Arrears: 1 250.00||Last payment 12.02.2024"),
         Attribute("address", "12 Marina Rd;Lagos Island")}));
    return adopt(scheme);
});

const bool waitRegistered = SceneRegistry::add("utility_electrocity_wait", {"waitIndicator", "Payment in process"}, [] {
    ElectrocityScheme *scheme = electricity(true);
    scheme->showWaitForm();
    return adopt(scheme);
});

const bool errorRegistered = SceneRegistry::add("utility_electrocity_error", {"labelText", "Meter 04123456789 is blocked"}, [] {
    ElectrocityScheme *scheme = electricity(true);
    scheme->showErrorForm(QStringLiteral("Meter 04123456789 is blocked: contact the distribution company."));
    return adopt(scheme);
});

const bool findRegistered = SceneRegistry::add("utility_gisgmp_find", {"PaymentHeader", "Find"}, [] { return adopt(stateCharges()); });

const bool billsRegistered = SceneRegistry::add("utility_gisgmp_bills", {"PaymentHeader", "Next"}, [] {
    GisgmpScheme *scheme = stateCharges();
    scheme->showSearchAnswer({Attribute("charges", Bills)});
    return adopt(scheme);
});

const bool gisgmpPayRegistered = SceneRegistry::add("utility_gisgmp_pay", {"PaymentHeader", "Pay"}, [] {
    GisgmpScheme *scheme = stateCharges();
    scheme->showSearchAnswer({Attribute("charges", Bills)});
    scheme->showPayForm();
    return adopt(scheme);
});

const bool gisgmpErrorRegistered = SceneRegistry::add("utility_gisgmp_error", {"labelText", "No unpaid charges were found"}, [] {
    GisgmpScheme *scheme = stateCharges();
    scheme->showSearchAnswer({Attribute("description", "No unpaid charges were found for this document.")});
    return adopt(scheme);
});

} // namespace
