/*
 * Puts a word-wrapping label, its text selectable by mouse, into the editor place of a FieldView.
 */
#include "labelfieldview.h"

#include <QLabel>

LabelFieldView::LabelFieldView(QWidget *parent)
    : FieldView(parent)
{
    label = new QLabel(this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::AutoText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setEditor(label);
}

QLabel *LabelFieldView::textLabel() const
{
    return label;
}
