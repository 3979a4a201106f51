#include "scenecheck.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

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
