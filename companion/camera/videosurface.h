// The one way frames reach a camera form: Qt's camera (or the test feed) presents frames here; the
// surface keeps the last one as an image for the preview and for snapshots. Every pixel format that
// QVideoFrame::image() converts is taken, webcams' YUYV and YUV420P among them.
#pragma once

#include "camera_global.h"

#include <QAbstractVideoSurface>
#include <QImage>

class CAMERA_EXPORT VideoSurface : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit VideoSurface(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    bool present(const QVideoFrame &frame) override;

    // The last frame presented, as Qt converts it; null before the first one.
    QImage lastFrame() const;
    void clear();

signals:
    void frameArrived();

private:
    QImage m_last;
};
