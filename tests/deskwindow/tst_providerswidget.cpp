// The provider grid in a window of its own: tile size and grid shape from the area (tiny and empty
// areas included), pages, the selection under real arrow, page and Enter keys, filtering, ordering,
// logos from files, and the shortcuts resting while the search has the focus.
#include "cataloguefixture.h"
#include "logwatch.h"

#include <providerswidget.h>
#include <providerwidget.h>
#include <utillity.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {
// Height of the page selector with the spacing above it: the grid area is the rest.
const int BelowArea = 80;
} // namespace

// The tests drive a new grid from outside: they hand over providers, set the tile area, send keys
// or clicks and read the result back from the child widgets. init() and cleanup() make and delete
// host and grid around each test and data row, while fixture and logs last for the whole run.
class TestProvidersWidget : public QObject
{
    Q_OBJECT

    CatalogueFixture *fixture = nullptr;
    // Read once, in cleanupTestCase: a line logged during a test fails the run there, not in the
    // test that caused it.
    LogWatch *logs = nullptr;
    QWidget *host = nullptr;
    ProvidersWidget *grid = nullptr;

    QWidget *area() const { return grid->findChild<QWidget *>(QStringLiteral("widget")); }
    QList<ProviderWidget *> tiles() const { return grid->findChildren<ProviderWidget *>(); }
    // isVisibleTo asks whether the tile would be visible if the grid were, so hidden spare tiles
    // drop out: the last page of 23 providers has 10 tiles and shows 3.
    QList<ProviderWidget *> shownTiles() const
    {
        QList<ProviderWidget *> shown;
        for (ProviderWidget *tile : tiles())
            if (tile->isVisibleTo(grid))
                shown << tile;
        return shown;
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (ProviderWidget *tile : shownTiles())
            ids << tile->provider().providerId;
        return ids;
    }
    // Gives the index in tiles(), that is the place on the page and not in the provider list: 0 on
    // the third page of 23 is p020. No selection gives -1 and more than one gives -2, so a
    // comparison with a real index catches both.
    int selected() const
    {
        const QList<ProviderWidget *> all = tiles();
        int index = -1;
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i)->isSelected()) {
                if (index >= 0)
                    return -2; // more than one
                index = i;
            }
        }
        return index;
    }
    QTableWidget *pages() const { return grid->findChild<QTableWidget *>(); }
    int pageCount() const { return pages()->columnCount(); }
    int page() const { return pages()->currentColumn(); }

    // Sizes the grid so that its tile area is width x height.
    void sizeArea(int width, int height)
    {
        // For an area of 900 x 400 the grid becomes 900 x 480. If the height of the page selector
        // changes, BelowArea must follow; the area check in tileSizeFollowsTheArea notices a
        // difference.
        grid->setGeometry(0, 0, width, height + BelowArea);
        // Lets pending layout and resize events run, so that callers can read the new tiles right
        // away.
        QCoreApplication::processEvents();
    }
    // A click where the operator clicks: on what the tile shows at its centre.
    static void click(ProviderWidget *tile)
    {
        const QPoint centre = tile->rect().center();
        // childAt gives the child lying at that point, which gets the event as with a real mouse;
        // mapFrom then turns the point into that child's own coordinates.
        QWidget *target = tile->childAt(centre);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(tile, centre));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the host and not to the grid, so the grid has to answer through its shortcuts.
        // These need an active window, which init() waits for.
        QTest::keyClick(host, Qt::Key(key), modifiers);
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
        // The lines are taken before the watch is deleted and checked last, because a failed
        // QVERIFY2 returns at once and would skip the deletes.
        const QStringList lines = logs->lines();
        delete logs;
        delete fixture;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }
    void init()
    {
        host = new QWidget;
        host->resize(1400, 900);
        grid = new ProvidersWidget(host);
        host->show();
        QApplication::setActiveWindow(host);
        QVERIFY(QTest::qWaitForWindowActive(host));
    }
    void cleanup()
    {
        // Deletes the grid as well, since host is its parent; that is why both pointers are
        // cleared.
        delete host;
        host = nullptr;
        grid = nullptr;
    }

    void startsWithOneTileAndOnePage()
    {
        ProvidersWidget fresh(nullptr);
        QCOMPARE(fresh.findChildren<ProviderWidget *>().size(), 1);
        QCOMPARE(fresh.findChildren<ProviderWidget *>().first()->size(), QSize(0, 0));
        QVERIFY(fresh.filterByName().isEmpty());
        QCOMPARE(fresh.objectName(), QStringLiteral("ProvidersWidget"));
    }

    // The tile-size search over 150..220 in at most 11 steps, the swing included.
    void tileSizeFollowsTheArea_data()
    {
        // Columns and rows are whole divisions of the area by the tile size: for 888 x 400, 888 /
        // 177 = 5 with 3 pixels over, and 400 / 177 = 2.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("900") << 900 << 400 << 180 << 5 << 2;
        QTest::newRow("888") << 888 << 400 << 177 << 5 << 2;
        QTest::newRow("1280") << 1280 << 400 << 213 << 6 << 1;
        QTest::newRow("600") << 600 << 400 << 200 << 3 << 2;
        // Two tiles of 145 fill the width exactly, so the size may end below the searched range.
        QTest::newRow("290") << 290 << 400 << 145 << 2 << 2;
        QTest::newRow("100") << 100 << 400 << 100 << 1 << 4;
        QTest::newRow("221 swings, ends at 110") << 221 << 400 << 110 << 2 << 3;
        QTest::newRow("150") << 150 << 400 << 150 << 1 << 2;
        QTest::newRow("220") << 220 << 400 << 220 << 1 << 1;
        // From here on the area is narrower than the smallest searched size, and the single column
        // is as wide as the area: 29 x 100 gives tiles of 29 and 100 / 29 = 3 rows.
        QTest::newRow("149") << 149 << 400 << 149 << 1 << 2;
        QTest::newRow("29") << 29 << 100 << 29 << 1 << 3;
        QTest::newRow("1") << 1 << 20 << 1 << 1 << 20;
    }
    void tileSizeFollowsTheArea()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, size);
        QFETCH(int, columns);
        QFETCH(int, rows);
        // 200 providers fill the first page in every case, the largest page having 20 tiles, so
        // below the shown tiles must equal all tiles.
        grid->addProviderList(CatalogueFixture::providers(200));
        sizeArea(width, height);
        QCOMPARE(area()->size(), QSize(width, height));
        const QList<ProviderWidget *> all = tiles();
        QCOMPARE(all.size(), rows * columns);
        for (ProviderWidget *tile : all)
            QCOMPARE(tile->size(), QSize(size, size));
        // Row-major from the top left corner.
        QCOMPARE(all.last()->geometry().topLeft(), QPoint((columns - 1) * size, (rows - 1) * size));
        QCOMPARE(shownTiles().size(), rows * columns);
        QCOMPARE(selected(), 0);
        // Rounds up: with 10 tiles 209 / 10 = 20 pages, with 6 tiles 205 / 6 = 34, the last of
        // them partly filled.
        QCOMPARE(pageCount(), (200 + rows * columns - 1) / (rows * columns));
    }

    // No width or less height than one tile: no tiles, one page, no selection, keys without effect.
    void tinyAreasShowNoTiles_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tileCount");
        // At 1 x 1 a tile of one pixel fits, the one case here that keeps a tile. The other sizes
        // have no width, no height, or tiles higher than the single pixel.
        for (int width : {0, 1, 29, 149, 900})
            for (int height : {0, 1})
                QTest::addRow("%d x %d", width, height) << width << height << (width == 1 && height == 1 ? 1 : 0);
        QTest::newRow("0 x 400") << 0 << 400 << 0;
        // This width asks for tiles of 180, one pixel more than the height.
        QTest::newRow("900 x 179") << 900 << 179 << 0;
    }
    void tinyAreasShowNoTiles()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, tileCount);
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        QCOMPARE(tiles().size(), 10);
        QSignalSpy clicked(grid, &ProvidersWidget::providerClicked);

        sizeArea(width, height);
        QCOMPARE(area()->height(), height);
        QCOMPARE(tiles().size(), tileCount);
        if (tileCount == 0) {
            QCOMPARE(pageCount(), 1);
            QCOMPARE(selected(), -1);
        } else {
            QCOMPARE(pageCount(), 23);
            QCOMPARE(selected(), 0);
        }
        for (int k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp,
                      Qt::Key_Return, Qt::Key_Enter})
            key(k);
        // Return and Enter report the selected tile once each and the other six keys report
        // nothing: 2 x 1 with a tile, 0 without.
        QCOMPARE(clicked.count(), 2 * tileCount);

        // Back to a real area: the grid recovers.
        sizeArea(900, 400);
        QCOMPARE(tiles().size(), 10);
        QCOMPARE(pageCount(), 3);
        QCOMPARE(selected(), 0);
    }

    void pagesOfTheFilteredList()
    {
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        QCOMPARE(pageCount(), 3);
        QCOMPARE(page(), 0);
        QCOMPARE(shownIds().first(), QStringLiteral("p000"));
        QCOMPARE(shownIds().size(), 10);

        key(Qt::Key_PageDown);
        QCOMPARE(page(), 1);
        QCOMPARE(shownIds().first(), QStringLiteral("p010"));
        key(Qt::Key_PageDown);
        QCOMPARE(page(), 2);
        QCOMPARE(shownIds(), (QStringList{"p020", "p021", "p022"}));
        QCOMPARE(selected(), 0);
        // The last page: PageDown stops.
        key(Qt::Key_PageDown);
        QCOMPARE(page(), 2);
        QCOMPARE(shownIds().size(), 3);

        // Down and Right from the last shown tile do nothing.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(selected(), 2);
        // The last page has three tiles, all in the top row, so index 2 is the end. Another Right
        // would reach the hidden tile 3, and Down the hidden tile 7.
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        QCOMPARE(selected(), 2);
        QCOMPARE(page(), 2);

        key(Qt::Key_PageUp);
        key(Qt::Key_PageUp);
        QCOMPARE(page(), 0);
        key(Qt::Key_PageUp);
        QCOMPARE(page(), 0);
        // The selection was 2 on the last page, so turning pages puts it back on the first tile.
        QCOMPARE(selected(), 0);

        // A click on a page cell shows that page.
        QTableWidget *cells = pages();
        // Item views take mouse events on their viewport, and visualItemRect is given in its
        // coordinates. Cell (0, 1) stands for the second page.
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier,
                          cells->visualItemRect(cells->item(0, 1)).center());
        QCOMPARE(shownIds().first(), QStringLiteral("p010"));
    }

    // Keys on a 5 x 2 page of 10 tiles: the selection never wraps and never changes the page.
    void arrowsNeverWrap_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("selection");
        const int L = Qt::Key_Left, R = Qt::Key_Right, U = Qt::Key_Up, D = Qt::Key_Down;
        QTest::newRow("left in the first column") << QList<int>{L} << 0;
        QTest::newRow("up on the top row") << QList<int>{U} << 0;
        QTest::newRow("right along the row") << QList<int>{R, R, R} << 3;
        QTest::newRow("right in the last column") << QList<int>{R, R, R, R, R, R} << 4;
        QTest::newRow("down") << QList<int>{D} << 5;
        QTest::newRow("down in the last row") << QList<int>{D, D, D} << 5;
        // Down goes to 5, four steps Right to 9 where the fifth stops, and Up to 4.
        QTest::newRow("to the bottom right and back up") << QList<int>{D, R, R, R, R, R, U} << 4;
        QTest::newRow("left from the second row start") << QList<int>{D, L} << 5;
    }
    void arrowsNeverWrap()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, selection);
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        const QStringList firstPage = shownIds();
        for (int k : keys)
            key(k);
        QCOMPARE(selected(), selection);
        QCOMPARE(page(), 0);
        QCOMPARE(shownIds(), firstPage);
    }

    void enterAndReturnOpenTheSelectedTile_data()
    {
        QTest::addColumn<int>("enterKey");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterAndReturnOpenTheSelectedTile()
    {
        QFETCH(int, enterKey);
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        QSignalSpy clicked(grid, &ProvidersWidget::providerClicked);
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        // A real keypad Enter arrives with KeypadModifier, so the key is sent that way here;
        // tinyAreasShowNoTiles sends it without.
        key(enterKey, enterKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("p006"));
    }

    void mouseClickOnATileReportsIt()
    {
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        QSignalSpy clicked(grid, &ProvidersWidget::providerClicked);
        ProviderWidget *tile = shownTiles().at(7);
        click(tile);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("p007"));
    }

    void emptyListShowsOneEmptyPage()
    {
        sizeArea(900, 400);
        QSignalSpy clicked(grid, &ProvidersWidget::providerClicked);
        grid->addProviderList({});
        QCOMPARE(pageCount(), 1);
        QVERIFY(shownTiles().isEmpty());
        QCOMPARE(selected(), -1);
        for (int k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return, Qt::Key_PageDown})
            key(k);
        QCOMPARE(clicked.count(), 0);

        grid->addProviderList(CatalogueFixture::providers(5));
        QCOMPARE(shownTiles().size(), 5);
        grid->clear();
        QCOMPARE(pageCount(), 1);
        QVERIFY(shownTiles().isEmpty());
        QCOMPARE(selected(), -1);
    }

    // By name only, ignoring case, in the grid's order; the filter stays for the next list.
    void filterByName_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("ab") << "ab" << QStringList{"abc", "cabel"};
        QTest::newRow("AB") << "AB" << QStringList{"abc", "cabel"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{"abc", "cabel", "idab", "x"};
        QTest::newRow("other") << "oth" << QStringList{"idab"};
    }
    void filterByName()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        sizeArea(900, 400);
        // "idab" has "ab" in its id but not in its name "Other", so a search over ids would give a
        // third hit for "ab". The list is handed over out of order: "ABC" must still come before
        // "Cabel".
        grid->addProviderList({CatalogueFixture::provider("cabel", "Cabel"), CatalogueFixture::provider("abc", "ABC"),
                               CatalogueFixture::provider("idab", "Other"), CatalogueFixture::provider("x", "Xylo")});
        QCOMPARE(grid->setFilterByName(filter), ids.size());
        QCOMPARE(grid->filterByName(), filter);
        QCOMPARE(shownIds(), ids);
        QCOMPARE(pageCount(), 1);
        QCOMPARE(selected(), ids.isEmpty() ? -1 : 0);

        // A new list is filtered by the stored text.
        grid->addProviderList({CatalogueFixture::provider("cabel", "Cabel"), CatalogueFixture::provider("y", "Yak")});
        // Cabel counts if the filter found it before, Yak just for the empty filter: 1 for "ab", 2
        // for "", 0 for "zzz" and "oth".
        QCOMPARE(shownIds().size(), int(ids.contains("cabel")) + int(filter.isEmpty()));
    }

    void listChangesReturnToPageZero()
    {
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        key(Qt::Key_PageDown);
        key(Qt::Key_PageDown);
        QCOMPARE(page(), 2);
        // Ten matches fill exactly one page of ten, so page 2, where the grid stood, no longer
        // exists and the page has to change.
        QCOMPARE(grid->setFilterByName("Provider 01"), 10);
        QCOMPARE(page(), 0);
        QCOMPARE(pageCount(), 1);
        QCOMPARE(selected(), 0);

        grid->setFilterByName(QString());
        key(Qt::Key_PageDown);
        // The grid is on page 1, which 30 providers have too, so the return to 0 comes from the
        // new list and not from a lack of pages.
        grid->addProviderList(CatalogueFixture::providers(30));
        QCOMPARE(page(), 0);
        QCOMPARE(pageCount(), 3);
    }

    void resizeKeepingTheShapeKeepsPageAndSelection()
    {
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        key(Qt::Key_PageDown);
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        QCOMPARE(selected(), 6);
        // 920 / 184 = 5 and 410 / 184 = 2, still 5 x 2, so page 1 and index 6 (one Right, then
        // Down by a row of 5) must stay.
        sizeArea(920, 410);
        QCOMPARE(tiles().first()->size(), QSize(184, 184));
        QCOMPARE(page(), 1);
        QCOMPARE(selected(), 6);
        QCOMPARE(shownIds().first(), QStringLiteral("p010"));

        // A new shape starts again on page 0.
        sizeArea(600, 400);
        QCOMPARE(tiles().size(), 6);
        QCOMPARE(page(), 0);
        QCOMPARE(selected(), 0);
    }

    void providersAreShownInCatalogueOrder()
    {
        sizeArea(900, 400);
        grid->addProviderList({CatalogueFixture::provider("1", "delta"), CatalogueFixture::provider("2", "Alpha"),
                               CatalogueFixture::provider("3", "charlie", 2), CatalogueFixture::provider("4", "bravo")});
        // Most used first, then by name ignoring case.
        QCOMPARE(shownIds(), (QStringList{"3", "2", "4", "1"}));
    }

    void aListHandedAgainIsShownInItsCurrentOrder()
    {
        sizeArea(900, 400);
        QList<Provider> all{CatalogueFixture::provider("1", "delta"), CatalogueFixture::provider("2", "Alpha"),
                            CatalogueFixture::provider("3", "charlie")};
        // These are copies, taken before any priority is raised; the change to all[0] below does
        // not reach them.
        const QList<Provider> group{all.at(0), all.at(2)};
        grid->addProviderList(all);
        grid->addProviderList(group);
        QCOMPARE(shownIds(), (QStringList{"3", "1"}));
        grid->addProviderList(all);
        QCOMPARE(shownIds(), (QStringList{"2", "3", "1"}));
        // As the window raises a provider after a payment and hands the same list again.
        all[0].priority = 1;
        grid->addProviderList(all);
        QCOMPARE(shownIds(), (QStringList{"1", "2", "3"}));
        // The group's copy of 1 was not raised, so charlie comes before delta again: the order
        // follows the values in the list handed over, not those seen in an earlier list.
        grid->addProviderList(group);
        QCOMPARE(shownIds(), (QStringList{"3", "1"}));
    }

    void logosComeFromTheLogoFolder()
    {
        QVERIFY(fixture->writeProviderLogo("p001", Qt::darkRed));
        QVERIFY(QFile::exists(Utillity::getProviderIcon("p001")));
        // The file may not exist, so the result is not checked; what counts is that p000 has no
        // logo when the list is handed over.
        QFile::remove(Utillity::getProviderIcon("p000"));
        grid->addProviderList(CatalogueFixture::providers(3));
        sizeArea(900, 400);
        const QList<ProviderWidget *> shown = shownTiles();
        QVERIFY(shown.at(0)->pixmap().isNull());
        QCOMPARE(shown.at(1)->pixmap().size(), QSize(64, 64));
        QCOMPARE(shown.at(1)->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkRed));
        QVERIFY(!shown.at(1)->findChild<QLabel *>(QStringLiteral("labelLogo"))->pixmap(Qt::ReturnByValue).isNull());
    }

    void shortcutsRestWhileTheSearchHasTheFocus()
    {
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        QSignalSpy clicked(grid, &ProvidersWidget::providerClicked);
        grid->disableShortcuts(true);
        key(Qt::Key_Right);
        key(Qt::Key_PageDown);
        key(Qt::Key_Return);
        QCOMPARE(selected(), 0);
        QCOMPARE(page(), 0);
        QCOMPARE(clicked.count(), 0);

        grid->disableShortcuts(false);
        // Enabling the shortcuts must also give the grid the keyboard focus.
        QVERIFY(grid->hasFocus());
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        // One click for p001 also shows that the Right and Return pressed while the shortcuts were
        // off were not kept for later.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("p001"));
    }

    void cellActivationShowsThatPage()
    {
        grid->addProviderList(CatalogueFixture::providers(23));
        sizeArea(900, 400);
        // Called directly with row and column. The column is the page, so 2 shows the third page
        // with the last three of 23 providers.
        grid->onCellActivated(0, 2);
        QCOMPARE(shownIds().size(), 3);
        QCOMPARE(shownIds().first(), QStringLiteral("p020"));
    }
};

QTEST_MAIN(TestProvidersWidget)
#include "tst_providerswidget.moc"
