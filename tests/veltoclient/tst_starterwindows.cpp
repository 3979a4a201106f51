// The Starter's modal windows, built once per edition: the table of handler codes to windows, the
// three window layouts, the guards that drop a second window of a kind, the quit after a blocking
// window, the update prompt's setting, the popup host and the one-time code request's outcomes.
#include "applicationloop.h"
#include "clientfolders.h"

#include "devicesmanager.h"
#include "dialogwidget.h"
#include "disposablecodewindow.h"
#include "inisetting.h"
#include "log.h"
#include "memoryappender.h"
#include "starter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

#ifdef VELTO_EDITION_MIREL
// Read by codeRequest_data alone, so that the code 3 row exists just in the edition whose
// onAskDisposableCode takes a code.
const bool Partner = true;
#else
const bool Partner = false;
#endif

// What a dialog looked like while it was open. The fields hold copies, so a test can compare them
// after the dialog itself is destroyed.
struct Shown
{
    QString title;
    QString text;
    QString button;
    QString leftButton; // empty when hidden
    bool closeVisible = false;
    int width = 0;
    bool icon = false;
    QString advice; // the informative line under the text
};

// Finds dialogs as descendants of the visible top-level windows. A DialogWidget that is itself
// top-level, outside a frame, is not in the list, because findChildren never returns the widget it
// is called on.
QList<DialogWidget *> openDialogs()
{
    QList<DialogWidget *> dialogs;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (DialogWidget *dialog : top->findChildren<DialogWidget *>())
            dialogs << dialog;
    }
    return dialogs;
}

// Needs a dialog that is on screen: isVisible() is false for a child of a hidden parent, so a
// description taken too early would report no left and no close button. The three buttons are
// looked up by object name and must exist, hidden or not.
Shown describe(DialogWidget *dialog)
{
    Shown shown;
    shown.title = dialog->title();
    shown.text = dialog->getTextLabel()->text();
    shown.button = dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->text();
    QPushButton *left = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonLeft"));
    shown.leftButton = left->isVisible() ? left->text() : QString();
    shown.closeVisible = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonClose"))->isVisible();
    shown.width = dialog->width();
    shown.advice = dialog->informativeText();
    // One label with a pixmap is enough to count as an icon, whichever label holds it.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        shown.icon |= !label->pixmap(Qt::ReturnByValue).isNull();
    return shown;
}

// While a window waits: records every dialog shown, and answers the newest with a button.
class Operator : public QObject
{
public:
    // The timer starts at once, so the Operator has to be constructed before the Starter call that
    // opens a window. That call waits in an event loop of its own, and the 20 ms polling inside
    // that loop is what gets the window answered and lets the call return.
    explicit Operator(const QString &button) : m_button(button)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }
    // Runs for every recorded dialog before the button is clicked, windows opened by an earlier
    // answer included. It may answer or close the dialog itself.
    std::function<void(DialogWidget *)> beforeAnswer;
    QList<Shown> shown;
    int mostOpenAtOnce = 0;

private:
    void look()
    {
        // The count is taken before new dialogs are filtered out, so mostOpenAtOnce covers those
        // already seen and still waiting.
        const QList<DialogWidget *> dialogs = openDialogs();
        mostOpenAtOnce = qMax(mostOpenAtOnce, dialogs.size());
        for (DialogWidget *dialog : dialogs) {
            if (m_seen.contains(dialog))
                continue;
            // Marked before the answer is queued; otherwise the next tick, 20 ms later, would
            // record and answer the same dialog again.
            m_seen << dialog;
            shown << describe(dialog);
            // Answered from a call of its own: the answer may open a window that waits in turn.
            QPointer<DialogWidget> target(dialog);
            // Being the context object, the Operator takes pending answers with it when it is
            // destroyed at the end of a test. The target is tested again after beforeAnswer, since
            // that call may have destroyed the dialog.
            QTimer::singleShot(0, this, [this, target] {
                if (target && beforeAnswer)
                    beforeAnswer(target);
                if (!target)
                    return;
                if (QPushButton *button = target->findChild<QPushButton *>(m_button))
                    QTest::mouseClick(button, Qt::LeftButton);
            });
        }
    }

    QString m_button;
    QTimer m_timer;
    // Guarded pointers turn null when a dialog is deleted, so a later dialog allocated at the same
    // address still counts as new.
    QList<QPointer<DialogWidget>> m_seen;
};

} // namespace

// Every test runs against a Starter freshly built and started in init(). Tests that watch the
// program quit reset m_starter themselves, which tells cleanup() that no further quit is needed.
class TestStarterWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestResults_data();
    void requestResults();
    void paymentResults_data();
    void paymentResults();
    void errorWindowTitle_data();
    void errorWindowTitle();
    void secondPromptIsDropped();
    void blockingOpensBesideAnErrorWindow();
    void updatePromptWritesTheSettingByName_data();
    void updatePromptWritesTheSettingByName();
    void popupWithoutResultPointer();
    void deviceManagerWindowIsShownModally();
    void codeRequest_data();
    void codeRequest();

