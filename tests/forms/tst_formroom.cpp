// The room forms give what they show, driven on real widgets: buttons never cut or overlap their
// text whatever font and frame a style sheet gives them; dialogs of any content share one width and
// keep a one-line message on one or two lines; a form with less height than it asks for keeps its
// editors whole and scrolls them, header and buttons in view; a dialog with room shows its wrapped
// texts whole without a scroll bar under every skin, and scrolls only a text taller than its room;
// the informative line and the state icons; a preview scales its picture into its room, aspect kept,
// and shows a PDF's first page.
#include "basewidget.h"
#include "dialogwidget.h"
#include "lineeditfieldview.h"
#include "pagepreview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "transparentwidget.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Roughly what the skins give buttons: a larger font and a wide padding.
const QString ButtonSheet = QStringLiteral("QPushButton { font-size: 19px; padding: 6px 22px; border: 2px solid gray; }");

const char *const ButtonNames[] = {"pushButtonLeft", "pushButtonRight", "pushButtonSecond", "pushButton"};

QRect geometryIn(QWidget *widget, QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// A payment form with many editors, as a scheme builds it.
PaymentWidget *longPaymentForm(int fields)
{
    auto *form = new PaymentWidget;
    form->setProviderName(QStringLiteral("City water supply"), false);
    auto *list = new PaymentFieldListView;
    FieldList entries;
    for (int i = 0; i < fields; ++i) {
        Field field;
        field.name = QStringLiteral("field%1").arg(i);
        field.caption = QStringLiteral("Field number %1").arg(i + 1);
        field.type = QStringLiteral("text");
        field.value = QStringLiteral("value %1").arg(i + 1);
        entries << field;
    }
    list->addPaymentFieldList(entries);
    form->setPaymentFieldListView(list);
    form->setButtonText(QStringLiteral("Pay"));
    return form;
}

// A window of its own that takes the size its form asks for and grows when the form's layout asks
// again after the show, as the program's frames hold its error windows.
class FormWindow : public QWidget
{
public:
    explicit FormWindow(QWidget *form)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form, 0, Qt::AlignTop);
        adjustSize();
    }

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            resize(size().expandedTo(sizeHint()));
        return handled;
    }
};

// An error window as the program builds them: 700 pixels wide, the icon, the text, the advice under
// it and one button.
DialogWidget *errorWindow(const QString &text, const QString &advice)
{
    auto *dialog = new DialogWidget;
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    dialog->setIcon(QPixmap(QStringLiteral(":/forms/question.png")));
    dialog->setTitle(QStringLiteral("Ошибка"));
    dialog->setText(text);
    dialog->setButtonText(QStringLiteral("Закрыть"));
    dialog->setFixedWidth(700);
    dialog->adjustSize();
    dialog->setInformativeText(advice);
    dialog->adjustSize();
    return dialog;
}

// Layouts settle through posted events, a nesting level a pass.
void settle()
{
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::processEvents();
}

} // namespace

class TestFormRoom : public QObject
{
    Q_OBJECT

private slots:
    void buttonsNeverCutTheirText_data();
    void buttonsNeverCutTheirText();
    void dialogsShareOneWidth();
    void oneLineMessageStaysShort();
    void editorsKeepTheirHeightAndScroll_data();
    void editorsKeepTheirHeightAndScroll();
    void wrappedTextsShowWhole_data();
    void wrappedTextsShowWhole();
    void cleanup();
    void informativeLineUnderTheText();
    void stateIcons();
    void previewFitsItsRoom();
    void previewShowsPdfPage();
    void previewPageHasAnEdge();
};

void TestFormRoom::buttonsNeverCutTheirText_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("texts");
    const QStringList english{"Back", "Skip", "Make camera snapshot", "Open scan"};
    const QStringList russian{"Назад", "Пропустить", "Сделать снимок камерой", "Открыть скан"};
    QTest::newRow("plain") << QString() << english;
    QTest::newRow("skinned") << ButtonSheet << english;
    QTest::newRow("skinned, longer texts") << ButtonSheet << russian;
}

