/*
 * Turns a left press and release over a wrapped widget into one clicked() signal and fades the
 * content while the button is held. Mouse events reach press() and release() through the event
 * filter on the content's widgets or through the wrapper's own handlers. Both paths share the
 * pressed flag, so a click seen on several levels counts once.
 */
#include "clickanimationwidget.h"

#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

ClickAnimationWidget::ClickAnimationWidget(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , inner(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.6);
    fade->setEnabled(false);
    if (content) {
        layout->addWidget(content);
        content->setGraphicsEffect(fade);
        watch(content);
    }
}

QWidget *ClickAnimationWidget::content() const
{
    return inner;
}

// The content and its children take the mouse first; the wrapper watches them for its click.
void ClickAnimationWidget::watch(QObject *object)
{
    object->installEventFilter(this);
    // Covers the children present now; those added later come in through ChildAdded.
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool ClickAnimationWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            press();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            release(static_cast<QMouseEvent *>(event)->globalPos());
        break;
    default:
        break;
    }
    // The base returns false, so the content still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void ClickAnimationWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press();
}

void ClickAnimationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release(event->globalPos());
}

void ClickAnimationWidget::press()
{
    if (!isEnabled())
        return;
    pressed = true;
    fade->setEnabled(true);
}

void ClickAnimationWidget::release(const QPoint &globalPos)
{
    // An ignored release travels up through the parents and can arrive here repeatedly; the first
    // one clears pressed.
    if (!pressed)
        return;
    pressed = false;
    fade->setEnabled(false);
    // With a wrapper 100 wide at global x 200, a release at x 250 maps to 50 and may click; x 310
    // maps to 110 and only ends the fade.
    if (isEnabled() && rect().contains(mapFromGlobal(globalPos)))
        emit clicked();
}
