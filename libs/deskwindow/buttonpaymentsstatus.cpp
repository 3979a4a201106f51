/*
 * Keeps the full text in m_text and puts into the button only as much of it as fits, recomputed
 * when the text, size, font or style changes. Size hints are worked out from m_text, not from the
 * shortened text, so shortening does not feed back into the layout.
 */
#include "buttonpaymentsstatus.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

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

void ButtonPaymentsStatus::setFullText(const QString &text)
{
    m_text = text;
    elide();
    updateGeometry();
}

QSize ButtonPaymentsStatus::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Measured with the full text; the shown one would make a button that was once narrowed ask
    // for no more room.
    option.text = m_text;
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_text);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
}

QSize ButtonPaymentsStatus::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ButtonPaymentsStatus::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void ButtonPaymentsStatus::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ButtonPaymentsStatus::elide()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the style's contents rectangle counts, without frame and padding; a negative width is
    // taken as 0.
    const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, room));
    // Setting an unchanged text would only cause needless layout and repaint work.
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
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
    // The tip touches the bottom edge: at 100 by 33 the points are (46, 29), (50, 33) and (54,
    // 29).
    triangle.moveTo(w / 2 - 4, h - 4);
    triangle.lineTo(w / 2, h);
    triangle.lineTo(w / 2 + 4, h - 4);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(90, 130, 179));
}
