// The framed form every window stands on: a header slot, a content area, five buttons and a wait
// state. Style sheets and tests find its parts by object name.
//
// Choices this class makes for its callers:
// - Object names: the frame that holds everything is "BaseWidget" (an inner frame, so that
//   "#BaseWidget #pushButtonLeft {...}" set on any subclass reaches the button whatever object name
//   the subclass gives itself); the buttons are "pushButton" (main), "pushButtonLeft",
//   "pushButtonRight", "pushButtonSecond" and "pushButtonClose"; the wait indicator "waitIndicator".
// - At first the main, left, right and close buttons are shown and the second button is hidden.
// - Each click on a button emits its signal exactly once. closeButtonClicked() is an ordinary
//   signal: a frame may fire it from a timer to turn a window-system close into a click.
// - setEnableClose(bool): whether the operator may close the form in other ways than its close
//   button, namely the Esc key and a close request of the window system on a top-level form. With
//   true both act as a click on the close button (closeButtonClicked(), unless that button is
//   disabled); with false (the default) both are ignored. A close() from code always closes.
// - setContentWidget(widget, scrollable): the form owns its content; a different earlier content is
//   deleted later. With scrollable true the content sits in a scroll area (for contents that may
//   outgrow the screen); with false it is placed as it is. Either way the content area scrolls where
//   the form is given less height than its content asks for (header and buttons stay), so editors
//   keep their height. Buttons are never narrower than their text.
// - Wait state: while waiting the form takes no input but its close button (and Esc when closing is
//   enabled): the content, the header's buttons and the other buttons are disabled (texts stay
//   readable) and a busy indicator shows; the content keeps the enabled state its owner gave it.
//   Enabling a button while waiting is remembered and takes effect when the wait ends. With a limit
//   above 0, waitTimeout() comes once after that many seconds; ending or restarting the wait cancels
//   the pending time-out; a destroyed form emits nothing. The limit counts only while the form is on
//   screen: hiding a shown form (its process has put another form in its place) holds the count, and
//   showing it again goes on with the time left; minimising is not hiding. The form stays waiting
//   after the time-out until its owner ends the wait.
// - Test seam, the only one: setWaitSecondLength(ms) sets how long one second of every wait limit
//   lasts (1000 ms unless changed), so that tests run 60-600 s limits in milliseconds.
// - Keys: Return and Enter call selectNext(false) unless the form waits; F1 asks for help.
// - Help: a subclass with a header sets a help id (setHelpId); with an id of 0 or more, a help
//   request posts one HelpEvent with it to the application; with none (-1) nothing is posted.
#pragma once

#include "forms_global.h"

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

class FORMS_EXPORT BaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWidget(QWidget *parent = nullptr);
    ~BaseWidget() override;

    void setContentWidget(QWidget *widget, bool scrollable);
    QWidget *contentWidget() const;

    void setButtonText(const QString &text);
    void setLeftButtonText(const QString &text);
    void setRightButtonText(const QString &text);
    void setSecondButtonText(const QString &text);

    void setButtonVisible(bool visible);
    void setLeftButtonVisible(bool visible);
    void setRightButtonVisible(bool visible);
    void setSecondButtonVisible(bool visible);
    void setCloseButtonVisible(bool visible);
    bool buttonIsVisible() const;

    void setButtonEnable(bool enable);
    void setLeftButtonEnable(bool enable);
    void setRightButtonEnable(bool enable);
    void setSecondButtonEnable(bool enable);
    void setCloseButtonEnable(bool enable);
    // The state the owner asked for; while waiting the button is disabled on screen all the same.
    bool isButtonEnable() const;

    void setEnableClose(bool enable);
    bool isCloseEnabled() const;

    void setWaitState(bool on, int seconds);
    bool isWaiting() const;

    // Moves the focus to the next editor of the content after the focused one. With onlyFocus false
    // and no editor left, a visible and enabled main button is pressed (buttonClicked()).
    virtual void selectNext(bool onlyFocus);
    // Where none of the content's editors has the focus, selectNext(true) gives it one: a form shown
    // takes the keys where its own rule says.
    void focusField();

    int helpId() const;
    // Posts a HelpEvent with the help id to the application; nothing without an id or while waiting.
    void requestHelp();

    static void setWaitSecondLength(int milliseconds);
    static int waitSecondLength();

    // The width every form asks for at least, so that the forms of one flow share it and a one-line
    // message stays on one or two lines; a form whose content needs more asks for more.
    static constexpr int ComfortableWidth = 700;
    QSize sizeHint() const override;

signals:
    void buttonClicked();
    void leftButtonClicked();
    void rightButtonClicked();
    void secondButtonClicked();
    void closeButtonClicked();
    void waitTimeout();

protected:
    // The descendants of root that take the focus by Tab, in the order Tab visits them.
    static QList<QWidget *> focusOrder(QWidget *root);
    // Puts the subclass's header in the top row, left of the close button.
    void setHeaderWidget(QWidget *header);
    QWidget *headerWidget() const;
    // The area under the header; subclasses lay out their own parts in it around the content.
    QFrame *contentArea() const;
    // Where setContentWidget places the content; the content area's layout unless a subclass says.
    virtual QVBoxLayout *contentSlot() const;
    void storeHelpId(int id);
    // Turns the form's inputs on or off for the wait state; subclasses add the inputs they own.
    virtual void setInputEnabled(bool enable);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPushButton *makeButton(const QString &objectName);
    // The content's visible, enabled editors in focus order.
    QList<QWidget *> editors() const;
    void applyEnabledStates();
    void retranslateDefaults();

    QFrame *frame;
    QHBoxLayout *topRow;
    QWidget *header = nullptr;
    QFrame *area;
    QVBoxLayout *areaLayout;
    QWidget *content = nullptr;
    QWidget *contentHolder = nullptr;
    QWidget *waitIndicator;
    QLabel *waitLabel;
    QProgressBar *waitBar;
    QPushButton *mainButton;
    QPushButton *leftButton;
    QPushButton *rightButton;
    QPushButton *secondButton;
    QPushButton *closeButton;
    bool mainEnabled = true;
    bool leftEnabled = true;
    bool rightEnabled = true;
    bool secondEnabled = true;
    bool closeEnabled = true;
    bool mainVisible = true;
    bool enableClose = false;
    bool waiting = false;
    QTimer *waitTimer;
    int heldWaitMs = -1; // time left of a limit held while the form is off the screen
    int currentHelpId = -1;
    // Texts the owner has not replaced follow the interface language.
    bool mainTextSet = false;
    bool leftTextSet = false;
    bool rightTextSet = false;
    bool secondTextSet = false;
};
