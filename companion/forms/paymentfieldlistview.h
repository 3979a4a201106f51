// A column of field editors built from a FieldList: one editor per field, in list order, showing the
// field's value; it says whether every editor holds an acceptable value and reports each edit.
//
// Choices this class makes for its callers:
// - createFieldViewFromField: "text", "number" and "date" get a LineEditFieldView, "list" a
//   ComboBoxFieldView, any other type but "image" a text editor; "image" gets none (null): its value,
//   a file path, is filled by the steps after the form, so it never holds isValid() back. Such a field
//   still comes back unchanged from fields().
// - fields(): every field added through addPaymentField(List) and every editor added through
//   addFieldView, in order, with the edited values.
// - isValid(): every editor's isValid() (Field::check and an acceptable input mask).
// - paymentFieldChanged(name, value) comes once after each edit by the operator, never for values
//   set from code.
// - setExternalLayout(layout): the rows are laid out by that layout, which becomes the view's own
//   (rows already there move into it); rows go in with SmartLayout::addWidgetAtNextPos when it is a
//   SmartLayout. Others may place further widgets into it themselves.
// - setMinVisibleFields(n): the view keeps room for at least n rows, so that a form keeps its height
//   when it holds fewer.
#pragma once

#include "forms_global.h"

#include "fieldlist.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AbstractPaymentFieldView;
class FieldView;
class QLayout;

class FORMS_EXPORT PaymentFieldListView : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentFieldListView(QWidget *parent = nullptr);
    ~PaymentFieldListView() override;

    void addPaymentFieldList(FieldList &fields);
    void addPaymentField(const Field &field);
    void addFieldView(FieldView *view);
    static AbstractPaymentFieldView *createFieldViewFromField(const Field &field);

    AbstractPaymentFieldView *getPaymentFieldViewByName(const QString &name) const;
    FieldList fields() const;
    bool isValid() const;
    void setReadOnly(bool readOnly);
    void setMinVisibleFields(int count);
    void setExternalLayout(QLayout *layout);

    QSize minimumSizeHint() const override;

signals:
    void paymentFieldChanged(const QString &name, const QString &value);

private:
    struct Entry
    {
        Field field; // the field as added; its value is taken from the editor when there is one
        QPointer<AbstractPaymentFieldView> view;
    };

    void placeRow(QWidget *row);

    QList<Entry> entries;
    QList<QPointer<FieldView>> rows;
    int minVisible = 0;
};
