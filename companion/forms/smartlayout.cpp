/*
 * Keeps a cursor of row and column over the grid and places widgets at it. The column may equal
 * columnCount, which means a full row that the next insertion closes.
 */
#include "smartlayout.h"

#include <QFrame>

SmartLayout::SmartLayout(int columns, QWidget *parent)
    : QGridLayout(parent)
    , columnCount(qMax(1, columns))
{
    setHorizontalSpacing(20);
    setVerticalSpacing(10);
    setAlignment(Qt::AlignTop);
    for (int i = 0; i < columnCount; ++i)
        setColumnStretch(i, 1);
}

int SmartLayout::columns() const
{
    return columnCount;
}

void SmartLayout::closeRow()
{
    // An empty row is not closed, so calling this twice leaves no blank row behind.
    if (column > 0) {
        ++row;
        column = 0;
    }
}

void SmartLayout::addWidgetAtNextPos(QWidget *widget)
{
    if (!widget)
        return;
    if (column >= columnCount)
        closeRow();
    addWidget(widget, row, column, Qt::AlignTop);
    ++column;
}

void SmartLayout::addWidgetAtNewRow(QWidget *widget, bool wholeRow)
{
    if (!widget)
        return;
    closeRow();
    if (wholeRow) {
        addWidget(widget, row, 0, 1, columnCount);
        // Marks the row as full, so that closeRow() moves on: with 3 columns, column goes to 3 and
        // then to 0 on the next row.
        column = columnCount;
        closeRow();
    } else {
        addWidget(widget, row, 0, Qt::AlignTop);
        column = 1;
    }
}

void SmartLayout::addSeparator()
{
    auto *line = new QFrame;
    line->setObjectName("separator");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    addWidgetAtNewRow(line, true);
}
