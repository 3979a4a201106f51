// Every text an operator reads stays readable under each of the program's skins: the screenshot
// program's windows are built with the skin set on the application, as the program sets it, and each
// visible text is rendered with and without its text. The pixels that change are the text, the same
// pixels of the second picture what it is read on; each glyph's colour must reach 4.5:1 against the
// ground behind it (relative luminance, as accessibility guidelines measure it).
// Marks that are no text are measured the same way at 3:1: a button's icon, taken away by a blank
// picture of its size, and what a button of a class of its own draws over the ordinary button (a
// selected filter's mark); a button with a text of its own is read by its text, its icon is exempt. A
// light window shows no text on a near-black box of its own: a text whose ground (the colour most of
// its place shows without it) stands 15:1 darker than the window's ground (the colour most of the
// window shows) fails.
// Disabled buttons and tabs are inactive controls and exempt; disabled fields that show data are not.
// With SKINCONTRAST_PICTURES set to a folder, each window is saved there as <skin>/<scene>.png.
#include "sceneregistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const char *const Skins[] = {"win8", "new", "dark"};
constexpr double Floor = 4.5;
// Icons and other marks that are no text.
constexpr double MarkFloor = 3;
// A text ground this much darker than a light window's own is a near-black box in the window.
constexpr double BoxFloor = 15;
// Smaller marks (full stops, the dot of an i) are too thin to reach their colour.
constexpr int GlyphPixels = 6;

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb pixel)
{
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b)
{
    double la = luminance(a);
    double lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

QString rgb(QRgb pixel)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// A text on screen: the widget whose area is rendered, the parts measured each on its own (the
// cells of a view; none: the whole widget), and how to take the text away and give it back.
struct Text
{
    QWidget *widget = nullptr;
    QString what;
    QVector<QRect> parts;
    std::function<void()> hide;
    std::function<void()> show;
};

struct Reading
{
    double ratio = 0;
    QRgb ink = 0;
    QRgb ground = 0;
};

QString plainText(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

QString describe(const QWidget *widget, const QString &text)
{
    QString path = widget->objectName();
    if (path.isEmpty()) {
        path = QString::fromLatin1(widget->metaObject()->className());
        for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (!up->objectName().isEmpty()) {
                path = up->objectName() + QStringLiteral(" > ") + path;
                break;
            }
        }
    }
    QString shown = text.simplified();
    if (shown.size() > 40)
        shown = shown.left(37) + QStringLiteral("...");
    return QStringLiteral("%1 \"%2\"").arg(path, shown);
}

// A widget's own style sheet with one more rule; a sheet of bare declarations is the widget's rule.
QString withRule(const QString &sheet, const QString &rule)
{
    const QString own = sheet.contains(QLatin1Char('{')) || sheet.trimmed().isEmpty()
        ? sheet : QStringLiteral("* { %1 }").arg(sheet);
    return own + QLatin1Char('\n') + rule;
}

// Takes a control's text away by a transparent pen: another text would move its icon or frame. The
// rule outweighs the widget's own rules on pseudo-states, and its own sheet outweighs the skin's.
void hideByPen(Text &text)
{
    QWidget *widget = text.widget;
    const QString old = widget->styleSheet();
    text.hide = [widget, old] {
        widget->setProperty("contrastProbe", true);
        widget->setStyleSheet(withRule(old, QStringLiteral(
            "*[contrastProbe=\"true\"][contrastProbe=\"true\"][contrastProbe=\"true\"] { color: transparent; }")));
    };
    text.show = [widget, old] {
        widget->setProperty("contrastProbe", QVariant());
        widget->setStyleSheet(old);
    };
}

// Paints cells as the view's own delegate does, without their text.
class TextlessDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    }
};

void collectCells(QAbstractItemView *view, const QModelIndex &parent, QVector<QRect> &cells)
{
    const QAbstractItemModel *model = view->model();
    const QRect viewport = view->viewport()->rect();
    const QPoint offset = view->viewport()->mapTo(view, QPoint());
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QRect cell = view->visualRect(index) & viewport;
            if (!cell.isEmpty() && !view->indexWidget(index) && !index.data().toString().trimmed().isEmpty())
                cells.append(cell.translated(offset));
        }
        const QModelIndex first = model->index(row, 0, parent);
        auto *tree = qobject_cast<QTreeView *>(view);
        if (tree && tree->isExpanded(first))
            collectCells(view, first, cells);
    }
}

