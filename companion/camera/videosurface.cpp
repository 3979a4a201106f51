/*
 * Turns each presented frame into an image, keeps only the newest and signals its arrival. Frames
 * count only while the surface is active, and a refused one leaves the previous image in place.
 */
#include "videosurface.h"

VideoSurface::VideoSurface(QObject *parent) : QAbstractVideoSurface(parent)
{
}

QList<QVideoFrame::PixelFormat> VideoSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    // Only frames in ordinary memory are offered for; an empty list turns down every other handle
    // type.
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_RGB32,   QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB24,
            QVideoFrame::Format_RGB565,  QVideoFrame::Format_YUYV,   QVideoFrame::Format_UYVY,
            QVideoFrame::Format_YUV420P, QVideoFrame::Format_YV12,   QVideoFrame::Format_NV12,
            QVideoFrame::Format_NV21,    QVideoFrame::Format_Jpeg};
}

bool VideoSurface::present(const QVideoFrame &frame)
{
    if (!isActive() || !frame.isValid())
        return false;
    const QImage image = frame.image();
    if (image.isNull()) {
        setError(IncorrectFormatError);
        return false;
    }
    // Stored before the signal, so that a listener calling lastFrame() gets this frame.
    m_last = image;
    emit frameArrived();
    return true;
}

QImage VideoSurface::lastFrame() const
{
    return m_last;
}

void VideoSurface::clear()
{
    m_last = QImage();
}
