// The main window offscreen against the real store (the "database" plug-in on upgraded databases)
// and the real plug-in loader, which registers test schemes built under the scheme names. The
// catalogue is written by the store's own update operations; logos are PNG files in the logo folder.
// DESK_SCHEME_SET=withoutcheck runs the main-button rules with no "checkidentification" scheme.
#include "abstractdb.h"
#include "clickanimationwidget.h"
#include "deskwindow.h"
#include "dialogwidget.h"
#include "favoriteproviderswidget.h"
#include "groupswidget.h"
#include "groupwidget.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "paginatorwidget.h"
#include "pluginsmanager.h"
#include "providerswidget.h"
#include "providerwidget.h"
#include "seachwidget.h"
#include "storefixture.h"
#include "transparentwidget.h"
#include "userinfo.h"
#include "utillity.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The id given to the test user, who is added to the store and made active before the window is
// built. Changing it in one place keeps both calls in step.
constexpr int OperatorId = 7;
// Must stay well above 60, because initTestCase draws logos for the first 60 entries by index. The
// expected counts in the tests are recomputed from this value.
constexpr int CatalogueSize = 3000;
// Upper bound in milliseconds for signals and conditions that arrive through the event loop. The
// waits end as soon as the condition holds, so a large value costs time only when a test fails.
constexpr int Wait = 10000;

// The word changes with each provider and the town after each run of 12, so a word and town pair
// repeats after 12 * 10 = 120 providers. The searches in the tests depend on these positions, so
// reordering either list changes which providers match.
const QStringList Words = {"Water", "Power", "Mobile", "Internet", "Gas", "Heating",
                           "Television", "Phone", "Bank", "Parking", "School", "Taxes"};
const QStringList Towns = {"North", "South", "East", "West", "River", "Hill", "Lake", "Forest", "Harbour", "Valley"};

// Read in two places that must agree: initTestCase picks the plug-in folder by it, and the
// main-button tests pick their expectations by it.
bool withoutCheck()
{
    return qgetenv("DESK_SCHEME_SET") == "withoutcheck";
}

// Builds a provider in memory; nothing reaches the store until writeCatalogue. By default it lies
// in group 1 and is active for the test operator.
Provider makeProvider(const QString &id, const QString &name, const QStringList &schemes, const QList<int> &groups = {1},
                      bool active = true)
{
    Provider provider;
    provider.providerId = id;
    provider.name = name;
    // The store marks a provider active for the operator when it is in the operator's currency.
    provider.currencyId = active ? 643 : 840;
    // The same amount limits for all test providers, since no test here looks at amounts.
    provider.minAmount = 1;
    provider.maxAmount = 15000;
    provider.schemes = schemes;
    // The loop variable hides the provider id of the same name, so inside the loop id means the
    // group. The names follow the pattern used for the groups stored in initTestCase.
    for (int id : groups) {
        Group group;
        group.groupId = id;
        group.name = QStringLiteral("Group %1").arg(id);
        provider.groups << group;
    }
    return provider;
}

// The background catalogue: every tenth provider inactive, every tenth served by a plug-in whose
// name is registered in capitals only; groups spread so that first appearance is not id order.
ProviderList backgroundCatalogue()
{
    ProviderList providers;
    // Provider i gets id 10000 + i and its properties from remainders of i, so a test can work out
    // what to expect from the index alone. For example i = 52 gives id 10052, name "Gas River
    // 0052", schemes pin and default being for i % 5 == 1 and so not here, and groups 5 and 101.
    for (int i = 0; i < CatalogueSize; ++i) {
        QStringList schemes = {QStringLiteral("default")};
        // The remainders 1 of five and 7 of ten never meet, as 7 % 5 is 2, so the next condition
        // does not overwrite this one.
        if (i % 5 == 1)
            schemes = QStringList{QStringLiteral("pin"), QStringLiteral("default")};
        if (i % 10 == 7)
            schemes = QStringList{QStringLiteral("Utility")};
        // Seven and 40 share no factor, so 40 consecutive providers cover groups 1 to 40 once
        // each, out of order: 1, 8, 15, 22, 29 and so on.
        QList<int> groups = {(i * 7) % 40 + 1};
        if (i % 4 == 0)
            groups << 100 + i % 3;
        // The index padded to four digits makes each name unique and gives the searches a number
        // to match, as in "Water North 0000" for i = 0.
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(Words.at(i % Words.size()), Towns.at((i / Words.size()) % Towns.size()))
                                 .arg(i, 4, 10, QLatin1Char('0'));
        providers << makeProvider(QString::number(10000 + i), name, schemes, groups, i % 10 != 3);
    }
    return providers;
}

// Mirrors the rules of backgroundCatalogue: remainder 3 is inactive and remainder 7 has the
// capitals-only plug-in. Eight of each ten remain, 2400 of 3000. Change both functions together,
// since the expected groups, page counts and search results are computed from this one.
bool backgroundMember(int i)
{
    return i % 10 != 3 && i % 10 != 7;
}

// One row of the membership table: the schemes and activity to store, and whether the catalogue is
// expected to show the provider. The position in the list gives the provider its id, 20000 +
// index, and its name.
struct MemberCase
{
    const char *tag;
    QStringList schemes;
    bool active;
    bool member;
};

// What decides is the first scheme, lower-cased: it must be loaded and not be one of the special
// ones. {"pin", "Default"} is in through pin, while {"nosuch", "pin"} is out although pin is
// loaded. New rows can be added anywhere, as ids and names follow the index.
const QList<MemberCase> MemberCases = {
    {"loaded scheme", {"default"}, true, true},
    {"scheme in capitals, lower-cased before the lookup", {"Default"}, true, true},
    {"plug-in registered in capitals only", {"Utility"}, true, false},
    {"special scheme first", {"BankTransfer", "default"}, true, false},
    {"ordinary scheme first", {"default", "banktransfer"}, true, true},
    {"scheme lower-cased, second one", {"pin", "Default"}, true, true},
    // The store hands out a provider's first scheme only (the one it is paid with).
    {"unknown scheme first, a loaded one second", {"nosuch", "pin"}, true, false},
    {"identification first", {"identification", "default"}, true, false},
    {"only unknown schemes", {"nosuch"}, true, false},
    {"no schemes", {}, true, false},
    {"inactive for the operator", {"default"}, false, false},
    {"loaded, not special", {"checkidentification"}, true, true},
};

