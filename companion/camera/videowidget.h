// The camera preview: paints the last frame of its surface, scaled to fit, optionally as a mirror.
// haveCamera() says whether a camera can be used: the system lists one, or the test feed is in.
#pragma once

#include "camera_global.h"

#include <QWidget>

class FrameFeed;
class VideoSurface;

class CAMERA_EXPORT VideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoWidget(QWidget *parent = nullptr);

    VideoSurface *surface() const;
    // Only the preview is mirrored; the frames and snapshots stay as the camera sees.
    void setMirrored(bool mirrored);
    bool isMirrored() const;

    static bool haveCamera();
    // The test hook (see framefeed.h); null takes it out again. Not owned.
    static void setFrameFeed(FrameFeed *feed);
    static FrameFeed *frameFeed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VideoSurface *m_surface;
    bool m_mirrored = false;
};
