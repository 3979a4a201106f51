/*
 * Shows one content widget in a borderless, translucent window. With no title bar to hold, the
 * frame filters the content's mouse events and moves itself along with them; layout requests that
 * arrive while it is visible go to FrameContent::grow.
 */
#include "windowframe.h"

#include "framecontent.h"

#include <QMouseEvent>
#include <QVBoxLayout>

Windowframe::Windowframe()
    : QWidget(nullptr)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

Windowframe::~Windowframe() = default;

QWidget *Windowframe::content() const
{
    return m_content;
}

void Windowframe::setContent(QWidget *widget)
{
    if (m_content) {
        m_content->deleteLater();
        m_content = nullptr;
    }
    // A null widget only empties the frame.
    if (!widget)
        return;
    m_content = widget;
    widget->installEventFilter(this);
    FrameContent::place(this, m_layout, widget);
}

void Windowframe::closeFrame()
{
    if (m_content)
        m_content->deleteLater();
    close();
}

bool Windowframe::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible())
        FrameContent::grow(this);
    return handled;
}

bool Windowframe::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_content && m_content->isEnabled()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
            // The pointer's offset from the frame's corner stays fixed during a drag: frame at x
            // 100, press at 130, offset 30; a move to 150 puts the frame at 120.
            m_dragX = global.x() - x();
            m_dragY = global.y() - y();
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPos().x() - m_dragX, mouse->globalPos().y() - m_dragY);
        }
    }
    // The base filter returns false, so the content still receives the press or move.
    return QWidget::eventFilter(object, event);
}
