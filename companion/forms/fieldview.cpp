/*
 * Stacks caption, description and error labels in one column, with the place under the caption
 * left for the editor that a subclass hands to setEditor. Each label starts hidden and shows only
 * while it has text, so an unused line takes no room. The caption is stored apart from its label,
 * since the label may also carry the required mark.
 */
#include "fieldview.h"

#include <QLabel>
#include <QVBoxLayout>

FieldView::FieldView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("FieldView");
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    captionText = new QLabel(this);
    captionText->setObjectName("labelCaption");
    captionText->setWordWrap(true);
    captionText->hide();
    layout->addWidget(captionText);

    descriptionText = new QLabel(this);
    descriptionText->setObjectName("labelDescription");
    descriptionText->setWordWrap(true);
    // Colours without a skin; a skin gives them by the labels' names, with its ground.
    QPalette descriptionColours = descriptionText->palette();
    descriptionColours.setColor(QPalette::WindowText, QColor(0x5f, 0x5f, 0x5f));
    descriptionText->setPalette(descriptionColours);
    descriptionText->hide();
    layout->addWidget(descriptionText);

    errorText = new QLabel(this);
    errorText->setObjectName("labelError");
    errorText->setWordWrap(true);
    QPalette errorColours = errorText->palette();
    errorColours.setColor(QPalette::WindowText, QColor(0xd0, 0x20, 0x3f));
    errorText->setPalette(errorColours);
    errorText->hide();
    layout->addWidget(errorText);
}

FieldView::~FieldView() = default;

void FieldView::setCaption(const QString &caption)
{
    captionValue = caption;
    showCaption();
}

QString FieldView::caption() const
{
    return captionValue;
}

QLabel *FieldView::captionLabel() const
{
    return captionText;
}

void FieldView::setRequiredMark(bool required)
{
    requiredMark = required;
    showCaption();
}

// Both setters end here, so caption and mark may be set in either order. "Name" with the mark on
// shows as "Name *" while caption() still returns "Name"; an empty caption hides the label and
// gets no lone star.
void FieldView::showCaption()
{
    captionText->setText(requiredMark && !captionValue.isEmpty() ? captionValue + QStringLiteral(" *")
                                                                 : captionValue);
    captionText->setVisible(!captionValue.isEmpty());
}

void FieldView::setEditor(QWidget *editor)
{
    editor->setObjectName("input");
    // Index 1 is right below the caption, which the constructor added at 0, and above the
    // description and error lines.
    layout->insertWidget(1, editor);
}

void FieldView::setDescription(const QString &description)
{
    descriptionText->setText(description);
    descriptionText->setVisible(!description.isEmpty());
}

void FieldView::setErrorText(const QString &error)
{
    errorText->setText(error);
    errorText->setVisible(!error.isEmpty());
}
