// The room forms give what they show, driven on real widgets: buttons never cut or overlap their
// text whatever font and frame a style sheet gives them; dialogs of any content share one width and
// keep a one-line message on one or two lines; a form with less height than it asks for keeps its
// editors whole and scrolls them, header and buttons in view; the informative line and the state
// icons; a preview scales its picture into its room, aspect kept, and shows a PDF's first page.
#include "basewidget.h"
#include "dialogwidget.h"
#include "lineeditfieldview.h"
#include "pagepreview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "transparentwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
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