// The padding keeps one name from being part of another. Without it a search for "Member case 1"
// would also find cases 10 and 11, and catalogueMembership, which expects exactly one tile, would
// fail.
QString memberName(int index)
{
    return QStringLiteral("Member case %1").arg(index, 2, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, each once per row of its _data
// slot. All of them share one window and one store, so a test that changes the size, style sheet,
// page or catalogue has to put it back or mark it as changed.
class TestDeskWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void mainButtonRules_data();
    void mainButtonRules();
    void catalogueMembership_data();
    void catalogueMembership();
    void groupsInFirstSeenOrder();
    void searchOverWholeCatalogue_data();
    void searchOverWholeCatalogue();
    void searchFallsBackToAll_data();
    void searchFallsBackToAll();
    void searchResetOnClose();
    void quarterWidths_data();
    void quarterWidths();
    void mainButtonShortcuts_data();
    void mainButtonShortcuts();
    void backspaceOnlyOnCatalogue();
    void digitsOpenVisibleFavourites_data();
    void digitsOpenVisibleFavourites();
    void searchKeys();
    void updateQuestion_data();
    void updateQuestion();
    void overlayTakesOneSnapshot();
    void resizeWhileCoveredRenewsSnapshot();
    void closeRequestsAreRefused();
    void logoutYesEmitsOnce();
    void errorWindowCloses();
    void smallestWindow();
    void mainPageWholeAtEverySize_data();
    void mainPageWholeAtEverySize();

private:
    // Returns the result instead of checking it, because QVERIFY inside a helper leaves only the
    // helper; the caller can then stop its own test.
    bool writeCatalogue(ProviderList providers);
    void useBackgroundCatalogue();
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void showCatalogue();
    void showMainButtons();
    bool openSearch();
    bool closeSearch();
    void setSearch(const QString &text);
    QStringList shownTileIds() const;
    QStringList shownTileNames() const;
    int tilesPerPage() const;
    int pageCount() const;
    int activeGroup() const;
    QStringList groupTabs() const;
    void clickGroup(int groupId);
    ClickAnimationWidget *wrapper(const char *button) const;
    DialogWidget *shownDialog() const;
    void backToLive();

    // Holds the databases, settings and logos of the run, and removes them when the test object is
    // destroyed.
    QTemporaryDir m_data;
    QString m_databases;
    // Shares ownership with the pointer put into InstanceHolder, so the test and the window work
    // on the same store object.
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<IniSetting> m_settings;
    // The window is given the address of this member, so it must outlive the window;
    // cleanupTestCase deletes the window while it still exists.
    UserInfo m_user;
    DeskWindow *m_window = nullptr;
    // Kept after writing so that tests can compute the expected groups and matches from the same
    // data the store received.
    ProviderList m_background;
    // Spares the tests from writing 3000 providers again when the store already holds them.
    // writeCatalogue clears it, so a test with its own small catalogue makes the next
    // useBackgroundCatalogue write afresh.
    bool m_backgroundWritten = false;
};

// The order matters: data path, plug-ins, store, settings, user, groups, logos, providers and last
// the window, which is built on a finished environment. A failed check here makes Qt Test skip the
// remaining test functions.
void TestDeskWindow::initTestCase()
{
    QVERIFY(m_data.isValid());
    // Set before the writable path is asked for below, so that paths derived from the XDG data
    // location fall inside the temporary directory and not in the data of whoever runs the test.
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    // DESK_SCHEME_DIR is a string literal supplied by the build, joined here to the slash at
    // compile time. The folder chosen decides whether "checkidentification" exists for the whole
    // run, so the two sets need two runs.
    manager->setPluginPath(QStringLiteral(DESK_SCHEME_DIR "/") +
                           (withoutCheck() ? QStringLiteral("withoutcheck") : QStringLiteral("full")));
    manager->loadPlugins();
    // Stops at once when the schemes were not loaded from the folder, instead of letting each
    // catalogue test fail later for an unclear reason.
    QVERIFY(manager->findWithType(QStringLiteral("payscheme")).contains(QStringLiteral("banktransfer")));

    QString error;
    m_databases = m_data.path() + QStringLiteral("/databases");
    QVERIFY2(StoreFixture::copyDatabases(m_databases, error), qPrintable(error));
    const QSharedPointer<QObject> plugin = StoreFixture::loadedPlugin(QStringLiteral("database"));
    // The plug-in comes as a plain QObject; the cast gives a null pointer if it does not implement
    // the store interface, which the next check catches.
    m_store = plugin.dynamicCast<AbstractDb>();
    QVERIFY(m_store);
    QVERIFY(m_store->connectDB(m_databases));
    // The connected store and the settings are put into the holder under these names before the
    // window is constructed.
    InstanceHolder::instance()->put(QStringLiteral("database"), plugin);
    m_settings.reset(new IniSetting(m_data.path() + QStringLiteral("/Config.conf")));
    // The double underscore separates section and key: updateQuestion reads the same value from
    // the file as main/updateProviders.
    QVERIFY(m_settings->setValueByName(QStringLiteral("main__updateProviders"), QStringLiteral("-1")));
    InstanceHolder::instance()->put(QStringLiteral("settings"), m_settings);

    m_user.userId = OperatorId;
    m_user.pointId = 3;
    m_user.dealerId = 2;
    // Must equal the currency makeProvider gives to active providers. With another value here the
    // whole catalogue would become inactive for this operator.
    m_user.currencyId = 643;
    m_user.userName = QStringLiteral("Operator");
    m_user.login = QStringLiteral("operator");
    QVERIFY(m_store->addNewUser(m_user));
    QVERIFY(m_store->setActiveUser(OperatorId));

    GroupList groups;
    // Exactly the ids backgroundCatalogue can produce: 1 to 40 from (i * 7) % 40 + 1, and 100 to
    // 102 from 100 + i % 3. A new formula there needs its ids listed here.
    for (int id : QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                             26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 100, 101, 102}) {
        Group group;
        group.groupId = id;
        group.name = QStringLiteral("Group %1").arg(id);
        groups << group;
    }
    QVERIFY(m_store->updateGroup(groups));

    // Logos of the first providers and of the groups, drawn here.
    const QString logos = Utillity::getWritablePath() + QStringLiteral("logos/");
    QVERIFY(QDir().mkpath(logos));
    m_background = backgroundCatalogue();
    // The file name is the provider id, so the first provider's logo is 10000.png. Later providers
    // have no file, which leaves tiles both with and without a logo in the catalogue. The hue step
    // of 37 degrees makes neighbouring logos differ.
    for (int i = 0; i < 60; ++i) {
        QImage logo(120, 80, QImage::Format_ARGB32);
        logo.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
        QPainter painter(&logo);
        painter.drawText(logo.rect(), Qt::AlignCenter, QString::number(i));
        // The painter has to finish before the image is saved, as it may still be working on it
        // until then.
        painter.end();
        QVERIFY(logo.save(logos + m_background.at(i).providerId + QStringLiteral(".png")));
    }

    QVERIFY(writeCatalogue(m_background));
    m_backgroundWritten = true;
    m_window = new DeskWindow(&m_user);
    m_window->resize(1280, 855);
    m_window->show();
    m_window->activateWindow();
    // Shortcuts and focus need an active window, so the keyboard tests depend on this having
    // succeeded.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestDeskWindow::cleanupTestCase()
{
    // The window goes first, while the store it works on is still connected.
    delete m_window;
    m_store->disconnectDB();
}

// A button or key that started a scheme leaves it running over the window: it ends here, so that
// the next case starts on the live window with no current process.
void TestDeskWindow::cleanup()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    // Goes through all loaded payment schemes and not just the running one, so no test has to
    // record what it started. The slot is called by name because the test knows the schemes only
    // as QObject; false is passed as its result.
    for (const QString &name : manager->findWithType(QStringLiteral("payscheme"))) {
        const QSharedPointer<QObject> scheme = manager->plugin(name);
        // The window ignores the end of a process that is not its current one.
        if (scheme)
            QMetaObject::invokeMethod(scheme.data(), "finish", Q_ARG(bool, false));
    }
}

