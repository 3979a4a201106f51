/*
 * Lays out icon, name and help button in one row and keeps the full name apart from what the label
 * shows. setName() stores the text and the mode, and showName() turns them into the label's text.
 * In one-line mode it runs again after a resize, because the cut depends on the width.
 */
#include "paymentheader.h"

#include "formhelpers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

PaymentHeader::PaymentHeader(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("PaymentHeader");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    iconLabel = new QLabel(this);
    iconLabel->setObjectName("labelIcon");
    iconLabel->hide();
    layout->addWidget(iconLabel, 0, Qt::AlignTop);

    nameLabel = new QLabel(this);
    nameLabel->setObjectName("labelProviderName");
    nameLabel->setMinimumWidth(120);
    QFont font = nameLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    nameLabel->setFont(font);
    layout->addWidget(nameLabel, 1);

    helpButton = FormHelpers::makeHelpButton(this);
    layout->addWidget(helpButton, 0, Qt::AlignTop);
    connect(helpButton, &QPushButton::clicked, this, &PaymentHeader::helpClicked);
}

void PaymentHeader::setName(const QString &name, bool wrap)
{
    fullName = name;
    wrapName = wrap;
    nameLabel->setWordWrap(wrap);
    nameLabel->setToolTip(wrap ? QString() : name);
    showName();
}

QString PaymentHeader::name() const
{
    return fullName;
}

void PaymentHeader::showName()
{
    if (wrapName) {
        nameLabel->setText(fullName);
        return;
    }
    // The name is cut to no less than the label's minimum width, even before the label has been
    // laid out.
    const int width = qMax(nameLabel->width(), nameLabel->minimumWidth());
    // The cut starts from fullName, not from the label's text, so a header that grows wider gets
    // the lost letters back.
    nameLabel->setText(nameLabel->fontMetrics().elidedText(fullName, Qt::ElideRight, width));
}

void PaymentHeader::setIcon(const QPixmap &icon)
{
    const QPixmap shown = FormHelpers::fitIcon(icon);
    iconLabel->setPixmap(shown);
    // Visibility follows the fitted picture, not the one passed in.
    iconLabel->setVisible(!shown.isNull());
}

void PaymentHeader::setHelpVisible(bool visible)
{
    helpButton->setVisible(visible);
}

void PaymentHeader::setInputEnabled(bool enable)
{
    helpButton->setEnabled(enable);
}

void PaymentHeader::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (!wrapName)
        showName();
}

void PaymentHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        helpButton->setToolTip(FormHelpers::helpToolTip());
    QFrame::changeEvent(event);
}
