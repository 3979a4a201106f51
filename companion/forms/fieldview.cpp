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
    descriptionText->setStyleSheet("color: #7a7a7a;");
    descriptionText->hide();
    layout->addWidget(descriptionText);

    errorText = new QLabel(this);
    errorText->setObjectName("labelError");
    errorText->setWordWrap(true);
    errorText->setStyleSheet("color: #d0203f;");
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

void FieldView::showCaption()
{
    captionText->setText(requiredMark && !captionValue.isEmpty() ? captionValue + QStringLiteral(" *")
                                                                 : captionValue);
    captionText->setVisible(!captionValue.isEmpty());
}

void FieldView::setEditor(QWidget *editor)
{
    editor->setObjectName("input");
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