bool TestDeskWindow::writeCatalogue(ProviderList providers)
{
    // Cleared before the write, so that a failed update also counts as an unknown store content.
    // The window is not told: callers must follow with updateProvidersData to make it read the
    // store again.
    m_backgroundWritten = false;
    return m_store->updateProvider(providers, -1);
}

// The big catalogue plus one provider for each membership case.
void TestDeskWindow::useBackgroundCatalogue()
{
    if (m_backgroundWritten)
        return;
    ProviderList providers = m_background;
    // The extra providers get ids from 20000, clear of the background's 10000 to 12999. They are
    // in group 5, which background provider 12 already opens, so they add no tab to
    // groupsInFirstSeenOrder.
    for (int i = 0; i < MemberCases.size(); ++i) {
        const MemberCase &c = MemberCases.at(i);
        providers << makeProvider(QString::number(20000 + i), memberName(i), c.schemes, {5}, c.active);
    }
    QVERIFY(writeCatalogue(providers));
    // Has to come after writeCatalogue, which clears the flag.
    m_backgroundWritten = true;
    m_window->updateProvidersData();
}

// Sends the key where a user's key would go: to the widget with the focus, or to the active window
// if none has it. Tests therefore set the focus first when the receiver matters.
void TestDeskWindow::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void TestDeskWindow::showCatalogue()
{
    // Switches the page directly, without the button or its animation, so a test starts from a
    // known page. Index 1 is the catalogue and index 0 the main buttons.
    m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->setCurrentIndex(1);
}

void TestDeskWindow::showMainButtons()
{
    m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->setCurrentIndex(0);
}

// Leaves the search box open and returns true at once if it already is. A child counts as visible
// only when its parents are shown as well, so the tests call showCatalogue first.
bool TestDeskWindow::openSearch()
{
    auto *search = m_window->findChild<SeachWidget *>();
    auto *field = search->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    if (field->isVisible())
        return true;
    // The spy must exist before the click, as the signal may come during it. In that case the
    // count is already 1, and waiting for a further signal would only run into the timeout.
    QSignalSpy opened(search, &SeachWidget::opened);
    QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("pushButtonOpen")), Qt::LeftButton);
    return opened.count() > 0 || opened.wait(Wait);
}

bool TestDeskWindow::closeSearch()
{
    auto *search = m_window->findChild<SeachWidget *>();
    if (!search->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->isVisible())
        return true;
    // Same order as in openSearch: spy first, then click, and a wait only if the signal has not
    // come yet.
    QSignalSpy closed(search, &SeachWidget::closed);
    QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    return closed.count() > 0 || closed.wait(Wait);
}

void TestDeskWindow::setSearch(const QString &text)
{
    // Sets the whole text in one step instead of typing it. The tests look at tiles and groups
    // straight afterwards without waiting, so they also require that the filter is applied at
    // once.
    m_window->findChild<SeachWidget *>()->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(text);
}

QStringList TestDeskWindow::shownTileIds() const
{
    QStringList ids;
    // A page keeps its tile widgets and hides those it does not need, so the visible ones are the
    // providers on the current page. The order is that of the child widgets.
    for (ProviderWidget *tile : m_window->findChild<ProvidersWidget *>()->findChildren<ProviderWidget *>()) {
        if (tile->isVisible())
            ids << tile->provider().providerId;
    }
    return ids;
}

QStringList TestDeskWindow::shownTileNames() const
{
    QStringList names;
    for (ProviderWidget *tile : m_window->findChild<ProvidersWidget *>()->findChildren<ProviderWidget *>()) {
        if (tile->isVisible())
            names << tile->provider().name;
    }
    return names;
}

int TestDeskWindow::tilesPerPage() const
{
    // Counts hidden tiles too: a search with two matches changes what is visible, not how many
    // places a page has. The number depends on the window size.
    return m_window->findChild<ProvidersWidget *>()->findChildren<ProviderWidget *>().size();
}

int TestDeskWindow::pageCount() const
{
    // Read from the paginator's table, which has one column for each page.
    return m_window->findChild<ProvidersWidget *>()->findChild<PaginatorWidget *>()->findChild<QTableWidget *>()->columnCount();
}

int TestDeskWindow::activeGroup() const
{
    return m_window->findChild<GroupsWidget *>()->acitveGroup();
}

// The tabs with a group, in column order; fillers (id 0) left out.
QStringList TestDeskWindow::groupTabs() const
{
    QStringList tabs;
    for (GroupWidget *tab : m_window->findChild<GroupsWidget *>()->findChildren<GroupWidget *>()) {
        if (tab->groupId() != 0)
            tabs << QStringLiteral("%1:%2").arg(tab->groupId()).arg(tab->groupName());
    }
    return tabs;
}

