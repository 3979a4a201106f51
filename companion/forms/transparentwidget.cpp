/*
 * Shows one widget over a background picture in a grid with a single cell in use. The current
 * widget is held by a guarded pointer, so one deleted elsewhere reads as null and the swap skips
 * it.
 */
#include "transparentwidget.h"

#include <QGridLayout>
#include <QPainter>

TransparentWidget::TransparentWidget(QWidget *parent)
    : QWidget(parent)
{
    grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 20);
}

void TransparentWidget::setBg(const QPixmap &picture)
{
    background = picture;
    update();
}

void TransparentWidget::setWidget(QWidget *widget, Qt::Alignment alignment)
{
    if (current && current != widget) {
        grid->removeWidget(current);
        current->hide();
    }
    current = widget;
    if (!widget) {
        hide();
        return;
    }
    // The same widget may come again with another alignment, so its old grid item goes first.
    grid->removeWidget(widget);
    grid->addWidget(widget, 0, 0, alignment);
    widget->show();
}

QWidget *TransparentWidget::widget() const
{
    return current;
}

void TransparentWidget::paintEvent(QPaintEvent *)
{
    if (background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), background);
}
