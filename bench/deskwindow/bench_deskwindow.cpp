// Times the main window's catalogue, offscreen at 1280 x 855, against a real store of 5,000 providers
// (8 fields each, 40 groups, a logo file each, their scheme a registered "payscheme" plug-in). Each
// interaction is timed to a rendered frame of the grid (grab()): a page switch against the same
// number of bare tiles laid out and rendered in an area of the grid's size; one search keystroke
// (a text matching about a tenth of the names, and one matching none while a group is selected)
// against a bare case-insensitive scan of the names plus that tile floor; updateProvidersData()
// against the store's getProviderList(-1) alone.
#include "abstractdb.h"
#include "benchfigure.h"
#include "deskwindow.h"
#include "groupswidget.h"
#include "instanceholder.h"
#include "paginatorwidget.h"
#include "pluginsmanager.h"
#include "providerswidget.h"
#include "providerwidget.h"
#include "seachwidget.h"
#include "storefixture.h"
#include "userinfo.h"
#include "utillity.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Providers = 5000;
constexpr int Groups = 40;
constexpr int Fields = 8;
constexpr int Runs = 15;
// Keeps the bare scan from being optimised away.
volatile int sink = 0;

// Ten words, one in each name: a word matches about a tenth of the catalogue.
const QStringList Words = {"Aqua", "Nord", "Polar", "Vega", "Orion", "Terra", "Luna", "Sigma", "Delta", "Omega"};

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type >= QtWarningMsg && !message.startsWith(QLatin1Char('[')))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

ProviderList catalogue()
{
    ProviderList providers;
    for (int i = 0; i < Providers; ++i) {
        Provider p;
        p.providerId = QString::number(100000 + i);
        p.name = QStringLiteral("%1 service %2").arg(Words.at(i % Words.size())).arg(i);
        p.currencyId = 643;
        p.minAmount = 1;
        p.maxAmount = 15000;
        p.schemes = QStringList{QStringLiteral("default")};
        Group group;
        group.groupId = i % Groups + 1;
        group.name = QStringLiteral("Group %1").arg(group.groupId);
        p.groups << group;
        for (int f = 0; f < Fields; ++f) {
            Field field;
            field.name = QStringLiteral("field%1").arg(f);
            field.caption = QStringLiteral("Field %1").arg(f);
            field.type = QStringLiteral("text");
            field.tabOrder = f;
            p.fields << field;
        }
        providers << p;
    }
    return providers;
}

bool writeLogos(const ProviderList &providers)
{
    const QString folder = Utillity::getWritablePath() + QStringLiteral("logos/");
    QDir().mkpath(folder);
    for (int i = 0; i < providers.size(); ++i) {
        QImage logo(160, 110, QImage::Format_ARGB32);
        logo.fill(QColor::fromHsv((i * 7) % 360, 150, 200));
        QPainter painter(&logo);
        painter.drawText(logo.rect(), Qt::AlignCenter, QString::number(i));
        painter.end();
        if (!logo.save(folder + providers.at(i).providerId + QStringLiteral(".png")))
            return false;
    }
    return true;
}

