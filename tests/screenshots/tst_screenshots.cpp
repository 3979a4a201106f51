// The screenshot program: its scene check on real widgets (a window that is not the one a scene is
// named for, a hidden or cut-away widget, a squeezed window, a text, button or cell cut short without
// an ellipsis), its options, and a full run into a
// temporary folder in which every registered window gives a PNG that is not one flat colour and
// reaches what its scene expects.
#include "scenecheck.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A framed form as the schemes build them: the form's object name, a text and a button.
std::unique_ptr<QWidget> form(const QString &objectName, const QString &text)
{
    // The caller owns the window, and the window owns the rest: the layout is installed on it, so
    // the widgets added become its children.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(objectName);
    auto *layout = new QVBoxLayout(window.get());
    auto *label = new QLabel(text);
    // The object names and the button's text are fixed because rows of sceneCheck_data() look for
    // them.
    label->setObjectName(QStringLiteral("labelText"));
    layout->addWidget(label);
    auto *button = new QPushButton(QStringLiteral("Close"));
    button->setObjectName(QStringLiteral("pushButton"));
    layout->addWidget(button);
    return window;
}

// Blocks until the program ends or the timeout in milliseconds passes. Nothing is judged here:
// callers read the exit status and code from the process they passed in, which is also what is
// returned.
QProcess *runProgram(QProcess &process, const QStringList &arguments, int timeout = 120000)
{
    process.start(SCREENSHOTS_PROGRAM, arguments);
    process.waitForFinished(timeout);
    return &process;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is no test
// itself: it fills the table over which its namesake runs, once per row. The tests down to
// cutTextsFail call SceneCheck directly on widgets built here; the later ones start the screenshot
// program as a separate process and judge it by its exit code, its output and the files it leaves.
class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void sceneCheck_data();
    void sceneCheck();
    void hiddenAndCutAwayWidgetsDoNotCount();
    void squeezedWindowFails();
    void cutTextsFail_data();
    void cutTextsFail();
    void optionsAreChecked_data();
    void optionsAreChecked();
    void skinOptionStylesTheScene();
    void russianRunShowsRussianDemoData();
    void rendersEveryRegisteredWindow();
};

void TestScreenshots::sceneCheck_data()
{
    QTest::addColumn<QString>("shownForm");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("passes");
    QTest::newRow("the form named") << "pinPaymentForm" << "Nomination" << "pinPaymentForm" << "Nomination" << true;
    QTest::newRow("the window itself counts") << "errorForm" << "x" << "errorForm" << "" << true;
    QTest::newRow("a child by name") << "errorForm" << "x" << "labelText" << "" << true;
    // A part of the shown text is enough: "not found" is met by "Transfer not found".
    QTest::newRow("part of a text") << "errorForm" << "Transfer not found" << "" << "not found" << true;
    QTest::newRow("a button's text") << "errorForm" << "x" << "" << "Close" << true;
    QTest::newRow("another form") << "errorForm" << "Sorry, currently there are no available voucher"
                                  << "pinPaymentForm" << "" << false;
    // Name and text must both be met: here the form is the right one, and the row still has to
    // fail.
    QTest::newRow("the right form, the wrong text") << "scanChoiceForm" << "Select scan image file"
                                                    << "scanChoiceForm" << "From scanner" << false;
}

void TestScreenshots::sceneCheck()
{
    QFETCH(QString, shownForm);
    QFETCH(QString, shownText);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedText);
    QFETCH(bool, passes);
    const auto window = form(shownForm, shownText);
    // The check counts only what is visible, so the window has to be on screen before it is asked.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QString missing = SceneCheck::missing(window.get(), {expectedName, expectedText});
    // missing() returns a description of what was not found, empty when all is there. Comparing
    // that emptiness with the row's flag tests both outcomes, and the description becomes the
    // failure message.
    QVERIFY2(missing.isEmpty() == passes, qPrintable(missing));
}

