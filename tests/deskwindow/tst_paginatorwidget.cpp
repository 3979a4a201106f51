// The page selector in both orientations: page counts, selection limits, the arrow buttons and
// when they show, and clicks on cells, driven by real mouse events.
#include "logwatch.h"

#include <paginatorwidget.h>

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

class TestPaginatorWidget : public QObject
{
    Q_OBJECT

    LogWatch *logs = nullptr;

    static QTableWidget *table(PaginatorWidget &pages) { return pages.findChild<QTableWidget *>(); }
    static QPushButton *button(PaginatorWidget &pages, const char *name)
    {
        return pages.findChild<QPushButton *>(QLatin1String(name));
    }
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
        const QStringList lines = logs->lines();
        delete logs;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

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
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        pages.setPagesCount(count);
        QCOMPARE(cellTexts(pages), cells);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 0);
        QCOMPARE(table(pages)->currentRow(), 0);
        QCOMPARE(table(pages)->currentColumn(), 0);
        QCOMPARE(table(pages)->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
        if (orientation == PaginatorWidget::Vertical)
            QCOMPARE(table(pages)->columnCount(), 1);
        else
            QCOMPARE(table(pages)->rowCount(), 1);
    }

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
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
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
        pages.setPagesCount(30);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QPushButton *left = button(pages, "pushButtonLeft");
        QPushButton *right = button(pages, "pushButtonRight");
        QVERIFY(left && right);
        QCOMPARE(left->size(), QSize(20, 20));
        QCOMPARE(right->cursor().shape(), Qt::PointingHandCursor);
        QTRY_VERIFY(left->isVisible());
        // The right arrow stands above the left one.
        QVERIFY(right->mapTo(&pages, QPoint()).y() < left->mapTo(&pages, QPoint()).y());

        pages.selectPage(29);
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(selected.count(), 0);
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 28);

        pages.selectPage(0);
        selected.clear();
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(selected.count(), 0);
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(selected.at(0).at(0).toInt(), 1);
    }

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
        QCOMPARE(column->size(), QSize(20, 60));
        pages.setPagesCount(count);
        QCOMPARE(column->isVisible(), arrows);
        QCoreApplication::processEvents();
        QCOMPARE(table(pages)->width() < count * 50, arrows);
        // A resize measures again: wide enough for every cell, the arrows go.
        pages.resize(1600, 60);
        QVERIFY(!column->isVisible());
        pages.resize(620, 60);
        QCOMPARE(column->isVisible(), arrows);
        QCOMPARE(pages.height(), 60);
    }

    void verticalHasNoArrows()
    {
        PaginatorWidget pages(PaginatorWidget::Vertical, nullptr);
        QVERIFY(!button(pages, "pushButtonLeft"));
        QVERIFY(pages.findChildren<QPushButton *>().isEmpty());
        QCOMPARE(pages.minimumWidth(), 70);
        QCOMPARE(pages.maximumWidth(), 70);
        pages.setPagesCount(5);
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
        pages.resize(vertical ? 70 : 600, vertical ? 600 : 60);
        pages.setPagesCount(6);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QSignalSpy selected(&pages, &PaginatorWidget::pageSelected);
        QTableWidget *cells = table(pages);
        const QRect cell = cells->visualItemRect(vertical ? cells->item(3, 0) : cells->item(0, 3));
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(selected.count() >= 1);
        for (const QList<QVariant> &signal : qAsConst(selected))
            QCOMPARE(signal.at(0).toInt(), 3);
        QCOMPARE(vertical ? cells->currentRow() : cells->currentColumn(), 3);
        QCOMPARE(vertical ? cells->rowHeight(0) : cells->columnWidth(0), 50);
        QVERIFY(cells->horizontalHeader()->isHidden() && cells->verticalHeader()->isHidden());
    }
};

QTEST_MAIN(TestPaginatorWidget)
#include "tst_paginatorwidget.moc"
