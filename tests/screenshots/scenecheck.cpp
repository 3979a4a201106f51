#include "scenecheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <QRegularExpression>
#include <QtMath>

#include <algorithm>

namespace {

// Shown and not wholly cut away by the parents it sits in (a container covered by its children
// still counts, which QWidget::visibleRegion would not).
bool onScreen(QWidget *widget, QWidget *window)
{
    if (!widget->isVisible())
        return false;
    QRect shown = widget->rect();
    for (QWidget *child = widget; child != window && child->parentWidget(); child = child->parentWidget())
        shown = shown.translated(child->pos()) & child->parentWidget()->rect();
    return !shown.isEmpty();
}

QStringList textsOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QString text = label->text();
        return {Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return {button->text()};
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return {line->text()};
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return {text->toPlainText()};
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return {plain->toPlainText()};
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return {combo->currentText()};
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        return {group->title()};
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }
    return {};
}

QList<QWidget *> shownWidgets(QWidget *window)
{
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    QList<QWidget *> shown;
    for (QWidget *widget : widgets) {
        if (onScreen(widget, window))
            shown << widget;
    }
    return shown;
}

// Whether the widget is the viewport of a list, table or form that the operator scrolls up and down.
bool scrollsUpAndDown(const QWidget *viewport)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(viewport->parentWidget());
    return area && area->viewport() == viewport && area->verticalScrollBar()->isVisible();
}

// The part of the widget that the parents it sits in leave on screen, in its own coordinates. What a
// view scrolled up and down hides above or below is only further up or down: it does not count.
QRect shownRect(QWidget *widget, QWidget *window)
{
    QRect shown = widget->rect();
    QPoint offset;
    bool scrolled = false;
    for (QWidget *child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        offset += child->pos();
        QRect room = child->parentWidget()->rect().translated(-offset);
        scrolled = scrolled || scrollsUpAndDown(child->parentWidget());
        if (scrolled) {
            room.setTop(shown.top());
            room.setBottom(shown.bottom());
        }
        shown &= room;
    }
    return shown;
}

// How a widget is named in a finding: its object name, else its class.
QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The width the lines of a plain text take in a font; a button's "&" marks its accelerator.
int linesWidth(const QFontMetrics &metrics, QString text, bool accelerators)
{
    if (accelerators)
        text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A label's text drawn past the part of the label on screen. A text elided to its room fits it.
QString cutLabel(QLabel *label, QWidget *window)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
        return QString();
    const QRect shown = shownRect(label, window);
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QString plain = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    const QString finding = QStringLiteral("\"%1\" (%2)").arg(plain, nameOf(label));
    // Two pixels of slack: a line's descent and bearings rarely hold ink.
    const int slack = 2;
    if (label->wordWrap()) {
        const int wanted = label->heightForWidth(label->width());
        if (wanted > shown.height() + slack)
            return finding + QStringLiteral(" needs %1 pixels of height, %2 shown").arg(wanted).arg(shown.height());
        // A word longer than the line does not wrap: it runs past the label's edge.
        const int margin = label->margin();
        const int room = label->contentsRect().width() - 2 * margin;
        const int widest = rich ? 0
                                : label->fontMetrics()
                                      .boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text)
                                      .width();
        return widest > qMin(room, shown.width()) ? finding + QStringLiteral(" needs %1 pixels, %2 shown")
                                                                  .arg(widest)
                                                                  .arg(qMin(room, shown.width()))
                                                  : QString();
    }
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    } else {
        const QFontMetrics metrics = label->fontMetrics();
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        needed = QSize(linesWidth(metrics, text, false), metrics.height() + (lines - 1) * metrics.lineSpacing());
    }
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QRect drawn = QStyle::alignedRect(label->layoutDirection(), alignment, needed, room);
    const QRect seen = shown & label->rect();
    if (drawn.left() < seen.left() || drawn.right() > seen.right())
        return finding + QStringLiteral(" needs %1 pixels, %2 shown").arg(needed.width()).arg(seen.width());
    if (drawn.top() < seen.top() - slack || drawn.bottom() > seen.bottom() + slack)
        return finding + QStringLiteral(" needs %1 pixels of height, %2 shown").arg(needed.height()).arg(seen.height());
    return QString();
}

