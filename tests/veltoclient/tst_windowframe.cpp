// The frame every window but the main one is shown in, built once per edition: placement and size
// limits, dragging, what a close request of the window system does, and a frame whose content
// closes itself; the keys go to the field the shown form picks; the frame grows with its content.
#include "dialogwidget.h"
#include "loginwidget.h"

#ifdef VELTO_EDITION_MIREL
#include "mirel/windowframe.h"
using Frame = Windowframe;
#else
#include "windowframe.h"
using Frame = WindowFrame;
#endif

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

namespace {

Frame *newFrame()
{
#ifdef VELTO_EDITION_MIREL
    return new Windowframe();
#else
    return new WindowFrame(true, nullptr);
#endif
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { settle(); }
    void isFramelessModalAndCentred();
    void centredBeforeItIsShown();
    void tallContentIsLimitedToTheScreen();
    void dragsWithTheLeftButtonOnly();
    void closeRequest();
    void contentClosingItselfClosesTheFrame();
    void emptyFrame();
    void keysGoToTheFormsField();
    void growsWithItsContent();
};

void TestWindowFrame::isFramelessModalAndCentred()
{
    QPointer<Frame> frame(newFrame());
    auto *content = new QLabel(QStringLiteral("content"));
    content->setFixedSize(301, 201);
    frame->setContent(content);
    QVERIFY(frame->isVisible());
    QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(frame->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(frame->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(frame->windowModality(), Qt::ApplicationModal);
    QCOMPARE(frame->content(), content);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(frame->x(), (area.left() + area.right()) / 2 - (frame->width() - 1) / 2);
    QCOMPARE(frame->y(), (area.top() + area.bottom()) / 2 - (frame->height() - 1) / 2);
    frame->closeFrame();
    settle();
    QVERIFY(!frame);
}

// A window manager places a new window where it likes unless the window asks for a position when
// it is mapped; a move after showing may come too late. So the frame is centred when it shows.
void TestWindowFrame::centredBeforeItIsShown()
{
    class ShowWatch : public QObject
    {
    public:
        QRect atShow;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                atShow = static_cast<QWidget *>(watched)->geometry();
            return false;
        }
    } watch;
    QPointer<Frame> frame(newFrame());
    frame->installEventFilter(&watch);
    auto *content = new QLabel(QStringLiteral("content"));
    content->setFixedSize(640, 480);
    frame->setContent(content);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(watch.atShow.size(), QSize(640, 480));
    QCOMPARE(watch.atShow.x(), (area.left() + area.right()) / 2 - (640 - 1) / 2);
    QCOMPARE(watch.atShow.y(), (area.top() + area.bottom()) / 2 - (480 - 1) / 2);
    QCOMPARE(frame->geometry(), watch.atShow);
    frame->closeFrame();
}

void TestWindowFrame::tallContentIsLimitedToTheScreen()
{
    QPointer<Frame> frame(newFrame());
    auto *content = new QWidget;
    content->setMinimumSize(100, 100);
    content->resize(300, 5000);
    frame->setContent(content);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(content->maximumHeight(), area.height());
    QCOMPARE(content->maximumWidth(), area.width());
    QVERIFY(frame->height() <= area.height());
    frame->closeFrame();
}

void TestWindowFrame::dragsWithTheLeftButtonOnly()
{
    QPointer<Frame> frame(newFrame());
    auto *content = new QLabel(QStringLiteral("drag me"));
    content->setFixedSize(200, 100);
    frame->setContent(content);
    const QPoint start = frame->pos();
    const QPoint grip = content->mapToGlobal(QPoint(10, 10));

    sendMouse(content, QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
    sendMouse(content, QEvent::MouseMove, grip + QPoint(40, 30), Qt::NoButton, Qt::RightButton);
    QCOMPARE(frame->pos(), start);

    sendMouse(content, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(content, QEvent::MouseMove, grip + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(frame->pos(), start + QPoint(40, 30));
    frame->closeFrame();
}

void TestWindowFrame::closeRequest()
{
    QPointer<Frame> frame(newFrame());
    QPointer<DialogWidget> dialog(new DialogWidget(nullptr));
    frame->setContent(dialog);
    QSignalSpy closeClicks(dialog.data(), &BaseWidget::closeButtonClicked);
    frame->close();
    settle();
#ifdef VELTO_EDITION_MIREL
    // Frame and content go at once; nothing reaches the dialog's close button.
    QVERIFY(!frame);
    QVERIFY(!dialog);
    QCOMPARE(closeClicks.count(), 0);
#else
    // Refused: the dialog hears it as a click on its close button 100 ms later and decides.
    QVERIFY(frame && frame->isVisible());
    QVERIFY(closeClicks.wait(5000));
    QCOMPARE(closeClicks.count(), 1);
    QVERIFY(frame && dialog);
    // A content that is no form gets nothing and the frame stays.
    QPointer<Frame> other(newFrame());
    other->setContent(new QLabel(QStringLiteral("plain")));
    other->close();
    settle();
    QVERIFY(other && other->isVisible());
    other->closeFrame();
    frame->closeFrame();
    settle();
    QVERIFY(!frame && !dialog);
#endif
}

void TestWindowFrame::contentClosingItselfClosesTheFrame()
{
    QPointer<Frame> frame(newFrame());
    QPointer<QLabel> content(new QLabel(QStringLiteral("settings")));
    frame->setContent(content);
    content->close();
    settle();
#ifdef VELTO_EDITION_MIREL
    // The partner's frame does not watch its content's close.
    QVERIFY(frame);
    frame->closeFrame();
    settle();
#endif
    QVERIFY(!frame);
    QVERIFY(!content);
}

void TestWindowFrame::emptyFrame()
{
    QPointer<Frame> frame(newFrame());
    frame->setContent(nullptr);
    QVERIFY(!frame->isVisible());
    QVERIFY(!frame->content());
    frame->close();
    settle();
    QVERIFY(!frame);
}

void TestWindowFrame::keysGoToTheFormsField()
{
    // A form: its first field.
    QPointer<Frame> frame(newFrame());
    auto *form = new DialogWidget;
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    auto *first = new QLineEdit;
    column->addWidget(first);
    column->addWidget(new QLineEdit);
    form->setContentWidget(fields, false);
    frame->setContent(form);
    QCOMPARE(frame->focusWidget(), first);
    frame->closeFrame();
    settle();

    // The sign-in form with the login remembered: the password, by the form's own rule.
    frame = newFrame();
    auto *signIn = new LoginWidget;
    signIn->setSignInMode();
    signIn->setLogin(QStringLiteral("demo"));
    frame->setContent(signIn);
    const QWidget *password = signIn->findChild<QWidget *>(QStringLiteral("password"));
    QVERIFY(password);
    QVERIFY(frame->focusWidget());
    QVERIFY(frame->focusWidget() == password || password->isAncestorOf(frame->focusWidget()));
    frame->closeFrame();
    settle();
}

// A content that asks for more room after the show (the skin's polish, a page drawn later) gets it.
void TestWindowFrame::growsWithItsContent()
{
    QPointer<Frame> frame(newFrame());
    auto *form = new DialogWidget;
    auto *page = new QLabel(QStringLiteral("page"));
    page->setFixedHeight(40);
    form->setContentWidget(page, false);
    frame->setContent(form);
    const int before = frame->height();
    page->setFixedHeight(400);
    QTRY_VERIFY(frame->height() >= before + 300);
    QVERIFY(form->height() >= form->sizeHint().height());
    frame->closeFrame();
    settle();
}

QTEST_MAIN(TestWindowFrame)

#include "tst_windowframe.moc"