void TestFormRoom::buttonsNeverCutTheirText()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, texts);
    DialogWidget dialog;
    dialog.setTitle(QStringLiteral("Document scan"));
    dialog.setText(QStringLiteral("Select document scan file"));
    // The texts come before the style sheet, as a form is built before its window's skin reaches it.
    dialog.setLeftButtonText(texts.at(0));
    dialog.setRightButtonText(texts.at(1));
    dialog.setSecondButtonText(texts.at(2));
    dialog.setSecondButtonVisible(true);
    dialog.setButtonText(texts.at(3));
    dialog.setStyleSheet(sheet);
    dialog.show();
    dialog.adjustSize();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QList<QRect> taken;
    for (const char *name : ButtonNames) {
        auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        QVERIFY2(button->width() > text, name);
        const QRect area = geometryIn(button, &dialog);
        QVERIFY2(dialog.rect().contains(area), name);
        for (const QRect &other : taken)
            QVERIFY2(!other.intersects(area), name);
        taken << area;
    }
}

// A question, an error with a long text, a form with fields and four buttons: one width.
void TestFormRoom::dialogsShareOneWidth()
{
    std::vector<std::unique_ptr<BaseWidget>> forms;
    auto *question = new DialogWidget;
    question->setTitle(QStringLiteral("Payment refund"));
    question->setText(QStringLiteral("Do you want to refund money?"));
    question->setLeftButtonText(QStringLiteral("No"));
    question->setButtonText(QStringLiteral("Yes"));
    forms.emplace_back(question);
    auto *error = new DialogWidget;
    error->setTitle(QStringLiteral("Error"));
    error->setText(QStringLiteral("Checked with error: the account 9001234567 is closed, and the operator cannot "
                                  "take payments for it until the supplier opens it again"));
    forms.emplace_back(error);
    auto *buttons = new DialogWidget;
    buttons->setTitle(QStringLiteral("Document scan"));
    buttons->setSecondButtonVisible(true);
    forms.emplace_back(buttons);
    forms.emplace_back(longPaymentForm(2));
    for (const auto &form : forms) {
        QCOMPARE(form->sizeHint().width(), int(BaseWidget::ComfortableWidth));
        // Over the main window, as a scheme's form is shown.
        TransparentWidget host;
        host.resize(1000, 520);
        host.setWidget(form.get(), Qt::AlignCenter);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_COMPARE(form->width(), int(BaseWidget::ComfortableWidth));
        host.setWidget(nullptr, Qt::AlignCenter);
        form->setParent(nullptr);
    }
}

void TestFormRoom::oneLineMessageStaysShort()
{
    DialogWidget dialog;
    dialog.setTitle(QStringLiteral("Error"));
    dialog.setIcon(QPixmap(QStringLiteral(":/forms/question.png")));
    dialog.setText(QStringLiteral("The amount must be from 150.00 to 75000.00 for this transfer."));
    dialog.show();
    dialog.adjustSize();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLabel *text = dialog.getTextLabel();
    QVERIFY(text->height() <= 2 * text->fontMetrics().lineSpacing() + 4);
    QVERIFY(text->width() >= text->fontMetrics().horizontalAdvance(text->text()) / 2);
}

void TestFormRoom::editorsKeepTheirHeightAndScroll_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("fits") << 2 << false;
    QTest::newRow("more than the room") << 12 << true;
}

// At the smallest main window: the form gets less height than it asks for.
void TestFormRoom::editorsKeepTheirHeightAndScroll()
{
    QFETCH(int, fields);
    QFETCH(bool, scrolls);
    TransparentWidget host;
    host.resize(1000, 520);
    PaymentWidget *form = longPaymentForm(fields);
    host.setWidget(form, Qt::AlignCenter);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(form->height() > 100);
    QVERIFY(host.rect().contains(geometryIn(form, &host)));
    auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("contentScroll"));
    QVERIFY(scroll);
    QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
    const auto editors = form->findChildren<QLineEdit *>(QStringLiteral("input"));
    QCOMPARE(editors.size(), fields);
    for (QLineEdit *editor : editors)
        QVERIFY2(editor->height() >= editor->sizeHint().height(), qPrintable(editor->text()));
    // The buttons and the header stay in view.
    auto *pay = form->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(form->rect().contains(geometryIn(pay, form)));
    QVERIFY(pay->height() >= pay->sizeHint().height());
    // The last editor comes into view by scrolling.
    scroll->ensureWidgetVisible(editors.last());
    QTRY_VERIFY(scroll->viewport()->rect().contains(geometryIn(editors.last(), scroll->viewport())));
}

