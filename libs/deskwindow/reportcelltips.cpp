/*
 * Turns tooltip events on a table's viewport into the full text of the cell under the mouse. The
 * event filter asks tipAt for that text, shows it or hides the tip when it is empty, and keeps the
 * event from the table either way. tipAt judges a cell that holds a widget by the widget's own
 * tooltips, and a plain cell by the delegate's size hint.
 */
#include "reportcelltips.h"

#include <QAbstractItemDelegate>
#include <QHelpEvent>
#include <QTableWidget>
#include <QToolTip>

ReportCellTips::ReportCellTips(QTableWidget *table) : QObject(table), m_table(table)
{
    table->viewport()->installEventFilter(this);
}

QString ReportCellTips::tipAt(const QPoint &pos) const
{
    if (!m_table)
        return QString();
    const QModelIndex index = m_table->indexAt(pos);
    if (!index.isValid())
        return QString();
    if (QWidget *cell = m_table->indexWidget(index)) {
        // childAt gives the innermost part, so the walk goes outwards: the nearest tooltip wins
        // and the cell's own is the last resort.
        for (QWidget *part = cell->childAt(cell->mapFrom(m_table->viewport(), pos)); part && part != cell;
             part = part->parentWidget()) {
            if (!part->toolTip().isEmpty())
                return part->toolTip();
        }
        return cell->toolTip();
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    // What the delegate would need for the whole text, wrapped as the table wraps it, in this cell's width.
    QStyleOptionViewItem option;
    option.initFrom(m_table->viewport());
    option.widget = m_table;
    option.font = m_table->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = m_table->visualRect(index);
    if (m_table->wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    const QSize needed = m_table->itemDelegate(index)->sizeHint(option, index);
    // A wrapped text that needs 75 pixels in a row of 60 gives the tip.
    return needed.width() > option.rect.width() || needed.height() > option.rect.height() ? text : QString();
}

bool ReportCellTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_table || watched != m_table->viewport())
        return QObject::eventFilter(watched, event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = tipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_table->viewport(), m_table->visualRect(m_table->indexAt(help->pos())));
    return true;
}