// The texts of one widget that this measure knows how to take away, if any.
bool textOf(QWidget *widget, Text &text)
{
    text.widget = widget;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QString shown = plainText(label->text(), label->textFormat());
        if (!label->pixmap(Qt::ReturnByValue).isNull() || label->movie() || shown.trimmed().isEmpty())
            return false;
        const QString old = label->text();
        text.what = describe(widget, shown);
        text.hide = [label] { label->setText(QString()); };
        text.show = [label, old] { label->setText(old); };
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (!button->isEnabled() || button->text().trimmed().isEmpty())
            return false;
        text.what = describe(widget, button->text());
        hideByPen(text);
        // A check box's tick takes the text's colour too, but it is no text.
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const bool check = qobject_cast<QCheckBox *>(button);
            text.parts.append(button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button));
        }
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (edit->displayText().trimmed().isEmpty())
            return false;
        const QString old = edit->text();
        const QString placeholder = edit->placeholderText();
        const int cursor = edit->cursorPosition();
        text.what = describe(widget, edit->displayText());
        text.hide = [edit] {
            const QSignalBlocker quiet(edit);
            edit->setPlaceholderText(QString());
            edit->setText(QString());
        };
        text.show = [edit, old, placeholder, cursor] {
            const QSignalBlocker quiet(edit);
            edit->setText(old);
            edit->setPlaceholderText(placeholder);
            edit->setCursorPosition(cursor);
        };
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const int index = combo->currentIndex();
        if (combo->isEditable() || index < 0 || combo->currentText().trimmed().isEmpty())
            return false;
        const QString old = combo->currentText();
        text.what = describe(widget, old);
        text.hide = [combo, index] { const QSignalBlocker quiet(combo); combo->setItemText(index, QString()); };
        text.show = [combo, index, old] { const QSignalBlocker quiet(combo); combo->setItemText(index, old); };
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        if (group->title().trimmed().isEmpty() || (group->isCheckable() && !group->isEnabled()))
            return false;
        text.what = describe(widget, group->title());
        hideByPen(text);
        // The title only, without its check box.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel
            | (group->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        option.lineWidth = 1;
        text.parts.append(group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group));
        return true;
    }
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && !tabs->tabText(i).trimmed().isEmpty()) {
                text.parts.append(tabs->tabRect(i));
                names.append(tabs->tabText(i));
            }
        }
        if (text.parts.isEmpty())
            return false;
        // Another text would move the tabs; a transparent pen leaves them where they are.
        const QString old = tabs->styleSheet();
        text.what = describe(widget, names.join(QStringLiteral(" | ")));
        text.hide = [tabs, old] { tabs->setStyleSheet(withRule(old, QStringLiteral("QTabBar::tab { color: transparent; }"))); };
        text.show = [tabs, old] { tabs->setStyleSheet(old); };
        return true;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
        QTextDocument *document = edit->document();
        if (document->isEmpty() || !edit->viewport()->isVisible())
            return false;
        text.what = describe(widget, document->toPlainText());
        text.parts.append(QRect(edit->viewport()->mapTo(edit, QPoint()), edit->viewport()->size()));
        // The editor deletes a document it owns when given another one: it is lent out meanwhile.
        auto *blank = new QTextDocument(edit);
        text.hide = [edit, document, blank] {
            QObject *owner = document->parent();
            document->setParent(nullptr);
            edit->setDocument(blank);
            document->setParent(owner);
        };
        const int across = edit->horizontalScrollBar()->value();
        const int down = edit->verticalScrollBar()->value();
        text.show = [edit, document, across, down] {
            edit->setDocument(document);
            edit->horizontalScrollBar()->setValue(across);
            edit->verticalScrollBar()->setValue(down);
        };
        return true;
    }
    if (auto *header = qobject_cast<QHeaderView *>(widget)) {
        const QPoint offset = header->viewport()->mapTo(header, QPoint());
        QStringList names;
        for (int i = 0; i < header->count(); ++i) {
            const QString name = header->model() ? header->model()->headerData(i, header->orientation()).toString()
                                                 : QString();
            if (header->isSectionHidden(i) || name.trimmed().isEmpty())
                continue;
            const int at = header->sectionViewportPosition(i);
            const QRect section = header->orientation() == Qt::Horizontal
                ? QRect(at, 0, header->sectionSize(i), header->viewport()->height())
                : QRect(0, at, header->viewport()->width(), header->sectionSize(i));
            text.parts.append(section.translated(offset) & header->rect());
            names.append(name);
        }
        if (text.parts.isEmpty())
            return false;
        const QString old = header->styleSheet();
        text.what = describe(widget, names.join(QStringLiteral(" | ")));
        text.hide = [header, old] {
            header->setStyleSheet(withRule(old, QStringLiteral("QHeaderView::section { color: transparent; }")));
        };
        text.show = [header, old] { header->setStyleSheet(old); };
        return true;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // Only views that draw their cells with the plain delegate: it is swapped for one without text.
        QAbstractItemDelegate *delegate = view->itemDelegate();
        if (!view->model() || !delegate || qstrcmp(delegate->metaObject()->className(), "QStyledItemDelegate") != 0)
            return false;
        collectCells(view, view->rootIndex(), text.parts);
        if (text.parts.isEmpty())
            return false;
        text.what = describe(widget, QStringLiteral("%1 cells").arg(text.parts.size()));
        auto *textless = new TextlessDelegate(view);
        text.hide = [view, textless] { view->setItemDelegate(textless); };
        text.show = [view, delegate] { view->setItemDelegate(delegate); };
        return true;
    }
    return false;
}

