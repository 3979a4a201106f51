/*
 * Runs one frame source at a time into the surface of a child preview and hands out the last frame
 * as a pixmap. Starting prefers an installed feed and otherwise opens the default camera; m_fed
 * and m_camera record which is in use, and either one makes a second start do nothing. Hiding and
 * destruction end in the same stop as a direct call.
 */
#include "cameraform.h"

#include "framefeed.h"
#include "log.h"
#include "videosurface.h"
#include "videowidget.h"

#include <QCamera>
#include <QCameraInfo>
#include <QHideEvent>
#include <QVBoxLayout>

CameraForm::CameraForm(QWidget *parent, QSize size, bool person)
    : QWidget(parent), m_video(new VideoWidget(this))
{
    setObjectName(QStringLiteral("cameraForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    m_video->setFixedSize(size);
    m_video->setMirrored(person);
}

CameraForm::~CameraForm()
{
    // Must come before the base destructor deletes the preview, whose surface is still needed
    // here.
    stopCamera();
}

void CameraForm::startCamera()
{
    if (isRunning())
        return;
    // Otherwise the preview and snapshots would show the previous run's picture until a new frame
    // comes.
    m_video->surface()->clear();
    if (FrameFeed *feed = VideoWidget::frameFeed()) {
        m_fed = true;
        feed->attach(m_video->surface());
        return;
    }
    const QCameraInfo info = QCameraInfo::defaultCamera();
    if (info.isNull()) {
        LOG_WARN(Log::DeviceHub, QStringLiteral("No camera to start"));
        return;
    }
    m_camera = new QCamera(info, this);
    connect(m_camera, &QCamera::errorOccurred, this, [this] {
        if (m_camera)
            LOG_WARN(Log::DeviceHub, QStringLiteral("Camera error: ") + m_camera->errorString());
    });
    // Frames only: the viewfinder mode never captures to a file.
    m_camera->setCaptureMode(QCamera::CaptureViewfinder);
    m_camera->setViewfinder(m_video->surface());
    m_camera->start();
}

void CameraForm::stopCamera()
{
    if (m_fed) {
        m_fed = false;
        // The feed may have been taken out since the start.
        if (FrameFeed *feed = VideoWidget::frameFeed())
            feed->detach(m_video->surface());
    }
    if (m_camera) {
        m_camera->stop();
        m_camera->unload();
        // Deleting clears the QPointer, which is what makes isRunning() false again.
        delete m_camera;
    }
    if (m_video->surface()->isActive())
        m_video->surface()->stop();
}

QPixmap CameraForm::makeSnapshot() const
{
    // Stopping does not clear the surface, so a snapshot can still be taken afterwards.
    const QImage frame = m_video->surface()->lastFrame();
    return frame.isNull() ? QPixmap() : QPixmap::fromImage(frame);
}

bool CameraForm::isRunning() const
{
    return m_fed || m_camera;
}

void CameraForm::hideEvent(QHideEvent *event)
{
    // A minimised window hides spontaneously; only a form taken off the screen stops its camera.
    if (!event->spontaneous())
        stopCamera();
    QWidget::hideEvent(event);
}
