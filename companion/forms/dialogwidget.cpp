/*
 * Builds the dialog from a DialogHeader and a content frame inside BaseWidget, and turns button
 * signals into exec's return value. exec stores the addresses of its local loop and result in
 * execLoop and execResult; finishExec, reached from the three buttons, a hide or the destructor,
 * writes the result through them and ends the loop. The two pointers are set together and cleared
 * together, so a non-null execLoop means that a wait is running.
 */
#include "dialogwidget.h"

#include "dialogheader.h"
#include "formhelpers.h"
#include "linkcolour.h"

#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

DialogWidget::DialogWidget(QWidget *parent)
    : BaseWidget(parent)
{
    header = new DialogHeader;
    setHeaderWidget(header);
    connect(header, &DialogHeader::helpClicked, this, &BaseWidget::requestHelp);

    auto *dialogContent = new QFrame(contentArea());
    dialogContent->setObjectName("DialogContent");
    dialogLayout = new QVBoxLayout(dialogContent);
    dialogLayout->setContentsMargins(0, 0, 0, 0);
    dialogLayout->setSpacing(12);

    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(16);
    iconLabel = new QLabel(dialogContent);
    iconLabel->setObjectName("labelIcon");
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    iconLabel->hide();
    textLabel = new QLabel(dialogContent);
    textLabel->setObjectName("labelText");
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    textLabel->hide();
    informativeLabel = new QLabel(dialogContent);
    informativeLabel->setObjectName("labelInformative");
    informativeLabel->setWordWrap(true);
    informativeLabel->setTextFormat(Qt::PlainText);
    informativeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    informativeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    informativeLabel->hide();
    // The texts stand level with the icon's middle while they are short; longer, they start at its top.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addStretch(1);
    texts->addWidget(textLabel);
    texts->addWidget(informativeLabel);
    texts->addStretch(1);
    textRow->addWidget(iconLabel, 0, Qt::AlignTop);
    textRow->addLayout(texts, 1);
    dialogLayout->addLayout(textRow);

    // The call names BaseWidget because this class's own contentSlot() returns dialogLayout, which
    // lies inside dialogContent; the frame itself has to go into the base's slot.
    BaseWidget::contentSlot()->addWidget(dialogContent);
}

DialogWidget::~DialogWidget()
{
    // Releases an exec still waiting further up the stack while the members it needs exist; that
    // exec then finds its QPointer null and returns 2.
    finishExec(2);
}

void DialogWidget::setTitle(const QString &title)
{
    header->setTitle(title);
}

QString DialogWidget::title() const
{
    return header->title();
}

void DialogWidget::setText(const QString &text)
{
    textLabel->setText(text);
    textLabel->setVisible(!text.isEmpty());
    LinkColour::followTextColour(textLabel);
}

void DialogWidget::setInformativeText(const QString &text)
{
    informativeLabel->setText(text);
    informativeLabel->setVisible(!text.isEmpty());
}

QString DialogWidget::informativeText() const
{
    return informativeLabel->text();
}

void DialogWidget::setIcon(const QPixmap &icon)
{
    const QPixmap shown = FormHelpers::fitIcon(icon);
    iconLabel->setPixmap(shown);
    iconLabel->setVisible(!shown.isNull());
}

QPixmap DialogWidget::icon() const
{
    // isHidden() reflects only the label's own hidden state. isVisible() would also be false while
    // the dialog is not on the screen, and an icon set before showing would read as none.
    return iconLabel->isHidden() ? QPixmap() : iconLabel->pixmap(Qt::ReturnByValue);
}

QLabel *DialogWidget::getTextLabel() const
{
    return textLabel;
}

void DialogWidget::setHelpId(int id)
{
    storeHelpId(id);
    header->setHelpVisible(helpId() >= 0);
}

void DialogWidget::addWidgetInHeader(QWidget *widget)
{
    header->addWidget(widget);
}

QVBoxLayout *DialogWidget::contentSlot() const
{
    // Content added here lands below the icon and text row, which the constructor puts in first.
    return dialogLayout;
}

void DialogWidget::setInputEnabled(bool enable)
{
    BaseWidget::setInputEnabled(enable);
    header->setInputEnabled(enable);
}

int DialogWidget::exec()
{
    if (execLoop)
        return 2;
    if (isWindow() && !isVisible()) {
        // Must come before show(): Qt applies a window's modality when the window is shown.
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    if (!isVisible())
        return 2;

    QPointer<DialogWidget> self(this);
    QEventLoop loop;
    int result = 2;
    // Both pointers lead into this stack frame and must not outlive it. finishExec clears them on
    // a result; the code after the loop clears them when the loop ended some other way, such as
    // the application quitting.
    execLoop = &loop;
    execResult = &result;
    const auto main = connect(this, &BaseWidget::buttonClicked, this, [this] { finishExec(1); });
    const auto left = connect(this, &BaseWidget::leftButtonClicked, this, [this] { finishExec(0); });
    const auto close = connect(this, &BaseWidget::closeButtonClicked, this, [this] { finishExec(2); });

    loop.exec(QEventLoop::DialogExec);

    // The dialog may be gone (its frame deleted it): only locals are touched then.
    if (self) {
        // Left in place, the connections would pile up with each further exec of the same dialog.
        disconnect(main);
        disconnect(left);
        disconnect(close);
        execLoop = nullptr;
        execResult = nullptr;
    }
    return result;
}

void DialogWidget::finishExec(int result)
{
    // The first result of a wait stands: after finishExec(1) from the main button, a hide that
    // follows finds execLoop null and cannot turn the 1 into a 2.
    if (!execLoop)
        return;
    *execResult = result;
    execLoop->quit();
    execLoop = nullptr;
    execResult = nullptr;
}

void DialogWidget::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and must
    // not end the wait.
    if (!event->spontaneous())
        finishExec(2);
    BaseWidget::hideEvent(event);
}
