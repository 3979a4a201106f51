// The identification under the main window's own hosting: its action creates the "identification"
// plug-in from the build's plug-in folder, shows its forms on the window's overlay and forgets it
// when it ends; real store, handler and transport against the loopback test gateway.
#include "identworld.h"

#include "deskwindow.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "transparentwidget.h"
#include "userflow.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// One slot drives the whole run through the window's overlay. The helpers look the shown form up
// afresh on each call, because a click may replace it and a kept pointer would then go stale.
class TestIdentHosting : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_sane;

    // Null covers both a window without an overlay and a hidden one, so a caller has one state to
    // test; the end of the run is recognised by this null.
    static QWidget *shown(DeskWindow &window)
    {
        auto *overlay = window.findChild<TransparentWidget *>();
        return overlay && !overlay->isHidden() ? overlay->widget() : nullptr;
    }
    // Polls the form's object name in steps of 10 ms. qWait() keeps the event loop running,
    // without which no gateway reply could bring the next form; false after 30 s.
    static bool waitFor(DeskWindow &window, const QString &name)
    {
        QElapsedTimer timer;
        timer.start();
        while (!(shown(window) && shown(window)->objectName() == name)) {
            if (timer.elapsed() > 30000)
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    // Needs a shown form, so a successful waitFor() has to come first. A failed QVERIFY leaves
    // this helper, not the slot that called it.
    static void type(DeskWindow &window, const QString &field, const QString &text)
    {
        auto *view = shown(window)->findChild<PaymentFieldListView *>("fieldView");
        QVERIFY(view);
        auto *editor = qobject_cast<LineEditFieldView *>(view->getPaymentFieldViewByName(field));
        QVERIFY(editor);
        editor->lineEdit()->setFocus();
        QTest::keyClicks(editor->lineEdit(), text);
    }
    static void click(DeskWindow &window)
    {
        auto *button = shown(window)->findChild<QPushButton *>("pushButton");
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_sane.isValid());
        IdentWorld::prepareProcess(m_home, m_sane);
    }

    void identificationAction()
    {
        IdentWorld world;
        QString error;
        QVERIFY2(world.open(error), qPrintable(error));
        // The first reply asks for three fields, the second carries a person and ends the run.
        world.gateway()->setOperationScript(
            "identification",
            {Gate::identification({Gate::field("number", "phone", "Phone"), Gate::field("text", "fname", "First"),
                                   Gate::field("text", "lname", "Last")}),
             Gate::identification({}, "P-HOSTED")});
        DeskWindow window(world.env.user(HandlerFixture::Anna.userId));
        window.show();
        QVERIFY(QMetaObject::invokeMethod(&window, "showIdentification"));
        QVERIFY(waitFor(window, "inputForm"));
        type(window, "phone", "79161234567");
        type(window, "fname", "Vera");
        type(window, "lname", "Orlova");
        click(window);
        QVERIFY(waitFor(window, "resultForm"));
        click(window);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(window), 10000);
        const auto scheme = InstanceHolder::instance()->get<UserFlow>("identification");
        QVERIFY(scheme);
        // "PersonId" comes from the gateway and "lname" from the keyboard: the output joins both.
        QCOMPARE(scheme->getOutputData().toMap().value("PersonId").toString(), QString("P-HOSTED"));
        QCOMPARE(scheme->getOutputData().toMap().value("lname").toString(), QString("Orlova"));
    }
};

QTEST_MAIN(TestIdentHosting)
#include "tst_identhosting.moc"
