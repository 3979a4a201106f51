// The login form: when its main button is enabled, its two modes, the key box with the real file
// dialog, the focus walk and the language change.
#include "loginwidget.h"

#include "filedialoganswer.h"

#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "lineeditfieldview.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

// The object name belongs to the LineEditFieldView around the input, so the lookup goes through
// the view and returns the QLineEdit inside it. The result is dereferenced at once: the name
// passed in must exist in the form.
QLineEdit *edit(LoginWidget &form, const char *name)
{
    return form.findChild<LineEditFieldView *>(QLatin1String(name))->lineEdit();
}

CustomComboBox *boxOf(LoginWidget &form)
{
    return form.findChild<ComboBoxFieldView *>(QStringLiteral("pathToKey"))->comboBox();
}

// Buttons carry their object name themselves, so no view lies in between. An unknown name gives
// null here.
QPushButton *button(LoginWidget &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase first. Each test builds
// its own LoginWidget, so the tests share no form state, only the two key files.
class TestLoginWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
    void mainButton_data();
    void mainButton();
    void limits();
    void modes();
    void keyBox();
    void fileDialog();
    void selectNext();
    void languageChange();

private:
    // Deletes the directory and the key files in it when the test object is destroyed, so both
    // paths stay valid through every test.
    QTemporaryDir m_dir;
    QString m_keyA;
    QString m_keyB;
};

void TestLoginWidget::initTestCase()
{
    // Qt's own dialog is a widget of this process, which a test can drive; a native one is not. It
    // has to be set before the first dialog opens.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    m_keyA = m_dir.filePath("a_private.key");
    m_keyB = m_dir.filePath("b.key");
    for (const QString &path : {m_keyA, m_keyB}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("key");
    }
}

void TestLoginWidget::layout()
{
    LoginWidget form;
    QCOMPARE(form.width(), 800);
    QVERIFY(form.findChild<QFrame *>("LoginWidgetContent"));
    QVERIFY(!form.isRegisterMode());
    QVERIFY(!form.isButtonEnable());
    // The one item is the "Open..." entry. Index -1 means it is listed but not chosen, so a fresh
    // form has no key.
    QCOMPARE(boxOf(form)->count(), 1);
    QCOMPARE(boxOf(form)->currentIndex(), -1);
    QCOMPARE(boxOf(form)->itemText(0), QStringLiteral("Open..."));
    QCOMPARE(form.title(), QStringLiteral("Sign in"));
    QCOMPARE(button(form, "pushButton")->text(), QStringLiteral("Enter"));
    QCOMPARE(button(form, "pushButtonLeft")->text(), QStringLiteral("Register"));
    // The form is never shown here, so isVisible() would be false for every child. isVisibleTo()
    // tells whether the child would appear once the form does.
    QVERIFY(!button(form, "pushButtonRight")->isVisibleTo(&form));
    QVERIFY(!edit(form, "pointNumber")->isVisibleTo(&form));
    QCOMPARE(edit(form, "password")->echoMode(), QLineEdit::Password);
}

void TestLoginWidget::mainButton_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("keyChosen");
    QTest::addColumn<bool>("enabled");
    // The point is empty in all sign-in rows: that mode does not require it.
    QTest::newRow("sign-in complete") << false << "" << "anna" << "pw" << true << true;
    // The fields are not trimmed for this check: a single space in each is enough to enable the
    // button.
    QTest::newRow("sign-in, white space counts") << false << "" << " " << " " << true << true;
    QTest::newRow("sign-in, no login") << false << "" << "" << "pw" << true << false;
    QTest::newRow("sign-in, no password") << false << "" << "anna" << "" << true << false;
    // The key path is still in the list in this row. Adding paths selects none of them, so the box
    // has no choice and the button stays off.
    QTest::newRow("sign-in, placeholder shown") << false << "" << "anna" << "pw" << false << false;
    QTest::newRow("registration complete") << true << "42" << "anna" << "pw" << true << true;
    QTest::newRow("registration, no point") << true << "" << "anna" << "pw" << true << false;
    QTest::newRow("registration, placeholder") << true << "42" << "anna" << "pw" << false << false;
}