// A button's text wider than the room its style leaves for it beside its icon.
QString cutButton(QAbstractButton *button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return QString();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents;
    if (qobject_cast<QPushButton *>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QPushButton *>(button)->isFlat())
            option.features |= QStyleOptionButton::Flat;
    } else if (qobject_cast<QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (auto *tool = qobject_cast<QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull())
            return QString();
        // A tool button lays its text out itself: the size it asks for is what it needs.
        const int wanted = tool->sizeHint().width();
        return wanted > tool->width() ? QStringLiteral("\"%1\" (%2) needs %3 pixels, %4 shown")
                                            .arg(text, nameOf(tool))
                                            .arg(wanted)
                                            .arg(tool->width())
                                      : QString();
    } else {
        return QString();
    }
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int needed = linesWidth(button->fontMetrics(), text, true);
    if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
        needed += button->iconSize().width() + 4;
    if (needed <= room.width())
        return QString();
    return QStringLiteral("\"%1\" (%2) needs %3 pixels, %4 shown").arg(text, nameOf(button)).arg(needed).arg(room.width());
}

// The current text of a combo box wider than its field.
QString cutCombo(QComboBox *combo)
{
    if (combo->isEditable() || combo->currentText().isEmpty())
        return QString();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.currentText = combo->currentText();
    option.editable = false;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int needed = combo->fontMetrics().horizontalAdvance(option.currentText);
    return needed > field.width() ? QStringLiteral("\"%1\" (%2) needs %3 pixels, %4 shown")
                                        .arg(option.currentText, nameOf(combo))
                                        .arg(needed)
                                        .arg(field.width())
                                  : QString();
}

// A tab whose text its tab bar neither fits nor elides, or a tab partly scrolled away.
QStringList cutTabs(QTabBar *tabs, QWidget *window)
{
    QStringList found;
    const QRect shown = shownRect(tabs, window);
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        if (!tab.intersects(shown))
            continue;
        const QString text = tabs->tabText(i);
        if (!shown.contains(tab))
            found << QStringLiteral("tab \"%1\" (%2) shows in part").arg(text, nameOf(tabs));
        else if (tabs->elideMode() == Qt::ElideNone && linesWidth(tabs->fontMetrics(), text, true) > tab.width())
            found << QStringLiteral("tab \"%1\" (%2) is cut").arg(text, nameOf(tabs));
    }
    return found;
}

// Cells of a list or table whose text shows only in part at the edge of its viewport; a view scrolled
// up and down may show its first and last rows in part, nothing sideways.
QStringList cutCells(QAbstractItemView *view, QWidget *window)
{
    QStringList found;
    const QAbstractItemModel *model = view->model();
    if (!model || qobject_cast<QHeaderView *>(view))
        return found;
    QWidget *viewport = view->viewport();
    const QRect shown = shownRect(viewport, window);
    const QModelIndex root = view->rootIndex();
    const int rows = qMin(model->rowCount(root), 500);
    const int columns = qMin(model->columnCount(root), 500);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, root);
            const QRect cell = view->visualRect(index);
            // A cell that shows a widget and no text of its own is checked by that widget's texts.
            if (cell.isEmpty() || !cell.intersects(shown) || index.data().toString().isEmpty())
                continue;
            const bool sideways = cell.left() < shown.left() || cell.right() > shown.right();
            const bool upOrDown = cell.top() < shown.top() || cell.bottom() > shown.bottom();
            if (!sideways && (!upOrDown || scrollsUpAndDown(viewport)))
                continue;
            found << QStringLiteral("cell \"%1\" (%2, row %3, column %4) shows in part")
                         .arg(index.data().toString(), nameOf(view))
                         .arg(row + 1)
                         .arg(column + 1);
        }
    }
    return found;
}