void TestScreenshots::hiddenAndCutAwayWidgetsDoNotCount()
{
    const auto window = form(QStringLiteral("documentForm"), QStringLiteral("Select document scan file"));
    auto *hidden = new QPushButton(QStringLiteral("From scanner"), window.get());
    hidden->setObjectName(QStringLiteral("pushButtonSecond"));
    // Hidden explicitly, so showing the window later does not bring the button up with it.
    hidden->hide();
    // A label scrolled wholly out of its viewport.
    auto *scroll = new QScrollArea;
    // The viewport shows about 60 of the content's 600 pixels, and the label stands at 500, far
    // below them.
    scroll->setFixedSize(100, 60);
    auto *inner = new QWidget;
    inner->setFixedSize(100, 600);
    auto *far = new QLabel(QStringLiteral("Page 2"), inner);
    far->setObjectName(QStringLiteral("farLabel"));
    far->move(0, 500);
    scroll->setWidget(inner);
    // The layout gives the scroll area to the window; the area owns the inner widget, and that
    // owns the label.
    window->layout()->addWidget(scroll);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // An empty QString leaves that half of the expectation out, so each of these lines tests one
    // thing: a hidden widget by name, a hidden text, and a text scrolled out of sight.
    QVERIFY(!SceneCheck::missing(window.get(), {QStringLiteral("pushButtonSecond"), QString()}).isEmpty());
    QVERIFY(!SceneCheck::missing(window.get(), {QString(), QStringLiteral("From scanner")}).isEmpty());
    QVERIFY(!SceneCheck::missing(window.get(), {QString(), QStringLiteral("Page 2")}).isEmpty());
    // The same label is found once it is scrolled into view, which shows that only its position
    // made it missing before.
    scroll->ensureWidgetVisible(far);
    QVERIFY(SceneCheck::missing(window.get(), {QString(), QStringLiteral("Page 2")}).isEmpty());
    // Nothing shown at all.
    window->hide();
    // Even the window's own name does not count while the window is hidden.
    QVERIFY(!SceneCheck::missing(window.get(), {QStringLiteral("documentForm"), QString()}).isEmpty());
}

void TestScreenshots::squeezedWindowFails()
{
    const auto window = form(QStringLiteral("errorForm"), QStringLiteral("A rather long message that wants its room"));
    // Without word wrap the label's full width would be the layout's minimum, and the window could
    // not be made narrower than its hint below.
    window->findChild<QLabel *>()->setWordWrap(true);
    window->show();
    window->adjustSize();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The starting point has to pass, or the failure after the resize would prove nothing.
    QVERIFY2(SceneCheck::squeezed(window.get()).isEmpty(), qPrintable(SceneCheck::squeezed(window.get())));
    window->resize(window->sizeHint() - QSize(40, 0));
    // Retried for a while, because the window system may apply the new size only later.
    QTRY_VERIFY(!SceneCheck::squeezed(window.get()).isEmpty());
    // A size the scene fixes is the size it wants.
    window->setFixedSize(window->sizeHint() - QSize(40, 0));
    // The window is as narrow as in the failing case; only its equal minimum and maximum size make
    // the difference.
    QTRY_VERIFY(SceneCheck::squeezed(window.get()).isEmpty());
}

void TestScreenshots::cutTextsFail_data()
{
    // The words of this column choose the widget that cutTextsFail() builds: an ending of "label"
    // or "scroll", or "button" anywhere in it, with a table for the rest. A new row has to be
    // worded to reach the right branch.
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("passes");
    QTest::newRow("a label that fits") << "fitting label" << true;
    QTest::newRow("a label cut short") << "cut label" << false;
    QTest::newRow("a label ended in an ellipsis") << "elided label" << true;
    QTest::newRow("a wrapped word longer than the line") << "long word" << false;
    QTest::newRow("a button narrower than its text") << "narrow button" << false;
    QTest::newRow("a button partly out of its window") << "button out" << false;
    QTest::newRow("the last cell of a strip in part") << "strip cell" << false;
    QTest::newRow("the strip's cells whole") << "strip whole" << true;
    QTest::newRow("the last row of a scrolled list in part") << "list row" << true;
    QTest::newRow("a form's content scrolled though its room holds it") << "form scroll" << false;
    QTest::newRow("a form's content taller than its room scrolled") << "tall form scroll" << true;
    QTest::newRow("a list's scroll bar with room to spare") << "list scroll" << true;
}

