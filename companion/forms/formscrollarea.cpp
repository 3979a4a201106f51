#include "formscrollarea.h"

#include <QEvent>
#include <QScrollBar>

namespace {

// The least height a form keeps for its content before the rest scrolls, in text lines.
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

// A content that wraps text asks for its height at the width; its least height would be that of its
// narrowest width, many lines too high.
int FormScrollArea::contentHeight(int width) const
{
    QWidget *content = widget();
    if (content->hasHeightForWidth()) {
        const int height = content->heightForWidth(width);
        if (height >= 0)
            return height;
    }
    return qMax(content->sizeHint().height(), content->minimumSizeHint().height());
}

QSize FormScrollArea::sizeHint() const
{
    const int width = qMax(widget()->sizeHint().width(), widget()->minimumSizeHint().width());
    return QSize(width, contentHeight(width));
}

QSize FormScrollArea::minimumSizeHint() const
{
    const int rows = LeastRows * fontMetrics().lineSpacing();
    const int width = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width();
    return QSize(width, qMin(contentHeight(qMax(this->width(), sizeHint().width())), rows));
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

// The content takes the whole room where it fits there at that width, so that no scroll bar shows;
// only a content taller than the room gets the vertical bar, and its height at the narrower width
// beside it. The room, not the view, decides: a bar shown while the form had less room (before its
// layout settled) narrows the view, and wrapped text a line taller at that width would keep it there.
void FormScrollArea::fitContent()
{
    QWidget *content = widget();
    const QSize room = maximumViewportSize();
    const int least = content->minimumSizeHint().width();
    int width = qMax(room.width(), least);
    int viewHeight = room.height();
    if (width > room.width() && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        viewHeight -= horizontalScrollBar()->sizeHint().height();
    int height = contentHeight(width);
    if (height > viewHeight && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        // Once the bar shows, the view is the room it leaves.
        const int beside = verticalScrollBar()->isVisibleTo(this) ? viewport()->width()
                                                                   : room.width() - verticalScrollBar()->sizeHint().width();
        width = qMax(beside, least);
        height = contentHeight(width);
    }
    height = qMax(height, viewHeight);
    if (content->size() != QSize(width, height))
        content->resize(width, height);
}
