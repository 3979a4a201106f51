// The one-time code window on its own: its layout, the countdown driven through its tick slot,
// the code's validity and the three results of its wait.
#include "disposablecodewindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The tests compare whole strings, so even the double space inside the style sheets counts.
const QString Caption = QStringLiteral("Send password again");
const QString CountdownStyle = QStringLiteral("#BaseWidget #pushButtonLeft {background-color:  rgb(100,100,100);}");
const QString EndedStyle = QStringLiteral("#BaseWidget #pushButtonLeft {background-color:  rgb(78,78,78);}");

QPushButton *button(QWidget *window, const char *name)
{
    // Searches the whole child tree by object name and gives null when nothing matches; callers
    // use the result unchecked, so a renamed button crashes the test.
    return window->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots in declaration order; a slot ending in _data supplies the rows
// for its namesake, which runs once per row with a new window.
class TestDisposableCodeWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsCountingDown();
    void countdown_data();
    void countdown();
    void codeMustBeValid();
    void results_data();
    void results();
};

void TestDisposableCodeWindow::startsCountingDown()
{
    DisposableCodeWindow window;
    // isVisible is true for a child only while its window is shown, so the visibility checks below
    // depend on this.
    window.show();
    QCOMPARE(window.title(), QStringLiteral("Password"));
    QCOMPARE(window.width(), 700);
    QCOMPARE(button(&window, "pushButton")->text(), QStringLiteral("Ok"));
    QVERIFY(!window.isButtonEnable());
    // The time prefix appears only with the first tick, so the untouched window shows the bare
    // caption.
    QCOMPARE(button(&window, "pushButtonLeft")->text(), Caption);
    QVERIFY(button(&window, "pushButtonLeft")->isVisible());
    QVERIFY(!button(&window, "pushButtonLeft")->isEnabled());
    QVERIFY(!button(&window, "pushButtonRight")->isVisible());
    QVERIFY(button(&window, "pushButtonClose")->isVisible());
    QCOMPARE(window.styleSheet(), CountdownStyle);
    QCOMPARE(window.secondsLeft(), 180);
    QVERIFY(window.findChild<QLineEdit *>());
    bool captionShown = false;
    for (QLabel *label : window.findChildren<QLabel *>())
        captionShown |= label->text().contains(QStringLiteral("Enter the one-time password sent to your phone"));
    QVERIFY(captionShown);
    // Its timer ticks every second from the start.
    QTimer *timer = window.findChild<QTimer *>(QStringLiteral("resendTimer"));
    // The null check guards the interval read that follows.
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 1000);
}

void TestDisposableCodeWindow::countdown_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("first second") << 1 << QStringLiteral("(02:59) ") + Caption << false;
    // 180 - 115 = 65 seconds, shown as 01:05.
    QTest::newRow("65 seconds left") << 115 << QStringLiteral("(01:05) ") + Caption << false;
    QTest::newRow("one second left") << 179 << QStringLiteral("(00:01) ") + Caption << false;
    QTest::newRow("ended") << 180 << Caption << true;
    // Five ticks past the end must change nothing: the count stays at 0 instead of reaching -5.
    QTest::newRow("ticks after the end") << 185 << Caption << true;
}

void TestDisposableCodeWindow::countdown()
{
    QFETCH(int, ticks);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    DisposableCodeWindow window;
    // Calling the slot directly replaces a three-minute wait. No event loop runs here, so the real
    // timer cannot add ticks of its own.
    for (int i = 0; i < ticks; ++i)
        window.onTimerTick();
    QPushButton *left = button(&window, "pushButtonLeft");
    QCOMPARE(left->text(), text);
    QCOMPARE(left->isEnabled(), enabled);
    QCOMPARE(window.styleSheet(), enabled ? EndedStyle : CountdownStyle);
    QCOMPARE(window.secondsLeft(), qMax(0, 180 - ticks));
    // The timer must stop exactly when the resend button becomes enabled.
    QCOMPARE(window.findChild<QTimer *>(QStringLiteral("resendTimer"))->isActive(), !enabled);
}

void TestDisposableCodeWindow::codeMustBeValid()
{
    DisposableCodeWindow window;
    window.show();
    QLineEdit *edit = window.findChild<QLineEdit *>();
    QTest::keyClicks(edit, QStringLiteral("4321"));
    QVERIFY(window.isButtonEnable());
    QCOMPARE(window.code(), QStringLiteral("4321"));
    edit->selectAll();
    // Deleting the selected text leaves an empty code, which must disable the button again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!window.isButtonEnable());
    // Longer than 30 characters is no code.
    window.onCodeChanged(QStringLiteral("code"), QString(31, QLatin1Char('7')));
    QVERIFY(!window.isButtonEnable());
    // 30 and 31 characters pin both sides of the limit. The slot is called directly, so the line
    // edit stays empty and only the passed value decides.
    window.onCodeChanged(QStringLiteral("code"), QString(30, QLatin1Char('7')));
    QVERIFY(window.isButtonEnable());
}

void TestDisposableCodeWindow::results_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("result");
    // The numbers are what exec returns, so asking for a new code and closing the window stay
    // distinct.
    QTest::newRow("ok") << QStringLiteral("pushButton") << 1;
    QTest::newRow("send again") << QStringLiteral("pushButtonLeft") << 0;
    QTest::newRow("close") << QStringLiteral("pushButtonClose") << 2;
}

void TestDisposableCodeWindow::results()
{
    QFETCH(QString, buttonName);
    QFETCH(int, result);
    DisposableCodeWindow window;
    window.show();
    // A code has to be present, or the "ok" row would click a disabled button and exec would not
    // return.
    QTest::keyClicks(window.findChild<QLineEdit *>(), QStringLiteral("55"));
    // Runs the countdown out, because the resend button ignores clicks until it has ended.
    for (int i = 0; i < 180; ++i)
        window.onTimerTick();
    // exec blocks, so the click is queued beforehand and delivered by the loop that exec runs.
    QTimer::singleShot(0, &window, [&window, buttonName] {
        QTest::mouseClick(window.findChild<QPushButton *>(buttonName), Qt::LeftButton);
    });
    QCOMPARE(window.exec(), result);
    // The typed code stays readable after the wait ends, whichever button ended it.
    QCOMPARE(window.code(), QStringLiteral("55"));
}

QTEST_MAIN(TestDisposableCodeWindow)

#include "tst_disposablecodewindow.moc"