// The same number of bare tiles as the grid shows: a label with the logo loaded from its file and
// scaled, and the name, laid out in an area of the grid's size and rendered.
double bareTiles(const ProviderList &providers, int first, int count, int columns, const QSize &area)
{
    QElapsedTimer timer;
    timer.start();
    QWidget box;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.resize(area);
    auto *grid = new QGridLayout(&box);
    const int side = columns > 0 ? area.width() / columns : area.width();
    for (int i = 0; i < count && first + i < providers.size(); ++i) {
        const Provider &p = providers.at(first + i);
        auto *tile = new QWidget;
        tile->setFixedSize(side, side);
        auto *layout = new QVBoxLayout(tile);
        auto *logo = new QLabel;
        logo->setPixmap(QPixmap(Utillity::getProviderIcon(p.providerId))
                            .scaled(side - 40, side / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        layout->addWidget(logo);
        layout->addWidget(new QLabel(p.name));
        grid->addWidget(tile, i / qMax(1, columns), i % qMax(1, columns));
    }
    box.show();
    box.grab();
    return msSince(timer);
}

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir root;
    qputenv("XDG_DATA_HOME", root.path().toUtf8());

    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(BENCH_SCHEMES));
    manager->loadPlugins();
    QString error;
    const QString databases = root.path() + QStringLiteral("/databases");
    if (!StoreFixture::copyDatabases(databases, error)) {
        std::fprintf(stderr, "databases: %s\n", qPrintable(error));
        return 1;
    }
    const QSharedPointer<QObject> plugin = StoreFixture::loadedPlugin(QStringLiteral("database"));
    const auto store = plugin.dynamicCast<AbstractDb>();
    if (!store || !store->connectDB(databases)) {
        std::fprintf(stderr, "the store did not load\n");
        return 1;
    }
    InstanceHolder::instance()->put(QStringLiteral("database"), plugin);
    UserInfo user;
    user.userId = 7;
    user.currencyId = 643;
    user.login = QStringLiteral("bench");
    GroupList groups;
    for (int g = 1; g <= Groups; ++g) {
        Group group;
        group.groupId = g;
        group.name = QStringLiteral("Group %1").arg(g);
        groups << group;
    }
    ProviderList providers = catalogue();
    if (!store->addNewUser(user) || !store->setActiveUser(user.userId) || !store->updateGroup(groups)
        || !store->updateProvider(providers, -1) || !writeLogos(providers)) {
        std::fprintf(stderr, "the catalogue could not be written\n");
        return 1;
    }
    std::printf("catalogue: %d providers x %d fields in %d groups, a logo each; median of %d runs\n", Providers,
                Fields, Groups, Runs);

    DeskWindow window(&user);
    window.resize(1280, 855);
    window.show();
    window.showPaymentsPage();
    QCoreApplication::processEvents();
    auto *grid = window.findChild<ProvidersWidget *>();
    auto *pages = grid->findChild<PaginatorWidget *>();
    auto *area = grid->findChild<QWidget *>(QStringLiteral("widget"));
    const int perPage = grid->findChildren<ProviderWidget *>().size();
    int columns = 0;
    for (ProviderWidget *tile : grid->findChildren<ProviderWidget *>())
        columns += tile->y() == grid->findChildren<ProviderWidget *>().first()->y();
    std::printf("grid area %dx%d, %d tiles a page in %d columns\n", area->width(), area->height(), perPage, columns);
    if (perPage <= 0) {
        std::fprintf(stderr, "the grid shows no tiles\n");
        return 1;
    }

    // Sorted as the grid sorts, so that the floor shows the same providers as the page.
    ProviderList sorted = providers;
    std::sort(sorted.begin(), sorted.end());
    QList<double> switches, tileFloors;
    for (int run = 0; run < Runs; ++run) {
        const int page = 1 + run;
        QElapsedTimer timer;
        timer.start();
        pages->selectPage(page);
        grid->grab();
        switches << msSince(timer);
        tileFloors << bareTiles(sorted, page * perPage, perPage, columns, area->size());
    }
    const double tileFloor = median(tileFloors);
    BenchFigure::print(QStringLiteral("page switch to a rendered grid"), median(switches), tileFloor,
                       QStringLiteral("ms"), QStringLiteral("within 3x of bare tiles"), 2);

    // Search: the box open, the text one keystroke short of the word.
    auto *search = window.findChild<SeachWidget *>();
    auto *field = search->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    search->onButtonOpenClicked();
    waitFor([field] { return field->isVisible(); });
    QStringList names;
    for (const Provider &p : qAsConst(providers))
        names << p.name;
    const auto keystroke = [&](const QString &word, int group, QList<double> &times, QList<double> &scans) {
        for (int run = 0; run < Runs; ++run) {
            field->clear();
            // The text first: typed in a group, it would already have moved the tabs to "All".
            field->setText(word.left(word.size() - 1));
            window.findChild<GroupsWidget *>()->setActiveGroup(group);
            field->setFocus();
            const Qt::Key key = Qt::Key(Qt::Key_A + (word.back().toLower().unicode() - 'a'));
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(field, key);
            grid->grab();
            times << msSince(timer);
            if (field->text().compare(word, Qt::CaseInsensitive) != 0) {
                std::fprintf(stderr, "the keystroke did not reach the search field\n");
                return false;
            }
            timer.restart();
            int found = 0;
            for (const QString &name : qAsConst(names))
                found += name.contains(word, Qt::CaseInsensitive);
            scans << msSince(timer);
            sink = found;
        }
        return true;
    };
    QList<double> tenth, tenthScan, none, noneScan;
    if (!keystroke(QStringLiteral("aqua"), -1, tenth, tenthScan) || !keystroke(QStringLiteral("zzzz"), 5, none, noneScan))
        return 1;
    BenchFigure::print(QStringLiteral("search keystroke, a tenth of the names"), median(tenth),
                       median(tenthScan) + tileFloor, QStringLiteral("ms"),
                       QStringLiteral("within 3x of scan + tiles, under 50 ms"), 2);
    BenchFigure::print(QStringLiteral("search keystroke, no match in a group"), median(none),
                       median(noneScan) + tileFloor, QStringLiteral("ms"),
                       QStringLiteral("within 3x of scan + tiles, under 50 ms"), 2);
    search->onButtonCloseClicked();
    waitFor([field] { return !field->isVisible(); });

    QList<double> reloads, reads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const int read = store->getProviderList(-1).size();
        reads << msSince(timer);
        timer.restart();
        window.updateProvidersData();
        reloads << msSince(timer);
        if (read != Providers) {
            std::fprintf(stderr, "the store listed %d providers\n", read);
            return 1;
        }
    }
    BenchFigure::print(QStringLiteral("updateProvidersData()"), median(reloads), median(reads), QStringLiteral("ms"),
                       QStringLiteral("within 1.25x of getProviderList(-1)"), 1);
    store->disconnectDB();
    return 0;
}
