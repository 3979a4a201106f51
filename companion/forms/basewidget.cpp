/*
 * Builds the common frame of a form: a top row with an optional header and the close button, a
 * scrolling content area, a wait indicator and a row of four buttons. Clicks, Return, Escape and
 * the window system's close request leave as signals, and the form does not close itself on them.
 * Callers' enable flags are stored apart from the wait state, and applyEnabledStates() combines
 * the two whenever either changes. A wait may have a time limit, whose count stops while the form
 * is hidden and goes on when it is shown again.
 */
#include "basewidget.h"

#include "customscrollarea.h"
#include "formscrollarea.h"
#include "helpevent.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds in one second of waiting, shared by all forms of the process. A wait already
// started keeps the interval it was given.
int secondLength = 1000;

// A form's button: as wide as its text needs in the font and frame the style gives it, and never
// narrower, so that no layout cuts or overlaps its text; at least MinimumWidth wide.
class FormButton : public QPushButton
{
public:
    static constexpr int MinimumWidth = 120;
    // Room on either side of the text beyond the style's frame, which leaves little.
    static constexpr int TextMargin = 12;

    explicit FormButton(QWidget *parent)
        : QPushButton(parent)
    {
    }

    // A style hint of 90 gives 90 + 24 = 114 and is raised to 120; a hint of 110 gives 134.
    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        size.setWidth(qMax(size.width() + 2 * TextMargin, MinimumWidth));
        return size;
    }

    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A read-only line edit does not count, so selectNext() steps over it; the other kinds count
// whether read-only or not.
bool isEditor(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

} // namespace

BaseWidget::BaseWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    frame = new QFrame(this);
    frame->setObjectName("BaseWidget");
    frame->setAutoFillBackground(true);
    outer->addWidget(frame);

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(20, 12, 20, 16);
    frameLayout->setSpacing(12);

    topRow = new QHBoxLayout;
    topRow->setSpacing(8);
    topRow->addStretch(1);
    closeButton = makeButton("pushButtonClose");
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setFlat(true);
    closeButton->setFixedSize(32, 32);
    topRow->addWidget(closeButton, 0, Qt::AlignTop);
    frameLayout->addLayout(topRow);

    area = new QFrame;
    area->setObjectName("contentArea");
    areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(10);
    frameLayout->addWidget(new FormScrollArea(area, frame), 1);

    waitIndicator = new QWidget(frame);
    waitIndicator->setObjectName("waitIndicator");
    auto *waitLayout = new QHBoxLayout(waitIndicator);
    waitLayout->setContentsMargins(0, 0, 0, 0);
    waitLabel = new QLabel(waitIndicator);
    waitBar = new QProgressBar(waitIndicator);
    // An empty range makes the bar show endless activity instead of a percentage.
    waitBar->setRange(0, 0);
    waitBar->setTextVisible(false);
    waitBar->setMaximumHeight(12);
    waitLayout->addWidget(waitLabel);
    waitLayout->addWidget(waitBar, 1);
    waitIndicator->hide();
    frameLayout->addWidget(waitIndicator);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    leftButton = makeButton("pushButtonLeft");
    rightButton = makeButton("pushButtonRight");
    secondButton = makeButton("pushButtonSecond");
    mainButton = makeButton("pushButton");
    buttonRow->addWidget(leftButton);
    buttonRow->addWidget(rightButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(secondButton);
    buttonRow->addWidget(mainButton);
    frameLayout->addLayout(buttonRow);
    secondButton->hide();

    // The close button has a fixed height of 32, so a minimum of 40 would contradict it.
    for (QPushButton *button : {mainButton, leftButton, rightButton, secondButton, closeButton})
        button->setMinimumHeight(closeButton == button ? 32 : 40);

    connect(mainButton, &QPushButton::clicked, this, &BaseWidget::buttonClicked);
    connect(leftButton, &QPushButton::clicked, this, &BaseWidget::leftButtonClicked);
    connect(rightButton, &QPushButton::clicked, this, &BaseWidget::rightButtonClicked);
    connect(secondButton, &QPushButton::clicked, this, &BaseWidget::secondButtonClicked);
    connect(closeButton, &QPushButton::clicked, this, &BaseWidget::closeButtonClicked);

    // Runs out once per limited wait and only reports it: the form stays in the wait state until
    // setWaitState(false).
    waitTimer = new QTimer(this);
    waitTimer->setSingleShot(true);
    connect(waitTimer, &QTimer::timeout, this, &BaseWidget::waitTimeout);

    // Needs the four buttons, the close button and waitLabel to exist already.
    retranslateDefaults();
}