private:
    ClientFolders m_folders;
    std::unique_ptr<Starter> m_starter;
};

void TestStarterWindows::initTestCase()
{
    QString error;
    QVERIFY2(m_folders.layOut(error), qPrintable(error));
}

// The order matters: the writable folder is renewed first, then the databases are seeded, and only
// then is the Starter started on them.
void TestStarterWindows::init()
{
    m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    m_starter.reset(new Starter(qobject_cast<QApplication *>(QCoreApplication::instance())));
    QVERIFY(m_starter->start());
}

void TestStarterWindows::cleanup()
{
    if (m_starter) {
        // Queued rather than called directly, so that quit runs once runApplication has an event
        // loop going for it to end.
        QTimer::singleShot(0, m_starter.get(), &Starter::quit);
        runApplication(15000);
        m_starter.reset();
    }
    // Objects given to deleteLater would otherwise outlive the test, as no event loop runs here to
    // delete them. The log files are shut down last, after the Starter and these objects are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Log::shutdownFiles();
}

void TestStarterWindows::cleanupTestCase()
{
    Starter::releaseServices();
    // Hidden windows count too, so a frame left behind by any of the tests fails here.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestStarterWindows::requestResults_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("window"); // "", "error" or "blocking"
    QTest::newRow("0 success") << 0 << QString();
    QTest::newRow("7 one-time code") << 7 << QString();
    QTest::newRow("8 no response") << 8 << QStringLiteral("error");
    QTest::newRow("9 internal error") << 9 << QStringLiteral("error");
    QTest::newRow("5 auth error") << 5 << QStringLiteral("blocking");
    QTest::newRow("6 dealer lock") << 6 << QStringLiteral("blocking");
    QTest::newRow("11 user lock") << 11 << QStringLiteral("blocking");
    QTest::newRow("18 unknown") << 18 << QStringLiteral("blocking");
}

// With no window expected, the Starter call must return without one and the program must keep
// running. In the other rows the call returns after the Operator has answered, so the record is
// complete on the next line.
void TestStarterWindows::requestResults()
{
    QFETCH(int, code);
    QFETCH(QString, window);
    Operator op(QStringLiteral("pushButton"));
    m_starter->onRequestResultError(static_cast<RequestResultCode::CodeId>(code), QStringLiteral("Gateway says no"));
    if (window.isEmpty()) {
        QCOMPARE(op.shown.size(), 0);
        QCOMPARE(runApplication(300), 99);
        return;
    }
    QCOMPARE(op.shown.size(), 1);
    const Shown shown = op.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Error"));
    QCOMPARE(shown.width, 700);
    QVERIFY(shown.icon);
    QVERIFY(shown.leftButton.isEmpty());
    QVERIFY(!shown.closeVisible);
    if (window == QLatin1String("error")) {
        QCOMPARE(shown.text, QStringLiteral("Gateway says no"));
        QVERIFY2(shown.advice.contains(QStringLiteral("Check the connection")), qPrintable(shown.advice));
        QCOMPARE(shown.button, QStringLiteral("Close"));
        // 300 ms is longer than the 100 ms after which a blocking window quits, so a wrongly
        // scheduled quit would show up as something other than 99.
        QCOMPARE(runApplication(300), 99); // the program goes on
    } else {
        QCOMPARE(shown.text, QStringLiteral("Gateway says no\nContact with manager for details"));
        QCOMPARE(shown.button, QStringLiteral("Quit program"));
        QCOMPARE(runApplication(15000), 0); // quit 100 ms after the window
        m_starter.reset();
    }
}

// These numbers belong to another enum than those of requestResults_data: 5 means fields here and
// an authorisation error there. The first four rows offer a provider update, the last three only
// inform.
void TestStarterWindows::paymentResults_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("1 provider locked") << 1 << true;
    QTest::newRow("3 amount below minimum") << 3 << true;
    QTest::newRow("5 fields") << 5 << true;
    QTest::newRow("6 required fields") << 6 << true;
    QTest::newRow("2 provider not active") << 2 << false;
    QTest::newRow("4 balance limit") << 4 << false;
    QTest::newRow("10 request error") << 10 << false;
}

