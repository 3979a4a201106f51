// The group tab column: filler tabs by height (removed only from the end), colours, activation and
// clicks through real mouse events, hover, the active tab's arrow, and group icons from files.
#include "cataloguefixture.h"
#include "logwatch.h"

#include <groupswidget.h>
#include <groupwidget.h>
#include <utillity.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Exercises a column of group tabs in which "All" and the real groups come first and disabled
// fillers take up the places the height leaves over. Most tests call fill(), which builds the
// column in the order the window uses, and then read it back through tabs() and ids(). Selection
// is observed in two ways: acitveGroup() for the state and the groupSelected signal for what is
// reported. The last tests look at single tabs and compare pixels of grabbed images. The fixture
// and the log watcher live for the whole run, and any collected log line fails it at the end.
class TestGroupsWidget : public QObject
{
    Q_OBJECT

    CatalogueFixture *fixture = nullptr;
    LogWatch *logs = nullptr;

    // findChildren() returns children in the order they were added, which is the tab order here,
    // and includes hidden ones. Tests index by it: after fill(), 0 is "All", the groups follow
    // from 1, and the fillers come last.
    static QList<GroupWidget *> tabs(GroupsWidget &column)
    {
        return column.findChildren<GroupWidget *>();
    }
    static QList<int> ids(GroupsWidget &column)
    {
        QList<int> result;
        for (GroupWidget *tab : tabs(column))
            result << tab->groupId();
        return result;
    }
    // The colours the column is expected to hand out: tab i gets entry i % 10, fillers included.
    static const QList<QColor> &colours()
    {
        static const QList<QColor> list{{90, 130, 179}, {66, 184, 85},  {133, 72, 235}, {255, 176, 52},
                                        {235, 53, 88},  {90, 205, 222}, {255, 129, 80}, {126, 214, 68},
                                        {56, 129, 218}, {217, 83, 216}};
        return list;
    }
    // "All" and groups 3, 5, 8, as the window fills the column.
    static void fill(GroupsWidget &column, int groups = 3)
    {
        column.clear();
        column.addGroup(-1, QStringLiteral("All"));
        // Twelve ids are listed, so "groups" may be at most 12.
        const int ids[] = {3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610};
        for (int i = 0; i < groups; ++i) {
            const Group group = CatalogueFixture::group(ids[i], QStringLiteral("Group %1").arg(ids[i]));
            column.addGroup(group.groupId, group.name);
        }
        // Has to follow addGroup(), since an id without a tab is ignored. It accounts for the
        // single groupSelected that activation() expects from a whole fill().
        column.setActiveGroup(-1);
        column.colorize();
        // Comes last because the fillers make up the difference between the places and the tabs
        // already present.
        column.addEmptyGroups();
    }

private slots:
    void initTestCase()
    {
        fixture = new CatalogueFixture;
        QVERIFY(fixture->isValid());
        logs = new LogWatch;
    }
    void cleanupTestCase()
    {
        // Copied before the watcher is deleted, and checked last: QVERIFY2 returns from the
        // function when it fails, which would skip the deletes.
        const QStringList lines = logs->lines();
        delete logs;
        delete fixture;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

    // floor(height / 63.0) places; fillers are added to reach them and removed only from the end.
    void fillersFollowTheHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("fillers");
        // 400 / 63 is 6.35, so there are six places; "All" and three groups take four of them and
        // two fillers remain.
        QTest::newRow("400 with four tabs") << 400 << 3 << 2;
        QTest::newRow("378 is exactly six places") << 378 << 3 << 2;
        // 377 / 63 is 5.98, so one pixel less than six full places costs a filler.
        QTest::newRow("377 is five places") << 377 << 3 << 1;
        // Three places for four real tabs: fillers drop to none, and no real tab is given up.
        QTest::newRow("200 keeps the real tabs") << 200 << 3 << 0;
        QTest::newRow("62 is no place") << 62 << 3 << 0;
        QTest::newRow("1") << 1 << 3 << 0;
        QTest::newRow("0") << 0 << 3 << 0;
        // Ten places, one of them taken by "All".
        QTest::newRow("only All, 630") << 630 << 0 << 9;
    }
    void fillersFollowTheHeight()
    {
        QFETCH(int, height);
        QFETCH(int, groups);
        QFETCH(int, fillers);
        QWidget host;
        host.resize(220, 700);
        // The column is a stack object with a parent, so it must be declared after the host. It is
        // then destroyed first and leaves the host's child list; in the other order the host would
        // try to delete it.
        GroupsWidget column(&host);
        column.setGeometry(0, 0, 220, height);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        fill(column, groups);
        QCOMPARE(tabs(column).size(), groups + 1 + fillers);
        const QList<GroupWidget *> all = tabs(column);
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all.at(i)->color(), colours().at(i % 10));
            QCOMPARE(all.at(i)->isEnabled(), i <= groups);
            // Id 0 marks a filler. The real tabs are indexes 0 to groups, as "All" adds one to the
            // count.
            QCOMPARE(all.at(i)->groupId() == 0, i > groups);
        }
    }

    void shrinkingRemovesFillersOnlyFromTheEnd()
    {
        QWidget host;
        host.resize(220, 700);
        GroupsWidget column(&host);
        column.setGeometry(0, 0, 220, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        fill(column);
        QCOMPARE(ids(column), (QList<int>{-1, 3, 5, 8, 0, 0}));
        // The resize alone updates the fillers, with no addEmptyGroups() call. 200 pixels give
        // three places, yet all four real tabs stay.
        column.resize(220, 200);
        QCOMPARE(ids(column), (QList<int>{-1, 3, 5, 8}));
        column.resize(220, 0);
        QCOMPARE(ids(column), (QList<int>{-1, 3, 5, 8}));
        column.resize(220, 7 * 63);
        QCOMPARE(ids(column), (QList<int>{-1, 3, 5, 8, 0, 0, 0}));

        // A filler in the middle stays: only the last tab is ever taken.
        column.addGroup(99, QStringLiteral("Late"));
        // One place for eight tabs, but removal stops at once because the last tab is group 99, so
        // the three fillers before it stay as well.
        column.resize(220, 63);
        QCOMPARE(ids(column), (QList<int>{-1, 3, 5, 8, 0, 0, 0, 99}));
    }

    // Covers an empty column, a real last tab and a filler. ids() is read with no event handling
    // in between, so a removed tab has to stop being a child immediately and not only after a
    // deferred deletion.
    void removeGroupTakesOnlyATrailingFiller()
    {
        GroupsWidget column(nullptr);
        column.removeGroup();
        column.addGroup(-1, QStringLiteral("All"));
        column.removeGroup();
        QCOMPARE(ids(column), QList<int>{-1});
        column.addEmptyGroup();
        column.removeGroup();
        QCOMPARE(ids(column), QList<int>{-1});
    }

    void elevenTabsStartTheColoursAgain()
    {
        GroupsWidget column(nullptr);
        fill(column, 10);
        QCOMPARE(tabs(column).size(), 11);
        // Index 10, the tenth group after "All", wraps to 10 % 10 = 0.
        QCOMPARE(tabs(column).at(10)->color(), colours().at(0));
        QCOMPARE(tabs(column).at(9)->color(), colours().at(9));
    }

    void activation()
    {
        GroupsWidget column(nullptr);
        // Attached before fill(), so it also shows that building the column reports "All" exactly
        // once.
        QSignalSpy selected(&column, &GroupsWidget::groupSelected);
        // No active tab: reads as "All" instead of touching a missing tab.
        QCOMPARE(column.acitveGroup(), -1);
        fill(column);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), -1);
        QCOMPARE(column.acitveGroup(), -1);

        column.setActiveGroup(5);
        QCOMPARE(column.acitveGroup(), 5);
        QCOMPARE(selected.last().at(0).toInt(), 5);
        // Counted over all tabs: a previous tab left active would make this 2.
        int active = 0;
        for (GroupWidget *tab : tabs(column))
            active += tab->isActive() ? 1 : 0;
        QCOMPARE(active, 1);

        // An unknown id changes nothing and says nothing.
        selected.clear();
        column.setActiveGroup(77);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(column.acitveGroup(), 5);

        // Quietly, for the window's own use.
        column.setActiveGroupWidget(tabs(column).at(1));
        QCOMPARE(column.acitveGroup(), 3);
        QCOMPARE(selected.count(), 0);

        // Group 3 is active at this point, so clear() has to drop the active tab along with the
        // widgets for the id to read -1 again.
        column.clear();
        QVERIFY(tabs(column).isEmpty());
        QCOMPARE(column.acitveGroup(), -1);
    }

    void clicksSelectAndRepeat()
    {
        QWidget host;
        host.resize(220, 500);
        GroupsWidget column(&host);
        column.setGeometry(0, 0, 220, 500);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        fill(column);
        // Attached after fill(), whose own selection of "All" would otherwise be counted.
        QSignalSpy selected(&column, &GroupsWidget::groupSelected);
        GroupWidget *five = tabs(column).at(2);
        QTest::mouseClick(five, Qt::LeftButton, Qt::NoModifier, five->rect().center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 5);
        QVERIFY(five->isActive());
        QVERIFY(!tabs(column).at(0)->isActive());
        // The active tab again: reported again.
        QTest::mouseClick(five, Qt::LeftButton, Qt::NoModifier, five->rect().center());
        QCOMPARE(selected.count(), 2);
        // A right click, and a filler, report nothing.
        QTest::mouseClick(tabs(column).at(1), Qt::RightButton);
        // 500 pixels give seven places, so three fillers follow the four real tabs.
        GroupWidget *filler = tabs(column).last();
        QCOMPARE(filler->groupId(), 0);
        QTest::mouseClick(filler, Qt::LeftButton, Qt::NoModifier, filler->rect().center());
        QCOMPARE(selected.count(), 2);
        QCOMPARE(column.acitveGroup(), 5);
        // Not from a tab: ignored.
        column.groupWidgetClicked(3);
        // A direct call has no sending tab, and the id passed in is not enough to select group 3.
        QCOMPARE(selected.count(), 2);
    }

    void hideAndShowTabs()
    {
        QWidget host;
        GroupsWidget column(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        fill(column);
        column.hideGroup(3);
        column.hideGroup(8);
        QVERIFY(!tabs(column).at(1)->isVisible());
        // Group 8 is not shown again here, which leaves showAllGroup() a hidden tab to bring back.
        column.showGroup(3);
        QVERIFY(tabs(column).at(1)->isVisible());
        column.showAllGroup();
        for (GroupWidget *tab : tabs(column))
            QVERIFY(tab->isVisible());
    }

    void tabLooks()
    {
        // Written before the tab is built, because the icon is loaded without any later call from
        // the test.
        QVERIFY(fixture->writeGroupLogo(3, Qt::yellow));
        QVERIFY(fixture->writeGroupLogo(-1, Qt::cyan));
        GroupWidget tab(3, QStringLiteral("Mobile"), false, nullptr);
        tab.setColor(colours().at(2));
        tab.resize(220, 63);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("labelName"))->text(), QStringLiteral("Mobile"));
        QCOMPARE(tab.groupName(), QStringLiteral("Mobile"));
        const QPixmap icon = tab.findChild<QLabel *>(QStringLiteral("labelLogo"))->pixmap(Qt::ReturnByValue);
        QCOMPARE(icon.size(), QSize(50, 25)); // an 80 x 40 picture scaled into 50 x 50
        QLabel *arrow = tab.findChild<QLabel *>(QStringLiteral("labelArrow"));
        QVERIFY(!arrow->isVisible());

        // Inactive: the colour leaves a 10-pixel strip at the right edge.
        QImage look = tab.grab().toImage();
        // x = 5 lies in the coloured body, while width - 3 = 217 lies in the strip from 210 to
        // 219.
        QCOMPARE(look.pixelColor(5, 5), colours().at(2));
        QVERIFY(look.pixelColor(tab.width() - 3, 5) != colours().at(2));
        // Active: an arrow whose tip reaches the right edge at half height.
        tab.setActive(true);
        QVERIFY(arrow->isVisible());
        // Grabbed again because the earlier image is a copy from before the activation. At x = 218
        // the arrow covers y = 31, the middle of 63, but not y = 1 near the top.
        look = tab.grab().toImage();
        QCOMPARE(look.pixelColor(tab.width() - 2, tab.height() / 2), colours().at(2));
        QVERIFY(look.pixelColor(tab.width() - 2, 1) != colours().at(2));

        GroupWidget filler(nullptr);
        QCOMPARE(filler.groupId(), 0);
        QVERIFY(filler.groupName().isEmpty());
        QVERIFY(filler.findChild<QLabel *>(QStringLiteral("labelLogo"))->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!filler.isActive());
        // No icon file: no picture, no complaint.
        GroupWidget unknown(404, QStringLiteral("Nothing"), true, nullptr);
        QVERIFY(unknown.findChild<QLabel *>(QStringLiteral("labelLogo"))->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(unknown.isActive());
    }

    void hoverFillsOnlyEnabledTabs()
    {
        QWidget host;
        host.resize(240, 200);
        auto *tab = new GroupWidget(3, QStringLiteral("Mobile"), false, &host);
        tab->setGeometry(0, 0, 220, 63);
        tab->setColor(colours().at(0));
        auto *filler = new GroupWidget(&host);
        filler->setEnabled(false);
        filler->setColor(colours().at(1));
        filler->setGeometry(0, 63, 220, 63);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // Sent directly, so the result does not depend on where the real pointer is. While
        // hovered, the colour also fills the strip at x = 217; the leave event empties it again.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(tab, &enter);
        QCOMPARE(tab->grab().toImage().pixelColor(tab->width() - 3, 5), colours().at(0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tab, &leave);
        QVERIFY(tab->grab().toImage().pixelColor(tab->width() - 3, 5) != colours().at(0));

        // sendEvent() delivers the enter event to a disabled widget too, so the filler itself has
        // to leave its strip unfilled.
        QApplication::sendEvent(filler, &enter);
        QVERIFY(filler->grab().toImage().pixelColor(filler->width() - 3, 5) != colours().at(1));
        QSignalSpy clicked(filler, &GroupWidget::clicked);
        QTest::mouseClick(filler, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(clicked.count(), 0);
    }
};

// QTEST_MAIN supplies main() with the QApplication that widgets need. The .moc include belongs to
// it, since the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestGroupsWidget)
#include "tst_groupswidget.moc"
