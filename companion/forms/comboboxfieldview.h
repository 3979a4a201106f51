// A list editor ("input", a CustomComboBox) for fields of type "list".
//
// Choices this class makes for its callers:
// - Each variant of the field is one item showing the variant's caption (its value); the field's
//   value, and what paymentFieldChanged reports, is the chosen variant's name. A value that is no
//   variant's name leaves no item current (the placeholder shows).
// - Used without a Field (items added through comboBox()), an item's value is its data when it has
//   text data, otherwise its text.
// - Read-only disables the box; choosing the item that is already current is no edit.
#pragma once

#include "forms_global.h"

#include "abstractpaymentfieldview.h"

class CustomComboBox;

class FORMS_EXPORT ComboBoxFieldView : public AbstractPaymentFieldView
{
    Q_OBJECT
public:
    explicit ComboBoxFieldView(QWidget *parent = nullptr);
    ~ComboBoxFieldView() override;

    CustomComboBox *comboBox() const;
    void setPlaceholder(const QString &text);

    QString value() const override;
    void setValue(const QString &value) override;

protected:
    void applyField(const Field &field) override;
    void applyReadOnly(bool readOnly) override;
    void applyToolTip(const QString &toolTip) override;

private:
    CustomComboBox *box;
    QString lastValue;
};
