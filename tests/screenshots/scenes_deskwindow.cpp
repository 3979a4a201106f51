// The main window from a real store holding a demo catalogue of 5,000 providers in 40 groups with
// their logos, under each of the three skins: the main-button page with favourites, the catalogue on
// "All" and on a group, the search with a filter, the update question and the error window, each at
// 1280 x 855 and 1000 x 520, and the catalogue's pages also at 1920 x 1200, so that its page list is
// seen whole from the smallest window to a full screen. The schemes are test schemes built under the
// scheme names.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "abstractdb.h"
#include "cashboxoperations.h"
#include "cashcommands.h"
#include "cashhandler.h"
#include "deskwindow.h"
#include "groupswidget.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "seachwidget.h"
#include "storefixture.h"
#include "userinfo.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int Providers = 5000;

// The catalogue in the scene's language: the groups, the kind of provider each group names (the
// second word of a provider's name), brands and places.
struct Catalogue
{
    QStringList groups;
    QStringList kinds;
    QStringList brands;
    QStringList places;
    QString transfers;
    QString searched;
};

const Catalogue &catalogue()
{
    static const Catalogue english{
        {"Mobile operators", "Internet", "Electricity", "Water", "Gas", "Heating", "Television", "Landline phone",
         "Loans", "Parking", "Schools", "Taxes and fines", "Insurance", "Games", "Travel", "Charity",
         "Housing services", "Security", "Transport cards", "E-wallets", "Kindergartens", "Universities",
         "Cable networks", "Waste collection", "Lifts", "Intercoms", "Garages", "Sports clubs", "Cinemas",
         "Newspapers", "Online shops", "Food delivery", "Taxi", "Car sharing", "Hosting", "Software",
         "Clinics", "Pharmacies", "Courts", "Customs"},
        {"Mobile", "Internet", "Electricity", "Water", "Gas", "Heating", "Television", "Landline", "Loans",
         "Parking", "Schools", "Taxes", "Insurance", "Games", "Travel", "Charity", "Housing", "Security",
         "Transport", "E-wallets", "Kindergartens", "Universities", "Cable", "Waste", "Lifts", "Intercoms",
         "Garages", "Sports", "Cinemas", "Newspapers", "Online", "Food", "Taxi", "Car", "Hosting", "Software",
         "Clinics", "Pharmacies", "Courts", "Customs"},
        {"Aqua", "Nord", "Polar", "Vega", "Orion", "Terra", "Luna", "Sigma", "Delta", "Omega", "Astra", "Nova",
         "Zenit", "Atlas", "Sky", "River", "Sun", "Green", "Metro", "City", "Prime", "Smart", "Rapid", "Star",
         "Maple"},
        {"Lake", "Hill", "Bay", "Park", "Field", "Port", "Line", "Ring", "Gate", "Point"},
        "Transfers",
        "nord"};
    static const Catalogue russian{
        {"Мобильная связь", "Интернет", "Электроэнергия", "Водоснабжение", "Газ", "Отопление", "Телевидение",
         "Домашний телефон", "Кредиты", "Парковки", "Школы", "Налоги и штрафы", "Страхование", "Игры",
         "Путешествия", "Благотворительность", "Коммунальные услуги", "Охрана", "Транспортные карты",
         "Электронные кошельки", "Детские сады", "Вузы", "Кабельные сети", "Вывоз мусора", "Лифты", "Домофоны",
         "Гаражи", "Спортклубы", "Кинотеатры", "Газеты", "Интернет-магазины", "Доставка еды", "Такси",
         "Каршеринг", "Хостинг", "Программы", "Клиники", "Аптеки", "Суды", "Таможня"},
        {"Мобайл", "Интернет", "Энерго", "Вода", "Газ", "Тепло", "ТВ", "Телеком", "Кредит", "Парковка", "Школа",
         "Налоги", "Страхование", "Игры", "Тур", "Фонд", "ЖКХ", "Охрана", "Транспорт", "Кошелёк", "Детсад",
         "Университет", "Кабель", "Экология", "Лифт", "Домофон", "Гараж", "Спорт", "Кино", "Пресса", "Маркет",
         "Доставка", "Такси", "Каршеринг", "Хостинг", "Софт", "Клиника", "Аптека", "Суд", "Таможня"},
        {"Аква", "Норд", "Полар", "Вега", "Орион", "Терра", "Луна", "Сигма", "Дельта", "Омега", "Астра", "Нова",
         "Зенит", "Атлас", "Скай", "Ривер", "Сан", "Грин", "Метро", "Сити", "Прайм", "Смарт", "Рапид", "Стар",
         "Мейпл"},
        {"Озеро", "Холм", "Залив", "Парк", "Поле", "Порт", "Линия", "Кольцо", "Ворота", "Пункт"},
        "Переводы",
        "норд"};
    return sceneLanguage() == QLatin1String("ru") ? russian : english;
}

