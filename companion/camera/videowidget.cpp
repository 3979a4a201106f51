/*
 * Paints the newest frame of the surface it owns, centred on black. An arriving frame only
 * requests a repaint, and painting then fetches the image, so frames that come faster than
 * repaints are skipped. The feed pointer is shared by all widgets of the process.
 */
#include "videowidget.h"

#include "videosurface.h"

#include <QCameraInfo>
#include <QPainter>

namespace {
FrameFeed *installedFeed = nullptr;
}

VideoWidget::VideoWidget(QWidget *parent) : QWidget(parent), m_surface(new VideoSurface(this))
{
    setObjectName(QStringLiteral("videoWidget"));
    // Qt no longer clears the background, so paintEvent() has to fill the whole widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_surface, &VideoSurface::frameArrived, this, QOverload<>::of(&QWidget::update));
}

VideoSurface *VideoWidget::surface() const
{
    return m_surface;
}

void VideoWidget::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

bool VideoWidget::isMirrored() const
{
    return m_mirrored;
}

bool VideoWidget::haveCamera()
{
    return installedFeed || !QCameraInfo::availableCameras().isEmpty();
}

void VideoWidget::setFrameFeed(FrameFeed *feed)
{
    installedFeed = feed;
}

FrameFeed *VideoWidget::frameFeed()
{
    return installedFeed;
}

void VideoWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    QImage frame = m_surface->lastFrame();
    if (frame.isNull()) {
        painter.setPen(Qt::lightGray);
        painter.drawText(rect(), Qt::AlignCenter, tr("No picture from the camera"));
        return;
    }
    if (m_mirrored)
        frame = frame.mirrored(true, false);
    // A 640x480 frame in a 400x400 widget becomes 400x300 and starts at y = 50, leaving black bars
    // above and below.
    const QSize shown = frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}