void TestScreenshots::cutTextsFail()
{
    QFETCH(QString, what);
    QFETCH(bool, passes);
    QWidget window;
    window.setFixedSize(300, 200);
    const QString text = QStringLiteral("A text that takes its room");
    // Sizes below are derived from the measured width, so the cases hold whatever font the machine
    // uses.
    const int textWidth = window.fontMetrics().horizontalAdvance(text);
    if (what.endsWith(QLatin1String("label")) || what == QLatin1String("long word")) {
        auto *label = new QLabel(&window);
        const bool wide = what == QLatin1String("fitting label");
        // The fitting label gets 10 pixels more than the text needs, the others half of what it
        // needs.
        label->setGeometry(10, 10, wide ? textWidth + 10 : textWidth / 2, 30);
        // The text is shortened to the label's own width, so it is incomplete but says so with its
        // ellipsis, which the check accepts.
        if (what == QLatin1String("elided label"))
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
        else if (what == QLatin1String("long word"))
            label->setText(QStringLiteral("Electricitydistributioncompany north"));
        else
            label->setText(text);
        // Wrapping breaks lines between words, which does not help a single word of 30 letters in
        // a label about 13 characters wide.
        label->setWordWrap(what == QLatin1String("long word"));
        // Room for several lines, so that the width alone is what cuts the word.
        if (label->wordWrap())
            label->resize(label->width(), 100);
    } else if (what.endsWith(QLatin1String("scroll"))) {
        // A scroll area whose vertical bar shows, over a content of a height its layout asks for.
        auto *area = new QScrollArea(&window);
        // The object name decides the outcome: with the same short content, a scroll bar is
        // accepted on listView and refused on contentScroll.
        area->setObjectName(what == QLatin1String("list scroll") ? QStringLiteral("listView") : QStringLiteral("contentScroll"));
        area->setFrameShape(QFrame::NoFrame);
        // Forced on, since the short content would not bring up a bar by itself.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        // The area is 200 pixels high. A content of 400 needs scrolling, while one of 100, even
        // with the layout's margins, does not.
        layout->addSpacing(what == QLatin1String("tall form scroll") ? 400 : 100);
        // A scroll area does not resize its widget by default, so the size is set by hand. A width
        // of 250 leaves room for the bar within 300.
        content->resize(250, content->sizeHint().height());
        area->setWidget(content);
        area->setGeometry(0, 0, 300, 200);
    } else if (what.contains(QLatin1String("button"))) {
        // The narrow button has half the width of its text. The other is wide enough but starts
        // too far right: with a text of 160 pixels it begins at 220 and ends at 400, 100 past the
        // window's edge.
        auto *button = new QPushButton(text, &window);
        if (what == QLatin1String("narrow button"))
            button->setGeometry(10, 10, textWidth / 2, 30);
        else
            button->setGeometry(300 - textWidth / 2, 10, textWidth + 20, 30);
    } else {
        // The list is ten rows of one cell, the strip one row of ten cells.
        auto *table = new QTableWidget(what == QLatin1String("list row") ? 10 : 1, what == QLatin1String("list row") ? 1 : 10,
                                       &window);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setFrameShape(QFrame::NoFrame);
        table->horizontalHeader()->setDefaultSectionSize(50);
        table->verticalHeader()->setDefaultSectionSize(30);
        // The visible bar is what tells a list from a strip: a row in part can be scrolled to, a
        // cell in part of a strip without bars cannot.
        table->setVerticalScrollBarPolicy(what == QLatin1String("list row") ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < 10; ++i)
            table->setItem(what == QLatin1String("list row") ? i : 0, what == QLatin1String("list row") ? 0 : i,
                           new QTableWidgetItem(QString::number(i + 1)));
        // Cells are 50 by 30. A strip of 275 shows five and a half cells and must fail, and one of
        // 250 shows exactly five and must pass, although five more lie wholly outside. The list's
        // 100 pixels hold three rows and 10 pixels of the fourth.
        table->setGeometry(0, 0, what == QLatin1String("strip whole") ? 250 : 275, what == QLatin1String("list row") ? 100 : 30);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // cut() follows the same convention as missing(): an empty result means that nothing was found
    // wrong.
    const QString cut = SceneCheck::cut(&window);
    QVERIFY2(cut.isEmpty() == passes, qPrintable(cut));
}

void TestScreenshots::optionsAreChecked_data()
{
    // The word "folder" is a placeholder; the test puts a path in its temporary folder there,
    // which is not known yet when the rows are made.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown skin") << QStringList{"--skin", "blue", "folder"};
    QTest::newRow("skin without a value") << QStringList{"--skin"};
    QTest::newRow("unknown scene") << QStringList{"folder", "no_such_scene"};
    QTest::newRow("unknown option") << QStringList{"--colour", "red", "folder"};
    QTest::newRow("no folder") << QStringList{};
}

void TestScreenshots::optionsAreChecked()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (QString &argument : arguments) {
        // The path named does not exist yet, so the last check can tell whether the program
        // created it.
        if (argument == QLatin1String("folder"))
            argument = folder.filePath(QStringLiteral("out"));
    }
    QProcess process;
    runProgram(process, arguments);
    // Checked first, because an exit code means something only when the program ended by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    // Refused arguments must leave nothing behind, even in the rows whose folder argument was a
    // good one.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("out"))));
}