void TestDeskWindow::clickGroup(int groupId)
{
    for (GroupWidget *tab : m_window->findChild<GroupsWidget *>()->findChildren<GroupWidget *>()) {
        if (tab->groupId() == groupId) {
            QTest::mouseClick(tab, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no tab for group %1").arg(groupId)));
}

// Finds the animation widget around a main button. Enabling and the shortcut belong to this
// wrapper, not to the button inside. The result is null when the button is missing or has another
// kind of parent, so mainButtonRules checks it first.
ClickAnimationWidget *TestDeskWindow::wrapper(const char *button) const
{
    auto *tool = m_window->findChild<QToolButton *>(QLatin1String(button));
    return tool ? qobject_cast<ClickAnimationWidget *>(tool->parentWidget()) : nullptr;
}

// Null when the overlay is hidden and also when it shows something that is not a dialog, such as
// the labels used by overlayTakesOneSnapshot. A non-null result thus proves both that the overlay
// is up and that it holds a dialog.
DialogWidget *TestDeskWindow::shownDialog() const
{
    auto *overlay = m_window->findChild<TransparentWidget *>();
    return overlay && overlay->isVisible() ? qobject_cast<DialogWidget *>(overlay->widget()) : nullptr;
}

void TestDeskWindow::backToLive()
{
    m_window->hideBack();
    QVERIFY(!m_window->findChild<TransparentWidget *>()->isVisible());
}

// ---- main buttons

void TestDeskWindow::mainButtonRules_data()
{
    QTest::addColumn<ProviderList>("providers");
    // The order of the flags must match the array of button names in mainButtonRules.
    // Identification follows the bank, send and grant buttons: it is on when at least one of them
    // is, while the card button alone leaves it off.
    QTest::addColumn<QList<bool>>("enabled"); // bank, send, grant, card, identification

    // Shortens the rows below; they vary the id, the schemes and whether the provider is active.
    const auto p = [](const QString &id, const QStringList &schemes, bool active = true) {
        return makeProvider(id, QStringLiteral("Provider ") + id, schemes, {1}, active);
    };
    const Provider plain = p(QStringLiteral("100"), {QStringLiteral("default")});
    QTest::newRow("empty catalogue") << ProviderList() << QList<bool>{false, false, false, false, false};
    QTest::newRow("ordinary providers only") << ProviderList{plain} << QList<bool>{false, false, false, false, false};
    QTest::newRow("bank transfer only")
        << ProviderList{plain, p("200", {"banktransfer"})} << QList<bool>{true, false, false, false, true};
    QTest::newRow("bank transfer named in capitals")
        << ProviderList{p("200", {"BankTransfer"})} << QList<bool>{true, false, false, false, true};
    QTest::newRow("inactive bank transfer provider")
        << ProviderList{p("200", {"banktransfer"}, false)} << QList<bool>{false, false, false, false, false};
    QTest::newRow("send money only")
        << ProviderList{p("300", {"createmoneytransfer"})} << QList<bool>{false, true, false, false, true};
    // The store hands out a provider's first scheme only: a second one opens no main button.
    QTest::newRow("send money as the second scheme")
        << ProviderList{p("300", {"default", "createmoneytransfer"})} << QList<bool>{false, false, false, false, false};
    QTest::newRow("grant money only")
        << ProviderList{p("400", {"grantmoneytransfer"})} << QList<bool>{false, false, true, false, true};
    QTest::newRow("card transfer does not enable identification")
        << ProviderList{p("500", {"cardtransfer"})} << QList<bool>{false, false, false, true, false};
    QTest::newRow("every transfer")
        << ProviderList{p("200", {"banktransfer"}), p("300", {"createmoneytransfer"}), p("400", {"grantmoneytransfer"}),
                        p("500", {"cardtransfer"})}
        << QList<bool>{true, true, true, true, true};
    // Here the provider's id counts and not its scheme: "rsb" has the ordinary scheme "default",
    // yet turns on the card button. The three rows after it show that it must also be active and
    // have a loaded, ordinary first scheme.
    QTest::newRow("rsb stands in for the card transfer")
        << ProviderList{plain, p("rsb", {"default"})} << QList<bool>{false, false, false, true, false};
    QTest::newRow("rsb inactive") << ProviderList{plain, p("rsb", {"default"}, false)}
                                  << QList<bool>{false, false, false, false, false};
    QTest::newRow("rsb served by a special scheme first")
        << ProviderList{p("rsb", {"identification", "default"})} << QList<bool>{false, false, false, false, false};
    QTest::newRow("rsb with no loaded scheme")
        << ProviderList{p("rsb", {"nosuch"})} << QList<bool>{false, false, false, false, false};
}

void TestDeskWindow::mainButtonRules()
{
    QFETCH(ProviderList, providers);
    QFETCH(QList<bool>, enabled);
    QVERIFY(writeCatalogue(providers));
    // The store is written first and the window reads it here; in the other order the buttons
    // would still show the previous row.
    m_window->updateProvidersData();
    // Without both identification schemes no transfer or identification button is enabled.
    if (withoutCheck())
        enabled = {false, false, false, false, false};
    // Same order as the flags of the data rows, bank to identification, since they are compared by
    // index.
    const char *buttons[] = {"toolButtonBankTransfer", "toolButtonSendMoney", "toolButtonReceiveMoney",
                             "toolButtonMoneyToCard", "toolButtonIdentification"};
    for (int i = 0; i < 5; ++i) {
        QVERIFY2(wrapper(buttons[i]), buttons[i]);
        QVERIFY2(wrapper(buttons[i])->isEnabled() == enabled.at(i), buttons[i]);
        // Checks the inner button as well: it must follow its wrapper, or it would look or act
        // differently from the area around it.
        QCOMPARE(m_window->findChild<QToolButton *>(QLatin1String(buttons[i]))->isEnabled(), enabled.at(i));
    }
    // Payments does not depend on the catalogue: it stays enabled in all rows, even with no
    // providers.
    QVERIFY(wrapper("toolButtonPayments")->isEnabled());
}

// ---- catalogue

void TestDeskWindow::catalogueMembership_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("member");
    for (int i = 0; i < MemberCases.size(); ++i)
        QTest::newRow(MemberCases.at(i).tag) << i << MemberCases.at(i).member;
}

void TestDeskWindow::catalogueMembership()
{
    QFETCH(int, index);
    QFETCH(bool, member);
    useBackgroundCatalogue();
    showCatalogue();
    QVERIFY(openSearch());
    setSearch(memberName(index));
    // Compares the whole list, so the right tile has to be there and no other. A non-member must
    // give an empty list even though the store does hold a provider of that name.
    QCOMPARE(shownTileIds(), member ? QStringList{QString::number(20000 + index)} : QStringList());
    // The box stays open between rows, so the filter is cleared here to leave the full catalogue.
    setSearch(QString());
}

void TestDeskWindow::groupsInFirstSeenOrder()
{
    useBackgroundCatalogue();
    // An open search could restrict the tabs, so it is closed before they are compared.
    QVERIFY(closeSearch());
    QStringList expected = {QStringLiteral("-1:All")};
    QSet<int> seen;
    // Repeats the expected rule in plain form: walk the members in catalogue order and add a group
    // when it is first met. It starts with 1, 100, 8, 15, 29, 101. Group 22 of provider 3 is
    // missing, because providers i = 3, 43, 83 and so on, which alone have it, are inactive.
    for (int i = 0; i < CatalogueSize; ++i) {
        if (!backgroundMember(i))
            continue;
        for (const Group &group : m_background.at(i).groups) {
            if (!seen.contains(group.groupId)) {
                seen.insert(group.groupId);
                expected << QStringLiteral("%1:Group %1").arg(group.groupId);
            }
        }
    }
    QCOMPARE(groupTabs(), expected);
    QCOMPARE(activeGroup(), -1);
}

void TestDeskWindow::searchOverWholeCatalogue_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a word, lower case") << "water";
    // Matches i = 26, 146, 266 and so on in steps of 120, which makes 25 providers. They end in 6,
    // so all are members.
    QTest::newRow("word and town, upper case") << "MOBILE EAST";
    QTest::newRow("one provider") << "gas south 0052";
    // This is the id of provider 2, whose name is "Mobile North 0002", so a search by name must
    // not find it.
    QTest::newRow("an id is not a name") << "10002";
    QTest::newRow("nothing") << "zzz";
}

void TestDeskWindow::searchOverWholeCatalogue()
{
    QFETCH(QString, text);
    useBackgroundCatalogue();
    showCatalogue();
    QVERIFY(openSearch());
    // Started in a group, the search still covers the whole catalogue when the group has no match.
    setSearch(text);
    int expected = 0;
    // Only the background is counted, as the names of the membership cases contain none of the
    // search texts. Inactive or unserved providers are left out even if their names match.
    for (int i = 0; i < CatalogueSize; ++i)
        expected += backgroundMember(i) && m_background.at(i).name.contains(text, Qt::CaseInsensitive);
    const int perPage = tilesPerPage();
    QVERIFY(perPage > 0);
    // Rounds up to whole pages, with at least one page for an empty result. "water" has 250
    // members, so with 24 tiles a page it is (250 + 23) / 24 = 11 pages.
    QCOMPARE(pageCount(), qMax(1, (expected + perPage - 1) / perPage));
    const QStringList names = shownTileNames();
    // A full page, or all matches if they are fewer. This holds on the first page, so the search
    // must also bring the view back there from a later one.
    QCOMPARE(names.size(), qMin(expected, perPage));
    for (const QString &name : names)
        QVERIFY2(name.contains(text, Qt::CaseInsensitive), qPrintable(name));
    setSearch(QString());
}

void TestDeskWindow::searchFallsBackToAll_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("groupAfter");
    QTest::addColumn<bool>("tilesAfter");
    // Group 8 holds providers 1, 41, 81, ...: words Power, Taxes, ...; "Water" is elsewhere.
    QTest::newRow("match in the group stays") << 8 << "power" << 8 << true;
    // Provider i is in group 8 when i % 40 is 1. Then i % 12 is 1, 5 or 9 and never 0, the index
    // of "Water", so this search has to leave the group.
    QTest::newRow("no match in the group: All") << 8 << "water" << -1 << true;
    QTest::newRow("no match anywhere, from a group") << 8 << "zzz" << -1 << false;
    // All stays selected with an empty page, as there is no wider group to go to.
    QTest::newRow("no match anywhere, from All") << -1 << "zzz" << -1 << false;
}

