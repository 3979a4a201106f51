// Every text an operator reads stays readable under each of the program's skins: the screenshot
// program's windows are built with the skin set on the application, as the program sets it, and each
// visible text is rendered with and without its text. The pixels that change are the text, the same
// pixels of the second picture what it is read on; each glyph's colour must reach 4.5:1 against the
// ground behind it (relative luminance, as accessibility guidelines measure it).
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
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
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

// A part of a text on screen: where it is in the window, and how it reads.
struct Finding
{
    QRect place;
    Reading reading;
};

// Each part of a text that is on screen, read with and without the text.
QVector<Finding> readText(QWidget *window, Text &text)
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
        if (reading.ratio == 0) {
            reading = weakestGlyph(markerPicture(), without, local);
            if (reading.ratio == 0)
                continue;
            reading.ratio = 1;
            reading.ink = reading.ground;
        }
        findings.append({local.translated(area.topLeft()), reading});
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
    void textIsReadable_data();
    void textIsReadable();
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

void TestSkinContrast::textIsReadable_data()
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

void TestSkinContrast::textIsReadable()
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
    QImage marked;
    if (!pictures.isEmpty())
        marked = window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QStringList failures;
    int measured = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        Text text;
        if (widget->window() != window || !widget->isVisibleTo(window) || !textOf(widget, text))
            continue;
        for (const Finding &finding : readText(window, text)) {
            ++measured;
            if (finding.reading.ratio >= Floor)
                continue;
            failures.append(QStringLiteral("%1/%2: %3 %4:1 (%5 on %6)")
                                .arg(skin, scene, text.what)
                                .arg(finding.reading.ratio, 0, 'f', 2)
                                .arg(rgb(finding.reading.ink), rgb(finding.reading.ground)));
            if (!marked.isNull()) {
                QPainter painter(&marked);
                painter.setPen(QPen(Qt::red, 2));
                painter.drawRect(finding.place);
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
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 texts below 4.5:1").arg(failures.size())));
    if (measured == 0)
        qInfo("%s/%s: no text on screen", qPrintable(skin), qPrintable(scene));
}

void TestSkinContrast::cleanupTestCase()
{
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestSkinContrast)
#include "tst_skincontrast.moc"