void TestScreenshots::skinOptionStylesTheScene()
{
    QTemporaryDir plain;
    QTemporaryDir dark;
    QVERIFY(plain.isValid() && dark.isValid());
    QProcess first;
    // The same scene is rendered twice, without and with the skin, into separate folders because
    // both pictures get the same file name.
    runProgram(first, {plain.path(), QStringLiteral("forms_dialog")});
    QCOMPARE(first.exitCode(), 0);
    QProcess second;
    runProgram(second, {QStringLiteral("--skin"), QStringLiteral("dark"), dark.path(), QStringLiteral("forms_dialog")});
    QCOMPARE(second.exitCode(), 0);
    const QImage unskinned(plain.filePath(QStringLiteral("forms_dialog.png")));
    const QImage skinned(dark.filePath(QStringLiteral("forms_dialog.png")));
    // Has to come before the comparison: a picture that failed to load differs from a good one and
    // would pass it.
    QVERIFY(!unskinned.isNull() && !skinned.isNull());
    QVERIFY(unskinned != skinned);
    // Only the scenes named; a scene named for a skin keeps it.
    QCOMPARE(QDir(dark.path()).entryList(QDir::Files), QStringList{"forms_dialog.png"});
}

// Rendered in Russian, a scene's demo data is Russian as a Russian desk's would be: the run fails
// unless each scene shows the Russian text it names.
void TestScreenshots::russianRunShowsRussianDemoData()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess run;
    // Setting an environment replaces the whole of it, so the system's is copied and one variable
    // added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SCREENSHOTS_LANGUAGE"), QStringLiteral("ru"));
    run.setProcessEnvironment(environment);
    // The program's error messages go straight to this test's error output, where they explain a
    // failed run.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Six scenes from different parts of the program, with five minutes allowed in place of the
    // default two.
    runProgram(run, {folder.path(), QStringLiteral("forms_payment"), QStringLiteral("payments_panel_all"),
                     QStringLiteral("payschemes_pay_attributes"), QStringLiteral("utility_electrocity_error"),
                     QStringLiteral("reports_payments"), QStringLiteral("window_catalogue_group_1280_win8")},
               300000);
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
}

