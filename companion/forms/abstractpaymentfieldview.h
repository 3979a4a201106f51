// The editor of one Field: it shows the field's caption and value, knows whether the value is
// acceptable and reports each of the operator's edits once.
//
// Choices this class makes for its callers:
// - isValid(): Field::check of the edited value and, where the editor has an input mask, a value the
//   mask accepts. It follows every edit and every value set from code.
// - valueEdited(name, value) comes once after each edit by the operator, never for values set from
//   code (setPaymentField, setValue).
// - An invalid value that is not empty shows its reason under the editor; an empty required field
//   only marks its caption with "*", so that a fresh form is not covered in errors.
// - setHint(description, toolTip): the description is shown under the editor, the tool tip on it.
#pragma once

#include "forms_global.h"

#include "fieldview.h"

#include "field.h"

class FORMS_EXPORT AbstractPaymentFieldView : public FieldView
{
    Q_OBJECT
public:
    explicit AbstractPaymentFieldView(QWidget *parent = nullptr);
    ~AbstractPaymentFieldView() override;

    // Takes the field's caption, rules and value; emits nothing.
    void setPaymentField(const Field &field);
    // A copy of the field holding the edited value.
    Field paymentField() const;
    QString name() const;

    virtual QString value() const = 0;
    // Shows a value from code; emits nothing.
    virtual void setValue(const QString &value) = 0;

    virtual void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void setRequired(bool required);
    void setHint(const QString &description, const QString &toolTip);

    bool isValid() const;
    // Why the value is not acceptable; empty when it is.
    QString errorText() const;

signals:
    void valueEdited(const QString &name, const QString &value);

protected:
    // Sets the editor up for the field's type and format, then shows its value.
    virtual void applyField(const Field &field) = 0;
    virtual void applyReadOnly(bool readOnly) = 0;
    virtual void applyToolTip(const QString &toolTip) = 0;
    virtual bool acceptableInput() const;
    // Subclasses call these after an operator's edit and after showing a value from code.
    void operatorEdited();
    void refreshValidity();

private:
    Field field;
    bool readOnly = false;
};
