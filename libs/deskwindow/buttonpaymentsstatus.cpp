#include "buttonpaymentsstatus.h"

#include <QPainter>
#include <QPainterPath>

ButtonPaymentsStatus::ButtonPaymentsStatus(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(33);
}

void ButtonPaymentsStatus::setTextColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setBrush(QPalette::All, QPalette::ButtonText, QBrush(color, Qt::SolidPattern));
    setPalette(colors);
}

void ButtonPaymentsStatus::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    QPainterPath triangle;
    triangle.moveTo(w / 2 - 4, h - 4);
    triangle.lineTo(w / 2, h);
    triangle.lineTo(w / 2 + 4, h - 4);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(90, 130, 179));
}
