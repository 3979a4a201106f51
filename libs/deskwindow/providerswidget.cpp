/*
 * Shows a sorted, filtered list of providers as pages of square tiles. New lists and filter
 * changes rebuild m_filtered and a resize rebuilds the tiles; both then give the paginator a new
 * page count. The paginator's pageSelected leads to changePage, the one place that sets m_page and
 * fills the tiles. Tiles are reused from page to page, so m_selected is an index into the current
 * page, or -1 when nothing is selected.
 */
#include "providerswidget.h"
#include "ui_providerswidget.h"

#include "paginatorwidget.h"
#include "providerwidget.h"

#include <utillity.h>

#include <QKeySequence>
#include <QPixmap>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>

namespace {
// A tile side within these two bounds ends the search in updateSize.
const int MinTileSize = 150;
const int MaxTileSize = 220;
const int MaxSizeSteps = 11;
// The whole catalogue and the group shown last.
const int MaxSortedLists = 2;
} // namespace

ProvidersWidget::ProvidersWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ProvidersWidget)
{
    ui->setupUi(this);
    // The tiles follow the area, never the other way round: were their sizes to count, the tiles
    // of a wide area would hold it wide and a shrinking window could never make them smaller.
    ui->widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    m_paginator = new PaginatorWidget(PaginatorWidget::Horizontal, this);
    ui->horizontalLayout->addWidget(m_paginator);
    connect(m_paginator, &PaginatorWidget::pageSelected, this, &ProvidersWidget::changePage);

    const struct {
        int key;
        void (ProvidersWidget::*slot)();
    } keys[] = {
        {Qt::Key_Left, &ProvidersWidget::onLeftPressed},   {Qt::Key_Right, &ProvidersWidget::onRightPressed},
        {Qt::Key_Up, &ProvidersWidget::onUpPressed},       {Qt::Key_Down, &ProvidersWidget::onDownPressed},
        {Qt::Key_Return, &ProvidersWidget::onEnterPressed}, {Qt::Key_Enter, &ProvidersWidget::onEnterPressed},
        {Qt::Key_PageUp, &ProvidersWidget::onPageUp},      {Qt::Key_PageDown, &ProvidersWidget::onPageDown},
    };
    for (const auto &entry : keys) {
        auto *shortcut = new QShortcut(QKeySequence(entry.key), this);
        // The keys work while the focus is anywhere in the window, not just in the grid, which is
        // why disableShortcuts exists.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, entry.slot);
        m_shortcuts.append(shortcut);
    }

    // Rows and columns start at 1, so there is one tile of size 0 until the first resize gives
    // real measures.
    updateGridWidgets();
}

ProvidersWidget::~ProvidersWidget()
{
    delete ui;
}

// Replaces the former list rather than adding to it. The filter in force is applied to the new
// one.
void ProvidersWidget::addProviderList(QList<Provider> providers)
{
    m_providers = sortedList(providers);
    setFilterByName(m_filter);
    repaginate();
}

// Matches any part of the name, ignoring case; an empty filter leaves the whole list. The order of
// m_providers is kept, so the result needs no sorting.
int ProvidersWidget::setFilterByName(const QString &filter)
{
    m_filter = filter;
    if (filter.isEmpty()) {
        m_filtered = m_providers;
    } else {
        m_filtered.clear();
        for (const Provider &provider : qAsConst(m_providers)) {
            if (provider.name.contains(filter, Qt::CaseInsensitive))
                m_filtered.append(provider);
        }
    }
    repaginate();
    return m_filtered.size();
}

QList<Provider> ProvidersWidget::sortedList(const QList<Provider> &providers)
{
    // A list that still shares its data with one handed over before holds the same providers in
    // the same order (Qt copies on write), so the copy sorted then still holds.
    for (int i = 0; i < m_sortedLists.size(); ++i) {
        if (m_sortedLists.at(i).given.isSharedWith(providers)) {
            m_sortedLists.move(i, 0);
            return m_sortedLists.first().sorted;
        }
    }
    // Sorting detaches this copy, so the list handed over keeps its order. The entry holds the
    // original as well, which keeps its data alive for the sharing test.
    QList<Provider> sorted = providers;
    std::sort(sorted.begin(), sorted.end());
    m_sortedLists.prepend({providers, sorted});
    while (m_sortedLists.size() > MaxSortedLists)
        m_sortedLists.removeLast();
    return sorted;
}

QString ProvidersWidget::filterByName() const
{
    return m_filter;
}

// The filter text stays and will apply to the next list.
void ProvidersWidget::clear()
{
    m_providers.clear();
    m_filtered.clear();
    removeSelection();
    repaginate();
}

void ProvidersWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSize();
}

// Finds the tile side by trying column counts. A width of 1000 gives 1000, 500, 333, 250 and then
// 200, which fits: five columns, and three rows at a height of 650.
void ProvidersWidget::updateSize()
{
    const int width = ui->widget->width();
    const int height = ui->widget->height();

    // The guess can swing between two column counts; the step limit ends it (221 ends at 110).
    int size = width;
    int columns = 1;
    for (int step = 0; step < MaxSizeSteps && (size < MinTileSize || size > MaxTileSize); ++step) {
        if (size > MaxTileSize) {
            ++columns;
        } else {
            // An area narrower than the smallest tile keeps one column as wide as itself.
            if (columns == 1)
                break;
            --columns;
        }
        size = width / columns;
    }

    // An area without width has no tile to divide by: it shows no tiles at all.
    const int rows = size > 0 ? height / size : 0;
    columns = size > 0 ? width / size : 0;
    m_tileSize = size;
    // The tiles are rebuilt only when the grid's shape changes; otherwise they keep their
    // providers and just take the new size below.
    if (rows != m_rows || columns != m_columns) {
        m_rows = rows;
        m_columns = columns;
        updateGridWidgets();
        repaginate();
    }
    for (ProviderWidget *tile : qAsConst(m_tiles))
        tile->setSize(m_tileSize);
}

