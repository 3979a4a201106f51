// A one-line editor ("input", a QLineEdit) for fields of type "text", "number" and "date".
//
// Choices this class makes for its callers:
// - "number" takes digits only. "date" without a format gets the catalogue's date mask
//   "00.00.0000;1;_". A field's maximum length limits the editor.
// - A field's format is a Qt input mask written as "mask;keep;blank", as in "00.00.0000;1;_" or
//   "000000;0;*": the mask, then 1 when the value keeps the mask's literal characters ("01.02.2020")
//   or 0 when it holds only the characters typed, then the blank character shown in open places.
// - The plain Qt form "mask;blank" and a bare mask say nothing of the literals: a "date" keeps them;
//   any other value is the form that the field's length and expression describe. A phone mask
//   "(999) 999-99-99" on a field of at most 10 characters, or with "^9[0-9]{9}$", gives the ten
//   digits typed. Nothing typed is an empty value.
// - The editor is usable without a Field too: caption, lineEdit() and its length and echo mode.
#pragma once

#include "forms_global.h"

#include "abstractpaymentfieldview.h"

class QLineEdit;

class FORMS_EXPORT LineEditFieldView : public AbstractPaymentFieldView
{
    Q_OBJECT
public:
    explicit LineEditFieldView(QWidget *parent = nullptr);
    ~LineEditFieldView() override;

    QLineEdit *lineEdit() const;

    QString value() const override;
    void setValue(const QString &value) override;

    static const QString DefaultDateFormat;

protected:
    void applyField(const Field &field) override;
    void applyReadOnly(bool readOnly) override;
    void applyToolTip(const QString &toolTip) override;
    bool acceptableInput() const override;

private:
    void setFormat(const QString &format, bool isDate);

    enum class Literals { Keep, Drop, AsFieldDescribes };
    // Whether the value fits the field's maximum length and expression.
    bool fitsField(const QString &text) const;

    QLineEdit *edit;
    bool masked = false;
    Literals literals = Literals::Keep;
    int maxLength = 0;
    QString regExp;
    QChar blank = QLatin1Char(' ');
    // Per displayed position: true where the operator types, false for a literal character.
    QVector<bool> inputPositions;
    QString lastValue;
};