void TestStarterWindows::paymentResults()
{
    QFETCH(int, code);
    QFETCH(bool, prompt);
    Operator op(QStringLiteral("pushButtonClose"));
    op.beforeAnswer = [](DialogWidget *dialog) {
        // Neither kind has a close button: answer with the main one.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    };
    m_starter->onPaymentResultError(static_cast<PaymentResultCode::CodeId>(code), QStringLiteral("Not accepted"));
    QCOMPARE(op.shown.size(), 1);
    const Shown shown = op.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Error"));
    if (prompt) {
        QCOMPARE(shown.text, QStringLiteral("Not accepted\nNeed to update providers information. Update now?"));
        QCOMPARE(shown.button, QStringLiteral("Yes"));
        QCOMPARE(shown.leftButton, QStringLiteral("No"));
    } else {
        QCOMPARE(shown.text, QStringLiteral("Not accepted"));
        // The advice depends on the way in: a failed request speaks of the connection, a payment
        // of retry or refund, and a direct showErrorInfoWindow call of signing in again.
        QVERIFY2(shown.advice.contains(QStringLiteral("retry or refund")), qPrintable(shown.advice));
        QCOMPARE(shown.button, QStringLiteral("Close"));
        QVERIFY(shown.leftButton.isEmpty());
    }
}

void TestStarterWindows::errorWindowTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::newRow("empty") << QString() << QStringLiteral("Error");
    QTest::newRow("given") << QStringLiteral("Sign-in") << QStringLiteral("Sign-in");
}

void TestStarterWindows::errorWindowTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    Operator op(QStringLiteral("pushButton"));
    m_starter->showErrorInfoWindow(QStringLiteral("A long message that the window wraps at word ends"), title);
    QCOMPARE(op.shown.size(), 1);
    QCOMPARE(op.shown.first().title, shownTitle);
    // The sign-in's errors say how to go on.
    QVERIFY(op.shown.first().advice.contains(QStringLiteral("sign in again")));
}

void TestStarterWindows::secondPromptIsDropped()
{
    Operator op(QStringLiteral("pushButtonLeft"));
    int nested = 0;
    op.beforeAnswer = [this, &nested](DialogWidget *) {
        // Only the first dialog triggers the extra calls. For the prompt opened by "fourth" the
        // counter is already 1, so that one is simply answered.
        if (nested++)
            return;
        // Both arrive while the first prompt waits: neither opens a window.
        m_starter->onPaymentResultError(PaymentResultCode::FieldsError, QStringLiteral("second"));
        m_starter->showErrorInfoWindow(QStringLiteral("third"), QString());
    };
    m_starter->onPaymentResultError(PaymentResultCode::FieldsError, QStringLiteral("first"));
    QCOMPARE(op.shown.size(), 1);
    QCOMPARE(op.mostOpenAtOnce, 1);
    // Once it is answered, the next prompt opens again.
    m_starter->onPaymentResultError(PaymentResultCode::FieldsError, QStringLiteral("fourth"));
    QCOMPARE(op.shown.size(), 2);
}

void TestStarterWindows::blockingOpensBesideAnErrorWindow()
{
    Operator op(QStringLiteral("pushButton"));
    int nested = 0;
    // The first answer opens the blocking window while the error window still waits. The Operator
    // keeps polling inside that nested wait, finds the second dialog and answers it first; only
    // then does the outer answer click the error window's button.
    op.beforeAnswer = [this, &nested](DialogWidget *) {
        if (nested++)
            return;
        m_starter->showBlockingWindow(QStringLiteral("blocked"));
    };
    m_starter->showErrorInfoWindow(QStringLiteral("informed"), QString());
    QCOMPARE(op.shown.size(), 2);
    QCOMPARE(op.mostOpenAtOnce, 2);
    QCOMPARE(op.shown.at(1).text, QStringLiteral("blocked\nContact with manager for details"));
    QCOMPARE(runApplication(15000), 0);
    m_starter.reset();
}

void TestStarterWindows::updatePromptWritesTheSettingByName_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("updateStarted");
    QTest::newRow("no") << QStringLiteral("pushButtonLeft") << false;
    QTest::newRow("yes") << QStringLiteral("pushButton") << true;
}

void TestStarterWindows::updatePromptWritesTheSettingByName()
{
    QFETCH(QString, button);
    QFETCH(bool, updateStarted);
    // Has to exist before the prompt opens, so that it catches what is logged from the answer
    // onward.
    Log::MemoryAppender general(QStringLiteral("DefaultLogger"));
    Operator op(button);
    m_starter->showUpdateProviderWindow(QStringLiteral("Catalogue changed"));
    QCOMPARE(op.shown.size(), 1);
    // The file holds values by key name; the partner edition's key 28 is no key.
    IniSetting settings(m_folders.writable() + QStringLiteral("Config.conf"));
    // Expected in both rows: the setting is written whether the user answers no or yes, and only
    // the start of the update depends on the answer.
    QCOMPARE(settings.valueByName(QStringLiteral("main__updateProviders")), QStringLiteral("1"));
    QCOMPARE(settings.valueByName(QStringLiteral("noKey")), QString());
    QCOMPARE(runApplication(500), 99);
    // Checked after the 500 ms run, so an update started from the event loop is counted as well.
    QCOMPARE(general.contains(QStringLiteral("Starter::startUpdateProviders")), updateStarted);
}

