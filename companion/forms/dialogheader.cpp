/*
 * Lays out a title, a row for added widgets and a help button from left to right. Callers fill the
 * row through addWidget(), and a click on the help button is passed on as helpClicked().
 * setInputEnabled() switches the row and the help button together and leaves the title readable.
 */
#include "dialogheader.h"

#include "formhelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DialogHeader::DialogHeader(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("DialogHeader");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    titleLabel = new QLabel(this);
    titleLabel->setObjectName("labelTitle");
    titleLabel->setWordWrap(true);
    QFont font = titleLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    titleLabel->setFont(font);
    // The stretch gives the title the spare width and keeps the rest at the right edge.
    layout->addWidget(titleLabel, 1);

    widgetBox = new QWidget(this);
    widgets = new QHBoxLayout(widgetBox);
    widgets->setContentsMargins(0, 0, 0, 0);
    widgets->setSpacing(6);
    layout->addWidget(widgetBox);

    helpButton = FormHelpers::makeHelpButton(this);
    layout->addWidget(helpButton, 0, Qt::AlignTop);
    connect(helpButton, &QPushButton::clicked, this, &DialogHeader::helpClicked);
}

void DialogHeader::setTitle(const QString &title)
{
    titleLabel->setText(title);
}

QString DialogHeader::title() const
{
    return titleLabel->text();
}

void DialogHeader::addWidget(QWidget *widget)
{
    if (widget)
        widgets->addWidget(widget);
}

void DialogHeader::setHelpVisible(bool visible)
{
    helpButton->setVisible(visible);
}

void DialogHeader::setInputEnabled(bool enable)
{
    // Disabling the box disables its children without changing their own setting, so a widget its
    // owner disabled stays so when the box is enabled again.
    widgetBox->setEnabled(enable);
    helpButton->setEnabled(enable);
}

void DialogHeader::changeEvent(QEvent *event)
{
    // The tooltip is a stored text, so it has to be fetched again in the new language.
    if (event->type() == QEvent::LanguageChange)
        helpButton->setToolTip(FormHelpers::helpToolTip());
    QFrame::changeEvent(event);
}