BaseWidget::~BaseWidget() = default;

QPushButton *BaseWidget::makeButton(const QString &objectName)
{
    auto *button = new FormButton(frame);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Return belongs to the form (selectNext), never to whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

// Fills in only the texts no caller has set, so a change of language renews the defaults and
// leaves a form's own button texts alone.
void BaseWidget::retranslateDefaults()
{
    if (!mainTextSet)
        mainButton->setText(tr("OK"));
    if (!leftTextSet)
        leftButton->setText(tr("Back"));
    if (!rightTextSet)
        rightButton->setText(tr("Next"));
    if (!secondTextSet)
        secondButton->setText(tr("Cancel"));
    closeButton->setToolTip(tr("Close"));
    waitLabel->setText(tr("Please wait..."));
}

void BaseWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateDefaults();
    QWidget::changeEvent(event);
}

// --- content

void BaseWidget::setContentWidget(QWidget *widget, bool scrollable)
{
    // Going on with the same widget would delete the holder it sits in, and the widget with it.
    if (widget == content)
        return;
    if (contentHolder) {
        // Hidden at once because deleteLater() acts only when control is back in the event loop;
        // that delay lets a slot called from the old content finish first.
        contentHolder->hide();
        contentHolder->deleteLater();
    }
    content = widget;
    contentHolder = nullptr;
    if (!widget)
        return;
    // The holder is what the wait state disables, so the content keeps its own enabled state.
    contentHolder = new QWidget(area);
    contentHolder->setObjectName("contentHolder");
    auto *holderLayout = new QVBoxLayout(contentHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    if (scrollable) {
        auto *scroll = new CustomScrollArea(contentHolder);
        scroll->setWidget(widget);
        holderLayout->addWidget(scroll);
    } else {
        holderLayout->addWidget(widget);
    }
    // Content put in during a wait starts disabled, and applyEnabledStates() frees it when the
    // wait ends.
    contentHolder->setEnabled(!waiting);
    contentSlot()->addWidget(contentHolder);
    widget->show();
}

// Raises the width to ComfortableWidth but never above maximumWidth(), then asks the layout for
// the height at that width, since wrapped text needs fewer lines in a wider form. Without a usable
// answer the plain hint's height stands.
QSize BaseWidget::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    const int width = qMin(qMax(hint.width(), ComfortableWidth), maximumWidth());
    const int height = hasHeightForWidth() ? heightForWidth(width) : -1;
    return QSize(width, height > 0 ? height : hint.height());
}

QWidget *BaseWidget::contentWidget() const
{
    return content;
}

// Widgets added here directly sit beside contentHolder, so setInputEnabled() below does not reach
// them.
QVBoxLayout *BaseWidget::contentSlot() const
{
    return areaLayout;
}

QFrame *BaseWidget::contentArea() const
{
    return area;
}

void BaseWidget::setHeaderWidget(QWidget *widget)
{
    if (header)
        header->deleteLater();
    header = widget;
    if (widget) {
        topRow->insertWidget(0, widget, 1);
        // The stretch only keeps the close button right while there is no header.
        topRow->setStretch(1, 0);
    }
    applyEnabledStates();
}

QWidget *BaseWidget::headerWidget() const
{
    return header;
}

// --- buttons

void BaseWidget::setButtonText(const QString &text)
{
    mainTextSet = true;
    mainButton->setText(text);
}

void BaseWidget::setLeftButtonText(const QString &text)
{
    leftTextSet = true;
    leftButton->setText(text);
}