void TestLoginWidget::mainButton()
{
    QFETCH(bool, registration);
    QFETCH(QString, point);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, keyChosen);
    QFETCH(bool, enabled);
    LoginWidget form;
    form.addKeyPaths({m_keyA});
    // The mode is set before typing, because switching clears the password and the point number.
    if (registration)
        form.setRegisterMode();
    QTest::keyClicks(edit(form, "pointNumber"), point);
    QTest::keyClicks(edit(form, "login"), login);
    QTest::keyClicks(edit(form, "password"), password);
    if (keyChosen)
        form.setKeyPath(m_keyA);
    QCOMPARE(form.isButtonEnable(), enabled);
}

void TestLoginWidget::limits()
{
    LoginWidget form;
    form.setRegisterMode();
    // Forty characters exceed both limits, so the sizes below show where each field stops: 10 for
    // the point number, 30 for login and password.
    const QString longText(40, QLatin1Char('7'));
    QTest::keyClicks(edit(form, "pointNumber"), longText);
    QTest::keyClicks(edit(form, "login"), longText);
    QTest::keyClicks(edit(form, "password"), longText);
    QCOMPARE(form.pointNumber().size(), 10);
    QCOMPARE(form.login().size(), 30);
    QCOMPARE(form.password().size(), 30);
}

void TestLoginWidget::modes()
{
    LoginWidget form;
    form.addKeyPaths({m_keyA});
    form.setKeyPath(m_keyA);
    form.setLogin("anna");
    form.setPassword("pw");
    form.setRegisterMode();
    QVERIFY(form.isRegisterMode());
    QCOMPARE(form.title(), QStringLiteral("Register new user"));
    QCOMPARE(button(form, "pushButton")->text(), QStringLiteral("Register"));
    QCOMPARE(button(form, "pushButtonLeft")->text(), QStringLiteral("Enter"));
    QVERIFY(edit(form, "pointNumber")->isVisibleTo(&form));
    QCOMPARE(form.password(), QString());
    QCOMPARE(form.login(), QStringLiteral("anna"));
    QCOMPARE(form.keyPath(), m_keyA);
    // The point number outlives the switch to sign-in, where its field is hidden, and is cleared
    // only when registration is entered again.
    form.findChild<LineEditFieldView *>("pointNumber")->lineEdit()->setText("12");
    form.setPassword("pw");
    form.setSignInMode();
    QCOMPARE(form.password(), QString());
    QCOMPARE(form.pointNumber(), QStringLiteral("12"));
    QVERIFY(!edit(form, "pointNumber")->isVisibleTo(&form));
    form.setRegisterMode();
    QCOMPARE(form.pointNumber(), QString());

    // The form's own slots: one switch per call, and the mode's signal for the main button.
    QSignalSpy registerSpy(&form, &LoginWidget::registerButtonClicked);
    QSignalSpy signInSpy(&form, &LoginWidget::singInButtonClicked);
    form.onLeftButtonClick();
    QVERIFY(!form.isRegisterMode());
    // The switch has just emptied the password. With it refilled, and login and key kept from the
    // start, the form is complete and the click emits its signal.
    form.setPassword("pw");
    form.onButtonClick();
    QCOMPARE(signInSpy.size(), 1);
    form.onLeftButtonClick();
    QVERIFY(form.isRegisterMode());
    form.onButtonClick();
    QCOMPARE(registerSpy.size(), 0); // disabled: the point number and password are empty
}

void TestLoginWidget::keyBox()
{
    LoginWidget form;
    // The repeated path is dropped: "Open..." plus two different files make 3 items.
    form.addKeyPaths({m_keyA, m_keyB, m_keyA});
    QCOMPARE(boxOf(form)->count(), 3);
    form.setKeyPath(m_keyB);
    QCOMPARE(form.keyPath(), m_keyB);
    // An unlisted path is not added. It also drops the earlier choice of the second key instead of
    // leaving it selected.
    form.setKeyPath(m_dir.filePath("none.key"));
    QCOMPARE(boxOf(form)->currentIndex(), -1);
    QCOMPARE(form.keyPath(), QString());
    // The text matches item 0, but that entry is an action and not a path, so it cannot be
    // selected this way.
    form.setKeyPath(QStringLiteral("Open..."));
    QCOMPARE(boxOf(form)->currentIndex(), -1);
    // Paths are compared with case: the upper-case form of a listed path does not match.
    form.setKeyPath(m_keyA.toUpper());
    QCOMPARE(boxOf(form)->currentIndex(), -1);
}

