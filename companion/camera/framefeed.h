// The test hook of the camera layer: a source of video frames that stands in for every camera.
// Installed with VideoWidget::setFrameFeed(); while one is installed VideoWidget::haveCamera() is
// true and every CameraForm takes its frames from it instead of QCamera. The feed hands real
// QVideoFrames to the surfaces it was given, through QAbstractVideoSurface::start() and present(),
// exactly as Qt's camera does.
#pragma once

class QAbstractVideoSurface;

class FrameFeed
{
public:
    virtual ~FrameFeed() = default;

    // A camera form has started: frames go to this surface from now on.
    virtual void attach(QAbstractVideoSurface *surface) = 0;
    // The camera form stopped or went away: no frame may reach the surface any more.
    virtual void detach(QAbstractVideoSurface *surface) = 0;
};