void TestFormRoom::wrappedTextsShowWhole_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<bool>("scrolls");
    const QString waiting = QStringLiteral(
        "Кассовая операция ожидает ответа кассового сервиса, поэтому программу сейчас нельзя закрыть: ответ не "
        "был бы записан на кассе. Дождитесь ответа и попробуйте ещё раз, если ошибка повторяется обратитесь в "
        "службу поддержки.");
    const QString support = QStringLiteral(
        "Прежде чем продолжить, обратитесь в службу поддержки: платежи можно восстановить только из сохранённого "
        "файла. Новый учёт начнётся без платежей и с пустой кассой; сохранённый файл останется на месте.");
    const QString settings = QStringLiteral(
        "Файл настроек прочитан не целиком и его не удалось сохранить отдельно.\nНастройки не сохраняются, пока "
        "файл\n/home/operator/.local/share/Brivo_client/Config.conf\nне будет исправлен или удалён. Непрочитанные "
        "настройки приняли значения по умолчанию, проверьте их.");
    const QString books = QStringLiteral(
        "Базу платежей не удалось прочитать. Она сохранена без изменений в файле\n/home/operator/.local/share/"
        "Brivo_client/databases/archive/2024/december/base.dat.unreadable\nПлатежи из неё не отправлены на шлюз.");
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << waiting.left(60);
    const QString tall = lines.join(QLatin1Char('\n'));
    const struct
    {
        const char *name;
        QString text;
        QString advice;
    } texts[] = {
        {"short", QStringLiteral("Ошибка IP-адреса."), QStringLiteral("Проверьте соединение.")},
        {"long, wrapped", waiting, support},
        {"line breaks", settings, QStringLiteral("Прежде чем продолжить, проверьте настройки в окне настроек.")},
        {"a long path", books, support},
        // Made to the label's width where the dialog shows it (see below).
        {"lines filled to the edge", QString(), support},
    };
    for (const char *skin : {"", "win8", "new", "dark"}) {
        for (const char *host : {"window 1000 x 520", "window 1280 x 855", "own window"}) {
            for (const auto &text : texts)
                QTest::addRow("%s, %s, %s", *skin ? skin : "no skin", host, text.name)
                    << skin << host << text.text << text.advice << false;
        }
        QTest::addRow("%s, taller than the window", *skin ? skin : "no skin")
            << skin << "window 1000 x 520" << tall << support << true;
    }
}

void TestFormRoom::cleanup()
{
    qApp->setStyleSheet(QString());
}

namespace {

// An error window where the program shows it: over the main window (whose overlay is up before the
// dialog comes), or in a window of its own. The window owns the dialog.
std::unique_ptr<QWidget> showErrorWindow(const QString &host, const QString &text, const QString &advice)
{
    DialogWidget *dialog = errorWindow(text, advice);
    std::unique_ptr<QWidget> window;
    if (host == QLatin1String("own window")) {
        window = std::make_unique<FormWindow>(dialog);
        window->show();
    } else {
        auto *overlay = new TransparentWidget;
        window.reset(overlay);
        overlay->resize(host.contains(QLatin1String("1000")) ? QSize(1000, 520) : QSize(1280, 855));
        overlay->show();
        if (!QTest::qWaitForWindowExposed(overlay))
            return nullptr;
        overlay->setWidget(dialog, Qt::AlignCenter);
    }
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    settle();
    return window;
}

// The words of `source` up to the first count whose wrapped lines (two to seven) reach so near the
// label's edge that `narrower` pixels less take a line more, as a scroll bar beside the text would.
QString filledToTheEdge(QLabel *label, int narrower, const QString &source)
{
    const QString kept = label->text();
    const int width = label->width();
    const QStringList words = source.split(QLatin1Char(' '));
    QString found;
    for (int count = 1; count <= words.size() && found.isEmpty(); ++count) {
        label->setText(words.mid(0, count).join(QLatin1Char(' ')));
        const int height = label->heightForWidth(width);
        const int lines = height / label->fontMetrics().lineSpacing();
        if (lines > 7)
            break;
        if (lines >= 2 && label->heightForWidth(width - narrower) > height)
            found = label->text();
    }
    label->setText(kept);
    return found;
}

} // namespace