void TestLoginWidget::fileDialog()
{
    LoginWidget form;
    form.show();
    form.addKeyPaths({m_keyA});
    form.setLogin("anna");
    form.setPassword("pw");
    QCOMPARE(form.keyPath(), QString());

    // Cancelled: nothing chosen, the button stays off.
    answerFileDialog(QString());
    // Index 0 is the "Open..." entry, which starts the dialog. The answer is prepared beforehand
    // because the dialog has to be over when this call returns.
    form.onPathToKeyFieldActivated(0);
    QCOMPARE(boxOf(form)->currentIndex(), -1);
    QVERIFY(!form.isButtonEnable());

    // A listed path is selected, nothing added.
    answerFileDialog(m_keyA);
    form.onPathToKeyFieldActivated(0);
    // "Open..." and the one listed key, the same count as before the dialog.
    QCOMPARE(boxOf(form)->count(), 2);
    QCOMPARE(form.keyPath(), m_keyA);
    QVERIFY(form.isButtonEnable());

    // Two new files one after the other: only the second stays, at position 1.
    const QString c = m_dir.filePath("c.key");
    const QString d = m_dir.filePath("d_private.key");
    for (const QString &path : {c, d}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        answerFileDialog(path);
        form.onPathToKeyFieldActivated(0);
    }
    // The first pass puts c at position 1 and the second replaces it with d, leaving "Open...", d
    // and the listed key.
    QCOMPARE(boxOf(form)->count(), 3);
    QCOMPARE(boxOf(form)->itemText(1), d);
    QCOMPARE(boxOf(form)->itemText(2), m_keyA);
    QCOMPARE(form.keyPath(), d);
    // Other items only select.
    form.onPathToKeyFieldActivated(2);
    QCOMPARE(boxOf(form)->count(), 3);
}

void TestLoginWidget::selectNext()
{
    LoginWidget form;
    form.show();
    // hasFocus() is true only in the active window, so the focus checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSignalSpy pressed(&form, &LoginWidget::buttonClicked);
    // Focus goes to the first empty field: login now, then password once login is filled.
    form.selectNext(false);
    QVERIFY(edit(form, "login")->hasFocus());
    form.setLogin("anna");
    form.selectNext(false);
    QVERIFY(edit(form, "password")->hasFocus());
    QCOMPARE(pressed.size(), 0);
    form.setPassword("pw");
    form.addKeyPaths({m_keyA});
    form.setKeyPath(m_keyA);
    // All fields are filled, yet this call does not press the main button.
    form.selectNext(true);
    QCOMPARE(pressed.size(), 0);
    // Return on a complete form presses the main button once.
    QTest::keyClick(edit(form, "password"), Qt::Key_Return);
    QCOMPARE(pressed.size(), 1);
    // The switch itself focuses the empty point number; the walk then skips the focused field.
    form.setRegisterMode();
    QVERIFY(edit(form, "pointNumber")->hasFocus());
    // The point number is empty but already focused, and login still holds "anna". The password,
    // emptied by the switch, is the next field to fill.
    form.selectNext(false);
    QVERIFY(edit(form, "password")->hasFocus());
    QCOMPARE(pressed.size(), 1);
}

void TestLoginWidget::languageChange()
{
    QTemporaryDir dir;
    const QString ts = dir.filePath("t.ts");
    QFile file(ts);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\" language=\"xx\">"
               "<context><name>LoginWidget</name>"
               "<message><source>Register new user</source><translation>XX register</translation></message>"
               "<message><source>Sign in</source><translation>XX sign in</translation></message>"
               "</context></TS>");
    // Flushes the text to disk before lrelease, a separate process, reads it.
    file.close();
    const QString qm = dir.filePath("t.qm");
    // execute() returns the exit code, or a negative value if the program cannot be started, so
    // this test needs lrelease at exactly this path.
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/lib/qt5/bin/lrelease"), {"-silent", ts, "-qm", qm}), 0);
    LoginWidget form;
    form.setRegisterMode();
    form.show();
    QTranslator translator;
    QVERIFY(translator.load(qm));
    QCoreApplication::installTranslator(&translator);
    // The language change reaches the widgets through the event loop, so the title is polled
    // rather than compared at once.
    QTRY_COMPARE(form.title(), QStringLiteral("XX register"));
    // The mode switch looks up the title anew, so the translated text is there immediately.
    form.setSignInMode();
    QCOMPARE(form.title(), QStringLiteral("XX sign in"));
    QCoreApplication::removeTranslator(&translator);
    // Without the translator the lookup falls back to the source text.
    QTRY_COMPARE(form.title(), QStringLiteral("Sign in"));
}

QTEST_MAIN(TestLoginWidget)
#include "tst_loginwidget.moc"