void TestStarterWindows::popupWithoutResultPointer()
{
    Operator op(QStringLiteral("pushButton"));
    auto *dialog = new DialogWidget(nullptr);
    dialog->setTitle(QStringLiteral("Driver asks"));
    QPointer<DialogWidget> watched(dialog);
    m_starter->showPopupWindow(dialog, nullptr);
    QCOMPARE(op.shown.size(), 1);
    QCOMPARE(op.shown.first().title, QStringLiteral("Driver asks"));
    // The frame's deletion is deferred, so the pending deletions are carried out here before the
    // guarded pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watched); // gone with its frame

    // Starting at -1 proves that the 0 was written by the popup when its left button was clicked.
    int result = -1;
    op.beforeAnswer = [](DialogWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonLeft")), Qt::LeftButton);
    };
    m_starter->showPopupWindow(new DialogWidget(nullptr), &result);
    QCOMPARE(result, 0);
}

void TestStarterWindows::deviceManagerWindowIsShownModally()
{
    Operator op(QStringLiteral("pushButtonLeft"));
    bool modal = false;
    // Modality is a property of the top-level frame, and it is read while the window is still
    // open.
    op.beforeAnswer = [&modal](DialogWidget *dialog) {
        modal = dialog->window()->windowModality() == Qt::ApplicationModal;
    };
    auto *dialog = new DialogWidget(nullptr);
    dialog->setTitle(QStringLiteral("Printer setup"));
    int result = -1;
    // The result is compared right after the emit, so the signal must be handled directly and the
    // handler must not return before the window is answered.
    emit DeviceHub::DevicesManager::instance()->showWindow(dialog, &result);
    QCOMPARE(op.shown.size(), 1);
    QCOMPARE(op.shown.first().title, QStringLiteral("Printer setup"));
    QVERIFY(modal);
    QCOMPARE(result, 0);
}

void TestStarterWindows::codeRequest_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("quits");
    QTest::newRow("close ends the program") << 0 << QStringLiteral("pushButtonClose") << true;
    // A close request of the window system on the frame; the partner's frame takes the window along.
    QTest::newRow("frame closed ends the program") << 0 << QStringLiteral("frame") << true;
    QTest::newRow("ok goes on") << 0 << QStringLiteral("pushButton") << false;
    QTest::newRow("send again goes on") << 0 << QStringLiteral("pushButtonLeft") << false;
    // The row is left out for the partner edition, where onAskDisposableCode takes no code and the
    // value could not be passed on.
    if (!Partner)
        QTest::newRow("code 3 blocks") << 3 << QStringLiteral("pushButton") << true;
}

void TestStarterWindows::codeRequest()
{
    QFETCH(int, code);
    QFETCH(QString, button);
    QFETCH(bool, quits);
    Operator op(button);
    op.beforeAnswer = [button](DialogWidget *dialog) {
        // The cast leaves other dialogs alone, such as the blocking window of the code 3 row.
        if (auto *window = qobject_cast<DisposableCodeWindow *>(dialog)) {
            QTest::keyClicks(window->findChild<QLineEdit *>(), QStringLiteral("4321"));
            // The countdown is driven by hand, so no row has to wait for real time to pass before
            // its button is clicked.
            for (int i = 0; i < 180; ++i)
                window->onTimerTick();
        }
        // This row has no button to press: closing the top-level frame is its answer.
        if (button == QLatin1String("frame"))
            dialog->window()->close();
    };
#ifdef VELTO_EDITION_MIREL
    Q_UNUSED(code)
    m_starter->onAskDisposableCode();
#else
    m_starter->onAskDisposableCode(static_cast<DisposableCodeResultCode::CodeId>(code));
#endif
    QCOMPARE(op.shown.size(), 1);
    if (code == 0) {
        QCOMPARE(op.shown.first().title, QStringLiteral("Password"));
    } else {
        QCOMPARE(op.shown.first().text,
                 DisposableCodeResultCode::getCodeDescription(DisposableCodeResultCode::NoAnswer)
                     + QStringLiteral("\nContact with manager for details"));
    }
    // Rows that quit must end with 0; the others must still be running after 500 ms, which gives
    // 99.
    QCOMPARE(runApplication(quits ? 15000 : 500), quits ? 0 : 99);
    if (quits)
        m_starter.reset();
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // As main has it: closing windows never ends the program.
    application.setQuitOnLastWindowClosed(false);
    // Declared after the application and therefore destroyed before it, as widgets must not
    // outlive QApplication.
    TestStarterWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_starterwindows.moc"