void TestDeskWindow::searchFallsBackToAll()
{
    QFETCH(int, group);
    QFETCH(QString, text);
    QFETCH(int, groupAfter);
    QFETCH(bool, tilesAfter);
    useBackgroundCatalogue();
    showCatalogue();
    QVERIFY(openSearch());
    // Clears what an earlier row may have left before a group is chosen, so that the change of
    // group below comes from this row's text alone.
    setSearch(QString());
    clickGroup(group);
    // Makes sure the start is right; otherwise a click that did nothing could pass for a fall back
    // to All.
    QCOMPARE(activeGroup(), group);
    setSearch(text);
    QCOMPARE(activeGroup(), groupAfter);
    // Checked separately because the loop below passes without comparing anything when no tile is
    // shown.
    QCOMPARE(!shownTileIds().isEmpty(), tilesAfter);
    for (const QString &name : shownTileNames())
        QVERIFY2(name.contains(text, Qt::CaseInsensitive), qPrintable(name));
    setSearch(QString());
    // Returns to All, since the selected group would otherwise carry over to the next test.
    clickGroup(-1);
}

void TestDeskWindow::searchResetOnClose()
{
    useBackgroundCatalogue();
    showCatalogue();
    QVERIFY(openSearch());
    setSearch(QStringLiteral("internet north"));
    // "Internet" with "North" falls on i = 3, 123, 243 and so on, all ending in 3 and so inactive.
    // The result is empty, which still counts as one page, and the growth after closing is easy to
    // see.
    QVERIFY(pageCount() == 1);
    QVERIFY(closeSearch());
    int members = 0;
    // Adds the members of both parts of the stored catalogue: indexes below CatalogueSize are
    // background providers, the rest are rows of MemberCases.
    for (int i = 0; i < CatalogueSize + MemberCases.size(); ++i)
        members += i < CatalogueSize ? backgroundMember(i) : MemberCases.at(i - CatalogueSize).member;
    QCOMPARE(pageCount(), (members + tilesPerPage() - 1) / tilesPerPage());
    QCOMPARE(m_window->findChild<ProvidersWidget *>()->filterByName(), QString());
    // isHidden tells whether a tab itself was hidden, whatever page is on top; isVisible would
    // also be false because of a hidden parent.
    for (GroupWidget *tab : m_window->findChild<GroupsWidget *>()->findChildren<GroupWidget *>())
        QVERIFY(!tab->isHidden());
    // Opened again, the box starts empty.
    QVERIFY(openSearch());
    QCOMPARE(m_window->findChild<SeachWidget *>()->searchText(), QString());
    QVERIFY(closeSearch());
}

void TestDeskWindow::quarterWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("quarter");
    QTest::newRow("1280") << 1280 << 320;
    QTest::newRow("1000, below the panel's first minimum") << 1000 << 250;
    // Not divisible by four: 1441 / 4 is 360.25 and the fraction is dropped.
    QTest::newRow("1441") << 1441 << 360;
}

void TestDeskWindow::quarterWidths()
{
    QFETCH(int, width);
    QFETCH(int, quarter);
    m_window->resize(width, 855);
    // The size may change only after the event loop has run, so the test waits for it before
    // reading the widths.
    QTRY_COMPARE(m_window->width(), width);
    for (const char *name : {"statusesPlace", "widgetProviderGroups", "widgetNavigation"}) {
        auto *place = m_window->findChild<QWidget *>(QLatin1String(name));
        // Equal minimum and maximum make the width fixed, so the layout cannot stretch or shrink
        // these three places away from a quarter.
        QCOMPARE(place->minimumWidth(), quarter);
        QCOMPARE(place->maximumWidth(), quarter);
    }
    // The inner widget of this name is a child that must fill the window; findChild does not
    // consider the window itself.
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->size(), m_window->size());
    // The button font follows the size of the buttons: (width + height of one) / 30 points.
    showMainButtons();
    m_window->showMainPage();
    auto *bank = m_window->findChild<QToolButton *>(QStringLiteral("toolButtonBankTransfer"));
    const int points = (bank->width() + bank->height()) / 30;
    // Guards the comparison below against a page that was never laid out. A child widget at Qt's
    // default 100 by 30 would give 130 / 30 = 4 points.
    QVERIFY2(points > 10, qPrintable(QString::number(points)));
    // The name pattern takes in the main buttons only; other tool buttons, such as bBack, keep
    // their own font.
    for (QToolButton *button : m_window->findChildren<QToolButton *>(QRegularExpression(QStringLiteral("^toolButton"))))
        QCOMPARE(button->font().pointSize(), points);
    m_window->resize(1280, 855);
}

// ---- keyboard

void TestDeskWindow::mainButtonShortcuts_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("button");
    QTest::newRow("Ctrl+1") << 1 << "toolButtonBankTransfer";
    QTest::newRow("Ctrl+2") << 2 << "toolButtonPayments";
    QTest::newRow("Ctrl+3") << 3 << "toolButtonSendMoney";
    QTest::newRow("Ctrl+4") << 4 << "toolButtonReceiveMoney";
    QTest::newRow("Ctrl+5") << 5 << "toolButtonMoneyToCard";
    QTest::newRow("Ctrl+6") << 6 << "toolButtonIdentification";
}