// A rounded square in the group's colour with the brand's initials.
QImage logo(const QString &text, const QColor &colour)
{
    QImage image(160, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(20, 5, 120, 100), 18, 18);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(20, 5, 120, 100), Qt::AlignCenter, text);
    return image;
}

QImage groupLogo(const QString &letter)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(QRectF(4, 4, 42, 42));
    QFont font;
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(4, 4, 42, 42), Qt::AlignCenter, letter);
    return image;
}

Provider demoProvider(int i)
{
    Provider provider;
    provider.providerId = QString::number(100000 + i);
    const Catalogue &names = catalogue();
    const int group = i % names.groups.size();
    // Brand and kind repeat every 200 providers; a place, then a number, keep the names apart.
    provider.name = QStringLiteral("%1 %2").arg(names.brands.at(i % names.brands.size()), names.kinds.at(group));
    if (i >= 200)
        provider.name += QLatin1Char(' ') + names.places.at((i / 200) % names.places.size());
    if (i >= 2000)
        provider.name += QStringLiteral(" %1").arg(i / 2000 + 1);
    provider.currencyId = 643;
    provider.minAmount = 1;
    provider.maxAmount = 15000;
    provider.schemes = QStringList{QStringLiteral("default")};
    Group g;
    g.groupId = group + 1;
    g.name = names.groups.at(group);
    provider.groups << g;
    for (int f = 0; f < 8; ++f) {
        Field field;
        field.name = QStringLiteral("field%1").arg(f);
        field.caption = demoText("Field %1", "Поле %1").arg(f + 1);
        field.type = QStringLiteral("text");
        field.tabOrder = f;
        provider.fields << field;
    }
    return provider;
}

Provider transferProvider(const QString &id, const QString &name, const QString &scheme)
{
    Provider provider;
    provider.providerId = id;
    provider.name = name;
    provider.currencyId = 643;
    provider.schemes = QStringList{scheme};
    Group g;
    g.groupId = 90;
    g.name = catalogue().transfers;
    provider.groups << g;
    return provider;
}

// The demo catalogue in the store connected to `databases`, with its operator, and the logos in
// `logos`: thousands of rows and hundreds of drawn pictures.
bool makeDesk(AbstractDb &store, const UserInfo &user, const QString &databases, const QString &logos)
{
    QString error;
    if (!StoreFixture::copyDatabases(databases, error) || !store.connectDB(databases))
        return false;
    if (!store.addNewUser(user) || !store.setActiveUser(user.userId))
        return false;

    const Catalogue &names = catalogue();
    GroupList groups;
    for (int g = 0; g < names.groups.size(); ++g) {
        Group group;
        group.groupId = g + 1;
        group.name = names.groups.at(g);
        groups << group;
    }
    Group transfers;
    transfers.groupId = 90;
    transfers.name = names.transfers;
    groups << transfers;
    ProviderList providers;
    for (int i = 0; i < Providers; ++i)
        providers << demoProvider(i);
    providers << transferProvider(QStringLiteral("900"), demoText("Bank transfer", "Банковский перевод"),
                                  QStringLiteral("banktransfer"))
              << transferProvider(QStringLiteral("901"), demoText("Money transfer", "Денежный перевод"),
                                  QStringLiteral("createmoneytransfer"))
              << transferProvider(QStringLiteral("902"), demoText("Transfer payout", "Выплата перевода"),
                                  QStringLiteral("grantmoneytransfer"))
              << transferProvider(QStringLiteral("903"), demoText("Card transfer", "Перевод на карту"),
                                  QStringLiteral("cardtransfer"));
    if (!store.updateGroup(groups) || !store.updateProvider(providers, -1))
        return false;

    // The operator's most used providers lead the favourites; the catalogue update keeps
    // stored priorities, which only payments raise.
    const QString staticFile = databases + QStringLiteral("/static.dat");
    for (int i : {7, 164, 333, 58, 1021, 412, 95, 2600})
        StoreFixture::execBound(staticFile, QStringLiteral("UPDATE prvUser SET priority = ? WHERE providerId = ?"),
                                {3000 - i, providers.at(i).providerId});

    // Logos repeat with brand and kind: each is drawn once, the providers link to it.
    QDir().mkpath(logos + QStringLiteral("drawn"));
    for (int i = 0; i < Providers; ++i) {
        const Provider &p = providers.at(i);
        const QString initials = p.name.left(1) + p.name.section(QLatin1Char(' '), 1, 1).left(1);
        const int brand = i % names.brands.size();
        const QString drawn = logos + QStringLiteral("drawn/%1_%2.png").arg(brand).arg(initials);
        if (!QFile::exists(drawn))
            logo(initials, QColor::fromHsv(brand * 14, 150, 200)).save(drawn);
        QFile::link(drawn, logos + p.providerId + QStringLiteral(".png"));
    }
    for (int g = 0; g < names.groups.size(); ++g)
        groupLogo(names.groups.at(g).left(1)).save(logos + QString::number(g + 1) + QStringLiteral(".png"));
    return true;
}

