#include "windowframe.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QRect availableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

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
    if (!widget)
        return;
    const QRect area = availableArea();
    widget->setMaximumHeight(area.height());
    widget->setMaximumWidth(area.width());
    m_layout->addWidget(widget, 0, Qt::AlignTop);
    m_content = widget;
    widget->installEventFilter(this);
    show();
    const int x = (area.left() + area.right()) / 2 - (width() - 1) / 2;
    const int y = (area.top() + area.bottom()) / 2 - (height() - 1) / 2;
    move(x, y);
}

void Windowframe::closeFrame()
{
    if (m_content)
        m_content->deleteLater();
    close();
}

bool Windowframe::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_content && m_content->isEnabled()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
            m_dragX = global.x() - x();
            m_dragY = global.y() - y();
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPos().x() - m_dragX, mouse->globalPos().y() - m_dragY);
        }
    }
    return QWidget::eventFilter(object, event);
}
