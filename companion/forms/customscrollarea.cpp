/*
 * Derives the scroll area's preferred size from the widget inside it.
 */
#include "customscrollarea.h"

#include <QScrollBar>

CustomScrollArea::CustomScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize CustomScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    QSize size = widget()->sizeHint() + QSize(frame, frame);
    // Reserves the bar's width in advance, so that its appearance does not squeeze the content: a
    // 400 wide widget with a 16 wide bar asks for 416.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    return size;
}
