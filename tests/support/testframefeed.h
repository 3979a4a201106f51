// The tests' camera: a frame feed (the camera layer's hook, framefeed.h) that hands real webcam
// QVideoFrames (YUYV, YUV420P, RGB32) to the camera forms that are running. Installing it makes
// VideoWidget::haveCamera() true; a held frame is presented at once to every form that starts.
#pragma once

#include "framefeed.h"

#include <QList>
#include <QSize>
#include <QVideoFrame>

class TestFrameFeed : public FrameFeed
{
public:
    TestFrameFeed();
    ~TestFrameFeed() override;

    void attach(QAbstractVideoSurface *surface) override;
    void detach(QAbstractVideoSurface *surface) override;

    // The frame every running form gets now and every form that starts later; an invalid frame
    // holds nothing back (forms then start without a picture).
    void setFrame(const QVideoFrame &frame);
    int running() const { return m_surfaces.size(); }
    int attaches() const { return m_attaches; }
    int detaches() const { return m_detaches; }

    // A frame of the pixel format with a picture that differs from pixel to pixel; seed varies it.
    static QVideoFrame makeFrame(QVideoFrame::PixelFormat format, QSize size, int seed = 0);

private:
    static void present(QAbstractVideoSurface *surface, const QVideoFrame &frame);

    QList<QAbstractVideoSurface *> m_surfaces;
    QVideoFrame m_frame;
    int m_attaches = 0;
    int m_detaches = 0;
};
