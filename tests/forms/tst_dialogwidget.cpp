// DialogWidget: texts, icon and header widgets, and the nested wait of exec(): its results, a dialog
// closed, hidden or destroyed while waiting, and waits of two dialogs nested in each other.
#include "dialogwidget.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// findChild() searches all levels below the form and gives null when no push button has that
// object name, so the names passed in must match the ones the dialog gives its buttons.
QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(name);
}

// Clicks a button of the dialog once its wait runs.
void clickLater(DialogWidget *dialog, const char *name)
{
    // A zero timer fires only from a running event loop, here the one exec() starts after this
    // call has returned. The dialog is the context object, so the click is dropped if the dialog
    // dies first. The name is kept as a bare pointer and must outlive the call, as a string
    // literal does.
    QTimer::singleShot(0, dialog, [dialog, name] { QTest::mouseClick(button(dialog, name), Qt::LeftButton); });
}

// A host like the program's frame: it holds one dialog and closes and deletes it on request.
class Host : public QWidget
{
public:
    explicit Host(QWidget *content)
    {
        // close() then also deletes the host, through a deferred delete, which is why the test has
        // to wait for its pointer to turn null.
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        // The layout makes the content a child of the host, so deleting the host deletes the
        // content as well.
        layout->addWidget(content);
    }
};

} // namespace

