// F1 asks for the help of what the operator has in front: the main window's page, a form over it,
// the reports page, the settings and the cash box; never of a window that was closed before. A
// form closed before its own late hide leaves the next one in front; a form's first field takes the
// keys; a cash-box error says to look before repeating.
#include "deskworld.h"
#include "helpcatcher.h"

#include "cashboxoperations.h"
#include "deskwindow.h"
#include "dialogwidget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace DeskWorld;

class TestWindowHelp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void helpOfWhatIsInFront();
    void closedFormKeepsNoKeys();
    void lateHideOfAClosedCashBox();
    void formInFrontTakesTheKeys();
    void cashBoxErrorSaysLookBeforeRepeating();

private:
    // The help ids one press of F1 posts, pressed where the keys go.
    QList<int> pressF1();
    void closeShownForm();
    std::unique_ptr<World> world;
    DeskWindow *window = nullptr;
};

void TestWindowHelp::init()
{
    world.reset(new World);
    QVERIFY(world->open());
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}, QStringLiteral("Water")));
    window = world->window();
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestWindowHelp::cleanup()
{
    world.reset();
}

QList<int> TestWindowHelp::pressF1()
{
    HelpCatcher catcher;
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window, Qt::Key_F1);
    QCoreApplication::processEvents();
    return catcher.ids;
}

void TestWindowHelp::closeShownForm()
{
    QWidget *form = world->shownWidget();
    QVERIFY(form);
    auto *close = form->findChild<QPushButton *>(QStringLiteral("pushButtonClose"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!world->shownWidget());
}

void TestWindowHelp::helpOfWhatIsInFront()
{
    QCOMPARE(pressF1(), QList<int>{70});
    window->showSettings();
    QCOMPARE(pressF1(), QList<int>{200});
    closeShownForm();
    QCOMPARE(pressF1(), QList<int>{70});
    window->showCashBoxOperations();
    QCOMPARE(pressF1(), QList<int>{170});
    closeShownForm();
    window->showPaymentReport();
    QCOMPARE(pressF1(), QList<int>{180});
    window->showCashReport();
    QCOMPARE(pressF1(), QList<int>{190});
    window->showProviders();
    QCOMPARE(pressF1(), QList<int>{70});
}

// Keys typed after a form closed reach the window, not the hidden form: Escape no longer closes
// it and F1 no longer opens its help.
void TestWindowHelp::closedFormKeepsNoKeys()
{
    window->showSettings();
    QWidget *settings = world->shownWidget();
    QVERIFY(settings);
    window->showCashBoxOperations();
    QVERIFY(!settings->isVisible() || world->shownWidget() != settings);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus->isVisible());
    QCOMPARE(pressF1(), QList<int>{170});
}

// The cash box hides itself a second after an operation; an operator who left it before that
// keeps what he opened next.
void TestWindowHelp::lateHideOfAClosedCashBox()
{
    window->showCashBoxOperations();
    QWidget *cashBox = world->shownWidget();
    QVERIFY(cashBox);
    closeShownForm();
    window->showSettings();
    QWidget *settings = world->shownWidget();
    QVERIFY(settings);
    QVERIFY(QMetaObject::invokeMethod(cashBox, "hideForm"));
    QCOMPARE(world->shownWidget(), settings);
    closeShownForm();

    window->showCashBoxOperations();
    QVERIFY(QMetaObject::invokeMethod(world->shownWidget(), "hideForm"));
    QVERIFY(!world->shownWidget());
}

// A form opens with its first field taking the keys: the operator types the number at once.
void TestWindowHelp::formInFrontTakesTheKeys()
{
    auto *form = new DialogWidget;
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    auto *first = new QLineEdit;
    column->addWidget(first);
    column->addWidget(new QLineEdit);
    form->setContentWidget(fields, false);
    window->showBack(form, Qt::AlignCenter);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9123"));
    QCOMPARE(first->text(), QStringLiteral("9123"));
    window->hideBack();
    delete form;
}

// A cash operation may have reached the service although the window reports an error: its advice
// says to look before repeating, never to try again.
void TestWindowHelp::cashBoxErrorSaysLookBeforeRepeating()
{
    window->showCashBoxOperations();
    auto *cashBox = qobject_cast<CashBoxOperations *>(world->shownWidget());
    QVERIFY(cashBox);
    emit cashBox->showError(QStringLiteral("The cash service has not answered yet."));
    auto *error = qobject_cast<DialogWidget *>(world->shownWidget());
    QVERIFY(error);
    QCOMPARE(error->getTextLabel()->text(), QStringLiteral("The cash service has not answered yet."));
    QVERIFY(error->informativeText().contains(QStringLiteral("before you repeat")));
    QVERIFY(!error->informativeText().contains(QStringLiteral("try again")));
    QTest::mouseClick(error->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QTRY_VERIFY(!world->shownWidget());
}

QTEST_MAIN(TestWindowHelp)
#include "tst_windowhelp.moc"
