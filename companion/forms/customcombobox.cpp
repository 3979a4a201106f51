/*
 * Paints a placeholder in a combo box that has no current item. The text goes only into the style
 * option used for drawing, so the model and currentText() stay untouched.
 */
#include "customcombobox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

CustomComboBox::CustomComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void CustomComboBox::setPlaceholder(const QString &text)
{
    placeholderText = text;
    // The base class does not know this text, so the repaint must be requested here.
    update();
}

QString CustomComboBox::placeholder() const
{
    return placeholderText;
}

void CustomComboBox::showPlaceholder()
{
    setCurrentIndex(-1);
}

void CustomComboBox::paintEvent(QPaintEvent *event)
{
    // An editable box shows its text in a line edit, so it is left to the base class.
    if (currentIndex() >= 0 || placeholderText.isEmpty() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = placeholderText;
    // Styles differ in which of these two roles they draw the label with, so both are set.
    option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::PlaceholderText));
    option.palette.setColor(QPalette::Text, option.palette.color(QPalette::PlaceholderText));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
