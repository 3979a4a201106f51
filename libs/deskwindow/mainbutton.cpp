/*
 * Refits the icon after each event that can change the button's size, font or style, once the base
 * class has handled it. The fit rests on chrome(), which takes icon and text back out of the
 * style's size hint.
 */
#include "mainbutton.h"

#include <QEvent>

namespace {

constexpr int LargestIcon = 100;

} // namespace

MainButton::MainButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(LargestIcon, LargestIcon));
}

QSize MainButton::chrome() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    // The hint grows with the current icon, so subtracting that same icon keeps the result steady
    // while fitIcon() changes it.
    const QSize hint = QToolButton::sizeHint();
    return QSize(hint.width() - qMax(iconSize().width(), text.width()),
                 hint.height() - iconSize().height() - text.height());
}

QSize MainButton::minimumSizeHint() const
{
    return fontMetrics().size(Qt::TextShowMnemonic, text()) + chrome();
}

QSize MainButton::contentRoom() const
{
    return size() - chrome();
}

bool MainButton::event(QEvent *event)
{
    const bool handled = QToolButton::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        fitIcon();
        break;
    default:
        break;
    }
    return handled;
}

// The icon takes what the text and the frame leave, square, never more than its own size.
void MainButton::fitIcon()
{
    const QSize room = contentRoom();
    const int textHeight = fontMetrics().size(Qt::TextShowMnemonic, text()).height();
    // A room of 120 x 90 with text 16 high gives 74; 150 x 140 is capped at 100; a room lower than
    // the text gives 0.
    const int side = qBound(0, qMin(room.width(), room.height() - textHeight), LargestIcon);
    if (iconSize() != QSize(side, side))
        setIconSize(QSize(side, side));
}