void TestScreenshots::rendersEveryRegisteredWindow()
{
    QProcess list;
    list.start(SCREENSHOTS_PROGRAM, {"--list"});
    QVERIFY(list.waitForFinished(60000));
    QCOMPARE(list.exitCode(), 0);
    // The program prints one name per line; the empty piece after the last line break is dropped.
    const QStringList names = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Scenes register themselves, so one that dropped out of the build would simply vanish from
    // the list and nothing else here would notice. This fixed list catches that. A new scene is
    // rendered and checked below even before it is added here.
    for (const char *expected : {"forms_dialog", "forms_wait", "forms_payment", "forms_smartlayout", "sane_options", "sane_select",
                                 "startup_error_win8", "startup_blocking_dark", "startup_update_new", "startup_unreadable_books_win8",
                                 "startup_damaged_settings_win8", "startup_already_running_win8",
                                 "startup_code_start_win8", "startup_code_ended_win8", "startup_help_win8",
                                 "updates_version_checking", "updates_version_error",
                                 "updates_version_required", "updates_version_optional",
                                 "updates_provider_update",
                                 "signin_login", "signin_register", "signin_initialization", "signin_device_error",
                                 "cashbox_balance", "cashbox_cash_state", "cashbox_cashin", "cashbox_encashment",
                                 "cashbox_encashment_unread",
                                 "vouchers_pin_wait", "vouchers_pin_pay", "vouchers_pin_payment_wait",
                                 "vouchers_pin_none", "vouchers_itur_find", "vouchers_itur_pay",
                                 "vouchers_carprice_fields", "vouchers_carprice_scan_choice_file",
                                 "vouchers_carprice_scan_choice_skip", "vouchers_carprice_scan_choice_camera",
                                 "vouchers_carprice_scan_choice_scanner", "vouchers_carprice_camera",
                                 "vouchers_carprice_page_confirm", "vouchers_carprice_page_confirm_pdf",
                                 "vouchers_carprice_sum",
                                 "checkid_phone", "checkid_check", "checkid_name", "checkid_phone_error",
                                 "checkid_name_error", "checkid_error", "ident_wait", "ident_input",
                                 "ident_result", "ident_error", "ident_person_camera", "ident_open_photo",
                                 "ident_photo_confirm", "ident_document_scanner",
                                 "ident_document_camera_button", "ident_document_plain",
                                 "ident_document_camera", "ident_page_confirm", "ident_page_confirm_pdf",
                                 "payschemes_check", "payschemes_pay_attributes", "payschemes_precheck",
                                 "payschemes_correct", "payschemes_error", "payschemes_transfer_locked",
                                 "payschemes_penalty", "payschemes_retry_refused",
                                 "transfers_send_data", "transfers_send_sum", "transfers_send_done",
                                 "transfers_send_error", "transfers_grant_input", "transfers_grant_code",
                                 "transfers_grant_done", "transfers_grant_error", "refund_later", "refund_today",
                                 "refund_print", "refund_error",
                                 "payments_panel_all", "payments_panel_processing", "payments_panel_error",
                                 "payments_details_passed", "payments_details_process", "payments_details_error",
                                 "payments_details_refunded", "payments_details_encashment",
                                 "payments_details_cashin", "payments_copy_question", "payments_balance_open",
                                 "payments_scheme_over_window", "payments_print_failure", "payments_form_over_window_1000",
                                 "payments_window_1000", "payments_window_1280",
                                 "reports_payments", "reports_cash", "settings_full_personal",
                                 "settings_full_printing", "settings_full_network", "settings_full_feedback",
                                 "settings_reduced",
                                 "utility_electrocity_check", "utility_electrocity_pay", "utility_electrocity_wait",
                                 "utility_electrocity_error", "utility_gisgmp_find", "utility_gisgmp_bills",
                                 "utility_gisgmp_pay", "utility_gisgmp_error"})
        QVERIFY2(names.contains(expected), expected);
    // The main window in each of its states, at both sizes, under each skin; the catalogue's pages,
    // whose page list must show whole at any width, at a full screen's too.
    QStringList windows;
    // Seven states at two widths give 14 windows, and the three wide ones below make 17. With
    // three skins that is 51 names, such as window_main_1280_win8.
    for (const char *state : {"main", "catalogue_all", "catalogue_group", "search", "update_question", "error",
                              "cash_out_quit"})
        for (const char *width : {"1280", "1000"})
            windows << QStringLiteral("window_%1_%2").arg(state, width);
    for (const char *state : {"catalogue_all", "catalogue_group", "search"})
        windows << QStringLiteral("window_%1_1920").arg(state);
    for (const QString &window : qAsConst(windows))
        for (const char *skin : {"win8", "new", "dark"}) {
            const QString name = window + QLatin1Char('_') + QLatin1String(skin);
            QVERIFY2(names.contains(name), qPrintable(name));
        }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With a folder and no scene names, the program renders everything it has registered.
    run.start(SCREENSHOTS_PROGRAM, {folder.path()});
    QVERIFY(run.waitForFinished(SCREENSHOTS_RUN_MS));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    // Zero also stands for the scenes' own expectations; the loop below checks only the pictures.
    QCOMPARE(run.exitCode(), 0);

    // Goes over the names the program listed, not the fixed list above, so each registered scene
    // must have left its file.
    for (const QString &name : names) {
        const QImage image(folder.filePath(name + ".png"));
        // The image is null when the file is missing or cannot be read.
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY2(image.width() > 50 && image.height() > 50, qPrintable(name));
        // Looks for a pixel unlike the top left one, taking every third in both directions and
        // stopping at the first found. A flat picture of 1280 by 800 costs 427 times 267 samples.
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        QVERIFY2(varied, qPrintable(name + " is one flat colour"));
    }
}

// The macro supplies main() with the application object that the widgets need. The moc file is
// included because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
