// The framed form: object names, one signal per click, closing, the wait state and its time-out,
// keys, help requests and style sheets by object name, on real widgets under the offscreen platform.
#include "basewidget.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "helpevent.h"
#include "paymentwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the help events that reach the application.
class HelpCounter : public QObject
{
public:
    // An event filter on the application object sees events bound for objects throughout the
    // application, so the counter needs no access to the form. It counts from here until its
    // destructor, which is why tests create it after the form is shown.
    HelpCounter() { qApp->installEventFilter(this); }
    ~HelpCounter() override { qApp->removeEventFilter(this); }
    QList<int> ids;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events for widgets pass through here too, so the receiver is tested to leave just those
        // addressed to the application. The type test must come before the cast, because
        // static_cast does not check what the event really is.
        if (watched == qApp && event->type() == HelpEvent::HelpEventType)
            ids << static_cast<HelpEvent *>(event)->helpId;
        // Returning false lets the event go on to its receiver, so counting changes nothing in the
        // behaviour under test.
        return false;
    }
};

// Records the argument of each selectNext call and then runs the base version, so the form still
// behaves as a plain DialogWidget while a test sees how often, and with what value, it was called.
class CountingForm : public DialogWidget
{
public:
    QList<bool> selectNextCalls;
    void selectNext(bool onlyFocus) override
    {
        selectNextCalls << onlyFocus;
        DialogWidget::selectNext(onlyFocus);
    }
};

// Searches the whole tree below the form by object name and returns null when no push button
// matches. Callers use the result unchecked, so a renamed button must be renamed here in the tests
// as well.
QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(name);
}

// A form with a line edit as its content, shown.
void showWithEditor(BaseWidget &form, QLineEdit *&edit)
{
    // The layout and the editor both hang under content, so edit stays usable for the caller just
    // as long as that content widget lives.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    edit = new QLineEdit(content);
    edit->setObjectName("editor");
    layout->addWidget(edit);
    form.setContentWidget(content, false);
    form.show();
    // A failed QVERIFY returns from this helper alone and the calling test runs on. The out
    // parameter is already set by then, so the caller never works with an unset pointer.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

} // namespace

// Qt Test runs the private slots as test functions, except init and cleanup, which run around each
// function and data row, and slots ending in _data, which supply the rows.
class TestBaseWidget : public QObject
{
    Q_OBJECT

private slots:
    // The length is static and so shared by all forms. At 10 instead of 1000 a wait runs a hundred
    // times faster: a limit of 5 is over in about 50 ms, well inside the 300 ms pauses used below.
    // cleanup() puts 1000 back even after a failed test.
    void init() { BaseWidget::setWaitSecondLength(10); }
    void cleanup() { BaseWidget::setWaitSecondLength(1000); }

    void partsHaveTheirObjectNames()
    {
        DialogWidget dialog;
        // The names are passed on as the failure message, so a missing part is reported by name
        // and not just by line.
        for (const char *name : {"BaseWidget", "pushButton", "pushButtonLeft", "pushButtonRight", "pushButtonSecond",
                                 "pushButtonClose", "DialogHeader", "labelTitle", "helpButton", "DialogContent"})
            QVERIFY2(dialog.findChild<QWidget *>(name), name);
        PaymentWidget payment;
        for (const char *name : {"BaseWidget", "pushButton", "pushButtonClose", "PaymentHeader", "helpButton"})
            QVERIFY2(payment.findChild<QWidget *>(name), name);
        // Every button is inside the frame named "BaseWidget", which style sheets select by.
        QWidget *frame = dialog.findChild<QWidget *>("BaseWidget");
        QVERIFY(frame->isAncestorOf(button(&dialog, "pushButtonLeft")));
        QVERIFY(frame->isAncestorOf(button(&dialog, "pushButtonClose")));
    }

