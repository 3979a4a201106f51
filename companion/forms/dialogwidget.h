// A framed dialog: header with title, added widgets and help button ("DialogHeader"), then the
// dialog's own area ("DialogContent") with an optional icon and text above the content widget.
//
// Choices this class makes for its callers:
// - exec() waits in a nested event loop (timers and replies keep running) until the main button
//   (result 1), the left button (0) or the close button (2) is clicked, and returns that result.
//   The right and second buttons only emit their signals. A top-level dialog not yet shown is shown
//   application-modal first; exec never hides or deletes the dialog itself. A dialog that is closed,
//   hidden (taken off the screen, not minimised) or destroyed while waiting makes exec return 2; the
//   caller must not use a destroyed dialog afterwards (hold it in a QPointer when that can happen).
//   A dialog that cannot be seen (inside a hidden parent) returns 2 at once. Each dialog runs at most
//   one exec at a time: a second, nested exec of the same dialog returns 2 at once; waits of
//   different dialogs nest freely, each returning its own result.
// - setHelpId(id): 0 or more shows the help button; the button and F1 post one HelpEvent with the id.
//   -1 (the default) hides it and posts nothing.
#pragma once

#include "forms_global.h"

#include "basewidget.h"

#include <QPixmap>

class DialogHeader;
class QEventLoop;
class QLabel;

class FORMS_EXPORT DialogWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit DialogWidget(QWidget *parent = nullptr);
    ~DialogWidget() override;

    void setTitle(const QString &title);
    QString title() const;
    void setText(const QString &text);
    // A second line under the text ("labelInformative"), plain text: what the operator can do next.
    // The text itself stays as it was given, so that stored and compared texts keep their form.
    void setInformativeText(const QString &text);
    QString informativeText() const;
    // Errors wear ":/error.png" (the main window library's); a question, a wait and a success wear the
    // form layer's ":/forms/question.png", ":/forms/wait.png" and ":/done.png".
    void setIcon(const QPixmap &icon);
    // The picture shown, at most 64 x 64; null when there is none.
    QPixmap icon() const;
    QLabel *getTextLabel() const;
    void setHelpId(int id);
    void addWidgetInHeader(QWidget *widget);

    int exec();

protected:
    QVBoxLayout *contentSlot() const override;
    void setInputEnabled(bool enable) override;
    void hideEvent(QHideEvent *event) override;

private:
    void finishExec(int result);

    DialogHeader *header;
    QLabel *iconLabel;
    QLabel *textLabel;
    QLabel *informativeLabel;
    QVBoxLayout *dialogLayout;
    QEventLoop *execLoop = nullptr;
    int *execResult = nullptr;
};
