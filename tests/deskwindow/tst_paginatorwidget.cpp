// The page selector in both orientations: page counts, selection limits, the arrow buttons and
// when they show, whole cells and arrows at every width under each skin, and clicks on cells,
// driven by real mouse events.
#include "logwatch.h"

#include <paginatorwidget.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

// Each test function builds its own PaginatorWidget on the stack and judges it from outside,
// through its child table, its named arrow buttons and the pageSelected signal. Functions ending
// in _data fill the rows that QTest feeds, one at a time, to the function of the same name. Shared
// between them are the log watcher, created before the first test and read after the last, and the
// application's style sheet, which the skin test sets and clears again. Where a signal count
// matters, the place at which the spy is attached decides which selections are counted.
class TestPaginatorWidget : public QObject
{
    Q_OBJECT

    LogWatch *logs = nullptr;

    // Found by type, so it works in both orientations without an object name. Callers dereference
    // the result at once, which relies on the paginator having a QTableWidget child by then.
    static QTableWidget *table(PaginatorWidget &pages) { return pages.findChild<QTableWidget *>(); }
    // Null is a meaningful answer here: the vertical test expects it, while the horizontal arrow
    // test checks both buttons before using them.
    static QPushButton *button(PaginatorWidget &pages, const char *name)
    {
        return pages.findChild<QPushButton *>(QLatin1String(name));
    }
    // Reads row by row, so a one-row strip and a one-column strip both come out in page order. A
    // cell without an item yields an empty string, which then shows up as a mismatch in the
    // compared lists.
    static QStringList cellTexts(PaginatorWidget &pages)
    {
        QStringList texts;
        QTableWidget *cells = table(pages);
        for (int row = 0; row < cells->rowCount(); ++row)
            for (int column = 0; column < cells->columnCount(); ++column)
                texts << (cells->item(row, column) ? cells->item(row, column)->text() : QString());
        return texts;
    }

private slots:
    void initTestCase() { logs = new LogWatch; }
    void cleanupTestCase()
    {
        // The lines are copied out before the watcher is deleted, because a failing QVERIFY2
        // returns from the function and would skip a later delete. A single line fails the run,
        // and the message lists them all.
        const QStringList lines = logs->lines();
        delete logs;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

    // Counts 0 and -3 must both end as the single cell "1"; the rows with 3 and 4 show that a
    // valid count is kept as given. The orientation travels as int, a type QTest columns take
    // without registration.
    void countBelowOneMakesOnePage_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("cells");
        const QStringList one{"1"};
        QTest::newRow("horizontal 0") << int(PaginatorWidget::Horizontal) << 0 << one;
        QTest::newRow("horizontal -3") << int(PaginatorWidget::Horizontal) << -3 << one;
        QTest::newRow("vertical 0") << int(PaginatorWidget::Vertical) << 0 << one;
        QTest::newRow("vertical -3") << int(PaginatorWidget::Vertical) << -3 << one;
        QTest::newRow("horizontal 3") << int(PaginatorWidget::Horizontal) << 3 << QStringList{"1", "2", "3"};
        QTest::newRow("vertical 4") << int(PaginatorWidget::Vertical) << 4 << QStringList{"1", "2", "3", "4"};
    }
    void countBelowOneMakesOnePage()
    {
        QFETCH(int, orientation);
        QFETCH(int, count);
        QFETCH(QStringList, cells);
        PaginatorWidget pages(PaginatorWidget::Orientation(orientation), nullptr);
        // Attached before the count is set, because setPagesCount itself has to announce page 0,
        // exactly once.
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        pages.setPagesCount(count);
        QCOMPARE(cellTexts(pages), cells);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 0);
        QCOMPARE(table(pages)->currentRow(), 0);
        QCOMPARE(table(pages)->currentColumn(), 0);
        QCOMPARE(table(pages)->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
        // The pages run along one axis only: down the rows of a single column, or across the
        // columns of a single row.
        if (orientation == PaginatorWidget::Vertical)
            QCOMPARE(table(pages)->columnCount(), 1);
        else
            QCOMPARE(table(pages)->rowCount(), 1);
    }