void BaseWidget::setRightButtonText(const QString &text)
{
    rightTextSet = true;
    rightButton->setText(text);
}

void BaseWidget::setSecondButtonText(const QString &text)
{
    secondTextSet = true;
    secondButton->setText(text);
}

void BaseWidget::setButtonVisible(bool visible)
{
    // Kept as a flag because isVisible() is also false whenever the form itself is off the screen;
    // selectNext() and buttonIsVisible() go by this one.
    mainVisible = visible;
    mainButton->setVisible(visible);
}

void BaseWidget::setLeftButtonVisible(bool visible)
{
    leftButton->setVisible(visible);
}

void BaseWidget::setRightButtonVisible(bool visible)
{
    rightButton->setVisible(visible);
}

void BaseWidget::setSecondButtonVisible(bool visible)
{
    secondButton->setVisible(visible);
}

void BaseWidget::setCloseButtonVisible(bool visible)
{
    closeButton->setVisible(visible);
}

bool BaseWidget::buttonIsVisible() const
{
    return mainVisible;
}

void BaseWidget::setButtonEnable(bool enable)
{
    // Only the caller's wish is stored: enabling the button during a wait shows no effect until
    // the wait ends, though isButtonEnable() already returns true.
    mainEnabled = enable;
    applyEnabledStates();
}

void BaseWidget::setLeftButtonEnable(bool enable)
{
    leftEnabled = enable;
    applyEnabledStates();
}

void BaseWidget::setRightButtonEnable(bool enable)
{
    rightEnabled = enable;
    applyEnabledStates();
}

void BaseWidget::setSecondButtonEnable(bool enable)
{
    secondEnabled = enable;
    applyEnabledStates();
}

void BaseWidget::setCloseButtonEnable(bool enable)
{
    closeEnabled = enable;
    applyEnabledStates();
}

bool BaseWidget::isButtonEnable() const
{
    return mainEnabled;
}

// The one place that sets the buttons' enabled state, so each change of a flag or of waiting must
// end here. The close button ignores waiting, which lets the operator leave a form that is still
// waiting.
void BaseWidget::applyEnabledStates()
{
    mainButton->setEnabled(mainEnabled && !waiting);
    leftButton->setEnabled(leftEnabled && !waiting);
    rightButton->setEnabled(rightEnabled && !waiting);
    secondButton->setEnabled(secondEnabled && !waiting);
    closeButton->setEnabled(closeEnabled);
    setInputEnabled(!waiting);
}

void BaseWidget::setInputEnabled(bool enable)
{
    if (contentHolder)
        contentHolder->setEnabled(enable);
}

// Governs Escape and the window system's close request; the close button itself follows
// setCloseButtonEnable().
void BaseWidget::setEnableClose(bool enable)
{
    enableClose = enable;
}

bool BaseWidget::isCloseEnabled() const
{
    return enableClose;
}

// --- wait state

void BaseWidget::setWaitState(bool on, int seconds)
{
    // Each call starts afresh: a running count and a held remainder are dropped, so a second call
    // replaces the earlier limit instead of adding to it.
    waitTimer->stop();
    heldWaitMs = -1;
    waiting = on;
    // With 0 or fewer seconds the wait has no limit. With 30 seconds and the usual length of 1000
    // the timer gets 30000 ms.
    if (on && seconds > 0) {
        waitTimer->setInterval(seconds * secondLength);
        waitTimer->start();
    }
    waitIndicator->setVisible(on);
    applyEnabledStates();
}

bool BaseWidget::isWaiting() const
{
    return waiting;
}

void BaseWidget::setWaitSecondLength(int milliseconds)
{
    // At least 1, so that a limited wait never gets a zero or negative interval.
    secondLength = qMax(1, milliseconds);
}

int BaseWidget::waitSecondLength()
{
    return secondLength;
}

void BaseWidget::hideEvent(QHideEvent *event)
{
    // A minimised window is still there; only a form taken off the screen holds its count.
    if (!event->spontaneous() && waitTimer->isActive()) {
        // A wait of 30 seconds hidden after 12 holds about 18000 ms, and showEvent() restarts the
        // timer with that; -1 means that nothing is held.
        heldWaitMs = qMax(0, waitTimer->remainingTime());
        waitTimer->stop();
    }
    QWidget::hideEvent(event);
}

