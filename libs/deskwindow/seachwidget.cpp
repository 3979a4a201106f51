/*
 * Slides a search box open and shut and reports its text and focus to the host. The button and the
 * shortcuts lead to slide(), which animates the frame's minimum width; only when that animation
 * finishes does a handler flip the open state and emit opened() or closed(). While a slide runs,
 * further requests to open or close are ignored. Separately, the event filter and the end of
 * editing share one flag, so that each reported start of editing is ended once.
 */
#include "seachwidget.h"
#include "ui_seachwidget.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QStyleOption>

namespace {
const int SlideMs = 350;
} // namespace

SeachWidget::SeachWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_SeachWidget)
{
    ui->setupUi(this);
    ui->lineEdit->hide();
    ui->pushButtonClose->hide();

    // With the field and the close button hidden, the layout is forced to run now, so that the
    // width read next is that of the closed box; each slide starts or ends at it.
    ui->horizontalLayout->setAlignment(ui->pushButtonOpen, Qt::AlignLeft);
    layout()->activate();
    m_collapsedWidth = ui->widget->width();

    // Window-wide, so Esc arrives here with the focus elsewhere in the window too; the close
    // handler ignores it while the box is closed.
    auto *close = new QShortcut(QKeySequence(QStringLiteral("Esc")), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &SeachWidget::onButtonCloseClicked);
    auto *open = new QShortcut(QKeySequence(QStringLiteral("Ctrl+f")), this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, &SeachWidget::onOpenShortcut);

    connect(ui->pushButtonOpen, &QPushButton::clicked, this, &SeachWidget::onButtonOpenClicked);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &SeachWidget::onButtonCloseClicked);
    connect(ui->lineEdit, &QLineEdit::textChanged, this, &SeachWidget::onTextChanged);
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, &SeachWidget::onFinishedEdit);
    ui->lineEdit->installEventFilter(this);

    // Renamed only after setupUi, to match the selector in the style sheet below; change both
    // together.
    ui->widget->setObjectName(QStringLiteral("searchWidgetBg"));
    setFocusProxy(ui->lineEdit);
    setStyleSheet(QStringLiteral("#searchWidgetBg {border: 1px solid #d0d3d6; border-radius: 5px;}"
                                 "QPushButton {border: none;}"
                                 "QToolTip {border: 1px solid rgb(103,201,77); border-radius: 0px;}"));
}

SeachWidget::~SeachWidget()
{
    delete ui;
}

// Text set while the box is closed goes into the field but is not reported, as onTextChanged drops
// it.
void SeachWidget::setSearchText(const QString &text)
{
    ui->lineEdit->setText(text);
}

QString SeachWidget::searchText() const
{
    return ui->lineEdit->text();
}

void SeachWidget::retranslate()
{
    setWindowTitle(tr("Form"));
    ui->pushButtonOpen->setToolTip(tr("Find providers"));
    ui->pushButtonOpen->setText(QString());
    ui->pushButtonClose->setToolTip(tr("Close"));
    ui->pushButtonClose->setText(QString());
}

// Only watches: the events still reach the field.
bool SeachWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lineEdit) {
        if (event->type() == QEvent::FocusIn) {
            m_editing = true;
            emit focused(true);
        } else if (event->type() == QEvent::FocusOut) {
            // The field reports no end of editing when it is left unchanged after a Return; the
            // grid must get its keys back all the same.
            onFinishedEdit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The animation has no parent and is freed by the finish handler through sender(), so each slide
// makes a new one and must be connected to one of the two handlers.
void SeachWidget::slide(int from, int to, bool opening)
{
    auto *animation = new QPropertyAnimation(ui->widget, "minimumWidth");
    animation->setDuration(SlideMs);
    animation->setEasingCurve(opening ? QEasingCurve::InQuint : QEasingCurve::OutQuint);
    animation->setStartValue(from);
    animation->setEndValue(to);
    if (opening)
        connect(animation, &QPropertyAnimation::finished, this, &SeachWidget::onOpenAnimationFinished);
    else
        connect(animation, &QPropertyAnimation::finished, this, &SeachWidget::onCloseAnimationFinished);
    m_animating = true;
    animation->start();
}

void SeachWidget::onButtonOpenClicked()
{
    if (m_animating)
        return;
    if (m_opened) {
        onButtonCloseClicked();
        return;
    }
    slide(m_collapsedWidth, width(), true);
}

void SeachWidget::onButtonCloseClicked()
{
    if (!m_opened || m_animating)
        return;
    // Hiding the field takes the focus from it, which ends the editing through the event filter
    // before the frame starts to shrink.
    ui->lineEdit->hide();
    ui->pushButtonClose->hide();
    slide(width(), m_collapsedWidth, false);
}

// Unlike the button, the shortcut does not close an open box; it brings the focus back to the
// field.
void SeachWidget::onOpenShortcut()
{
    if (m_opened)
        ui->lineEdit->setFocus(Qt::OtherFocusReason);
    else
        onButtonOpenClicked();
}

void SeachWidget::onOpenAnimationFinished()
{
    // Deleted later, not at once, because the animation is still emitting the signal that led
    // here.
    if (QObject *animation = sender())
        animation->deleteLater();
    ui->lineEdit->show();
    ui->pushButtonClose->show();
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
    // The state is settled before opened() is emitted, so a slot that sets the text or closes the
    // box is already heeded.
    m_opened = true;
    m_animating = false;
    emit opened();
}

void SeachWidget::onCloseAnimationFinished()
{
    if (QObject *animation = sender())
        animation->deleteLater();
    m_opened = false;
    m_animating = false;
    emit closed();
}

void SeachWidget::onTextChanged(QString text)
{
    if (m_opened)
        emit searchTextChanged(text);
}

// Reached both from editingFinished and from the loss of focus, often for the same edit. The first
// call clears the flag and reports; the second finds it cleared and stays silent.
void SeachWidget::onFinishedEdit()
{
    if (!m_editing)
        return;
    m_editing = false;
    emit focused(false);
}

void SeachWidget::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not draw its style sheet's background and border by itself; drawing
    // this primitive does it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
