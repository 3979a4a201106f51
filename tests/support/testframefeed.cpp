/*
 * Feeds prepared frames to the video surfaces of running camera forms. The constructor registers
 * the object with VideoWidget; attach() and detach() then keep m_surfaces in step with the forms,
 * and setFrame() sends a frame to all of them and keeps it for later ones. Both paths go through
 * present(), which matches the surface's format to the frame first.
 */
#include "testframefeed.h"

#include "videowidget.h"

#include <QAbstractVideoSurface>
#include <QImage>
#include <QVideoSurfaceFormat>

TestFrameFeed::TestFrameFeed()
{
    VideoWidget::setFrameFeed(this);
}

TestFrameFeed::~TestFrameFeed()
{
    // Another feed may have been installed since, and that one must stay registered.
    if (VideoWidget::frameFeed() == this)
        VideoWidget::setFrameFeed(nullptr);
}

void TestFrameFeed::attach(QAbstractVideoSurface *surface)
{
    ++m_attaches;
    m_surfaces.append(surface);
    if (m_frame.isValid())
        present(surface, m_frame);
}

void TestFrameFeed::detach(QAbstractVideoSurface *surface)
{
    ++m_detaches;
    m_surfaces.removeAll(surface);
}

void TestFrameFeed::setFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    // The invalid frame has already replaced the held one, so later forms start without a picture,
    // while running surfaces are sent nothing.
    if (!frame.isValid())
        return;
    for (QAbstractVideoSurface *surface : qAsConst(m_surfaces))
        present(surface, frame);
}

// As Qt's camera does: the surface is (re)started for the frame's format, then the frame presented.
void TestFrameFeed::present(QAbstractVideoSurface *surface, const QVideoFrame &frame)
{
    const QVideoSurfaceFormat format(frame.size(), frame.pixelFormat());
    // A surface takes its format only at start(), so a change of size or pixel format needs a stop
    // first. Frames of an unchanged format go through without a restart.
    if (surface->isActive() && surface->surfaceFormat() != format)
        surface->stop();
    if (!surface->isActive())
        surface->start(format);
    surface->present(frame);
}

QVideoFrame TestFrameFeed::makeFrame(QVideoFrame::PixelFormat format, QSize size, int seed)
{
    // Rounds down to even sizes, 641 to 640, because both YUV layouts share colour samples between
    // neighbouring pixels.
    const int w = size.width() & ~1;
    const int h = size.height() & ~1;
    auto value = [seed](int x, int y, int k) { return uchar((x * 7 + y * 13 + k * 61 + seed * 29) & 0xFF); };
    if (format == QVideoFrame::Format_RGB32) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(value(x, y, 0), value(x, y, 1), value(x, y, 2)));
        return QVideoFrame(image);
    }
    int bytes = 0;
    int line = 0;
    if (format == QVideoFrame::Format_YUYV) {
        line = w * 2;
        bytes = line * h;
    } else if (format == QVideoFrame::Format_YUV420P) {
        line = w;
        // A full plane of brightness plus two quarter planes of colour: 4 by 2 pixels take 8 + 2 +
        // 2 = 12 bytes.
        bytes = w * h * 3 / 2;
    } else {
        return QVideoFrame();
    }
    QVideoFrame frame(bytes, QSize(w, h), line, format);
    if (!frame.map(QAbstractVideoBuffer::WriteOnly))
        return QVideoFrame();
    uchar *data = frame.bits();
    if (format == QVideoFrame::Format_YUYV) {
        for (int y = 0; y < h; ++y) {
            uchar *row = data + y * line;
            for (int x = 0; x < w; x += 2) {
                // Two pixels share four bytes: brightness, U, second brightness, V.
                row[x * 2] = value(x, y, 0);
                row[x * 2 + 1] = value(x, y, 1);
                row[x * 2 + 2] = value(x + 1, y, 0);
                row[x * 2 + 3] = value(x, y, 2);
            }
        }
    } else {
        uchar *u = data + w * h;
        uchar *v = u + (w / 2) * (h / 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data[y * w + x] = value(x, y, 0);
        for (int y = 0; y < h / 2; ++y) {
            for (int x = 0; x < w / 2; ++x) {
                u[y * (w / 2) + x] = value(x, y, 1);
                v[y * (w / 2) + x] = value(x, y, 2);
            }
        }
    }
    frame.unmap();
    return frame;
}