void ProvidersWidget::updateGridWidgets()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    // The old index would point at a deleted tile. The new tiles are blank until changePage fills
    // them.
    m_selected = -1;

    // With no rows or no columns the count is 0, so the loop never divides by a zero m_columns.
    const int count = m_rows * m_columns;
    for (int i = 0; i < count; ++i) {
        auto *tile = new ProviderWidget(nullptr);
        tile->setSize(m_tileSize);
        connect(tile, &ProviderWidget::clicked, this, &ProvidersWidget::providerClicked);
        ui->gridLayoutProviders->addWidget(tile, i / m_columns, i % m_columns, Qt::AlignLeft | Qt::AlignTop);
        m_tiles.append(tile);
    }
}

void ProvidersWidget::repaginate()
{
    // In integers: an area without tiles has one (empty) page.
    const int perPage = m_rows * m_columns;
    // Rounds up: 11 providers at 4 to a page give (11 + 3) / 4 = 3 pages.
    const int pages = perPage > 0 ? (m_filtered.size() + perPage - 1) / perPage : 1;
    m_paginator->setPagesCount(pages);
}

void ProvidersWidget::removeSelection()
{
    for (ProviderWidget *tile : qAsConst(m_tiles))
        tile->setSelected(false);
    m_selected = -1;
}

// With 11 providers and 4 to a page, page 2 starts at 8 and fills 3 tiles. A page past the end, as
// after a narrower filter, gives 0 rather than a negative count.
int ProvidersWidget::shownCount() const
{
    const int perPage = m_rows * m_columns;
    const int first = m_page * perPage;
    if (first < 0)
        return 0;
    return std::max(0, std::min(perPage, m_filtered.size() - first));
}

void ProvidersWidget::changePage(int page)
{
    // Has to come before shownCount(), which reads m_page.
    m_page = page;
    const int perPage = m_rows * m_columns;
    const int shown = std::min(shownCount(), m_tiles.size());

    // The first tile of a page is selected; a tile that keeps its selection is not redrawn twice.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setSelected(i == 0 && shown > 0);
    m_selected = shown > 0 ? 0 : -1;

    for (int i = 0; i < shown; ++i) {
        ProviderWidget *tile = m_tiles.at(i);
        const Provider &provider = m_filtered.at(page * perPage + i);
        tile->setProvider(provider);
        tile->setPixmap(QPixmap(Utillity::getProviderIcon(provider.providerId)));
        tile->show();
        // setProvider has changed the badge's width, and setSize places the badge by that width
        // from the right edge, so it must follow.
        tile->setSize(m_tileSize);
    }
    for (int i = shown; i < m_tiles.size(); ++i)
        m_tiles.at(i)->hide();
}

// Switching the keys on again also brings the focus back to the grid.
void ProvidersWidget::disableShortcuts(bool value)
{
    if (!value)
        setFocus(Qt::OtherFocusReason);
    for (QShortcut *shortcut : qAsConst(m_shortcuts))
        shortcut->setEnabled(!value);
}

// The column alone is taken as the page number.
void ProvidersWidget::onCellActivated(int row, int col)
{
    Q_UNUSED(row)
    changePage(col);
}

void ProvidersWidget::onLeftPressed()
{
    processArrow(Qt::Key_Left);
}

void ProvidersWidget::onRightPressed()
{
    processArrow(Qt::Key_Right);
}

void ProvidersWidget::onUpPressed()
{
    processArrow(Qt::Key_Up);
}

void ProvidersWidget::onDownPressed()
{
    processArrow(Qt::Key_Down);
}

// Takes the same path as a click on the tile, so providerClicked is emitted with its provider id.
void ProvidersWidget::onEnterPressed()
{
    if (m_selected >= 0 && m_selected < m_tiles.size())
        m_tiles.at(m_selected)->onClicked();
}

// Goes through the paginator instead of calling changePage, so that selector and grid do not part.
void ProvidersWidget::onPageUp()
{
    m_paginator->selectPage(m_page - 1);
}

void ProvidersWidget::onPageDown()
{
    m_paginator->selectPage(m_page + 1);
}

// Moves within the page and stops at its edges. With three columns, Down from tile 4 aims at tile
// 7; if the page shows just 7 tiles, numbered 0 to 6, the selection stays.
void ProvidersWidget::processArrow(Qt::Key key)
{
    if (m_selected < 0 || m_columns <= 0)
        return;
    int row = m_selected / m_columns;
    int column = m_selected % m_columns;
    switch (key) {
    case Qt::Key_Right:
        if (column + 1 < m_columns)
            ++column;
        break;
    case Qt::Key_Left:
        if (column > 0)
            --column;
        break;
    case Qt::Key_Up:
        if (row > 0)
            --row;
        break;
    case Qt::Key_Down:
        if (row + 1 < m_rows)
            ++row;
        break;
    default:
        return;
    }
    const int target = row * m_columns + column;
    if (target == m_selected || target >= shownCount())
        return;
    m_tiles.at(m_selected)->setSelected(false);
    m_tiles.at(target)->setSelected(true);
    m_selected = target;
}
