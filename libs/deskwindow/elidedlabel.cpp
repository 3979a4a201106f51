/*
 * Keeps the whole text in m_text and gives QLabel only the part that fits, so the inherited text()
 * is a derived value that elide() rewrites. The setters, resizing, showing, and font or style
 * changes all end in elide(). Layouts are told the whole text's width as the preferred one and
 * zero as the minimum, which lets them squeeze the label.
 */
#include "elidedlabel.h"

#include <QEvent>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFullText(text);
}

ElidedLabel::ElidedLabel(QWidget *parent) : ElidedLabel(QString(), parent)
{
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

void ElidedLabel::setFullText(const QString &text)
{
    m_text = text;
    elide();
    updateGeometry();
}

bool ElidedLabel::isElided() const
{
    return text() != m_text;
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Measured on m_text and not on the shown text; otherwise a shortened label would ask for its
    // shortened width and never grow back.
    const int room = fontMetrics().horizontalAdvance(m_text) + margins.left() + margins.right() + 2 * margin() + 1;
    return QSize(room, QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style sheet or skin that sets the font or the padding changes the room the text needs.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = isVisible() ? fontMetrics().elidedText(m_text, m_mode, qMax(0, room)) : m_text;
    // Setting an unchanged text is skipped, because setText() would invalidate the layout and
    // could lead back here through another resize.
    if (shown != text())
        QLabel::setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}