void TestDeskWindow::mainButtonShortcuts()
{
    QFETCH(int, digit);
    QFETCH(QString, button);
    // Works because Qt numbers the digit keys in sequence from Key_0.
    const Qt::Key key = Qt::Key(Qt::Key_0 + digit);
    // The shortcut is a child of the wrapper, so disabling the wrapper or hiding its page also
    // turns off the key. The phases below rely on that link.
    auto *shortcut = wrapper(qPrintable(button))->findChild<QShortcut *>();
    QVERIFY(shortcut);
    QCOMPARE(shortcut->key(), QKeySequence(QStringLiteral("Ctrl+%1").arg(digit)));
    auto *pages = m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QSignalSpy activated(shortcut, &QShortcut::activated);
    // A press may start a scheme whose widget takes the activation, so the window is made active
    // again before each key; a shortcut does not fire in an inactive window.
    const auto press = [&] {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        pressKey(key, Qt::ControlModifier);
    };

    // Disabled: nothing.
    QVERIFY(writeCatalogue({makeProvider("100", "Plain", {"default"})}));
    m_window->updateProvidersData();
    showMainButtons();
    // Payments, digit 2, is always enabled and has no disabled phase to test.
    if (digit != 2) {
        QVERIFY(!wrapper(qPrintable(button))->isEnabled());
        press();
        QCOMPARE(activated.count(), 0);
    }

    // Enabled, on the main-button page: the button's slot runs.
    QVERIFY(writeCatalogue({makeProvider("200", "Bank", {"banktransfer"}), makeProvider("300", "Send", {"createmoneytransfer"}),
                            makeProvider("400", "Grant", {"grantmoneytransfer"}), makeProvider("500", "Card", {"cardtransfer"}),
                            makeProvider("100", "Plain", {"default"})}));
    m_window->updateProvidersData();
    // Without the identification scheme the transfer buttons stay disabled whatever the catalogue
    // holds, so only Payments can be tried here.
    if (!withoutCheck() || digit == 2) {
        QVERIFY(wrapper(qPrintable(button))->isEnabled());
        press();
        QCOMPARE(activated.count(), 1);
        if (digit == 2)
            QCOMPARE(pages->currentIndex(), 1);
    }

    // On the catalogue page: nothing.
    showCatalogue();
    // Drops the activation counted in the enabled phase, so that zero below refers to this press
    // alone.
    activated.clear();
    press();
    QCOMPARE(activated.count(), 0);
    QCOMPARE(pages->currentIndex(), 1);
    showMainButtons();
    m_backgroundWritten = false;
}

void TestDeskWindow::backspaceOnlyOnCatalogue()
{
    auto *pages = m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *back = m_window->findChild<QToolButton *>(QStringLiteral("bBack"));
    QSignalSpy clicked(back, &QToolButton::clicked);
    showMainButtons();
    // Puts the focus on the window itself, so that Backspace is not taken as editing by a text
    // field.
    m_window->setFocus();
    pressKey(Qt::Key_Backspace);
    // Waits a fixed time, as there is nothing to wait for when the key is expected to do nothing;
    // a delayed click would still be caught.
    QTest::qWait(300);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(pages->currentIndex(), 0);

    showCatalogue();
    m_window->setFocus();
    pressKey(Qt::Key_Backspace);
    // The page changes some time after the key, so it is polled. The count after it shows that the
    // key led to a single click of the back button.
    QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 0, Wait);
    QCOMPARE(clicked.count(), 1);
}

void TestDeskWindow::digitsOpenVisibleFavourites_data()
{
    QTest::addColumn<bool>("mainPage");
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("opened"); // index into the favourites, -1: none
    QTest::newRow("1 opens the first") << true << 1 << 0;
    QTest::newRow("3 opens the third") << true << 3 << 2;
    QTest::newRow("4 with three favourites") << true << 4 << -1;
    QTest::newRow("1 on the catalogue page") << false << 1 << -1;
}

void TestDeskWindow::digitsOpenVisibleFavourites()
{
    QFETCH(bool, mainPage);
    QFETCH(int, digit);
    QFETCH(int, opened);
    // Three providers; the strip orders them by name at equal priority.
    QVERIFY(writeCatalogue({makeProvider("100", "Charlie", {"default"}), makeProvider("101", "Alpha", {"default"}),
                            makeProvider("102", "Bravo", {"pin"})}));
    m_window->updateProvidersData();
    // The order by name: Alpha is 101, Bravo 102 and Charlie 100. Digit 3 therefore opens index 2,
    // provider 100, although that one was written first.
    const QStringList order = {"101", "102", "100"};
    mainPage ? showMainButtons() : showCatalogue();
    auto *favourites = m_window->findChild<FavoriteProvidersWidget *>();
    // Tiles new to a shown strip appear once the event loop has run.
    if (mainPage)
        QTRY_COMPARE_WITH_TIMEOUT(favourites->findChildren<ProviderWidget *>().size(), 3, Wait);
    // On the catalogue page the tiles may exist but must not be visible, which is why the digit
    // has no effect there.
    for (ProviderWidget *tile : favourites->findChildren<ProviderWidget *>())
        QTRY_COMPARE_WITH_TIMEOUT(tile->isVisible(), mainPage, Wait);
    QSignalSpy selected(favourites, &FavoriteProvidersWidget::providerSelected);
    m_window->setFocus();
    pressKey(Qt::Key(Qt::Key_0 + digit));
    if (opened < 0) {
        // Short fixed wait that gives an unwanted selection the chance to arrive before the count
        // is checked.
        QTest::qWait(100);
        QCOMPARE(selected.count(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(selected.count(), 1, Wait);
        // The first argument of the signal is the provider id.
        QCOMPARE(selected.first().first().toString(), order.at(opened));
    }
    showMainButtons();
    m_backgroundWritten = false;
}

void TestDeskWindow::searchKeys()
{
    useBackgroundCatalogue();
    showCatalogue();
    QVERIFY(closeSearch());
    auto *search = m_window->findChild<SeachWidget *>();
    auto *field = search->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *favourites = m_window->findChild<FavoriteProvidersWidget *>();
    QSignalSpy opened(search, &SeachWidget::opened);
    QSignalSpy closed(search, &SeachWidget::closed);
    QSignalSpy selected(favourites, &FavoriteProvidersWidget::providerSelected);
    // Starts with the focus outside the search field, so that Ctrl+F has to open the box and move
    // the focus there by itself.
    m_window->setFocus();
    pressKey(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(opened.count() == 1 || opened.wait(Wait));
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), Wait);
    // A digit typed into the field is text, not a quick launch.
    pressKey(Qt::Key_5);
    pressKey(Qt::Key_2);
    QCOMPARE(field->text(), QStringLiteral("52"));
    // The favourites also react to digits, so this proves that the focused field kept both keys to
    // itself.
    QCOMPARE(selected.count(), 0);
    for (const QString &name : shownTileNames())
        QVERIFY(name.contains(QStringLiteral("52")));
    // Ctrl+F while open puts the focus back into the field.
    m_window->setFocus();
    // Without this check the next step would prove nothing, as the focus might never have left the
    // field.
    QVERIFY(!field->hasFocus());
    pressKey(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), Wait);
    // Still one: the second Ctrl+F only moved the focus and did not open the box again.
    QCOMPARE(opened.count(), 1);
    pressKey(Qt::Key_Escape);
    QVERIFY(closed.count() == 1 || closed.wait(Wait));
    QCOMPARE(m_window->findChild<ProvidersWidget *>()->filterByName(), QString());
}

// ---- update question, overlay and dialogs

