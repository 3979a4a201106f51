/*
 * Hosts one widget at a time and watches it through an event filter, so the content's mouse and
 * close events pass through the frame first. Whether m_content is set decides how a close ends:
 * while it is set, closeEvent refuses and passes the request on; once it is cleared, the window
 * may go.
 */
#include "windowframe.h"

#include "basewidget.h"
#include "framecontent.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

WindowFrame::WindowFrame(bool modal, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint);
    if (modal)
        setWindowModality(Qt::ApplicationModal);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

WindowFrame::~WindowFrame() = default;

QWidget *WindowFrame::content() const
{
    return m_content;
}

void WindowFrame::setContent(QWidget *widget)
{
    if (m_content) {
        m_content->removeEventFilter(this);
        m_content->deleteLater();
        m_content = nullptr;
    }
    // A null widget leaves the frame empty, so its next close request is accepted.
    if (!widget)
        return;
    m_content = widget;
    widget->installEventFilter(this);
    FrameContent::place(this, m_layout, widget);
}

void WindowFrame::closeFrame()
{
    if (m_content) {
        m_content->removeEventFilter(this);
        m_content->deleteLater();
        m_content = nullptr;
    }
    // close() runs closeEvent at once, which would refuse if m_content were still set.
    close();
}

bool WindowFrame::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible())
        FrameContent::grow(this);
    return handled;
}

bool WindowFrame::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_content) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
            // With the frame at x 420, a press at 500 stores 80; moving to 510 puts the frame at
            // 430.
            m_dragX = global.x() - x();
            m_dragY = global.y() - y();
            break;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPos().x() - m_dragX, mouse->globalPos().y() - m_dragY);
            break;
        }
        case QEvent::Close:
            // The content is closing itself. It is still handling this event, which deleteLater
            // allows for.
            closeFrame();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(object, event);
}

void WindowFrame::closeEvent(QCloseEvent *event)
{
    if (!m_content) {
        event->accept();
        return;
    }
    // The hosted dialog decides: the request reaches it as a click on its own close button.
    event->ignore();
    if (auto *base = qobject_cast<BaseWidget *>(m_content.data())) {
        QPointer<BaseWidget> target(base);
        // The delay lets closeEvent return before a slot can call closeFrame.
        QTimer::singleShot(100, base, [target] {
            if (target)
                emit target->closeButtonClicked();
        });
    }
}
