// What both editions' frames do with a new content: keep it within the primary screen's available
// area, show it and centre the frame there, with the keys in the form's field.
#pragma once

#include "basewidget.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace FrameContent {

inline QRect availableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

inline void place(QWidget *frame, QBoxLayout *layout, QWidget *content)
{
    const QRect area = availableArea();
    content->setMaximumHeight(area.height());
    content->setMaximumWidth(area.width());
    layout->addWidget(content, 0, Qt::AlignTop);
    // Integer halves as the window system's own centring does: right = left + width - 1.
    const auto centre = [frame, area] {
        frame->move((area.left() + area.right()) / 2 - (frame->width() - 1) / 2,
                    (area.top() + area.bottom()) / 2 - (frame->height() - 1) / 2);
    };
    // Placed before it is shown as well: a window manager takes the position a new window asks
    // for, but puts a window without one where it likes and may ignore a later move.
    frame->adjustSize();
    centre();
    frame->show();
    centre();
    // The operator types at once, into the field the form's own rule picks.
    if (auto *form = qobject_cast<BaseWidget *>(content))
        form->focusField();
}

// A content whose layout changed after the show (the skin's polish, a page drawn later) gets its
// room again; the frame only grows, so it never cuts what the operator sees.
inline void grow(QWidget *frame)
{
    const QSize want = frame->sizeHint().boundedTo(availableArea().size());
    if (want.height() > frame->height() || want.width() > frame->width())
        frame->resize(frame->size().expandedTo(want));
}

} // namespace FrameContent