void TestDeskWindow::updateQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestDeskWindow::updateQuestion()
{
    QFETCH(bool, yes);
    // Starts each row from the same stored value, since the Yes row changes it to 1.
    QVERIFY(m_settings->setValueByName(QStringLiteral("main__updateProviders"), QStringLiteral("-1")));
    showCatalogue();
    const QString file = m_settings->filePath();
    QString flagWhenAsked;
    QSignalSpy asked(m_window, &DeskWindow::startUpdateProviders);
    // Reads the settings file at the moment the signal is sent. This fixes the order: the flag
    // must be stored before the update is requested, so whoever handles the signal already finds
    // it set.
    connect(m_window, &DeskWindow::startUpdateProviders, this, [&] {
        QSettings stored(file, QSettings::IniFormat);
        flagWhenAsked = stored.value(QStringLiteral("main/updateProviders")).toString();
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // Read directly after the click, so the question must be shown without an event loop of its
    // own; a blocking dialog would never let the test get here.
    DialogWidget *question = shownDialog();
    QVERIFY(question);
    QCOMPARE(question->title(), QStringLiteral("Update providers"));
    QCOMPARE(question->getTextLabel()->text(), QStringLiteral("Do you really want to update providers information?"));
    QCOMPARE(question->width(), 700);
    // A question, not an error.
    QCOMPARE(question->icon().toImage(), QPixmap(QStringLiteral(":/forms/question.png")).toImage());
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    // The first button of the dialog is Yes and the second is No.
    QTest::mouseClick(question->findChild<QPushButton *>(yes ? QStringLiteral("pushButton") : QStringLiteral("pushButtonSecond")),
                      Qt::LeftButton);
    // The lambda refers to local variables of this function, while the window lives on. Left
    // connected, a later signal would write to variables that no longer exist.
    disconnect(m_window, &DeskWindow::startUpdateProviders, this, nullptr);
    QCOMPARE(asked.count(), yes ? 1 : 0);
    QVERIFY(!m_window->findChild<TransparentWidget *>()->isVisible());
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("main/updateProviders")).toString(), yes ? QStringLiteral("1") : QStringLiteral("-1"));
    // With No the signal is never sent, so the variable stays empty and there is nothing to
    // compare.
    if (yes)
        QCOMPARE(flagWhenAsked, QStringLiteral("1"));
    showMainButtons();
}

void TestDeskWindow::overlayTakesOneSnapshot()
{
    auto *blur = m_window->findChild<QGraphicsBlurEffect *>();
    QVERIFY(blur);
    QVERIFY(!blur->isEnabled());
    QCOMPARE(blur->blurRadius(), 10.0);
    // Taking the snapshot switches the blur on and off again, so the number of changes tells how
    // many snapshots were made, two for each.
    QSignalSpy toggled(blur, &QGraphicsBlurEffect::enabledChanged);
    auto *overlay = m_window->findChild<TransparentWidget *>();
    QLabel first(QStringLiteral("first"));
    QLabel second(QStringLiteral("second"));
    m_window->showBack(&first, Qt::AlignCenter);
    // Replaces the first widget while the overlay is already up. A new snapshot here would raise
    // the count to 4, and would need the live window, which is hidden by now.
    m_window->showBack(&second, Qt::AlignCenter);
    QCOMPARE(toggled.count(), 2); // on for the one snapshot, off again
    QCOMPARE(toggled.at(0).first().toBool(), true);
    QVERIFY(!blur->isEnabled());
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->size(), m_window->size());
    QCOMPARE(overlay->widget(), &second);
    QVERIFY(!first.isVisible());
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    backToLive();
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    // hideBack with nothing shown only keeps the live window.
    m_window->hideBack();
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    // Neither hiding the overlay nor the extra hideBack took another snapshot.
    QCOMPARE(toggled.count(), 2);
}

void TestDeskWindow::resizeWhileCoveredRenewsSnapshot()
{
    auto *blur = m_window->findChild<QGraphicsBlurEffect *>();
    auto *overlay = m_window->findChild<TransparentWidget *>();
    m_window->showErrorMessage(QStringLiteral("Printer is out of paper"));
    DialogWidget *error = shownDialog();
    QVERIFY(error);
    // Created after the error is shown, so that it counts only the snapshot caused by the resize.
    QSignalSpy toggled(blur, &QGraphicsBlurEffect::enabledChanged);
    m_window->resize(1100, 700);
    QTRY_COMPARE(m_window->size(), QSize(1100, 700));
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(overlay->size(), QSize(1100, 700));
    // The same dialog object must survive: the background is renewed, the widget on top is kept.
    QCOMPARE(shownDialog(), error);
    QVERIFY(error->isVisible());
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    // The live widget is resized although hidden; otherwise it would reappear at the old size once
    // the overlay is gone.
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->size(), QSize(1100, 700));
    m_window->resize(1280, 855);
    // Waits until the overlay has followed back to the usual size before uncovering, so the next
    // test does not start in the middle of a resize.
    QTRY_COMPARE(overlay->size(), QSize(1280, 855));
    backToLive();
}

void TestDeskWindow::closeRequestsAreRefused()
{
    QSignalSpy closing(m_window, &DeskWindow::closeWindow);
    // The second round closes the window while the question is already up: it must be refused in
    // the same way and end with a question again.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        DialogWidget *question = shownDialog();
        QVERIFY(question);
        QCOMPARE(question->title(), QStringLiteral("Logout"));
        QCOMPARE(question->getTextLabel()->text(), QStringLiteral("Do you really want to quit?"));
        // The question itself refuses Esc and the window system's close.
        QVERIFY(!question->isCloseEnabled());
    }
    // "No" returns to the live window without quitting.
    QTest::mouseClick(shownDialog()->findChild<QPushButton *>(QStringLiteral("pushButtonSecond")), Qt::LeftButton);
    QVERIFY(!m_window->findChild<TransparentWidget *>()->isVisible());
    // Covers both refused requests and the answer No: none of them may announce the closing.
    QCOMPARE(closing.count(), 0);
    QVERIFY(m_window->isVisible());
}

void TestDeskWindow::logoutYesEmitsOnce()
{
    QSignalSpy closing(m_window, &DeskWindow::closeWindow);
    m_window->showLogoutWidget();
    QTest::mouseClick(shownDialog()->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    // Yes only sends the signal; the window does not close itself and leaves that to whoever
    // receives it. Here only the spy listens, so the window stays.
    QVERIFY(m_window->isVisible());
    // Lets queued events run, to show that no delayed close and no second signal follows.
    QCoreApplication::processEvents();
    QVERIFY(m_window->isVisible());
    QCOMPARE(closing.count(), 1);
    backToLive();
}

void TestDeskWindow::errorWindowCloses()
{
    QLabel process(QStringLiteral("a process widget"));
    m_window->showBack(&process, Qt::AlignCenter);
    // The error takes the place of the process widget on the overlay. Closing it leads back to the
    // live window and not to the process.
    m_window->showErrorMessage(QStringLiteral("Provider not active for current user"));
    DialogWidget *error = shownDialog();
    QVERIFY(error);
    QCOMPARE(error->title(), QStringLiteral("Error"));
    QCOMPARE(error->getTextLabel()->text(), QStringLiteral("Provider not active for current user"));
    QCOMPARE(error->width(), 700);
    QCOMPARE(error->icon().toImage(), QPixmap(QStringLiteral(":/error.png")).toImage());
    QVERIFY(!error->icon().isNull());
    QVERIFY(!error->informativeText().isEmpty());
    QVERIFY(!process.isVisible());
    // Becomes null by itself when the dialog is destroyed. The check below polls for that, as the
    // deletion may happen only when the event loop runs.
    QPointer<DialogWidget> gone(error);
    QTest::mouseClick(error->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(!m_window->findChild<TransparentWidget *>()->isVisible());
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("DeskWindow"))->isVisible());
    // The window's own dialogs do not pile up on the overlay.
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), Wait);
    // An inactive provider chosen: the window says what to do about it.
    useBackgroundCatalogue();
    // Provider 3 of the background: 3 % 10 is 3, so it is priced in the other currency and is
    // inactive for this operator.
    m_window->onProviderSelected(QStringLiteral("10003"));
    DialogWidget *inactive = shownDialog();
    QVERIFY(inactive);
    QCOMPARE(inactive->getTextLabel()->text(), QStringLiteral("Provider not active for current user"));
    QVERIFY(inactive->informativeText().contains(QStringLiteral("Update the providers information")));
    QTest::mouseClick(inactive->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(!m_window->findChild<TransparentWidget *>()->isVisible());
}