// Paints a push button of a class of its own as the plain push button, without what the class adds.
class PlainButtonPainter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = static_cast<QPushButton *>(watched);
        QStyleOptionButton option;
        (button->*&PlainButtonPainter::Access::initStyleOption)(&option);
        QStylePainter painter(button);
        painter.drawControl(QStyle::CE_PushButton, option);
        return true;
    }

private:
    // The push button's own option, through its protected member.
    struct Access : QPushButton
    {
        using QPushButton::initStyleOption;
    };
};

// The marks of one widget that are no text, if any: the same record as a text's.
bool markOf(QWidget *widget, Text &mark)
{
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (!button || !button->isEnabled())
        return false;
    mark.widget = widget;
    auto *push = qobject_cast<QPushButton *>(button);
    if (push && push->metaObject() != &QPushButton::staticMetaObject) {
        mark.what = describe(widget, QStringLiteral("%1 marks").arg(QString::fromLatin1(push->metaObject()->className())));
        auto *plain = new PlainButtonPainter(push);
        mark.hide = [push, plain] { push->installEventFilter(plain); };
        mark.show = [push, plain] { push->removeEventFilter(plain); };
        return true;
    }
    const QIcon icon = button->icon();
    if (icon.isNull() || button->iconSize().isEmpty() || !button->text().trimmed().isEmpty())
        return false;
    // A blank picture of the icon's size keeps the text and the frame where they are.
    QPixmap blank(button->iconSize());
    blank.fill(Qt::transparent);
    mark.what = describe(widget, QStringLiteral("icon"));
    mark.hide = [button, blank] { button->setIcon(QIcon(blank)); };
    mark.show = [button, icon] { button->setIcon(icon); };
    return true;
}