void TestFormRoom::wrappedTextsShowWhole()
{
    QFETCH(QString, skin);
    QFETCH(QString, host);
    QFETCH(QString, text);
    QFETCH(QString, advice);
    QFETCH(bool, scrolls);
    if (!skin.isEmpty()) {
        QFile file(QStringLiteral(VELTO_SKINS_DIR "/%1.qs").arg(skin));
        QVERIFY(file.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    }
    if (text.isEmpty()) {
        // The label's width and the scroll bar's under this skin, from the same dialog with one line.
        const auto measured = showErrorWindow(host, QStringLiteral("Ошибка."), advice);
        QVERIFY(measured);
        auto *label = measured->findChild<DialogWidget *>()->getTextLabel();
        auto *bar = measured->findChild<QScrollArea *>(QStringLiteral("contentScroll"))->verticalScrollBar();
        text = filledToTheEdge(label, bar->sizeHint().width(),
                               QStringLiteral("Кассовая операция ожидает ответа кассового сервиса, поэтому программу "
                                              "сейчас нельзя закрыть: ответ не был бы записан на кассе. Дождитесь "
                                              "ответа и попробуйте ещё раз, если ошибка повторяется обратитесь в "
                                              "службу поддержки. Все платежи этой смены останутся в базе и будут "
                                              "отправлены на шлюз, как только связь восстановится, а кассовый ящик "
                                              "сохранит свой остаток до следующей инкассации, которую проведёт "
                                              "старший кассир смены по распоряжению руководителя пункта."));
        QVERIFY(!text.isEmpty());
    }
    const auto window = showErrorWindow(host, text, advice);
    QVERIFY(window);
    auto *dialog = window->findChild<DialogWidget *>();
    QVERIFY(window->rect().contains(geometryIn(dialog, window.get())));
    auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("contentScroll"));
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
    QWidget *viewport = scroll->viewport();
    for (const char *name : {"labelText", "labelInformative"}) {
        auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label && label->isVisible(), name);
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 needs %2 pixels of height, has %3")
                                .arg(QLatin1String(name))
                                .arg(label->heightForWidth(label->width()))
                                .arg(label->height())));
        // Whole in the view; where the dialog scrolls, once scrolled to.
        if (scrolls)
            scroll->ensureWidgetVisible(label, 0, 0);
        const QRect shown = geometryIn(label, viewport);
        QVERIFY2(viewport->rect().contains(shown) || (scrolls && shown.height() > viewport->height()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5 in a view of %6 x %7")
                                .arg(QLatin1String(name))
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(viewport->width())
                                .arg(viewport->height())));
    }
}

void TestFormRoom::informativeLineUnderTheText()
{
    DialogWidget dialog;
    dialog.setText(QStringLiteral("Transfer not found"));
    dialog.setInformativeText(QStringLiteral("Check the number <b>and</b> try again."));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *line = dialog.findChild<QLabel *>(QStringLiteral("labelInformative"));
    QVERIFY(line && line->isVisible());
    QCOMPARE(dialog.getTextLabel()->text(), QStringLiteral("Transfer not found"));
    QCOMPARE(dialog.informativeText(), QStringLiteral("Check the number <b>and</b> try again."));
    QCOMPARE(line->textFormat(), Qt::PlainText);
    QVERIFY(geometryIn(line, &dialog).top() >= geometryIn(dialog.getTextLabel(), &dialog).bottom());
    dialog.setInformativeText(QString());
    QVERIFY(!line->isVisible());
}