// A form's own content area ("contentScroll") showing its vertical bar while its room holds the
// whole content at the room's width: the bar hides the end of the text for nothing. A list, or a
// form that really is taller than its room, scrolls as it should.
QString scrollsWithRoom(QScrollArea *area)
{
    QWidget *content = area->widget();
    if (area->objectName() != QLatin1String("contentScroll") || !content || !area->verticalScrollBar()->isVisible())
        return QString();
    const QSize room = area->maximumViewportSize();
    const int width = qMax(room.width(), content->minimumSizeHint().width());
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    if (height < 0)
        height = qMax(content->sizeHint().height(), content->minimumSizeHint().height());
    const int roomHeight = width > room.width() ? room.height() - area->horizontalScrollBar()->sizeHint().height()
                                                : room.height();
    if (height > roomHeight)
        return QString();
    // The form is the frame's owner: the scroll area sits in its inner frame "BaseWidget".
    QWidget *form = area->parentWidget();
    if (form && form->objectName() == QLatin1String("BaseWidget") && form->parentWidget())
        form = form->parentWidget();
    return QStringLiteral("%1 of %2 scrolls though its %3 x %4 pixels hold its content's %5 x %6")
        .arg(nameOf(area), form ? nameOf(form) : QStringLiteral("the window"))
        .arg(room.width())
        .arg(roomHeight)
        .arg(width)
        .arg(height);
}

} // namespace

QString SceneCheck::missing(QWidget *window, const SceneExpectation &expected)
{
    if (!window || !window->isVisible())
        return QStringLiteral("the window is not shown");
    const QList<QWidget *> shown = shownWidgets(window);
    if (!expected.objectName.isEmpty()) {
        const bool found = std::any_of(shown.cbegin(), shown.cend(), [&](QWidget *widget) {
            return widget->objectName() == expected.objectName;
        });
        if (!found)
            return QStringLiteral("no visible \"%1\"").arg(expected.objectName);
    }
    if (!expected.text.isEmpty()) {
        for (QWidget *widget : shown) {
            for (const QString &text : textsOf(widget)) {
                if (text.contains(expected.text))
                    return QString();
            }
        }
        return QStringLiteral("no visible text \"%1\"").arg(expected.text);
    }
    return QString();
}

QString SceneCheck::squeezed(QWidget *window)
{
    const QSize size = window->size();
    QSize wanted = window->minimumSize();
    if (window->minimumSize() != window->maximumSize()) {
        const QSize hint = window->sizeHint();
        wanted = wanted.expandedTo(QSize(hint.width(), window->hasHeightForWidth()
                                                            ? window->heightForWidth(size.width())
                                                            : hint.height()));
    }
    if (size.width() >= wanted.width() && size.height() >= wanted.height())
        return QString();
    return QStringLiteral("shown at %1 x %2, below its size %3 x %4")
        .arg(size.width())
        .arg(size.height())
        .arg(wanted.width())
        .arg(wanted.height());
}

QString SceneCheck::cut(QWidget *window)
{
    QStringList found;
    for (QWidget *widget : shownWidgets(window)) {
        QString finding;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            finding = cutLabel(label, window);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            finding = cutButton(button);
            if (finding.isEmpty() && shownRect(button, window) != button->rect())
                finding = QStringLiteral("button %1 shows in part").arg(nameOf(button));
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            finding = cutCombo(combo);
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            found << cutTabs(tabs, window);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            found << cutCells(view, window);
        } else if (auto *area = qobject_cast<QScrollArea *>(widget)) {
            finding = scrollsWithRoom(area);
        }
        if (!finding.isEmpty())
            found << finding;
    }
    return found.join(QStringLiteral("; "));
}
