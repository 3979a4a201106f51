/*
 * Edits a field by letting the operator pick one item of a combo box, with captions on screen and
 * names as values. applyField() fills the box and hands over to setValue(), which selects the item
 * and records it in lastValue. A later choice is reported only if value() differs from that
 * record.
 */
#include "comboboxfieldview.h"

#include "customcombobox.h"

ComboBoxFieldView::ComboBoxFieldView(QWidget *parent)
    : AbstractPaymentFieldView(parent)
{
    box = new CustomComboBox(this);
    box->setPlaceholder(tr("Select"));
    setEditor(box);
    // activated() comes for operator choices only, but also when the current item is chosen again,
    // hence the comparison.
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] {
        const QString current = value();
        if (current == lastValue)
            return;
        lastValue = current;
        operatorEdited();
    });
}

ComboBoxFieldView::~ComboBoxFieldView() = default;

CustomComboBox *ComboBoxFieldView::comboBox() const
{
    return box;
}

void ComboBoxFieldView::setPlaceholder(const QString &text)
{
    box->setPlaceholder(text);
}

void ComboBoxFieldView::applyField(const Field &field)
{
    box->clear();
    // The caption becomes the item's text and the name its data, which value() prefers.
    for (const Attribute &variant : field.variants)
        box->addItem(variant.value, variant.name);
    setValue(field.value);
}

QString ComboBoxFieldView::value() const
{
    const int index = box->currentIndex();
    if (index < 0)
        return QString();
    const QVariant data = box->itemData(index);
    if (data.type() == QVariant::String && !data.toString().isEmpty())
        return data.toString();
    return box->itemText(index);
}

void ComboBoxFieldView::setValue(const QString &text)
{
    int index = box->findData(text);
    // Items without data are found by their text. An empty value selects nothing, even if an item
    // has empty data or text.
    if (index < 0 || text.isEmpty())
        index = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(index);
    lastValue = value();
    refreshValidity();
}

void ComboBoxFieldView::applyReadOnly(bool readOnly)
{
    box->setEnabled(!readOnly);
}

void ComboBoxFieldView::applyToolTip(const QString &toolTip)
{
    box->setToolTip(toolTip);
}