// Nothing after exec() runs until it returns, so the tests of the wait queue their action on a
// timer first and then call exec(). The results they expect are 1 for the main button, 0 for the
// left one, and 2 for the close button or a wait that ends without an answer.
class TestDialogWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsTitleTextIconAndHeaderWidgets()
    {
        DialogWidget dialog;
        dialog.setTitle("Error");
        dialog.setText("Server is not responding");
        QPixmap icon(32, 32);
        icon.fill(Qt::red);
        dialog.setIcon(icon);
        auto *extra = new QPushButton("En");
        extra->setObjectName("langButtonEn");
        dialog.addWidgetInHeader(extra);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QLabel *>("labelTitle")->text(), QString("Error"));
        QCOMPARE(dialog.getTextLabel()->text(), QString("Server is not responding"));
        QVERIFY(dialog.getTextLabel()->isVisible());
        QVERIFY(dialog.findChild<QLabel *>("labelIcon")->isVisible());
        QVERIFY(dialog.findChild<QWidget *>("DialogHeader")->isAncestorOf(extra));
        QVERIFY(extra->isVisible());
    }

    void contentReplacesTheEarlierOne()
    {
        DialogWidget dialog;
        QPointer<QWidget> first = new QLabel("first");
        dialog.setContentWidget(first, false);
        QVERIFY(dialog.findChild<QWidget *>("DialogContent")->isAncestorOf(first));
        auto *second = new QLabel("second");
        dialog.setContentWidget(second, false);
        QCOMPARE(dialog.contentWidget(), second);
        // Retried, because the replaced content may be deleted later from the event loop and not
        // inside setContentWidget().
        QTRY_VERIFY(first.isNull());
        auto *scrolled = new QLabel("scrolled");
        dialog.setContentWidget(scrolled, true);
        // With true the content lies in a scroll area: its parent is the viewport, and the
        // viewport's parent is the QScrollArea.
        QVERIFY(qobject_cast<QScrollArea *>(scrolled->parentWidget()->parentWidget()));
    }

    void execAnswersTheButton_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("result");
        QTest::newRow("main") << "pushButton" << 1;
        QTest::newRow("left") << "pushButtonLeft" << 0;
        QTest::newRow("close") << "pushButtonClose" << 2;
    }
    void execAnswersTheButton()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, result);
        DialogWidget dialog;
        dialog.setSecondButtonVisible(true);
        QSignalSpy right(&dialog, &BaseWidget::rightButtonClicked);
        QSignalSpy second(&dialog, &BaseWidget::secondButtonClicked);
        // The right and second buttons do not end the wait.
        QTimer::singleShot(0, &dialog, [&] {
            QTest::mouseClick(button(&dialog, "pushButtonRight"), Qt::LeftButton);
            QTest::mouseClick(button(&dialog, "pushButtonSecond"), Qt::LeftButton);
            // Only this last click may end the wait. For the row "left", the two clicks above are
            // counted once each, then pushButtonLeft makes exec() return 0.
            QTest::mouseClick(button(&dialog, buttonName.toLatin1()), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(right.count(), 1);
        QCOMPARE(second.count(), 1);
        // The dialog is left as it was; a second wait works the same.
        clickLater(&dialog, "pushButton");
        QCOMPARE(dialog.exec(), 1);
    }

    void execKeepsTheEventLoopRunning()
    {
        DialogWidget dialog;
        int ticks = 0;
        QTimer timer;
        // Ticks 1 and 2 only count; tick 3 emits buttonClicked() without any button, and exec()
        // must return 1 before a fourth tick. If the wait blocked the event loop, no tick would
        // come and the test would hang.
        connect(&timer, &QTimer::timeout, &dialog, [&] {
            if (++ticks == 3)
                emit dialog.buttonClicked();
        });
        timer.start(1);
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(ticks, 3);
    }

    void closeSignalFromATimerEndsTheWait()
    {
        DialogWidget dialog;
        // The timer is connected signal to signal, so closeButtonClicked() is emitted with no
        // click, after the wait has already run for a while.
        QTimer::singleShot(100, &dialog, SIGNAL(closeButtonClicked()));
        QCOMPARE(dialog.exec(), 2);
    }

    void aDialogTakenAwayWhileWaitingAnswersTwo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << "closed";
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("destroyed") << "destroyed";
        QTest::newRow("host closed") << "host closed";
        // The value "host deletes" matches none of the compared names and takes the last branch;
        // its "host" prefix still gets it a host window.
        QTest::newRow("host deletes content on close") << "host deletes";
    }
    void aDialogTakenAwayWhileWaitingAnswersTwo()
    {
        QFETCH(QString, how);
        // Some of the ways delete the dialog while this function still holds it; the QPointer then
        // turns null instead of dangling.
        QPointer<DialogWidget> dialog = new DialogWidget;
        QPointer<Host> host;
        if (how.startsWith("host")) {
            host = new Host(dialog);
            host->show();
            QVERIFY(QTest::qWaitForWindowExposed(host.data()));
        }
        // The locals are captured by reference, which holds because exec() below keeps this
        // function on the stack while the action runs.
        QTimer::singleShot(0, [&] {
            if (how == "closed")
                dialog->close();
            else if (how == "hidden")
                dialog->hide();
            else if (how == "destroyed")
                delete dialog;
            else if (how == "host closed")
                host->close();
            else {
                // The content goes first, so the host closes with its dialog already destroyed,
                // all from inside that dialog's own wait.
                delete dialog;
                host->close();
            }
        });
        QCOMPARE(dialog->exec(), 2);
        // Without a host this pointer is null from the start and passes at once.
        QTRY_VERIFY(host.isNull());
        // Frees the dialog that was only closed or hidden; in the other rows the pointer is null
        // and the delete does nothing.
        delete dialog;
    }

    void nestedWaitsReturnTheirOwnResults()
    {
        DialogWidget outer;
        outer.setTitle("Password");
        int innerResult = -1;
        // Fires inside outer.exec(), so the inner wait runs on top of the outer one. The inner
        // dialog is answered with 1 and returns, and only then does the left button end the outer
        // wait with 0.
        QTimer::singleShot(0, &outer, [&] {
            DialogWidget inner;
            inner.setTitle("Error");
            clickLater(&inner, "pushButton");
            innerResult = inner.exec();
            QTest::mouseClick(button(&outer, "pushButtonLeft"), Qt::LeftButton);
        });
        QCOMPARE(outer.exec(), 0);
        QCOMPARE(innerResult, 1);
    }

    void outerAnswerWhileAnInnerWaitRunsKeepsBoth()
    {
        DialogWidget outer;
        int innerResult = -1;
        QTimer::singleShot(0, &outer, [&] {
            DialogWidget inner;
            QTimer::singleShot(0, &inner, [&] {
                // The outer dialog is answered first; it returns once the inner wait is over.
                QTest::mouseClick(button(&outer, "pushButton"), Qt::LeftButton);
                // Queued and not clicked at once, so the inner wait has to carry on after the
                // outer dialog got its answer.
                QTimer::singleShot(0, &inner, [&] { QTest::mouseClick(button(&inner, "pushButtonClose"), Qt::LeftButton); });
            });
            innerResult = inner.exec();
        });
        QCOMPARE(outer.exec(), 1);
        QCOMPARE(innerResult, 2);
    }

    void aSecondExecOfTheSameDialogIsRefused()
    {
        DialogWidget dialog;
        int nested = -1;
        QTimer::singleShot(0, &dialog, [&] {
            // Called from within the dialog's own running wait. It must return 2 by itself, since
            // the click that ends the first wait comes only after it.
            nested = dialog.exec();
            QTest::mouseClick(button(&dialog, "pushButton"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(nested, 2);
    }

    void aDialogThatCannotBeSeenAnswersAtOnce()
    {
        QWidget hiddenParent;
        // The parent is never shown, so the dialog cannot appear. No timer is set to end a wait,
        // so one that started here would hang the test.
        auto *dialog = new DialogWidget(&hiddenParent);
        QCOMPARE(dialog->exec(), 2);
    }
};

QTEST_MAIN(TestDialogWidget)
#include "tst_dialogwidget.moc"