// The desk made once for the whole run in the folder its scenes share, by whichever scene comes
// first: under the sanitizers making it took half of each window scene. The store connected to a
// copy of its own in `databases`, the logos linked into `logos`.
bool copySharedDesk(AbstractDb &store, const UserInfo &user, const QString &shared, const QString &databases,
                    const QString &logos)
{
    const QString made = shared + QStringLiteral("/deskwindow_") + sceneLanguage();
    const QString madeDatabases = made + QStringLiteral("/databases");
    const QString madeLogos = made + QStringLiteral("/logos/");
    QLockFile lock(made + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return false;
    if (!QFileInfo::exists(made + QStringLiteral("/made"))) {
        QDir(made).removeRecursively();
        if (!makeDesk(store, user, madeDatabases, madeLogos))
            return false;
        store.disconnectDB();
        QFile mark(made + QStringLiteral("/made"));
        if (!mark.open(QIODevice::WriteOnly))
            return false;
    }
    lock.unlock();
    QDir().mkpath(databases);
    for (const QFileInfo &file : QDir(madeDatabases).entryInfoList({QStringLiteral("*.dat")}, QDir::Files)) {
        if (!QFile::copy(file.filePath(), databases + QLatin1Char('/') + file.fileName()))
            return false;
    }
    // The pictures are only read: the scene's own folder links to the run's.
    QDir().mkpath(logos);
    for (const QFileInfo &file : QDir(madeLogos).entryInfoList(QDir::Files)) {
        const QString target = file.isSymLink() ? file.symLinkTarget() : file.absoluteFilePath();
        QFile::link(target, logos + file.fileName());
    }
    return store.connectDB(databases) && store.setActiveUser(user.userId);
}

// The store, its operator and the logo folder, made once for every scene of this file.
struct DemoDesk
{
    QTemporaryDir data;
    UserInfo user;
    bool ready = false;

    DemoDesk()
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
        manager->setSearchDeep(1);
        manager->setPluginPath(QStringLiteral(WINDOW_SCENE_SCHEMES));
        manager->loadPlugins();
        user.userId = 7;
        user.currencyId = 643;
        user.userName = demoText("Anna Petrova", "Анна Петрова");
        user.pointName = demoText("Point 12", "Точка 12");
        user.dealerName = demoText("Demo dealer", "Демо-агент");
        user.login = QStringLiteral("anna");
        const QSharedPointer<QObject> plugin = StoreFixture::loadedPlugin(QStringLiteral("database"));
        const auto store = plugin.dynamicCast<AbstractDb>();
        if (!store)
            return;
        const QString databases = data.path() + QStringLiteral("/databases");
        const QString logos = Utillity::getWritablePath() + QStringLiteral("logos/");
        const QString shared = sceneSharedFolder();
        if (!(shared.isEmpty() ? makeDesk(*store, user, databases, logos)
                               : copySharedDesk(*store, user, shared, databases, logos)))
            return;
        InstanceHolder::instance()->put(QStringLiteral("database"), plugin);
        ready = true;
    }
};

DemoDesk &demo()
{
    static DemoDesk desk;
    return desk;
}

// Runs the event loop until `done` holds or `ms` have passed.
void settleUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void settle(int ms)
{
    settleUntil([] { return false; }, ms);
}

enum class WindowState { MainButtons, CatalogueAll, CatalogueGroup, Search, UpdateQuestion, Error, Logout, CashTimeout,
                         CashOut };