void TestFormRoom::stateIcons()
{
    for (const char *icon : {":/forms/question.png", ":/forms/wait.png", ":/done.png"}) {
        const QPixmap picture(QString::fromLatin1(icon));
        QVERIFY2(!picture.isNull(), icon);
        QCOMPARE(picture.size(), QSize(64, 64));
    }
}

void TestFormRoom::previewFitsItsRoom()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A tall page: 1000 x 1400.
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QString file = folder.filePath(QStringLiteral("page.png"));
    QVERIFY(page.save(file));
    PagePreview preview;
    preview.setFile(file);
    QVERIFY(!preview.picture().isNull());
    const QSize hint = preview.sizeHint();
    QVERIFY(hint.width() <= PagePreview::LargestWidth && hint.height() <= PagePreview::LargestHeight);
    QCOMPARE(qRound(hint.width() * 1.4), hint.height());
    // In a small room the whole page shows, smaller, its aspect kept.
    preview.resize(200, 150);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QImage shown = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int left = shown.width();
    int right = -1;
    for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, shown.height() / 2) == qRgb(255, 255, 255)) {
            left = qMin(left, x);
            right = qMax(right, x);
        }
    }
    const int width = right - left + 1;
    QVERIFY2(qAbs(width - qRound(150 / 1.4)) <= 2, qPrintable(QString::number(width)));
    // The page fills the height within its edge.
    QCOMPARE(shown.pixel(shown.width() / 2, 1), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(shown.width() / 2, shown.height() - 2), qRgb(255, 255, 255));
}

// A white page on a white window: a visible edge runs round the page, at the page's own size.
void TestFormRoom::previewPageHasAnEdge()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage page(100, 140, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QString file = folder.filePath(QStringLiteral("page.png"));
    QVERIFY(page.save(file));
    PagePreview preview;
    preview.setAutoFillBackground(true);
    QPalette ground = preview.palette();
    ground.setColor(QPalette::Window, Qt::white);
    preview.setPalette(ground);
    preview.setFile(file);
    preview.resize(preview.sizeHint() + QSize(40, 40));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QImage shown = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect inked;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != qRgb(255, 255, 255))
                inked |= QRect(x, y, 1, 1);
    // Only the edge has ink: a frame of one pixel round the page's 100 x 140.
    QCOMPARE(inked.size(), QSize(102, 142));
    QVERIFY(qGray(shown.pixel(inked.left(), inked.center().y())) < 160);
    QVERIFY(qGray(shown.pixel(inked.center().x(), inked.bottom())) < 160);
    QCOMPARE(shown.pixel(inked.center().x(), inked.center().y()), qRgb(255, 255, 255));
}

void TestFormRoom::previewShowsPdfPage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("contract.PDF"));
    {
        QPdfWriter writer(file);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::black);
    }
    PagePreview preview;
    QSignalSpy loaded(&preview, &PagePreview::loaded);
    preview.setFile(file);
    QVERIFY(preview.isLoading());
    QVERIFY(loaded.wait(20000));
    QVERIFY(!preview.isLoading());
    const QImage page = preview.picture().toImage();
    QVERIFY(!page.isNull());
    QCOMPARE(QColor(page.pixel(page.width() / 2, page.height() / 2)), QColor(Qt::black));
    // A broken file shows its name, and says so at once.
    const QString broken = folder.filePath(QStringLiteral("broken.pdf"));
    QFile bad(broken);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("%PDF-1.4 not really");
    bad.close();
    preview.setFile(broken);
    QVERIFY(loaded.wait(20000));
    QVERIFY(preview.picture().isNull());
    QCOMPARE(preview.file(), broken);
}

QTEST_MAIN(TestFormRoom)
#include "tst_formroom.moc"
