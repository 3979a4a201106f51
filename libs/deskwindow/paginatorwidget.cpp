#include "paginatorwidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

namespace {
const int CellSize = 50;
const int ArrowSize = 20;
// The arrows side by side after the cells, as wide as one cell.
const int ArrowsWidth = CellSize;
const int ArrowGap = 4;
const QColor CellGround(0xef, 0xf1, 0xf2);

QPushButton *arrowButton(const QString &icon, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(icon), QString(), parent);
    button->setObjectName(name);
    button->setFixedSize(ArrowSize, ArrowSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

PaginatorWidget::PaginatorWidget(PaginatorWidget::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidgetPages"));
    layout->addWidget(m_table);
    // Both: a click may report the page twice, which only selects it again.
    connect(m_table, &QTableWidget::cellActivated, this, &PaginatorWidget::onCellActivated);
    connect(m_table, &QTableWidget::cellClicked, this, &PaginatorWidget::onCellActivated);

    m_table->horizontalHeader()->setDefaultSectionSize(CellSize);
    m_table->verticalHeader()->setDefaultSectionSize(CellSize);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);

    if (orientation == Vertical) {
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFixedWidth(70);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Scrolled a whole cell at a time, a table as wide as its whole cells never shows a part of one.
        m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        m_table->viewport()->installEventFilter(this);
        setFixedHeight(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

        // The arrows side by side, "<" before ">", level with the cells and right after the last
        // one shown: stacked in a column of their own beside a table that took the rest of the
        // width, they cut the last cell.
        m_arrows = new QWidget(this);
        m_arrows->setObjectName(QStringLiteral("widgetArrows"));
        auto *row = new QHBoxLayout(m_arrows);
        row->setContentsMargins(ArrowsWidth - 2 * ArrowSize - ArrowGap, 0, 0, 60 - CellSize);
        row->setSpacing(ArrowGap);
        QPushButton *left = arrowButton(QStringLiteral(":/arrow_l.png"), QStringLiteral("pushButtonLeft"), m_arrows);
        QPushButton *right = arrowButton(QStringLiteral(":/arrow_r.png"), QStringLiteral("pushButtonRight"), m_arrows);
        connect(right, &QPushButton::clicked, this, &PaginatorWidget::onScrollRight);
        connect(left, &QPushButton::clicked, this, &PaginatorWidget::onScrollLeft);
        row->addWidget(left);
        row->addWidget(right);
        m_arrows->setFixedSize(ArrowsWidth, 60);
        // The gap before the arrows is theirs: the whole cells are counted without one.
        layout->setSpacing(0);
        layout->setStretchFactor(m_table, 1);
        layout->addWidget(m_arrows);
        layout->addStretch();
    }

    m_table->setRowCount(1);
    m_table->setColumnCount(1);

    // The colours are the skins' (by the table's name), so that a dark skin can darken the cells: a
    // style sheet of the widget's own would outweigh them. These stand for them without a skin, with
    // the cells' grey given to each cell.
    setStyleSheet(QStringLiteral("QTableView { font-size: 14px; }"));
    QPalette colours = m_table->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, QColor(0x4c, 0x51, 0x55));
    colours.setColor(QPalette::Highlight, QColor(0x66, 0x72, 0x7a));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    m_table->setPalette(colours);
}

void PaginatorWidget::selectPage(int page)
{
    if (page < 0 || page >= m_count)
        return;
    if (m_orientation == Vertical)
        m_table->setCurrentCell(page, 0);
    else
        m_table->setCurrentCell(0, page);
    emit pageSelected(page);
}

void PaginatorWidget::setPagesCount(int count)
{
    if (count <= 0)
        count = 1;
    m_count = count;

    m_table->clearContents();
    if (m_orientation == Vertical) {
        m_table->setRowCount(count);
        m_table->setColumnCount(1);
    } else {
        m_table->setRowCount(1);
        m_table->setColumnCount(count);
    }
    for (int i = 0; i < count; ++i) {
        auto *item = new QTableWidgetItem(QString::number(i + 1));
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(CellGround);
        if (m_orientation == Vertical)
            m_table->setItem(i, 0, item);
        else
            m_table->setItem(0, i, item);
    }
    updateArrows();
    selectPage(0);
}

void PaginatorWidget::onCellActivated(int row, int column)
{
    emit pageSelected(m_orientation == Vertical ? row : column);
}

void PaginatorWidget::onScrollLeft()
{
    if (m_orientation == Horizontal)
        selectPage(m_table->currentColumn() - 1);
}

void PaginatorWidget::onScrollRight()
{
    if (m_orientation == Horizontal)
        selectPage(m_table->currentColumn() + 1);
}

void PaginatorWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateArrows();
}

// The scroll bar under the cells takes its height from the strip: the cells give it up rather than
// show their lower edge cut.
bool PaginatorWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_table->viewport())
        m_table->setRowHeight(0, qMin(CellSize, m_table->viewport()->height()));
    return QWidget::eventFilter(watched, event);
}

// The arrows show exactly while the cells do not all fit, and then the table keeps only the whole
// cells that fit beside them. Asked at a resize, the table's scroll bar would answer for the old
// size (Qt shows or hides it only later), so the fit is measured here.
void PaginatorWidget::updateArrows()
{
    if (!m_arrows)
        return;
    // A skin may give the table a frame, which the cells do not share.
    const int frame = 2 * m_table->frameWidth();
    const bool fit = width() - frame >= m_count * CellSize;
    m_arrows->setVisible(!fit);
    // As wide as the cells it shows: beyond the last one the strip would stand empty in the table's ground.
    const int whole = fit ? m_count : qMax(1, (width() - ArrowsWidth - frame) / CellSize);
    m_table->setMaximumWidth(whole * CellSize + frame);
}