// The window on a holder of the scene's size that carries the skin, shown and brought to the scene.
QWidget *windowScene(WindowState scene, const QSize &size)
{
    DemoDesk &desk = demo();
    auto *box = new QWidget;
    box->setFixedSize(size);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!desk.ready)
        return box;
    auto *window = new DeskWindow(&desk.user);
    window->setMinimumSize(size);
    layout->addWidget(window);
    box->show();
    settle(100);
    switch (scene) {
    case WindowState::MainButtons:
        break;
    case WindowState::CatalogueAll:
        window->showPaymentsPage();
        break;
    case WindowState::CatalogueGroup:
        window->showPaymentsPage();
        window->findChild<GroupsWidget *>()->setActiveGroup(4);
        break;
    case WindowState::Search: {
        window->showPaymentsPage();
        auto *search = window->findChild<SeachWidget *>();
        // Opening empties the field: the text goes in once the slide has ended, however slowly it ran.
        bool opened = false;
        const auto connection = QObject::connect(search, &SeachWidget::opened, search, [&opened] { opened = true; });
        search->onButtonOpenClicked();
        settleUntil([&opened] { return opened; }, 20000);
        QObject::disconnect(connection);
        search->setSearchText(catalogue().searched);
        break;
    }
    case WindowState::UpdateQuestion:
        window->showPaymentsPage();
        settle(50);
        window->onRefreshProviderClick();
        break;
    case WindowState::Error:
        settle(50);
        window->showErrorMessage(QCoreApplication::translate("DeskWindow", "Provider not active for current user"));
        break;
    case WindowState::Logout:
        settle(50);
        window->showLogoutWidget();
        break;
    case WindowState::CashTimeout:
        // The cash box's longest message, as the window shows it in place of the cash box.
        settle(50);
        window->showCashBoxOperations();
        settle(50);
        if (auto *cashBox = window->findChild<CashBoxOperations *>())
            emit cashBox->showError(QCoreApplication::translate(
                "CashBoxOperations", "The cash service has not answered yet, so the outcome of the operation is not "
                                     "known. Do not repeat it: once the service answers, it shows in the balance and "
                                     "in the cash-flow report"));
        break;
    case WindowState::CashOut: {
        // A cash-in the cash service has not answered: the store knows the service's last one, and
        // with no transport in the scene the report stays out. Closing the window then says why it
        // stays open. The report is given up with the scene, as a change of operator does.
        settle(50);
        if (const auto db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
            db->updateLastSyncedCashIn(12, 9012);
        CashHandler::instance()->doCashin(500, demoText("Petrova", "Петрова"));
        window->close();
        QObject::connect(box, &QObject::destroyed, [] {
            CashCommands::instance()->abandonQueue();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        break;
    }
    }
    settle(100);
    return box;
}

bool registerAll()
{
    struct Shown
    {
        const char *name;
        WindowState state;
        SceneExpectation expected;
    };
    const QList<Shown> scenes = {
        {"main", WindowState::MainButtons, {"toolButtonPayments", "Payment"}},
        {"catalogue_all", WindowState::CatalogueAll, {"pageProviders", "Sigma Landline", "Сигма Телеком"}},
        {"catalogue_group", WindowState::CatalogueGroup, {"pageProviders", "Atlas Water", "Атлас Вода"}},
        {"search", WindowState::Search, {"pageProviders", "Nord", "Норд"}},
        {"update_question", WindowState::UpdateQuestion, {"labelText", "update the provider information"}},
        {"error", WindowState::Error, {"labelText", "Provider not active for current user"}},
        {"logout", WindowState::Logout, {"labelText", "Do you really want to quit?"}},
        {"cash_timeout", WindowState::CashTimeout, {"labelText", "The cash service has not answered yet"}},
        {"cash_out_quit", WindowState::CashOut, {"labelText", "the program cannot be closed now", "программу сейчас нельзя закрыть"}}};
    const QList<WindowState> paged{WindowState::CatalogueAll, WindowState::CatalogueGroup, WindowState::Search};
    for (const Shown &shown : scenes) {
        QList<QSize> sizes{QSize(1280, 855), QSize(1000, 520)};
        if (paged.contains(shown.state))
            sizes << QSize(1920, 1200);
        for (const QSize &size : qAsConst(sizes)) {
            const WindowState which = shown.state;
            SceneRegistry::addSkinned(QStringLiteral("window_%1_%2").arg(QLatin1String(shown.name)).arg(size.width()),
                                      shown.expected, [which, size] { return windowScene(which, size); });
        }
    }
    return true;
}

const bool registered = registerAll();

} // namespace
