/*
 * Keeps the rules and the last given state of one Field, while the subclass's editor holds the
 * live value. setPaymentField(), setRequired() and operatorEdited() all go through
 * refreshValidity(), which judges the live value by way of errorText() and paymentField(). Only
 * operatorEdited() also emits valueEdited.
 */
#include "abstractpaymentfieldview.h"

AbstractPaymentFieldView::AbstractPaymentFieldView(QWidget *parent)
    : FieldView(parent)
{
}

AbstractPaymentFieldView::~AbstractPaymentFieldView() = default;

void AbstractPaymentFieldView::setPaymentField(const Field &newField)
{
    field = newField;
    setCaption(field.caption);
    setRequiredMark(field.required);
    applyField(field);
    // Comes last because it reads value(), which applyField() has just filled.
    refreshValidity();
}

Field AbstractPaymentFieldView::paymentField() const
{
    Field copy = field;
    copy.value = value();
    return copy;
}

QString AbstractPaymentFieldView::name() const
{
    return field.name;
}

void AbstractPaymentFieldView::setReadOnly(bool on)
{
    readOnly = on;
    applyReadOnly(on);
}

bool AbstractPaymentFieldView::isReadOnly() const
{
    return readOnly;
}

void AbstractPaymentFieldView::setRequired(bool required)
{
    field.required = required;
    setRequiredMark(required);
    refreshValidity();
}

void AbstractPaymentFieldView::setHint(const QString &description, const QString &toolTip)
{
    setDescription(description);
    applyToolTip(toolTip);
}

bool AbstractPaymentFieldView::isValid() const
{
    return errorText().isEmpty();
}

QString AbstractPaymentFieldView::errorText() const
{
    const Field current = paymentField();
    QString error;
    // A failed check that gives no reason still gets a text, since isValid() takes an empty one as
    // valid.
    if (!current.check(error))
        return error.isEmpty() ? tr("Wrong value") : error;
    if (!acceptableInput())
        return tr("Field \"%1\" is not filled in completely")
            .arg(current.caption.isEmpty() ? current.name : current.caption);
    return QString();
}

bool AbstractPaymentFieldView::acceptableInput() const
{
    return true;
}

void AbstractPaymentFieldView::operatorEdited()
{
    // Done before the signal, so that a receiver finds the shown error up to date.
    refreshValidity();
    emit valueEdited(field.name, value());
}

void AbstractPaymentFieldView::refreshValidity()
{
    setErrorText(value().isEmpty() ? QString() : errorText());
}
