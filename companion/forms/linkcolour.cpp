/*
 * Writes a widget's own text colour into its document's default style sheet as the link colour.
 * follow() does this at once and gives the widget a Follower, an event filter that does it again
 * after each palette or style change. Both recolour functions return early when the rule is
 * already in place, so repeated events do not parse the text again.
 */
#include "linkcolour.h"

#include <QEvent>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>

namespace {

QString linkRule(const QWidget *widget, QPalette::ColorRole text)
{
    return QStringLiteral("a { color: %1; }").arg(widget->palette().color(text).name());
}

void recolour(QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return;
    // The label's rich text lives in a document of its own, made with its first rich text.
    auto *document = label->findChild<QTextDocument *>();
    const QString rule = linkRule(label, QPalette::WindowText);
    if (!document || document->defaultStyleSheet() == rule)
        return;
    document->setDefaultStyleSheet(rule);
    // A default style sheet affects only HTML set after it, so the label's text is parsed once
    // more.
    document->setHtml(label->text());
    label->update();
}

void recolour(QTextBrowser *browser)
{
    const QString rule = linkRule(browser, QPalette::Text);
    if (browser->document()->defaultStyleSheet() == rule)
        return;
    browser->document()->setDefaultStyleSheet(rule);
    if (!browser->source().isEmpty())
        browser->reload();
}

// Recolours its widget whenever a style sheet or palette gives the widget another text colour.
class Follower : public QObject
{
public:
    // The widget owns its follower, so the widget pointer held by the callback stays valid for as
    // long as the filter can run.
    Follower(QWidget *widget, std::function<void()> recolour)
        : QObject(widget)
        , recolour(std::move(recolour))
    {
        setObjectName(QStringLiteral("linkColourFollower"));
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
            recolour();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> recolour;
};

template <typename Widget>
void follow(Widget *widget)
{
    // The follower is found again by its object name; without this check each call would stack
    // another event filter on the widget.
    if (!widget->template findChild<QObject *>(QStringLiteral("linkColourFollower"), Qt::FindDirectChildrenOnly))
        new Follower(widget, [widget] { recolour(widget); });
    recolour(widget);
}

} // namespace

namespace LinkColour {

void followTextColour(QLabel *label)
{
    follow(label);
}

void followTextColour(QTextBrowser *browser)
{
    follow(browser);
}

} // namespace LinkColour