void BaseWidget::showEvent(QShowEvent *event)
{
    if (heldWaitMs >= 0 && waiting) {
        waitTimer->start(heldWaitMs);
        heldWaitMs = -1;
    }
    QWidget::showEvent(event);
}

// --- keys, focus and help

QList<QWidget *> BaseWidget::focusOrder(QWidget *root)
{
    QList<QWidget *> found;
    // The focus chain is a ring through the whole window in tab order, so widgets outside root are
    // passed over and the walk ends on returning to root. The guard bounds it should root never
    // come up again.
    QWidget *widget = root->nextInFocusChain();
    for (int guard = 0; widget && widget != root && guard < 10000; ++guard) {
        if (root->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && !found.contains(widget))
            found << widget;
        widget = widget->nextInFocusChain();
    }
    return found;
}

// Searches the content area alone, not the header or the buttons. While the wait state disables
// the content holder, the editors inside it drop out of the list.
QList<QWidget *> BaseWidget::editors() const
{
    QList<QWidget *> found;
    for (QWidget *widget : focusOrder(area)) {
        if (isEditor(widget) && widget->isVisible() && widget->isEnabled())
            found << widget;
    }
    return found;
}

void BaseWidget::focusField()
{
    // The window remembers its focus widget even while inactive, so an editor the operator was in
    // keeps its place.
    QWidget *focus = window()->focusWidget();
    for (QWidget *field : editors()) {
        if (focus && (focus == field || field->isAncestorOf(focus)))
            return;
    }
    selectNext(true);
}

// Moves the focus to the editor after the current one. Of three editors, focus on the second
// (current = 1) goes to the third; from the third, 3 < 3 fails and the main button's signal is
// emitted, unless onlyFocus is set. With the focus in no editor, current stays -1 and the first
// one is taken.
void BaseWidget::selectNext(bool onlyFocus)
{
    const QList<QWidget *> editors = this->editors();
    int current = -1;
    for (int i = 0; i < editors.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        // The focus may be in a child of the editor, such as the line edit inside a spin box.
        if (focus && (focus == editors.at(i) || editors.at(i)->isAncestorOf(focus)))
            current = i;
    }
    if (current + 1 < editors.size()) {
        editors.at(current + 1)->setFocus(Qt::TabFocusReason);
        return;
    }
    // The signal is emitted directly, not through a click, so visibility and enabled state have to
    // be checked here.
    if (!onlyFocus && mainVisible && mainButton->isEnabled())
        emit buttonClicked();
}

int BaseWidget::helpId() const
{
    return currentHelpId;
}

void BaseWidget::storeHelpId(int id)
{
    // Every negative id becomes -1, which requestHelp() takes as no help.
    currentHelpId = id < 0 ? -1 : id;
}

void BaseWidget::requestHelp()
{
    if (currentHelpId < 0 || waiting)
        return;
    // Posted, not sent: the event is handled later from the event loop, and Qt's queue owns and
    // deletes it.
    QCoreApplication::postEvent(QCoreApplication::instance(), new HelpEvent(currentHelpId));
}

// Receives the keys the focused child did not use; a multi-line editor, for instance, keeps Return
// for itself.
void BaseWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!waiting)
            selectNext(false);
        // Accepted even when a wait makes it do nothing, since an ignored key would travel on to
        // the parent widget. Escape below is treated alike: a surrounding dialog would close on
        // it.
        event->accept();
        return;
    case Qt::Key_Escape:
        if (enableClose && closeEnabled)
            emit closeButtonClicked();
        event->accept();
        return;
    case Qt::Key_F1:
        requestHelp();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void BaseWidget::closeEvent(QCloseEvent *event)
{
    // A close() called by the program goes through as usual.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // The window system's close request is the operator's: it counts as the close button.
    event->ignore();
    if (enableClose && closeEnabled)
        emit closeButtonClicked();
}
