// Takes a money transfer from a client: the sender's phone is checked in a sub-process, then the
// transfer's fields with the checked phone and a comment, then the amount with its commission; the
// transfer is stored once as an ordinary payment (the payment queue sends it) and its receipt
// printed. Money in whole cents. One object serves every transfer; GUI thread only.
#pragma once

#include "abstractpaymentprocess.h"

#include <QPointer>

class CommissionCalculatorView;
class DialogWidget;
class LowerCommissionCalculator;
class PaymentFieldListView;
class PaymentWidget;
class UpperCommissionCalculator;

class CreateMoneyTransfer : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit CreateMoneyTransfer(QObject *parent = nullptr);
    ~CreateMoneyTransfer() override;

    bool start() override;
    bool stop() override;
    void startSubProcess() override;
    void finishSubProcess(bool ok) override;
    bool repeatPayment(const Payment &payment) override;
    bool duplicatePayment(const Payment &payment) override;
    double minAmount() const override;
    double maxAmount() const override;

public slots:
    void onProviderFieldChanged(const QString &name, const QString &value);
    void onClose();
    void onInputComplete();
    void onEnterSumComplete();
    void onDoneComplete();
    void onPrintPrecheck();
    void onCommissionCalculatorViewAmountChanged(double amount);
    void onCommissionCalculatorViewToPayChanged(double toPay);

protected:
    void showInputForm();
    void showEnterSum();
    void showDoneForm();
    void updateCommissionCalculatorView(double value, bool setAmount, bool setToPay);

private:
    enum class Phase { Idle, PersonCheck, Input, Sum, Done, Finishing };

    bool fromForm(QWidget *form) const;
    // Why the figures cannot be accepted or prechecked; empty when they can.
    QString amountRefusal() const;
    void fillPayment();
    void showMessage(const QString &text);

    QPointer<PaymentWidget> dataForm;
    QPointer<PaymentFieldListView> fieldList;
    QPointer<PaymentWidget> sumForm;
    QPointer<DialogWidget> doneDialog;
    QPointer<DialogWidget> messageDialog;
    LowerCommissionCalculator *lowerCalculator = nullptr;
    UpperCommissionCalculator *upperCalculator = nullptr;
    QPointer<CommissionCalculatorView> calculatorView;
    Phase phase = Phase::Idle;
};
