// The reports page in both modes over a store with demo payments of two operators, and the
// settings window: the full form on each of its pages and the reduced form of the sign-in screen.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "inisetting.h"
#include "instanceholder.h"
#include "reportwidget.h"
#include "reportworld.h"
#include "settingscontent.h"
#include "settingswidget.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// The store of the demo payments lives as long as the program.
void openDemoStore()
{
    // The pointer is set before the store is opened, so the work is done on the first call only. A
    // failed open is not tried again: later scenes go on with whatever the first attempt left.
    static ReportWorld::World *world = nullptr;
    if (world)
        return;
    world = new ReportWorld::World;
    QString error;
    // arrange() runs only if open() succeeded, and both report through the same error string. A
    // failure is only logged, and the page is still built.
    if (!world->open(error) || !world->arrange(error))
        qWarning("Demo store: %s", qPrintable(error));
    // In other languages the names that arrange() left in the store stay as they are. The updates
    // below must therefore come after it.
    if (sceneLanguage() != QLatin1String("ru"))
        return;
    // The operators and providers a Russian desk would have.
    const QList<QPair<int, QString>> operators{{1, "Демо Оператор"}, {2, "Анна Смирнова"}, {3, "Борис Орлов"}};
    // The values are bound in the order of the question marks, name first and then id, the reverse
    // of the pair. For {2, "Анна Смирнова"} the name goes to userName and 2 picks the row. Being
    // an UPDATE, it changes nothing for an id the store does not hold.
    for (const auto &op : operators)
        StoreFixture::execBound(world->store.file(QStringLiteral("users")),
                                QStringLiteral("UPDATE users SET userName = ? WHERE userId = ?"), {op.second, op.first});
    // The ids are text, so the zeros of "0001" count. The name given to PAID is repeated in the
    // strings registered for reports_payments below, so change the two together.
    const QList<QPair<QString, QString>> providers{{"0001", "Горводоканал"}, {"0002", "Мобайл Север"},
                                                   {"SEND", "Денежный перевод"}, {"PAID", "Выплата перевода"}};
    for (const auto &provider : providers)
        StoreFixture::execBound(world->store.file(QStringLiteral("static")),
                                QStringLiteral("UPDATE provider SET name = ? WHERE providerId = ?"),
                                {provider.second, provider.first});
}

// The store is opened before the widget is made, and the mode is applied last, on a page that
// already has its final size.
QWidget *reportPage(ReportWidget::ReportMode mode)
{
    openDemoStore();
    auto *page = new ReportWidget;
    page->setMinimumSize(1200, 760);
    page->resize(1200, 760);
    page->prepareToShow(mode);
    return page;
}

void openDemoSettings()
{
    static QTemporaryDir *folder = nullptr;
    if (folder)
        return;
    // The folder object is never deleted, so the directory of Config.conf stays in place for every
    // settings scene of the run.
    folder = new QTemporaryDir;
    auto *settings = new IniSetting(folder->filePath(QStringLiteral("Config.conf")));
    const QList<QPair<SettingKey::Id, QString>> values{
        {SettingKey::info__dealerName, demoText("Velto Payments LLC", "ООО «Велто Платежи»")},
        {SettingKey::info__inn, QStringLiteral("7701234567")},
        {SettingKey::info__officeAddress, demoText("7 Tverskaya St., Moscow", "Москва, ул. Тверская, 7")},
        {SettingKey::info__pointAddress, demoText("12 Arbat St., Moscow", "Москва, ул. Арбат, 12")},
        {SettingKey::info__supportEMail, QStringLiteral("help@velto.example")},
        {SettingKey::info__supportPhone, QStringLiteral("+7 495 000-00-00")},
        {SettingKey::info__okpo, QStringLiteral("12345678")},
        {SettingKey::info__directorFunction, demoText("Managing director", "Генеральный директор")},
        {SettingKey::info__directorName, demoText("I. I. Ivanov", "Иванов И. И.")},
        {SettingKey::info__accountantName, demoText("A. S. Petrova", "Петрова А. С.")},
        {SettingKey::printers__useKKMPassword, QStringLiteral("1")},
        {SettingKey::printers__KKMPassword, QStringLiteral("30")},
        {SettingKey::printers__printPreCheck, QStringLiteral("1")},
        {SettingKey::uri__gateUrl, QStringLiteral("https://gate.brivo.ru/xml/")},
        {SettingKey::uri__updateUrl, QStringLiteral("https://update.brivo.ru/client/")},
        {SettingKey::main__informNewVersion, QStringLiteral("1")},
        {SettingKey::proxy__useProxy, QStringLiteral("1")},
        {SettingKey::proxy__host, QStringLiteral("proxy.local")},
        {SettingKey::proxy__port, QStringLiteral("3128")},
        {SettingKey::proxy__user, QStringLiteral("kassa")},
        {SettingKey::proxy__pwd, QStringLiteral("secret")},
        {SettingKey::main__language, sceneLanguage()},
    };
    // All values are written as strings, switches as "1", and before the object is published, so
    // whoever fetches the settings finds them filled.
    for (const auto &value : values)
        settings->setValue(value.first, value.second);
    // From here the shared pointer owns the settings object, so it must not be deleted by hand.
    InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>(settings));
}

// The page is an index into the tabs: 0 personal, 1 printing, 2 network, 3 feedback, as the
// registrations below pair them. The demo settings are put in place before the window is
// constructed.
QWidget *settingsWindow(bool full, int page)
{
    openDemoSettings();
    auto *window = new SettingsWidget(full);
    // Both forms must contain a SettingsContent, since the result of the search is used directly.
    window->findChild<SettingsContent *>()->openTab(page);
    return window;
}

// These constants are initialised before main() creates the application, when no widget may exist
// yet. That is why a function building the page is registered and not a page.
const bool payments = SceneRegistry::add("reports_payments", {"paymentFilterPage", "Provider PAID", "Выплата перевода"}, [] { return reportPage(ReportWidget::PaymentReport); });
const bool cash = SceneRegistry::add("reports_cash", {"cashFilterBar"}, [] { return reportPage(ReportWidget::CashReport); });
const bool personal = SceneRegistry::add("settings_full_personal", {"personalPage"}, [] { return settingsWindow(true, 0); });
const bool printing = SceneRegistry::add("settings_full_printing", {"printerPage"}, [] { return settingsWindow(true, 1); });
const bool network = SceneRegistry::add("settings_full_network", {"networkPage"}, [] { return settingsWindow(true, 2); });
const bool feedback = SceneRegistry::add("settings_full_feedback", {"feedbackPage"}, [] { return settingsWindow(true, 3); });
// The reduced form is opened with the same index 2 as settings_full_network and names the same
// networkPage.
const bool reduced = SceneRegistry::add("settings_reduced", {"networkPage"}, [] { return settingsWindow(false, 2); });

} // namespace