void TestDeskWindow::smallestWindow()
{
    useBackgroundCatalogue();
    // The limit itself is checked first, as a higher minimum would keep the window from ever
    // reaching the size set next.
    QCOMPARE(m_window->minimumSize(), QSize(1000, 520));
    m_window->resize(1000, 520);
    QTRY_COMPARE(m_window->size(), QSize(1000, 520));
    showCatalogue();
    QCoreApplication::processEvents();
    QVERIFY(tilesPerPage() >= 0);
    QVERIFY(pageCount() >= 1);
    showMainButtons();
    QCoreApplication::processEvents();
    // The size comes from (width + height) / 30, which is 0 for a button below 30 in total, and Qt
    // does not accept a point size of 0.
    QVERIFY(m_window->findChild<QToolButton *>(QStringLiteral("toolButtonPayments"))->font().pointSize() >= 1);
    // Draws the whole window once at this size. The picture is measured in device pixels, hence
    // the factor in the comparison: with a ratio of 2 it is 2000 by 1040.
    const QImage frame = m_window->grab().toImage();
    QCOMPARE(frame.size(), QSize(1000, 520) * frame.devicePixelRatio());
    m_window->resize(1280, 855);
}

void TestDeskWindow::mainPageWholeAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("skin");
    for (const QSize &size : {QSize(1000, 520), QSize(1280, 855), QSize(1000, 700), QSize(1600, 520)}) {
        // Crosses four sizes with four looks to 16 rows. The empty string means no style sheet and
        // gets a readable name in the row title.
        for (const char *skin : {"", "win8", "new", "dark"}) {
            QTest::addRow("%dx%d %s", size.width(), size.height(), *skin ? skin : "no skin")
                << size << QString::fromLatin1(skin);
        }
    }
}

// Each main button shows its whole text with its icon above it, inside the page and above the
// favourites, whose tiles show whole; a longer text (another language) fits as well.
void TestDeskWindow::mainPageWholeAtEverySize()
{
    QFETCH(QSize, size);
    QFETCH(QString, skin);
    useBackgroundCatalogue();
    QString sheet;
    if (!skin.isEmpty()) {
        // The folder is a string literal supplied by the build. The skin is applied to the window
        // as an ordinary style sheet.
        QFile file(QStringLiteral(VELTO_SKINS_DIR "/%1.qs").arg(skin));
        QVERIFY(file.open(QIODevice::ReadOnly));
        sheet = QString::fromUtf8(file.readAll());
    }
    m_window->setStyleSheet(sheet);
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);
    showMainButtons();
    auto *page = m_window->findChild<QWidget *>(QStringLiteral("pageMainButtons"));
    auto *strip = m_window->findChild<FavoriteProvidersWidget *>();
    const auto buttons = m_window->findChildren<QToolButton *>(QRegularExpression(QStringLiteral("^toolButton")));
    // Fails if the name pattern no longer finds the six main buttons; the loop over them would
    // otherwise check fewer without notice.
    QCOMPARE(buttons.size(), 6);
    QToolButton *identification = m_window->findChild<QToolButton *>(QStringLiteral("toolButtonIdentification"));
    const QString text = identification->text();
    // Only the identification button gets the longer label, but all six are measured again,
    // because a change in one may move or shrink the others through the layout.
    for (const QString &label : {text, QStringLiteral("Идентификация клиента")}) {
        identification->setText(label);
        QTest::qWait(20);
        const QRect pageRect = page->rect();
        // A function and not a stored value: the position may still change while the check below
        // repeats, and each attempt must measure anew.
        const auto stripRect = [&] { return QRect(strip->mapTo(page, QPoint(0, 0)), strip->size()); };
        // The icons settle through the layout's own events.
        QTRY_VERIFY2(pageRect.contains(stripRect()), qPrintable(QStringLiteral("favourites at %1,%2 %3x%4 in %5x%6")
                                                                  .arg(stripRect().x()).arg(stripRect().y())
                                                                  .arg(stripRect().width()).arg(stripRect().height())
                                                                  .arg(pageRect.width()).arg(pageRect.height())));
        const auto tiles = strip->findChildren<ProviderWidget *>();
        QVERIFY(!tiles.isEmpty());
        for (ProviderWidget *tile : tiles) {
            // Hidden tiles are skipped, as their last geometry may lie outside the strip without
            // being seen.
            if (tile->isVisible())
                QVERIFY(QRect(QPoint(0, 0), strip->size()).contains(QRect(tile->pos(), tile->size())));
        }
        for (QToolButton *button : buttons) {
            const QString name = button->objectName();
            const QFontMetrics metrics = button->fontMetrics();
            const QRect area(button->mapTo(page, QPoint(0, 0)), button->size());
            QVERIFY2(pageRect.contains(area), qPrintable(name));
            // QRect::bottom is the last row inside the rectangle, so a button over rows 0 to 199
            // and a strip starting at 200 touch without overlapping.
            QVERIFY2(area.bottom() < stripRect().top(), qPrintable(name + " over the favourites"));
            // Measured with the button's own font after style sheet and resizing, so a skin that
            // sets a larger font is covered.
            QVERIFY2(metrics.horizontalAdvance(button->text()) <= button->width(), qPrintable(name));
            QVERIFY2(button->iconSize().height() + metrics.height() <= button->height(),
                     qPrintable(QStringLiteral("%1: icon %2 and text %3 in %4")
                                    .arg(name)
                                    .arg(button->iconSize().height())
                                    .arg(metrics.height())
                                    .arg(button->height())));
            // Needed beside the height check above, which an icon shrunk to nothing would pass.
            QVERIFY2(button->iconSize().height() >= 16, qPrintable(name + " lost its icon"));
        }
    }
    // The window is shared, so the label, the style sheet and the size go back to what the next
    // row expects.
    identification->setText(text);
    m_window->setStyleSheet(QString());
    m_window->resize(1280, 855);
}

QTEST_MAIN(TestDeskWindow)
#include "tst_deskwindow.moc"
