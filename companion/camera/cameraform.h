// A camera view of a fixed size for a form: starts and stops the camera and takes a snapshot of the
// last frame. Frames come from the system's default camera through Qt Multimedia, or from the test
// feed (framefeed.h). Nothing is ever written to disk here: no capture file of Qt's own.
//
// Choices this class makes for its callers:
// - The last argument, person: true shows the preview as a mirror (the client sees himself as in a
//   mirror while the operator aims the camera); false (documents) shows it as it is. Snapshots are
//   never mirrored.
// - makeSnapshot(): the last frame, pixel for pixel; a null pixmap when no frame has come yet.
// - The camera stops when the form is hidden (not when it is minimised), when stopCamera() is
//   called and when the form is destroyed; it starts again only through startCamera().
#pragma once

#include "camera_global.h"

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QCamera;
class VideoWidget;

class CAMERA_EXPORT CameraForm : public QWidget
{
    Q_OBJECT
public:
    CameraForm(QWidget *parent, QSize size, bool person);
    ~CameraForm() override;

    void startCamera();
    void stopCamera();
    QPixmap makeSnapshot() const;
    bool isRunning() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    VideoWidget *m_video;
    QPointer<QCamera> m_camera;
    bool m_fed = false;
};