QImage render(QWidget *window, const QRect &area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(window->palette().color(QPalette::Window));
    window->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// The weakest glyph of a part: changed pixels grouped into 8-connected marks, each mark read by its
// strongest pixel against the same pixel without the text. Null ratio: nothing of it is on screen.
Reading weakestGlyph(const QImage &with, const QImage &without, const QRect &part)
{
    Reading weakest;
    const int width = part.width();
    QVector<char> seen(width * part.height(), 0);
    auto changed = [&](int x, int y) { return with.pixel(x, y) != without.pixel(x, y); };
    QVector<QPoint> stack;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const int at = (y - part.top()) * width + (x - part.left());
            if (seen[at] || !changed(x, y))
                continue;
            seen[at] = 1;
            stack = {QPoint(x, y)};
            int pixels = 0;
            QRect box(x, y, 1, 1);
            Reading glyph;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++pixels;
                box |= QRect(p, QSize(1, 1));
                const double ratio = contrast(with.pixel(p), without.pixel(p));
                if (ratio > glyph.ratio) {
                    glyph.ratio = ratio;
                    glyph.ink = with.pixel(p);
                    glyph.ground = without.pixel(p);
                }
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint n(p.x() + dx, p.y() + dy);
                        if (!part.contains(n))
                            continue;
                        const int next = (n.y() - part.top()) * width + (n.x() - part.left());
                        if (!seen[next] && changed(n.x(), n.y())) {
                            seen[next] = 1;
                            stack.append(n);
                        }
                    }
                }
            }
            // A rule between lines of text, or a frame's edge, is no glyph.
            const bool rule = box.height() <= 2 || (box.width() <= 2 && box.height() >= 30);
            if (pixels >= GlyphPixels && !rule && (weakest.ratio == 0 || glyph.ratio < weakest.ratio))
                weakest = glyph;
        }
    }
    return weakest;
}

// The colour most of an area of a picture shows: its ground.
QRgb groundOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    QRgb ground = 0;
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int count = ++counts[pixel];
            if (count > most) {
                ground = pixel;
                most = count;
            }
        }
    }
    return ground;
}

// A part of a text on screen: where it is in the window, and how it reads.
struct Finding
{
    QRect place;
    Reading reading;
    // The colour most of the place shows without the text.
    QRgb ground = 0;
};

// Each part of a text (or of a mark) that is on screen, read with and without it.
QVector<Finding> readText(QWidget *window, Text &text, bool mark = false)
{
    QWidget *widget = text.widget;
    const QPoint origin = widget->mapTo(window, QPoint());
    const QRect area = QRect(origin, widget->size()) & window->rect();
    if (area.isEmpty())
        return {};
    const QImage with = render(window, area);
    text.hide();
    const QImage without = render(window, area);
    text.show();
    // Text in the colour of its ground changes no pixel, nor does text under another widget:
    // drawn in a colour of its own, the first shows and the second still does not.
    QImage marker;
    auto markerPicture = [&] {
        if (marker.isNull()) {
            const QString sheet = widget->styleSheet();
            widget->setStyleSheet(withRule(sheet, QStringLiteral("* { color: rgb(255, 0, 255); }")));
            marker = render(window, area);
            widget->setStyleSheet(sheet);
        }
        return marker;
    };
    if (text.parts.isEmpty())
        text.parts.append(widget->rect());
    QVector<Finding> findings;
    for (const QRect &part : qAsConst(text.parts)) {
        const QRect local = part.translated(origin - area.topLeft()) & with.rect();
        if (local.isEmpty())
            continue;
        Reading reading = weakestGlyph(with, without, local);
        // A mark that changes no pixel is not there; a text may be drawn in its ground's colour.
        if (reading.ratio == 0 && mark)
            continue;
        if (reading.ratio == 0) {
            reading = weakestGlyph(markerPicture(), without, local);
            if (reading.ratio == 0)
                continue;
            reading.ratio = 1;
            reading.ink = reading.ground;
        }
        findings.append({local.translated(area.topLeft()), reading, groundOf(without, local)});
    }
    return findings;
}

QString skinText(const QString &skin)
{
    QFile file(QStringLiteral(":/skins/%1.qs").arg(skin));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestSkinContrast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowIsReadable_data();
    void windowIsReadable();
    void cleanupTestCase();

private:
    QStringList m_skinTexts;
    QString m_appliedSkin;
};

void TestSkinContrast::initTestCase()
{
    // The program loads its fonts before anything is shown.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/opensanslight.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DroidSansMono.ttf"));
    // Glyphs drawn without smoothing are drawn in their colour: a thin stroke's edge is never
    // taken for its colour.
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(font);
    for (const char *skin : Skins) {
        m_skinTexts.append(skinText(QString::fromLatin1(skin)));
        QVERIFY2(!m_skinTexts.last().isEmpty(), skin);
    }
    QVERIFY(!SceneRegistry::scenes().isEmpty());
}

