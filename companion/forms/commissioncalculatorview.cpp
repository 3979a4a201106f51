/*
 * Shows two editable money figures side by side, each with a caption above and a range line below.
 * Operator edits refresh the range line and then emit the figure's signal, while setters write the
 * text and refresh the line silently. The editor's text is the only store of a figure: read() and
 * write() convert it each time, so a value set from code comes back rounded to two decimals.
 */
#include "commissioncalculatorview.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <cmath>

CommissionCalculatorView::CommissionCalculatorView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("CommissionCalculatorView");
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(20);
    layout->setVerticalSpacing(3);
    buildFigure(amountFigure, "amountEdit", 0);
    buildFigure(toPayFigure, "toPayEdit", 1);
    // textEdited() is not emitted for setText(), which keeps setAmount() and setToPay() silent.
    connect(amountFigure.edit, &QLineEdit::textEdited, this, [this] {
        showRange(amountFigure);
        emit amountChanged(amount());
    });
    connect(toPayFigure.edit, &QLineEdit::textEdited, this, [this] {
        showRange(toPayFigure);
        emit toPayChanged(toPay());
    });
    retranslate();
    setAmount(0);
    setToPay(0);
}

CommissionCalculatorView::~CommissionCalculatorView() = default;

void CommissionCalculatorView::buildFigure(Figure &figure, const QString &editName, int column)
{
    // The cast relies on the constructor having installed the grid before it calls this.
    auto *grid = static_cast<QGridLayout *>(layout());
    figure.caption = new QLabel(this);
    figure.edit = new QLineEdit(this);
    figure.edit->setObjectName(editName);
    figure.edit->setAlignment(Qt::AlignRight);
    // Takes up to nine digits, then optionally a point or comma with up to two more, so 12,5
    // passes and 12,505 does not. Every part is optional, so the editor can be emptied.
    figure.edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("\\d{0,9}([.,]\\d{0,2})?"), figure.edit));
    QFont font = figure.edit->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    figure.edit->setFont(font);
    figure.range = new QLabel(this);
    figure.range->setObjectName("labelRange");
    grid->addWidget(figure.caption, 0, column);
    grid->addWidget(figure.edit, 1, column);
    grid->addWidget(figure.range, 2, column);
    grid->setColumnStretch(column, 1);
}

void CommissionCalculatorView::retranslate()
{
    amountFigure.caption->setText(tr("Amount"));
    toPayFigure.caption->setText(tr("Credited amount"));
    // The range lines hold translated words around their numbers, so they are built anew from the
    // stored limits.
    showRange(amountFigure);
    showRange(toPayFigure);
}

void CommissionCalculatorView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

double CommissionCalculatorView::read(const QLineEdit *edit)
{
    QString text = edit->text();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Both separators end up as a point: 12,5 reads as 12.5. Text that is no number, such as an
    // empty one or a lone point, reads as 0.
    return QLocale::c().toDouble(text);
}

void CommissionCalculatorView::write(QLineEdit *edit, double value)
{
    // The C locale writes a point and no thousands separators, so 1234.5 becomes 1234.50, which
    // read() can take back whatever the system's language.
    edit->setText(QLocale::c().toString(value, 'f', 2));
}

void CommissionCalculatorView::setAmount(double value)
{
    write(amountFigure.edit, value);
    showRange(amountFigure);
}

double CommissionCalculatorView::amount() const
{
    return read(amountFigure.edit);
}

void CommissionCalculatorView::setAmountRange(double minimum, double maximum)
{
    amountFigure.minimum = minimum;
    amountFigure.maximum = maximum;
    // Tells a range of 0 to 0 from no range at all; without it showRange() leaves the line empty.
    amountFigure.hasRange = true;
    showRange(amountFigure);
}

void CommissionCalculatorView::setToPay(double value)
{
    write(toPayFigure.edit, value);
    showRange(toPayFigure);
}

double CommissionCalculatorView::toPay() const
{
    return read(toPayFigure.edit);
}

void CommissionCalculatorView::setToPayRange(double minimum, double maximum)
{
    toPayFigure.minimum = minimum;
    toPayFigure.maximum = maximum;
    toPayFigure.hasRange = true;
    showRange(toPayFigure);
}

void CommissionCalculatorView::showRange(const Figure &figure)
{
    if (!figure.hasRange) {
        figure.range->clear();
        return;
    }
    const QLocale c = QLocale::c();
    const bool bounded = std::isfinite(figure.maximum);
    if (bounded)
        figure.range->setText(tr("from %1 to %2").arg(c.toString(figure.minimum, 'f', 2), c.toString(figure.maximum, 'f', 2)));
    else
        figure.range->setText(tr("from %1").arg(c.toString(figure.minimum, 'f', 2)));
    // The limits are compared unrounded, so half a cent is allowed either way. With a minimum of
    // 33.333, a figure written as 33.33 is above 33.328 and counts as inside, while 33.32 is
    // outside.
    const double value = read(figure.edit);
    // A cent of tolerance: figures come through two-decimal texts.
    const bool outside = value < figure.minimum - 0.005 || (bounded && value > figure.maximum + 0.005);
    // Colours without a skin; a skin gives both by the name and the "outside" property.
    QPalette colours = figure.range->palette();
    colours.setColor(QPalette::WindowText, outside ? QColor(0xd0, 0x20, 0x3f) : QColor(0x5f, 0x5f, 0x5f));
    figure.range->setPalette(colours);
    // Style sheet rules that select on a property are not evaluated again when it changes, so the
    // label is polished anew. An unset property reads false, so a label that starts inside its
    // range needs no polish.
    if (figure.range->property("outside").toBool() != outside) {
        figure.range->setProperty("outside", outside);
        figure.range->style()->unpolish(figure.range);
        figure.range->style()->polish(figure.range);
    }
}

void CommissionCalculatorView::focusAmount()
{
    amountFigure.edit->setFocus(Qt::OtherFocusReason);
    amountFigure.edit->selectAll();
}
