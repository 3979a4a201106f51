// The payment form: provider header ("PaymentHeader"), the field list as the form's content, the
// commission text ("labelCommission") and the amount calculator below it.
//
// Choices this class makes for its callers:
// - setPaymentFieldListView(view) makes the view the form's content (as setContentWidget(view,
//   false)); a later view or content replaces it. The calculator view has a place of its own.
// - setProviderName(name, wrap): see PaymentHeader::setName; true lets a long name wrap.
// - setHelpId as DialogWidget::setHelpId: the help button and F1 post one HelpEvent with the id.
#pragma once

#include "forms_global.h"

#include "basewidget.h"

class CommissionCalculatorView;
class PaymentFieldListView;
class PaymentHeader;
class QLabel;

class FORMS_EXPORT PaymentWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit PaymentWidget(QWidget *parent = nullptr);
    ~PaymentWidget() override;

    void setPaymentFieldListView(PaymentFieldListView *view);
    PaymentFieldListView *paymentFieldListView() const;
    void setCommissionCalculatorView(CommissionCalculatorView *view);
    CommissionCalculatorView *commissionCalculatorView() const;
    void setCommissionText(const QString &text);
    void setProviderName(const QString &name, bool wrap);
    void setProviderIcon(const QPixmap &icon);
    void setHelpId(int id);

protected:
    QVBoxLayout *contentSlot() const override;
    void setInputEnabled(bool enable) override;

private:
    void orderKeys();
    PaymentHeader *header;
    QVBoxLayout *fieldSlot;
    QLabel *commissionLabel;
    QWidget *calculatorHolder = nullptr;
    CommissionCalculatorView *calculator = nullptr;
};