void TestSkinContrast::windowIsReadable_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("scene");
    const auto scenes = SceneRegistry::scenes();
    for (const char *skinName : Skins) {
        const QString skin = QString::fromLatin1(skinName);
        for (const Scene &scene : scenes) {
            // A scene made for one skin is looked at under that skin only.
            if (scene.skin.isEmpty() || scene.skin == skin)
                QTest::newRow(qPrintable(skin + QLatin1Char('/') + scene.name)) << skin << scene.name;
        }
    }
}

void TestSkinContrast::windowIsReadable()
{
    QFETCH(QString, skin);
    QFETCH(QString, scene);
    if (m_appliedSkin != skin) {
        qApp->setStyleSheet(skinText(skin));
        m_appliedSkin = skin;
    }
    const Scene *entry = SceneRegistry::find(scene);
    QVERIFY(entry);
    QWidget *window = entry->factory();
    QVERIFY(window);
    // Some scenes carry a skin on a holder in place of the application: the application's is the one.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (m_skinTexts.contains(widget->styleSheet()))
            widget->setStyleSheet(QString());
    }
    window->show();
    window->adjustSize();
    QApplication::processEvents();

    const QString pictures = qEnvironmentVariable("SKINCONTRAST_PICTURES");
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage marked;
    if (!pictures.isEmpty())
        marked = shown;
    const QRgb windowGround = groundOf(shown, shown.rect());
    const bool lightWindow = luminance(windowGround) >= 0.5;

    QStringList failures;
    int measured = 0;
    auto fail = [&](const QString &failure, const QRect &place) {
        failures.append(QStringLiteral("%1/%2: %3").arg(skin, scene, failure));
        if (!marked.isNull()) {
            QPainter painter(&marked);
            painter.setPen(QPen(Qt::red, 2));
            painter.drawRect(place);
        }
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !widget->isVisibleTo(window))
            continue;
        Text text;
        if (textOf(widget, text)) {
            for (const Finding &finding : readText(window, text)) {
                ++measured;
                const Reading &reading = finding.reading;
                if (reading.ratio < Floor)
                    fail(QStringLiteral("%1 %2:1 (%3 on %4)").arg(text.what).arg(reading.ratio, 0, 'f', 2)
                             .arg(rgb(reading.ink), rgb(reading.ground)), finding.place);
                if (lightWindow && luminance(finding.ground) < luminance(windowGround)
                    && contrast(finding.ground, windowGround) >= BoxFloor)
                    fail(QStringLiteral("%1 on a dark box: %2 in a window of %3").arg(text.what)
                             .arg(rgb(finding.ground), rgb(windowGround)), finding.place);
            }
        }
        Text mark;
        if (markOf(widget, mark)) {
            for (const Finding &finding : readText(window, mark, true)) {
                ++measured;
                const Reading &reading = finding.reading;
                if (reading.ratio < MarkFloor)
                    fail(QStringLiteral("%1 %2:1 (%3 on %4)").arg(mark.what).arg(reading.ratio, 0, 'f', 2)
                             .arg(rgb(reading.ink), rgb(reading.ground)), finding.place);
            }
        }
    }
    if (!pictures.isEmpty()) {
        QDir().mkpath(pictures + QLatin1Char('/') + skin);
        window->grab().save(QStringLiteral("%1/%2/%3.png").arg(pictures, skin, scene));
        if (!failures.isEmpty())
            marked.save(QStringLiteral("%1/%2/%3.failures.png").arg(pictures, skin, scene));
    }
    delete window;
    QApplication::processEvents();
    // One line a text, past the test's message limits.
    for (const QString &failure : qAsConst(failures))
        std::fprintf(stdout, "%s\n", qPrintable(failure));
    std::fflush(stdout);
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 texts or marks that do not read").arg(failures.size())));
    if (measured == 0)
        qInfo("%s/%s: no text or mark on screen", qPrintable(skin), qPrintable(scene));
}

void TestSkinContrast::cleanupTestCase()
{
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestSkinContrast)
#include "tst_skincontrast.moc"