    void eachClickEmitsItsSignalOnce_data()
    {
        QTest::addColumn<QString>("buttonName");
        // The column holds the text made by the SIGNAL macro, so a row can be matched byte for
        // byte against the list of spied signals. The spelling in both places must therefore be
        // the same.
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("main") << "pushButton" << QByteArray(SIGNAL(buttonClicked()));
        QTest::newRow("left") << "pushButtonLeft" << QByteArray(SIGNAL(leftButtonClicked()));
        QTest::newRow("right") << "pushButtonRight" << QByteArray(SIGNAL(rightButtonClicked()));
        QTest::newRow("second") << "pushButtonSecond" << QByteArray(SIGNAL(secondButtonClicked()));
        QTest::newRow("close") << "pushButtonClose" << QByteArray(SIGNAL(closeButtonClicked()));
    }
    // Watches all five signals while one button is clicked twice. In the row "left" the
    // leftButtonClicked spy must hold 2 and the other four 0, so both a doubled connection and a
    // crossed one are caught.
    void eachClickEmitsItsSignalOnce()
    {
        QFETCH(QString, buttonName);
        QFETCH(QByteArray, signal);
        DialogWidget form;
        // The row "second" clicks this button, so it has to be on show like the others.
        form.setSecondButtonVisible(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<QByteArray> all = {SIGNAL(buttonClicked()), SIGNAL(leftButtonClicked()), SIGNAL(rightButtonClicked()),
                                       SIGNAL(secondButtonClicked()), SIGNAL(closeButtonClicked())};
        // QSignalSpy is a QObject and cannot be copied, so the list holds shared pointers, which
        // also delete the spies when the test ends.
        QList<QSharedPointer<QSignalSpy>> spies;
        for (const QByteArray &each : all)
            spies << QSharedPointer<QSignalSpy>::create(&form, each.constData());
        QTest::mouseClick(button(&form, buttonName.toLatin1()), Qt::LeftButton);
        QTest::mouseClick(button(&form, buttonName.toLatin1()), Qt::LeftButton);
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(spies.at(i)->count(), all.at(i) == signal ? 2 : 0);
    }

    void buttonsFollowTheirSetters()
    {
        DialogWidget form;
        form.setButtonText("Pay");
        form.setLeftButtonText("Back");
        form.setSecondButtonText("Print precheck");
        form.setLeftButtonVisible(false);
        form.setRightButtonVisible(false);
        form.setSecondButtonVisible(true);
        form.setButtonEnable(false);
        // isVisible() is false for any child of a window that is not shown. Without this call the
        // checks on the hidden buttons would pass for the wrong reason and the one on the second
        // button would fail.
        form.show();
        QCOMPARE(button(&form, "pushButton")->text(), QString("Pay"));
        QCOMPARE(button(&form, "pushButtonSecond")->text(), QString("Print precheck"));
        QVERIFY(!button(&form, "pushButtonLeft")->isVisible());
        QVERIFY(!button(&form, "pushButtonRight")->isVisible());
        QVERIFY(button(&form, "pushButtonSecond")->isVisible());
        QVERIFY(!form.isButtonEnable());
        QVERIFY(form.buttonIsVisible());
        QSignalSpy main(&form, &BaseWidget::buttonClicked);
        // The button is still visible here, so a count of 0 comes from its being disabled. That is
        // why it is hidden only after this click.
        QTest::mouseClick(button(&form, "pushButton"), Qt::LeftButton);
        QCOMPARE(main.count(), 0);
        form.setButtonVisible(false);
        QVERIFY(!form.buttonIsVisible());
        form.setCloseButtonEnable(false);
        QSignalSpy close(&form, &BaseWidget::closeButtonClicked);
        QTest::mouseClick(button(&form, "pushButtonClose"), Qt::LeftButton);
        QCOMPARE(close.count(), 0);
    }

    void closeButtonClickedCanBeFiredByATimer()
    {
        DialogWidget form;
        QSignalSpy close(&form, &BaseWidget::closeButtonClicked);
        // The signal itself is the timer's target, so it is emitted with no button involved. The
        // string form looks the name up at run time, which means closeButtonClicked() must keep
        // this exact signature.
        QTimer::singleShot(10, &form, SIGNAL(closeButtonClicked()));
        QVERIFY(close.wait(5000));
        QCOMPARE(close.count(), 1);
    }

    void enableCloseGovernsEscAndWindowCloseRequests_data()
    {
        QTest::addColumn<bool>("enableClose");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void enableCloseGovernsEscAndWindowCloseRequests()
    {
        QFETCH(bool, enableClose);
        DialogWidget form;
        form.setEnableClose(enableClose);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy close(&form, &BaseWidget::closeButtonClicked);
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(close.count(), enableClose ? 1 : 0);

        // The window system's request: refused either way, a click on the close button when enabled.
        QCloseEvent request;
        // The spontaneous flag marks an event as coming from the window system. QWidget::close()
        // sends its event without the flag, which is the difference between this step and the last
        // one.
        QSpontaneKeyEvent::setSpontaneous(&request);
        // notify() is called directly because sendEvent() would clear the spontaneous flag before
        // delivery.
        QApplication::instance()->notify(&form, &request);
        QVERIFY(!request.isAccepted());
        QVERIFY(form.isVisible());
        // The spy still holds the click caused by Esc, so the enabled case goes from 1 to 2, while
        // the disabled case stays at 0 throughout.
        QCOMPARE(close.count(), enableClose ? 2 : 0);

        // close() from code always closes.
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
    }

    void waitTimeoutComesOnceAfterTheLimit()
    {
        DialogWidget form;
        QSignalSpy timeout(&form, &BaseWidget::waitTimeout);
        form.setWaitState(true, 3);
        QVERIFY(form.isWaiting());
        QVERIFY(timeout.wait(5000));
        // The limit of 3 takes about 30 ms here, so another 150 ms leaves room for several more
        // rounds. A timer that kept repeating would push the count past 1.
        QTest::qWait(150);
        QCOMPARE(timeout.count(), 1);
        // The time-out just reports. The form stays in the wait state until setWaitState(false,
        // ...) is called.
        QVERIFY(form.isWaiting());
    }

    void waitWithoutLimitNeverTimesOut()
    {
        DialogWidget form;
        QSignalSpy timeout(&form, &BaseWidget::waitTimeout);
        // A limit of 0 means no limit, not an immediate time-out. The pause that follows is about
        // 30 shortened seconds long.
        form.setWaitState(true, 0);
        QTest::qWait(300);
        QCOMPARE(timeout.count(), 0);
    }

    void endingOrRestartingCancelsThePendingTimeout()
    {
        DialogWidget form;
        QSignalSpy timeout(&form, &BaseWidget::waitTimeout);
        form.setWaitState(true, 5);
        // Ending the wait before the event loop runs must drop the pending time-out, which would
        // otherwise fall due about 50 ms into the pause.
        form.setWaitState(false, 0);
        QTest::qWait(300);
        QCOMPARE(timeout.count(), 0);

        form.setWaitState(true, 5);
        // The new limit replaces the old one. At 1000 it needs about 10 seconds, so a signal
        // within the next 300 ms could only come from the earlier limit of 5.
        form.setWaitState(true, 1000);
        QTest::qWait(300);
        QCOMPARE(timeout.count(), 0);
        form.setWaitState(true, 2);
        QVERIFY(timeout.wait(5000));
        // The spy has counted since the start of the test, so a total of 1 also shows that none of
        // the replaced waits reported late.
        QCOMPARE(timeout.count(), 1);
    }

    void aDestroyedFormEmitsNothing()
    {
        auto *form = new DialogWidget;
        QSignalSpy timeout(form, &BaseWidget::waitTimeout);
        form->setWaitState(true, 5);
        delete form;
        // The spy outlives the form, and the pause runs well past the limit, so a callback left
        // behind by the deleted form would have time to show itself.
        QTest::qWait(300);
        QCOMPARE(timeout.count(), 0);
    }

    void aHiddenFormHoldsItsCount()
    {
        DialogWidget form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy timeout(&form, &BaseWidget::waitTimeout);
        form.setWaitState(true, 5);
        form.hide();
        // This is far longer than the limit of 5, so the count can stay at 0 only if time stands
        // still while the form is hidden.
        QTest::qWait(300);
        QCOMPARE(timeout.count(), 0);
        // Shown again, the count goes on with the time left.
        form.show();
        QVERIFY(timeout.wait(5000));
        QCOMPARE(timeout.count(), 1);
    }

    void whileWaitingOnlyTheCloseButtonTakesInput()
    {
        CountingForm form;
        form.setHelpId(5);
        QLineEdit *edit = nullptr;
        showWithEditor(form, edit);
        HelpCounter help;
        // With no limit the wait cannot end by itself during the clicks and keys below.
        form.setWaitState(true, 0);
        QVERIFY(form.findChild<QWidget *>("waitIndicator")->isVisible());
        QVERIFY(!edit->isEnabled());
        QSignalSpy main(&form, &BaseWidget::buttonClicked);
        QSignalSpy left(&form, &BaseWidget::leftButtonClicked);
        QSignalSpy close(&form, &BaseWidget::closeButtonClicked);
        QTest::mouseClick(button(&form, "pushButton"), Qt::LeftButton);
        QTest::mouseClick(button(&form, "pushButtonLeft"), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton *>("helpButton"), Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_Return);
        QTest::keyClick(&form, Qt::Key_F1);
        QTest::mouseClick(button(&form, "pushButtonClose"), Qt::LeftButton);
        // Help requests are posted, not sent, so the queue has to be emptied first. Otherwise the
        // check for no help events would pass with one still waiting.
        QCoreApplication::processEvents();
        QCOMPARE(main.count(), 0);
        QCOMPARE(left.count(), 0);
        QCOMPARE(form.selectNextCalls.size(), 0);
        QCOMPARE(help.ids.size(), 0);
        QCOMPARE(close.count(), 1);

        // A button enabled meanwhile comes back enabled when the wait ends; one disabled stays so.
        form.setLeftButtonEnable(false);
        form.setButtonEnable(true);
        form.setWaitState(false, 0);
        QVERIFY(edit->isEnabled());
        QVERIFY(button(&form, "pushButton")->isEnabled());
        QVERIFY(!button(&form, "pushButtonLeft")->isEnabled());
        QVERIFY(!form.findChild<QWidget *>("waitIndicator")->isVisible());
        // Texts stay readable while waiting; a content its owner disabled stays disabled after it.
        form.setTitle("Processing of payment...");
        // The editor's parent is the content widget. isEnabled() on the editor takes its ancestors
        // into account, so the last check shows that ending the wait did not enable a content that
        // was disabled beforehand.
        edit->parentWidget()->setEnabled(false);
        form.setWaitState(true, 0);
        QVERIFY(form.findChild<QWidget *>("labelTitle")->isEnabled());
        form.setWaitState(false, 0);
        QVERIFY(!edit->isEnabled());
    }

    void paymentFormWaitLocksTheCalculator()
    {
        PaymentWidget form;
        auto *calculator = new CommissionCalculatorView;
        form.setCommissionCalculatorView(calculator);
        // The help button belongs to forms with an id, so one is set to make its disabled state
        // during the wait mean something.
        form.setHelpId(90);
        form.show();
        QLineEdit *amount = calculator->findChild<QLineEdit *>("amountEdit");
        form.setWaitState(true, 0);
        QVERIFY(!amount->isEnabled());
        QVERIFY(!form.findChild<QPushButton *>("helpButton")->isEnabled());
        form.setWaitState(false, 0);
        QVERIFY(amount->isEnabled());
        // Disabled before the wait begins, the calculator must come out of it disabled too. The
        // amount editor shows this through its parent.
        calculator->setEnabled(false);
        form.setWaitState(true, 0);
        form.setWaitState(false, 0);
        QVERIFY(!amount->isEnabled());
    }

    void returnCallsSelectNextWithFalse()
    {
        CountingForm form;
        QLineEdit *edit = nullptr;
        showWithEditor(form, edit);
        QSignalSpy main(&form, &BaseWidget::buttonClicked);
        edit->setFocus();
        // The key goes to the editor, not to the form, as it does when an operator types, so the
        // form has to pick it up from its child.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(form.selectNextCalls, QList<bool>({false}));
        // The base moves through the editors and presses the main button after the last one.
        QCOMPARE(main.count(), 1);
        form.setButtonEnable(false);
        // The keypad's Enter is a different key code from Return. With the main button disabled
        // the total stays at 1, so the keyboard cannot press what the mouse cannot.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(main.count(), 1);
    }

    void helpPostsOneEventWithTheId_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<int>("id");
        QTest::newRow("dialog") << false << 60;
        QTest::newRow("dialog, id 0") << false << 0;
        // An id of -1 is a mark for the test itself: setHelpId() is then not called at all. The
        // row above shows that 0 is a real id and still gives a visible button.
        QTest::newRow("dialog without id") << false << -1;
        QTest::newRow("payment form") << true << 90;
        QTest::newRow("payment form without id") << true << -1;
    }
    void helpPostsOneEventWithTheId()
    {
        QFETCH(bool, payment);
        QFETCH(int, id);
        // The scoped pointer deletes the form even when a failed check returns early, and lets
        // both kinds of form share the steps below.
        QScopedPointer<BaseWidget> form;
        if (payment) {
            auto *paymentForm = new PaymentWidget;
            if (id >= 0)
                paymentForm->setHelpId(id);
            form.reset(paymentForm);
        } else {
            auto *dialog = new DialogWidget;
            if (id >= 0)
                dialog->setHelpId(id);
            form.reset(dialog);
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.data()));
        auto *helpButton = form->findChild<QPushButton *>("helpButton");
        QCOMPARE(helpButton->isVisible(), id >= 0);

        HelpCounter help;
        if (id >= 0)
            QTest::mouseClick(helpButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(help.ids, id >= 0 ? QList<int>({id}) : QList<int>());
        QTest::keyClick(form.data(), Qt::Key_F1);
        QCoreApplication::processEvents();
        // The ids add up over the click and F1: the row "dialog" ends with 60 twice, while a row
        // without an id stays empty after both.
        QCOMPARE(help.ids, id >= 0 ? QList<int>({id, id}) : QList<int>());
    }

    void styleSheetOnASubclassColoursTheButton()
    {
        CountingForm form;
        // Renaming the form leaves the selectors working, because #BaseWidget names the frame
        // inside it and not the form itself.
        form.setObjectName("DisposableCodeWindow");
        form.setLeftButtonText("Send password again");
        form.setStyleSheet("#BaseWidget #pushButtonLeft {background-color:  rgb(100,100,100);}");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage left = button(&form, "pushButtonLeft")->grab().toImage();
        const QImage right = button(&form, "pushButtonRight")->grab().toImage();
        // The style draws its bevel as a gradient around the colour it is given: the button's mean
        // colour is that grey, far from the unstyled right button.
        auto mean = [](const QImage &image) {
            // The sums are 64 bits wide because a channel adds up to 255 per pixel, which would
            // overrun an int at about 8.4 million pixels.
            qint64 red = 0, green = 0, blue = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                }
            const qint64 count = qint64(image.width()) * image.height();
            return QColor(int(red / count), int(green / count), int(blue / count));
        };
        // All three channels must lie within 20 of the grey, so for 100 each may run from 80 to
        // 120. A strongly tinted colour fails even if its average is right.
        auto near = [](const QColor &colour, int grey) {
            return qAbs(colour.red() - grey) <= 20 && qAbs(colour.green() - grey) <= 20 && qAbs(colour.blue() - grey) <= 20;
        };
        const QColor leftMean = mean(left);
        QVERIFY2(near(leftMean, 100), qPrintable(leftMean.name()));
        QVERIFY(!near(mean(right), 100));

        form.setStyleSheet("#BaseWidget #pushButtonLeft {background-color:  rgb(78,78,78);}");
        // The button is grabbed again because the earlier image is a copy. A button still at
        // exactly 100 would be 22 away from 78 and fail, so the new sheet must really have
        // replaced the old one.
        const QColor endedMean = mean(button(&form, "pushButtonLeft")->grab().toImage());
        QVERIFY2(near(endedMean, 78), qPrintable(endedMean.name()));
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc include below it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestBaseWidget)
#include "tst_basewidget.moc"