    // Until a count is set there are no pages at all, so even index 0 is out of range and must
    // stay silent.
    void nothingSelectableBeforeACount()
    {
        PaginatorWidget pages(PaginatorWidget::Horizontal, nullptr);
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        pages.selectPage(0);
        QCOMPARE(selected.count(), 0);
    }

    void selectPageOnlyInsideTheRange_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("horizontal") << int(PaginatorWidget::Horizontal);
        QTest::newRow("vertical") << int(PaginatorWidget::Vertical);
    }
    void selectPageOnlyInsideTheRange()
    {
        QFETCH(int, orientation);
        PaginatorWidget pages(PaginatorWidget::Orientation(orientation), nullptr);
        pages.setPagesCount(3);
        // Attached after setPagesCount, so the selection of page 0 made there is not counted.
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        // Indexes are zero-based: with three pages, 0 to 2 are valid, so 3 is the first past the
        // end and -1 the first before the start. Both are ignored, and the signal for page 2
        // carries the index, not the text "3" of its cell.
        pages.selectPage(3);
        pages.selectPage(-1);
        QCOMPARE(selected.count(), 0);
        pages.selectPage(2);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        if (orientation == PaginatorWidget::Vertical)
            QCOMPARE(table(pages)->currentRow(), 2);
        else
            QCOMPARE(table(pages)->currentColumn(), 2);
    }

    void arrowsStopAtTheEnds()
    {
        PaginatorWidget pages(PaginatorWidget::Horizontal, nullptr);
        pages.resize(600, 60);
        // Thirty cells of 50 pixels need 1500, far more than the 600 given, so the arrows have to
        // be there to click.
        pages.setPagesCount(30);
        pages.show();
        // isVisible() on a child is true only when its ancestors are shown too, so the window has
        // to be up before the arrows are asked about.
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QPushButton *left = button(pages, "pushButtonLeft");
        QPushButton *right = button(pages, "pushButtonRight");
        QVERIFY(left && right);
        QCOMPARE(left->size(), QSize(20, 20));
        QCOMPARE(right->cursor().shape(), Qt::PointingHandCursor);
        // Polls with the event loop running, since the visibility may settle only after the window
        // is exposed.
        QTRY_VERIFY(left->isVisible());
        // Side by side, the left arrow first.
        QCOMPARE(right->mapTo(&pages, QPoint()).y(), left->mapTo(&pages, QPoint()).y());
        QVERIFY(left->mapTo(&pages, QPoint()).x() + left->width() <= right->mapTo(&pages, QPoint()).x());

        // Page 29 is the last of 30, and it is selected before the spy exists so that only clicks
        // are counted. The right arrow then has nowhere to go and must emit nothing, while the
        // left one leads to 28.
        pages.selectPage(29);
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(selected.count(), 0);
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 28);

        pages.selectPage(0);
        // Drops whatever selectPage(0) emitted, so the counts below belong to the clicks alone.
        selected.clear();
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(selected.count(), 0);
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(selected.at(0).at(0).toInt(), 1);
    }

    // At the 620 pixels the test sets, 30 cells need 30 * 50 = 1500 and do not fit, while 10 need
    // 500 and do.
    void arrowsShowOnlyWhenTheCellsDoNotFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("arrows");
        QTest::newRow("30 pages in 600 pixels") << 30 << true;
        QTest::newRow("10 pages in 600 pixels") << 10 << false;
    }
    void arrowsShowOnlyWhenTheCellsDoNotFit()
    {
        QFETCH(int, count);
        QFETCH(bool, arrows);
        PaginatorWidget pages(PaginatorWidget::Horizontal, nullptr);
        pages.resize(620, 60);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QWidget *column = pages.findChild<QWidget *>(QStringLiteral("widgetArrows"));
        QVERIFY(column);
        QCOMPARE(column->size(), QSize(50, 60));
        pages.setPagesCount(count);
        // Compared with no event processing in between, so setPagesCount must decide on the arrows
        // itself. The table's width is read only after the pending events, because a layout is
        // applied through posted ones.
        QCOMPARE(column->isVisible(), arrows);
        QCoreApplication::processEvents();
        // With 30 pages the table has to be narrower than 1500; with 10 it must offer at least the
        // full 500.
        QCOMPARE(table(pages)->width() < count * 50, arrows);
        // A resize measures again: wide enough for every cell, the arrows go.
        pages.resize(1600, 60);
        QVERIFY(!column->isVisible());
        // Going back to the first width must bring back the first answer, so the arrows depend on
        // the present width and not on the one before.
        pages.resize(620, 60);
        QCOMPARE(column->isVisible(), arrows);
        QCOMPARE(pages.height(), 60);
    }

    void cellsAndArrowsWholeAtEveryWidth_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("no skin") << QString();
        for (const char *skin : {"win8", "new", "dark"})
            QTest::newRow(skin) << QString::fromLatin1(skin);
    }
    // However wide the strip, under no skin or any of the program's, it shows no cell in part, before
    // or after scrolling, and both arrows whole after the last cell it shows.
    void cellsAndArrowsWholeAtEveryWidth()
    {
        QFETCH(QString, skin);
        QString sheet;
        if (!skin.isEmpty()) {
            // The macro is a string literal joined to the path at compile time, so the skins are
            // read from the source tree, which must be present when the test runs.
            QFile file(QStringLiteral(VELTO_SOURCE_DIR "/veltoClient/skins/%1.qs").arg(skin));
            QVERIFY(file.open(QIODevice::ReadOnly));
            sheet = QString::fromUtf8(file.readAll());
        }
        // Set before the paginator is built, so the widget is created and first measured under the
        // skin. The row without a skin passes an empty sheet.
        qApp->setStyleSheet(sheet);
        const int count = 30;
        PaginatorWidget pages(PaginatorWidget::Horizontal, nullptr);
        pages.setPagesCount(count);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QTableWidget *cells = table(pages);
        QPushButton *left = button(pages, "pushButtonLeft");
        QPushButton *right = button(pages, "pushButtonRight");
        // Lists the pages whose cells are partly in view. visualRect() is in viewport coordinates,
        // so it compares directly with the viewport's rectangle. With a viewport 250 wide, a cell
        // starting at 250 does not intersect and is merely out of view, while one starting at 225
        // intersects without being contained and is reported.
        const auto cutCells = [&]() {
            QStringList cut;
            const QRect shown = cells->viewport()->rect();
            for (int column = 0; column < count; ++column) {
                const QRect cell = cells->visualRect(cells->model()->index(0, column));
                if (cell.intersects(shown) && !shown.contains(cell))
                    cut << cells->item(0, column)->text();
            }
            return cut.join(QLatin1Char(' '));
        };
        // Steps of 3 share no factor with the cell width of 50, so the widths run through every
        // remainder a strip can leave, and they go on past the 1500 pixels where all cells fit.
        for (int width = 300; width <= count * 50 + 100; width += 3) {
            pages.resize(width, 60);
            QApplication::processEvents();
            QApplication::processEvents();
            const QString at = QStringLiteral(" at %1 pixels").arg(width);
            QVERIFY2(cutCells().isEmpty(), qPrintable(QStringLiteral("cut cells ") + cutCells() + at));
            // The cells need their 1500 pixels inside the frame on both sides. With a frame of 1
            // the limit is 1502: at 1500 the arrows must still show, at 1503 they must be gone.
            const bool all = width - 2 * cells->frameWidth() >= count * 50;
            QCOMPARE(left->isVisible(), !all);
            if (all) {
                // No empty strip of the table's ground after the last cell.
                QVERIFY2(cells->width() <= count * 50 + 2 * cells->frameWidth(),
                         qPrintable(QStringLiteral("a table of %1 pixels").arg(cells->width()) + at));
                continue;
            }
            // Both arrows are mapped into the paginator's own coordinates, so they can be compared
            // with the strip, with each other and with the table.
            const QRect strip = pages.rect();
            const QRect leftArrow(left->mapTo(&pages, QPoint()), left->size());
            const QRect rightArrow(right->mapTo(&pages, QPoint()), right->size());
            QVERIFY2(strip.contains(leftArrow) && strip.contains(rightArrow), qPrintable(QStringLiteral("arrows cut") + at));
            // QRect::right() is left + width - 1, so the strict comparison lets the arrows touch
            // but not overlap: one 20 wide at x = 5 ends at 24, and the next may start at 25.
            QVERIFY2(leftArrow.right() < rightArrow.left() && leftArrow.top() == rightArrow.top(),
                     qPrintable(QStringLiteral("arrows not side by side") + at));
            QVERIFY2(leftArrow.left() >= cells->mapTo(&pages, QPoint(cells->width(), 0)).x(),
                     qPrintable(QStringLiteral("arrows over the cells") + at));
            // The far end is where a viewport that is not a multiple of 50 would show: 330 pixels
            // scrolled to the end of 1500 would begin at 1170, inside the cell that starts at
            // 1150. Page 0 is selected afterwards so that the next width starts unscrolled.
            pages.selectPage(count - 1);
            QApplication::processEvents();
            QVERIFY2(cutCells().isEmpty(), qPrintable(QStringLiteral("cut cells at the end ") + cutCells() + at));
            pages.selectPage(0);
        }
        // The sheet belongs to the application, so it is cleared for the tests that follow.
        qApp->setStyleSheet(QString());
    }

    void verticalHasNoArrows()
    {
        PaginatorWidget pages(PaginatorWidget::Vertical, nullptr);
        QVERIFY(!button(pages, "pushButtonLeft"));
        QVERIFY(pages.findChildren<QPushButton *>().isEmpty());
        QCOMPARE(pages.minimumWidth(), 70);
        QCOMPARE(pages.maximumWidth(), 70);
        pages.setPagesCount(5);
        // Page 2 of five has a neighbour on either side, so a scroll slot that still moved the
        // selection would be noticed; at an end its silence would prove nothing.
        pages.selectPage(2);
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        pages.onScrollLeft();
        pages.onScrollRight();
        QCOMPARE(selected.count(), 0);
    }

    void clickOnACellReportsItsPage_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("horizontal") << int(PaginatorWidget::Horizontal);
        QTest::newRow("vertical") << int(PaginatorWidget::Vertical);
    }
    void clickOnACellReportsItsPage()
    {
        QFETCH(int, orientation);
        const bool vertical = orientation == PaginatorWidget::Vertical;
        PaginatorWidget pages(PaginatorWidget::Orientation(orientation), nullptr);
        // Six cells of 50 take 300 of the 600 pixels, so the fourth is in view without scrolling.
        pages.resize(vertical ? 70 : 600, vertical ? 600 : 60);
        pages.setPagesCount(6);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        QTableWidget *cells = table(pages);
        const QRect cell = cells->visualItemRect(vertical ? cells->item(3, 0) : cells->item(0, 3));
        // The click goes to the viewport because visualItemRect() is measured in its coordinates,
        // not in those of the table with its frame.
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // One click may raise the signal more than once; what counts is that each one carries page
        // 3. The spy is attached after setPagesCount, whose signal for page 0 would fail the loop.
        QVERIFY(selected.count() >= 1);
        for (const QList<QVariant> &signal : qAsConst(selected))
            QCOMPARE(signal.at(0).toInt(), 3);
        QCOMPARE(vertical ? cells->currentRow() : cells->currentColumn(), 3);
        // The 50 pixels checked here are the cell size the other tests calculate with.
        QCOMPARE(vertical ? cells->rowHeight(0) : cells->columnWidth(0), 50);
        QVERIFY(cells->horizontalHeader()->isHidden() && cells->verticalHeader()->isHidden());
    }
};

QTEST_MAIN(TestPaginatorWidget)
#include "tst_paginatorwidget.moc"
