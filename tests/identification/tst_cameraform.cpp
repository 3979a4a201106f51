// The camera layer on the tests' frame feed: real webcam frames (YUYV, YUV420P, RGB32) reach the
// form's own surface, a snapshot is the last frame pixel for pixel, the camera stops when its form
// is hidden, stopped or destroyed, and nothing is written to disk. Without the feed the machine's
// cameras decide (none on CI).
#include "cameraform.h"
#include "testframefeed.h"
#include "videowidget.h"

#include <QCameraInfo>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

class TestCameraForm : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static QStringList filesUnder(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Where Qt would put a capture of its own (the user's Pictures).
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    void haveCamera()
    {
        QCOMPARE(VideoWidget::haveCamera(), !QCameraInfo::availableCameras().isEmpty());
        {
            TestFrameFeed feed;
            QVERIFY(VideoWidget::haveCamera());
        }
        QCOMPARE(VideoWidget::haveCamera(), !QCameraInfo::availableCameras().isEmpty());
    }

    void snapshot_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("YUYV") << int(QVideoFrame::Format_YUYV);
        QTest::newRow("YUV420P") << int(QVideoFrame::Format_YUV420P);
        QTest::newRow("RGB32") << int(QVideoFrame::Format_RGB32);
    }

    // The last frame, pixel for pixel, whatever format came before it; no frame, no snapshot.
    void snapshot()
    {
        QFETCH(int, format);
        TestFrameFeed feed;
        CameraForm form(nullptr, QSize(400, 300), true);
        form.show();
        QVERIFY(form.makeSnapshot().isNull());
        form.startCamera();
        QVERIFY(form.isRunning());
        QVERIFY(form.makeSnapshot().isNull());
        feed.setFrame(TestFrameFeed::makeFrame(QVideoFrame::Format_RGB32, QSize(64, 48), 9));
        const QVideoFrame frame = TestFrameFeed::makeFrame(QVideoFrame::PixelFormat(format), QSize(320, 240), 2);
        QVERIFY(frame.isValid());
        feed.setFrame(frame);
        const QImage expected = QVideoFrame(frame).image().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!expected.isNull());
        const QImage shot = form.makeSnapshot().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(320, 240));
        QCOMPARE(shot, expected);
        // The preview paints the frame (mirrored for a person), the snapshot stays as it is.
        const QImage preview = form.grab().toImage();
        QVERIFY(preview.pixel(preview.width() / 2, preview.height() / 2) != qRgb(0, 0, 0));
        form.stopCamera();
        QCOMPARE(form.makeSnapshot().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }

    // The camera stops when its form is hidden, replaced (deleted) or told to; frames after that
    // change nothing.
    void stops()
    {
        TestFrameFeed feed;
        auto *form = new CameraForm(nullptr, QSize(530, 400), false);
        form->show();
        form->startCamera();
        QCOMPARE(feed.running(), 1);
        form->hide();
        QCOMPARE(feed.running(), 0);
        QVERIFY(!form->isRunning());
        feed.setFrame(TestFrameFeed::makeFrame(QVideoFrame::Format_RGB32, QSize(32, 24)));
        QVERIFY(form->makeSnapshot().isNull());
        form->show();
        form->startCamera();
        QCOMPARE(feed.running(), 1);
        QVERIFY(!form->makeSnapshot().isNull());
        form->stopCamera();
        QCOMPARE(feed.running(), 0);
        form->startCamera();
        delete form;
        QCOMPARE(feed.running(), 0);
        QCOMPARE(feed.attaches(), feed.detaches());
        QCOMPARE(filesUnder(m_home.path()), QStringList());
    }
};

QTEST_MAIN(TestCameraForm)
#include "tst_cameraform.moc"
