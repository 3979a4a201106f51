#include "formscrollarea.h"

#include <QEvent>
#include <QScrollBar>

namespace {

// The least a form keeps for its content before the rest scrolls: a few editor rows.
constexpr int LeastRows = 3;

} // namespace

FormScrollArea::FormScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("contentScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The form's own ground shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    content->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int FormScrollArea::contentHeight(int width) const
{
    QWidget *content = widget();
    const int hinted = content->sizeHint().height();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : hinted;
    return qMax(height < 0 ? hinted : height, content->minimumSizeHint().height());
}

QSize FormScrollArea::sizeHint() const
{
    const int width = qMax(widget()->sizeHint().width(), widget()->minimumSizeHint().width());
    return QSize(width, contentHeight(width));
}

QSize FormScrollArea::minimumSizeHint() const
{
    const int rows = LeastRows * 2 * fontMetrics().height();
    const int width = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width();
    return QSize(width, qMin(sizeHint().height(), rows));
}

bool FormScrollArea::hasHeightForWidth() const
{
    return widget()->hasHeightForWidth();
}

int FormScrollArea::heightForWidth(int width) const
{
    return contentHeight(width);
}

bool FormScrollArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fitContent();
    return QScrollArea::viewportEvent(event);
}

bool FormScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitContent();
    }
    return QScrollArea::eventFilter(watched, event);
}

// As wide as the view (wider only below the content's least width), as high as the content asks
// at that width, or the view's height when that is more.
void FormScrollArea::fitContent()
{
    QWidget *content = widget();
    const QSize view = viewport()->size();
    const int width = qMax(view.width(), content->minimumSizeHint().width());
    const int height = qMax(view.height(), contentHeight(width));
    if (content->size() != QSize(width, height))
        content->resize(width, height);
}
