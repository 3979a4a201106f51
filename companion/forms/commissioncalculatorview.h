// The amount and to-pay editor of a payment form ("CommissionCalculatorView"): the amount the payer
// hands over ("amountEdit") and the sum that reaches the provider ("toPayEdit"), each with a range.
//
// Choices this class makes for its callers:
// - amountChanged / toPayChanged come once for each edit by the operator (every keystroke or paste
//   that changes the text), with the figure as it now reads (an empty editor reads 0). Figures set
//   from code emit nothing, so two handlers that set each other's figure never answer each other.
// - A range never rewrites a figure: a figure outside its range stays as typed, and the range line
//   under it turns red. The owner clamps what it writes.
// - A range whose maximum is NoMaximum has no upper end: its line names only the minimum, and no
//   figure is above it.
// - Figures show with two decimals; the operator may type a point or a comma.
// - Disabling the view locks both editors.
// - focusAmount(), the call after the form is shown: puts the keyboard focus into the amount with
//   its text selected, so that the operator types the amount straight away.
#pragma once

#include "forms_global.h"

#include <QFrame>

#include <limits>

class QLabel;
class QLineEdit;

class FORMS_EXPORT CommissionCalculatorView : public QFrame
{
    Q_OBJECT
public:
    static constexpr double NoMaximum = std::numeric_limits<double>::infinity();

    explicit CommissionCalculatorView(QWidget *parent = nullptr);
    ~CommissionCalculatorView() override;

    void setAmount(double amount);
    double amount() const;
    void setAmountRange(double minimum, double maximum);
    void setToPay(double toPay);
    double toPay() const;
    void setToPayRange(double minimum, double maximum);

    void focusAmount();

signals:
    void amountChanged(double amount);
    void toPayChanged(double toPay);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Figure
    {
        QLabel *caption;
        QLineEdit *edit;
        QLabel *range;
        double minimum = 0;
        double maximum = 0;
        bool hasRange = false;
    };

    void buildFigure(Figure &figure, const QString &editName, int column);
    void showRange(const Figure &figure);
    void retranslate();
    static double read(const QLineEdit *edit);
    static void write(QLineEdit *edit, double value);

    Figure amountFigure;
    Figure toPayFigure;
};
