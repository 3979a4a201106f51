/*
 * Builds form rows from fields and keeps two records of them: entries remembers the fields in
 * order, with their editors where they have one, and rows holds the widgets to lay out. A field
 * goes through createFieldViewFromField() and addFieldView() to placeRow(); fields() and isValid()
 * walk entries, layout work walks rows. Both hold guarded pointers, so an editor deleted elsewhere
 * reads as null and is passed over.
 */
#include "paymentfieldlistview.h"

#include "abstractpaymentfieldview.h"
#include "comboboxfieldview.h"
#include "lineeditfieldview.h"
#include "smartlayout.h"

#include <QVBoxLayout>

PaymentFieldListView::PaymentFieldListView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignTop);
}

PaymentFieldListView::~PaymentFieldListView() = default;

AbstractPaymentFieldView *PaymentFieldListView::createFieldViewFromField(const Field &field)
{
    if (field.type == QLatin1String("image"))
        return nullptr;
    AbstractPaymentFieldView *view = nullptr;
    if (field.type == QLatin1String("list"))
        view = new ComboBoxFieldView;
    else
        view = new LineEditFieldView;
    view->setPaymentField(field);
    return view;
}

void PaymentFieldListView::addPaymentFieldList(FieldList &fields)
{
    for (const Field &field : fields)
        addPaymentField(field);
}

void PaymentFieldListView::addPaymentField(const Field &field)
{
    AbstractPaymentFieldView *view = createFieldViewFromField(field);
    if (!view) {
        entries.append({field, nullptr});
        return;
    }
    addFieldView(view);
}

void PaymentFieldListView::addFieldView(FieldView *view)
{
    if (!view)
        return;
    // A view that is no payment field editor is laid out as a row but gets no entry, so fields(),
    // isValid() and setReadOnly() pass it over.
    if (auto *editor = qobject_cast<AbstractPaymentFieldView *>(view)) {
        entries.append({editor->paymentField(), editor});
        connect(editor, &AbstractPaymentFieldView::valueEdited, this, &PaymentFieldListView::paymentFieldChanged);
    }
    rows.append(view);
    placeRow(view);
}

void PaymentFieldListView::placeRow(QWidget *row)
{
    if (auto *smart = qobject_cast<SmartLayout *>(layout()))
        smart->addWidgetAtNextPos(row);
    else if (layout())
        layout()->addWidget(row);
    // A child that joins a parent already on screen stays hidden until it is shown.
    row->show();
}

// Of two editors with the same name, the one added first is returned.
AbstractPaymentFieldView *PaymentFieldListView::getPaymentFieldViewByName(const QString &name) const
{
    for (const Entry &entry : entries) {
        if (entry.view && entry.view->name() == name)
            return entry.view;
    }
    return nullptr;
}

FieldList PaymentFieldListView::fields() const
{
    FieldList result;
    // Once an editor has been deleted, its field comes back as it was added, without later edits.
    for (const Entry &entry : entries)
        result.append(entry.view ? entry.view->paymentField() : entry.field);
    return result;
}

bool PaymentFieldListView::isValid() const
{
    for (const Entry &entry : entries) {
        if (entry.view && !entry.view->isValid())
            return false;
    }
    return true;
}

void PaymentFieldListView::setReadOnly(bool readOnly)
{
    for (const Entry &entry : entries) {
        if (entry.view)
            entry.view->setReadOnly(readOnly);
    }
}

void PaymentFieldListView::setMinVisibleFields(int count)
{
    minVisible = qMax(0, count);
    updateGeometry();
}

QSize PaymentFieldListView::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    if (minVisible <= 0)
        return size;
    int rowHeight = 0;
    for (const QPointer<FieldView> &row : rows) {
        if (row)
            rowHeight = qMax(rowHeight, row->sizeHint().height());
    }
    if (rowHeight == 0)
        rowHeight = LineEditFieldView().sizeHint().height();
    const int spacing = layout() ? qMax(0, layout()->spacing()) : 0;
    // n rows have n - 1 gaps: 3 rows of height 40 with spacing 10 need 3 * 40 + 2 * 10 = 140,
    // unless the base hint is already higher.
    size.setHeight(qMax(size.height(), minVisible * rowHeight + (minVisible - 1) * spacing));
    return size;
}

void PaymentFieldListView::setExternalLayout(QLayout *external)
{
    if (!external || external == layout())
        return;
    // setLayout() refuses a second layout, so the old one goes first; deleting it leaves the row
    // widgets alive as children of this view.
    delete layout();
    setLayout(external);
    for (const QPointer<FieldView> &row : rows) {
        if (row)
            placeRow(row);
    }
}
